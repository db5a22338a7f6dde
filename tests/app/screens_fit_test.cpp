// Every form of the program, opened over the sample route as a user opens
// it, fits a 1366 x 768 screen (less its title bar and a desktop panel) and
// shows every text of its labels, buttons, options, check boxes, frames and
// read-only boxes whole at the form's size, in the Japanese font the setup
// installs, and its caption whole in its title bar; so do the program's
// message boxes and the AutoCAD control's About box.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/screens.h"
#include "control/ui/plotvanex_about.h"
#include "forms/form.h"
#include "forms/services.h"
#include "jww/ui/出力先選択画面.h"
#include "plan/inlet_input.h"
#include "plan/ip_input.h"
#include "mainwindow/startup.h"
#include "mainwindow/workbook_actions.h"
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

// The sample route as the program opens it, and where a save puts it.
fs::path openedFile() { return fs::temp_directory_path() / ("kvt_fit_" + std::to_string(::getpid()) + ".xlsx"); }
fs::path savedFile() { return fs::temp_directory_path() / ("kvt_fit_saved_" + std::to_string(::getpid()) + ".xlsx"); }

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
        {"OutputTargetNarrowAgain", [] () -> QWidget& {
             出力先選択画面& f = forms::show<出力先選択画面>();
             f.出力先オプション[1]->setChecked(true);
             f.Command1->click();
             f.jww戻るボタン->click();
             return f;
         }},
        {"WaitAfterSave", [] () -> QWidget& {
             // The save dialog answers with a file beside the one opened.
             auto& ui = static_cast<forms::ScriptedUi&>(forms::uiService());
             ui.files.push_back(savedFile().string());
             forms::get<親画面>().menuItem(QStringLiteral("f1(3)"))->trigger();
             return forms::get<待表示>();
         }},
        {"ControlAboutBox", [] () -> QWidget& {
             // Over the main window, which lets it go with itself.
             auto* box = new control::TPlotvaneXAbout(&forms::get<親画面>());
             box->show();
             return *box;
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

class ProgramOverSample : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        forms::InstallJapaneseTranslations();
        app::RegisterScreens();
        samples::MakeSampleWorkbook(12)->saveAs(openedFile());
        mainwindow::Main();
        ui.files.push_back(openedFile().string());
        forms::get<親画面>().menuItem(QStringLiteral("f1(1)"))->trigger();
        ASSERT_TRUE(ui.messages.empty());
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        fs::remove(openedFile());
        fs::remove(savedFile());
    }
};

class EveryForm : public ProgramOverSample, public ::testing::WithParamInterface<Scene> {};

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
    else if (auto* e = qobject_cast<const QLineEdit*>(&w); e && e->isReadOnly())
        text = e->text();
    if (text.trimmed().isEmpty())
        return {};
    if (auto* e = qobject_cast<const QLineEdit*>(&w)) {
        // A box that shows a text for reading: the text, its margins and the
        // box's frame.
        const int frame = 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
        const QMargins margins = e->textMargins();
        const int need = e->fontMetrics().horizontalAdvance(text) + frame + margins.left() + margins.right() + 4;
        if (w.width() >= need)
            return {};
        return w.objectName().toStdString() + " \"" + text.toStdString() + "\" " + std::to_string(w.width()) +
               " < " + std::to_string(need);
    }
    QSize need = w.minimumSizeHint();
    if (auto* b = qobject_cast<const QPushButton*>(&w); b && b->icon().isNull()) {
        // A push button's text with the button's margin and frame, as the
        // style lays them out; the style's least width of a button is no part
        // of its text.
        const int frame = 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        need = QSize(b->fontMetrics().horizontalAdvance(text) + margin + frame, b->fontMetrics().height() + frame);
    }
    bool whole = w.width() >= need.width() && w.height() >= need.height();
    if (auto* l = qobject_cast<const QLabel*>(&w); l && l->wordWrap())
        whole = w.height() >= l->heightForWidth(w.width());
    if (whole)
        return {};
    return w.objectName().toStdString() + " \"" + text.toStdString() + "\" " + std::to_string(w.width()) + "x" +
           std::to_string(w.height()) + " < " + std::to_string(need.width()) + "x" + std::to_string(need.height());
}

