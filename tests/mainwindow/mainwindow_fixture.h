#pragma once
// A started program, headless: the model at its start values, the main window
// shown, message boxes and file dialogs answered by a script.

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

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::unloadAll();
        route::model() = route::Model{};
        mainwindow::setExitHandler([this] { ++exits; });
        mainwindow::Main();
    }

    void TearDown() override
    {
        forms::unloadAll();
        mainwindow::setExitHandler([] {});
    }

public:
    static 親画面& main() { return forms::get<親画面>(); }
    static route::Model& model() { return route::model(); }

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

    // A route of n named rows 10 m apart with reference heights at both ends,
    // shown in the grid after a new workbook.
    static void fillRoute(int n)
    {
        route::Model& m = model();
        m.ProfileRowCount = static_cast<route::Integer>(n);
        for (int i = 1; i <= n; ++i) {
            auto& row = m.Rows[static_cast<std::size_t>(i)].ProfileText;
            row[1] = "M" + std::to_string(i);
            row[2] = "200";
            row[3] = "0";
            row[4] = std::to_string((i - 1) * 10);
            row[6] = "10";
        }
        m.Rows[1].ProfileText[8] = "8.5";
        m.Rows[static_cast<std::size_t>(n)].ProfileText[7] = "8";
        route::RecalcProfile(m);
        mainwindow::RefreshInputGrid();
    }

protected:
    forms::ScopedScriptedUi scripted;
    forms::ScriptedUi& ui = scripted.ui;
    int exits = 0;
};
