#pragma once
// A started program, headless: the program's state reset (ProgramTest), the
// model at its start values, the main window shown.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include "forms/form.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/startup.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/親画面.h"
#include "route/model.h"
#include "route/recalc.h"
#include "support/program_fixture.h"
#include "support/route_builder.h"

class MainWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        mainwindow::Main();
    }

public:
    static 親画面& main() { return forms::get<親画面>(); }

    // The user's press of a toolbar button / choice of a menu item; a
    // disabled one does nothing, as for the user.
    static void press(const char* key) { main().button(QString::fromUtf8(key))->trigger(); }
    static void choose(const char* item) { main().menuItem(QString::fromUtf8(item))->trigger(); }

    static forms::FlexGrid& grid()
    {
        return *forms::get<入出力画面>().control<forms::FlexGrid>(QStringLiteral("グリッド"));
    }
    static QLineEdit& editBox() { return *forms::get<入出力画面>().control<QLineEdit>(QStringLiteral("Text1")); }

    // Clicks a cell, types a text into the edit box and leaves it.
    static void typeInto(int row, int col, const QString& text)
    {
        grid().click(row, col);
        editBox().setText(text);
        leaveEditBox();
    }
    static void leaveEditBox()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(&editBox(), &out);
    }
    // The user's click into the edit box where it lies.
    static void enterEditBox()
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(&editBox(), &in);
    }

    // A route of n named rows 10 m apart with reference heights at both ends,
    // shown in the grid after a new workbook.
    static void fillRoute(int n)
    {
        using F = route::ProfileRow;
        model() = routetest::RouteBuilder(model())
                      .count(0)
                      .rows(n,
                            [](int i, route::ProfileRowRecord& r) {
                                r.ProfileText[F::ManholeNo] = "M" + std::to_string(i);
                                r.ProfileText[F::PipeDia] = "200";
                                r.ProfileText[F::Drop] = "0";
                                r.ProfileText[F::Station] = std::to_string((i - 1) * 10);
                                r.ProfileText[F::GroundHeight] = "10";
                            })
                      .text(1, F::RefHeightDown, "8.5")
                      .text(n, F::RefHeightUp, "8")
                      .computed();
        mainwindow::RefreshInputGrid();
    }
};
