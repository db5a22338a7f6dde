// Brings the program into one of its screens, for a look at it under a real
// X server (../shared/tools/xshot, or any X display):
//
//   screens_demo WORKBOOK SCENE
//
// SCENE is one of: grid, case, sheet, wait, version, settings0 .. settings3,
// colour, colourplan, pipedata, inverts, convert, graph, ticks, target,
// targetwide, draw0 .. draw2, drawn (a whole run into AutoCAD LT, its
// status line), plan, ip, inlets, joins, borehole, message, question,
// filedialog. The workbook is
// opened first (当初) for every scene but case.
//
// The scenes acadchoice (作図, AutoCad　LT, 実　行: the products listed),
// acadrefused (then AutoCAD 2000, 選択完了: the status line telling it is
// not installed, and a message of why when the machine's registry was
// damaged) and acaddrawn (then AutoCAD LT98, 選択完了, 　作 図　: the status
// line naming the drawing) walk the road to AutoCAD LT as kvt107 does, with the real
// control of the library Drafli16 on the machine kvt107-setup set up
// ($KVT_MACHINE_ROOT), saving into the user's documents folder.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "acad/install.h"
#include "app/machine.h"
#include "app/screens.h"
#include "forms/form.h"
#include "forms/services.h"
#include "jww/ui/出力先選択画面.h"
#include "mainwindow/sheetwindow.h"
#include "mainwindow/startup.h"
#include "mainwindow/グラフ.h"
#include "mainwindow/データコンバート画面.h"
#include "mainwindow/バージョン表示画面.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/目盛設定画面.h"
#include "mainwindow/管データ設定画面.h"
#include "mainwindow/管底高設定画面.h"
#include "mainwindow/色設定画面.h"
#include "mainwindow/親画面.h"
#include "mainwindow/設定画面.h"
#include "plan/ui/AutoCad設定画面.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "program/program.h"
#include "win/process.h"
#include "win/sim.h"

namespace {

// Shows a form at the top left of the screen, as a window manager that
// places windows there would.
template <class T>
T& showAtCorner()
{
    T& form = forms::show<T>();
    form.move(0, 0);
    return form;
}

void clickTab(QWidget& form, const char* bar, int index)
{
    if (auto* tabs = form.findChild<QTabBar*>(QString::fromUtf8(bar))) {
        tabs->setCurrentIndex(index);
        emit tabs->tabBarClicked(index);
    }
}

// As kvt107 starts: the AutoCAD releases of its machine launchable, saving
// into the user's documents, and the forms embedding the library's control.
void useTheMachinesAutoCad()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const std::filesystem::path drawings = app::DrawingsFolderIn(documents.toStdString());
    static const auto installed = app::AttachInstalledAcad(drawings);
    kvt::program().setDrawingsFolder(drawings);
    kvt::UseComAcadControls(KVT_DRAFLI16);
}

// 作図 of the main window, AutoCad　LT and 実　行, as the user does.
void chooseAutoCadOutput(親画面& main)
{
    main.menuItem(QStringLiteral("lt"))->trigger();
    出力先選択画面& target = forms::get<出力先選択画面>();
    target.出力先オプション[0]->setChecked(true);
    target.Command1->click();
}

