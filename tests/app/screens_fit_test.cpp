// Every form of the program, opened over the sample route as a user opens
// it, fits a 1366 x 768 screen (less its title bar and a desktop panel) and
// shows every text of its labels, buttons, options, check boxes and frames
// whole at the form's size, in the Japanese font the setup installs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/screens.h"
#include "forms/services.h"
#include "jww/ui/出力先選択画面.h"
#include "mainwindow/startup.h"
#include "mainwindow/グラフ.h"
#include "mainwindow/データコンバート画面.h"
#include "mainwindow/バージョン表示画面.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/待表示.h"
#include "mainwindow/目盛設定画面.h"
#include "mainwindow/管データ設定画面.h"
#include "mainwindow/管底高設定画面.h"
#include "mainwindow/色設定画面.h"
#include "mainwindow/親画面.h"
#include "mainwindow/設定画面.h"
#include "profiledraw/ui/作図画面.h"
#include "sample_route.h"
#include "support/program_fixture.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;

// A 1366 x 768 screen less a title bar and a desktop panel.
constexpr int kScreenWidth = 1366;
constexpr int kUsableHeight = 768 - 68;

struct Scene {
    std::string name;
    std::function<QWidget&()> open;  // opens the form; returns it
};

void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

template <class T>
QWidget& shown()
{
    return forms::show<T>();
}

void selectTab(QWidget& form, const char* bar, int index)
{
    auto* tabs = form.findChild<QTabBar*>(QString::fromUtf8(bar));
    ASSERT_NE(tabs, nullptr) << bar;
    tabs->setCurrentIndex(index);
    emit tabs->tabBarClicked(index);
}

std::vector<Scene> scenes()
{
    std::vector<Scene> list = {
        {"MainWindowAndGrid", [] () -> QWidget& { return forms::get<親画面>(); }},
        {"CaseDialog", [] () -> QWidget& { return shown<当初変更画面>(); }},
        {"WaitDisplay", [] () -> QWidget& {
             待表示& w = forms::get<待表示>();
             w.終了ボタン->show();
             w.継続ボタン->show();
             w.showNow();
             return w;
         }},
        {"VersionDialog", [] () -> QWidget& { return shown<バージョン表示画面>(); }},
        {"ColourDialog", [] () -> QWidget& { return shown<色設定画面>(); }},
        {"PipeDataTable", [] () -> QWidget& { return shown<管データ設定画面>(); }},
        {"PlannedInverts", [] () -> QWidget& { return shown<管底高設定画面>(); }},
        {"TransferDialog", [] () -> QWidget& { return shown<データコンバート画面>(); }},
        {"Graph", [] () -> QWidget& { return shown<グラフ>(); }},
        {"TickDialog", [] () -> QWidget& { return shown<目盛設定画面>(); }},
        {"OutputTargetNarrow", [] () -> QWidget& { return shown<出力先選択画面>(); }},
        {"OutputTargetWide", [] () -> QWidget& {
             出力先選択画面& f = forms::show<出力先選択画面>();
             f.出力先オプション[1]->setChecked(true);
             f.Command1->click();
             return f;
         }},
    };
    // The AutoCAD choice form and the forms of the plan, inlet and borehole
    // drawings, by their names.
    const std::pair<const char*, const char*> named[] = {
        {"AcadChoice", "AutoCad設定画面"},
        {"PlanStations", "作図選択画面"},
        {"IpPoints", "IP入力画面"},
        {"InletConditions", "公共桝条件設定画面"},
        {"InletJoinSizes", "取付桝寸法設定画面"},
        {"BoreholeForm", "柱状図作成画面"},
    };
    for (const auto& [scene, form] : named)
        list.push_back({scene, [form = form] () -> QWidget& { return *forms::showNamed(QString::fromUtf8(form)); }});
    for (int page = 0; page < 4; ++page)
        list.push_back({"SettingsPage" + std::to_string(page), [page] () -> QWidget& {
                            QWidget& f = shown<設定画面>();
                            selectTab(f, "タブ", page);
                            return f;
                        }});
    for (int page = 0; page < 3; ++page)
        list.push_back({"DrawingScreenPage" + std::to_string(page), [page] () -> QWidget& {
                            QWidget& f = shown<作図画面>();
                            selectTab(f, "タブ図面", page);
                            return f;
                        }});
    return list;
}

class EveryForm : public ProgramTest, public ::testing::WithParamInterface<Scene> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        forms::InstallJapaneseTranslations();
        app::RegisterScreens();
        file = fs::temp_directory_path() / ("kvt_fit_" + std::to_string(::getpid()) + ".xlsx");
        samples::MakeSampleWorkbook(12)->saveAs(file);
        mainwindow::Main();
        ui.files.push_back(file.string());
        forms::get<親画面>().menuItem(QStringLiteral("f1(1)"))->trigger();
        ASSERT_TRUE(ui.messages.empty());
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        fs::remove(file);
    }
    fs::path file;
};

// The texts a control shows, and whether it shows them whole.
std::string clipped(const QWidget& w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(&w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(&w))
        text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(&w))
        text = g->title();
    if (text.trimmed().isEmpty())
        return {};
    const QSize need = w.minimumSizeHint();
    bool whole = w.width() >= need.width() && w.height() >= need.height();
    if (auto* l = qobject_cast<const QLabel*>(&w); l && l->wordWrap())
        whole = w.height() >= l->heightForWidth(w.width());
    if (whole)
        return {};
    return w.objectName().toStdString() + " \"" + text.toStdString() + "\" " + std::to_string(w.width()) + "x" +
           std::to_string(w.height()) + " < " + std::to_string(need.width()) + "x" + std::to_string(need.height());
}

TEST_P(EveryForm, FitsTheScreenAndShowsEveryTextWhole)
{
    QWidget& form = GetParam().open();
    forms::DoEvents();
    QWidget& window = *form.window();
    ASSERT_TRUE(window.isVisible());
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(window.width(), kScreenWidth);
    EXPECT_LE(window.height(), kUsableHeight);
    EXPECT_LE(least.width(), kScreenWidth);
    EXPECT_LE(least.height(), kUsableHeight) << "the smallest size is " << least.width() << "x" << least.height();

    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisibleTo(&window))
            if (const std::string c = clipped(*w); !c.empty())
                ADD_FAILURE() << "clipped: " << c;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryForm, ::testing::ValuesIn(scenes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