// What of a window is not shown whole: its caption, and each text of its
// controls; one line each.
std::vector<std::string> cutTexts(const QWidget& window)
{
    std::vector<std::string> cut;
    if (window.width() < forms::CaptionWidth(window.windowTitle()))
        cut.push_back("caption \"" + window.windowTitle().toStdString() + "\" " + std::to_string(window.width()) +
                      " < " + std::to_string(forms::CaptionWidth(window.windowTitle())));
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisibleTo(&window))
            if (std::string c = clipped(*w); !c.empty())
                cut.push_back(std::move(c));
    return cut;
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
    for (const std::string& c : cutTexts(window))
        ADD_FAILURE() << "clipped: " << c;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryForm, ::testing::ValuesIn(scenes()),
                         [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------ message boxes

struct Message {
    std::string name;
    std::function<void()> show;  // makes the program show the message
};

// The files the next file dialogs answer with.
std::deque<std::string>& answers()
{
    static std::deque<std::string> files;
    return files;
}

// The program's real message boxes; its file dialogs answered from answers().
class RealMessages : public forms::UiService {
public:
    RealMessages()
    {
        forms::setUiService(nullptr);
        real_ = &forms::uiService();
    }
    forms::Answer message(const std::string& text, forms::Buttons buttons, forms::Icon icon, const std::string& title,
                          forms::DefaultButton defaultButton) override
    {
        return real_->message(text, buttons, icon, title, defaultButton);
    }
    std::optional<std::string> fileDialog(const forms::FileDialogRequest&) override
    {
        if (answers().empty())
            return std::nullopt;
        std::string file = answers().front();
        answers().pop_front();
        return file;
    }
    void beep() override {}

private:
    forms::UiService* real_;
};

void PrintTo(const Message& m, std::ostream* os) { *os << m.name; }

void say(const std::string& text) { forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Exclamation); }

std::vector<Message> messages()
{
    return {
        {"Help", [] { forms::get<親画面>().menuItem(QStringLiteral("felp"))->trigger(); }},
        {"OpenFailure", [] {
             // A file that is no workbook, deep in folders with long names.
             const fs::path deep = fs::temp_directory_path() /
                                   ("kvt_fit_" + std::to_string(::getpid()) + "_a_folder_with_a_rather_long_name") /
                                   "another_folder_of_the_users_documents_kept_for_years";
             fs::create_directories(deep);
             const fs::path file = deep / "路線の縦断図のデータ_最終版_2024年度_変更後.xlsx";
             std::ofstream(file) << "not a workbook";
             answers().push_back(file.string());
             mainwindow::OpenWorkbook();
             fs::remove_all(deep.parent_path());
         }},
        {"OverwriteQuestion", [] {
             forms::MsgBox("路線の縦断図のデータ_最終版_2024年度_変更後.xlsx は既にあります。\n上書きしますか？",
                           forms::Buttons::YesNo, forms::Icon::Question);
         }},
        {"IpPointsCapped", [] { say(plan::IpGridCapMessage); }},
        {"IpRowMissing", [] { say(plan::IpRowMissingMessage(50)); }},
        {"InletSectionTooLarge", [] { say(plan::SectionOutOfRangeMessage(50)); }},
        {"NoWorkbookForIpPick", [] { say(plan::NoWorkbookForIpPickMessage); }},
    };
}

class EveryMessage : public ProgramOverSample, public ::testing::WithParamInterface<Message> {};

// Shown as the program shows it, a real message box, looked at as soon as it
// is up and then answered.
TEST_P(EveryMessage, FitsTheScreenAndShowsItsTextAndCaptionWhole)
{
    RealMessages real;
    forms::setUiService(&real);
    std::vector<std::string> cut;
    QSize size;
    int boxes = 0;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        size = box->size();
        for (std::string& c : cutTexts(*box))
            cut.push_back(std::move(c));
        box->buttons().first()->click();
    });
    look.start();
    GetParam().show();
    look.stop();
    forms::setUiService(&ui);
    ASSERT_EQ(boxes, 1);
    EXPECT_LE(size.width(), kScreenWidth);
    EXPECT_LE(size.height(), kUsableHeight);
    for (const std::string& c : cut)
        ADD_FAILURE() << "clipped: " << c;
}

INSTANTIATE_TEST_SUITE_P(Messages, EveryMessage, ::testing::ValuesIn(messages()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