// As kvt107 starts, 作図 (AutoCad　LT, 実　行), then a product of the
// choice form and 選択完了; the choice form, or null when it did not load.
AutoCad設定画面* chooseProduct(親画面& main, const char* product)
{
    useTheMachinesAutoCad();
    chooseAutoCadOutput(main);
    auto* choice = forms::ifLoaded<AutoCad設定画面>();
    if (!choice)
        return nullptr;
    for (QListWidgetItem* item : choice->ListBox1->findItems(QString::fromUtf8(product), Qt::MatchExactly))
        choice->ListBox1->setCurrentItem(item);
    choice->Command1->click();
    return choice;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    forms::InstallJapaneseTranslations();
    app::RegisterScreens();
    const std::string file = argv[1];
    const std::string scene = argv[2];
    mainwindow::Main();
    QTimer::singleShot(300, [&] {
        forms::ScriptedUi* scripted = new forms::ScriptedUi;
        forms::setUiService(scripted);
        scripted->files.push_back(file);
        親画面& main = forms::get<親画面>();
        main.move(0, 0);
        main.button(QStringLiteral("開く"))->trigger();
        if (scene == "case")
            return;
        forms::get<当初変更画面>().実行->click();
        forms::setUiService(nullptr);
        const std::map<std::string, std::function<void()>> scenes = {
            {"grid", [] {}},
            {"drawn",
             [] {
                 // AutoCAD LT on a machine of its own, launched, and the
                 // profile drawn into it.
                 static win::sim::TemporaryMachine machine;
                 acad::InstallOptions options;
                 options.language = acad::Language::Japanese;
                 static auto lt = acad::Installation::Install(acad::Release::LT98, options);
                 lt->drawingsFolder = machine.root() / "ドキュメント" / "KVT図面";
                 kvt::program().setDrawingsFolder(lt->drawingsFolder);
                 win::ProcessInformation info;
                 win::CreateProcess("\"" + lt->exePath() + "\"", 0, "", win::StartupInfo{}, &info);
                 win::sim::RunPrograms();
                 showAtCorner<作図画面>().作図開始ボタン->click();
             }},
            {"acadchoice",
             [&] {
                 useTheMachinesAutoCad();
                 chooseAutoCadOutput(main);
                 if (auto* choice = forms::ifLoaded<AutoCad設定画面>())
                     choice->move(0, 0);
             }},
            {"acadrefused",
             [&] {
                 if (auto* choice = chooseProduct(main, "AutoCAD 2000"))
                     choice->move(0, 0);
             }},
            {"acaddrawn",
             [&] {
                 if (!chooseProduct(main, "AutoCAD LT98"))
                     return;
                 // AutoCAD LT's start-up dialog is closed by the control's
                 // polling, from the event loop; then the drawing.
                 QTimer::singleShot(1500, [] {
                     if (auto* screen = forms::ifLoaded<作図画面>()) {
                         screen->move(0, 0);
                         screen->作図開始ボタン->click();
                     }
                 });
             }},
            {"sheet",
             [&] {
                 main.button(QStringLiteral("表示"))->trigger();
                 QTabWidget* tabs = forms::get<SheetWindow>().tabs();
                 for (int i = 0; i < tabs->count(); ++i)
                     if (tabs->tabText(i) == QStringLiteral("縦断ｼｰﾄ"))
                         tabs->setCurrentIndex(i);
             }},
            {"wait",
             [&] {
                 forms::setUiService(scripted);
                 scripted->files.push_back("/tmp/kvt_demo_saved.xlsx");
                 main.menuItem(QStringLiteral("f1(3)"))->trigger();
                 forms::setUiService(nullptr);
             }},
            {"version", [] { showAtCorner<バージョン表示画面>(); }},
            {"colour", [] { showAtCorner<色設定画面>(); }},
            {"colourplan",
             [] {
                 kvt::program().model().ColorStartTab = 1;
                 showAtCorner<色設定画面>();
             }},
            {"pipedata", [] { showAtCorner<管データ設定画面>(); }},
            {"inverts", [] { showAtCorner<管底高設定画面>(); }},
            {"convert", [] { showAtCorner<データコンバート画面>(); }},
            {"graph",
             [&] {
                 main.button(QStringLiteral("縦断図"))->trigger();
                 forms::get<グラフ>().move(0, 0);
             }},
            {"ticks",
             [&] {
                 main.button(QStringLiteral("縦断図"))->trigger();
                 showAtCorner<目盛設定画面>();
             }},
            {"target", [] { showAtCorner<出力先選択画面>(); }},
            {"plan", [] { forms::showNamed(QStringLiteral("作図選択画面"))->move(0, 0); }},
            {"ip", [] { forms::showNamed(QStringLiteral("IP入力画面"))->move(0, 0); }},
            {"inlets", [] { forms::showNamed(QStringLiteral("公共桝条件設定画面"))->move(0, 0); }},
            {"joins", [] { forms::showNamed(QStringLiteral("取付桝寸法設定画面"))->move(0, 0); }},
            {"borehole", [] { forms::showNamed(QStringLiteral("柱状図作成画面"))->move(0, 0); }},
            {"targetwide",
             [] {
                 出力先選択画面& f = showAtCorner<出力先選択画面>();
                 f.出力先オプション[1]->setChecked(true);
                 f.Command1->click();
             }},
            {"message",
             [] {
                 QTimer::singleShot(0, [] {
                     forms::MsgBox("現在のﾊﾞｰｼﾞｮﾝではJWWへの出力は縦断図のみです。");
                 });
             }},
            {"question",
             [] {
                 QTimer::singleShot(0, [] {
                     forms::MsgBox("保存されていない変更があります。\n変更を破棄してよろしいですか？",
                                   forms::Buttons::YesNo, forms::Icon::Exclamation);
                 });
             }},
            {"filedialog",
             [] {
                 QTimer::singleShot(0, [] {
                     forms::FileDialogRequest request;
                     request.title = "ファイルを開く";
                     request.filter = "Excel ブック (*.xlsx *.xls)";
                     forms::FileDialog(request);
                 });
             }},
        };
        if (auto it = scenes.find(scene); it != scenes.end()) {
            it->second();
        } else if (scene.rfind("settings", 0) == 0) {
            kvt::program().model().SettingsStartTab = static_cast<route::Integer>(scene.back() - '0');
            設定画面& f = showAtCorner<設定画面>();
            clickTab(f, "タブ", scene.back() - '0');
        } else if (scene.rfind("draw", 0) == 0) {
            作図画面& f = showAtCorner<作図画面>();
            clickTab(f, "タブ図面", scene.back() - '0');
        }
    });
    return app.exec();
}
