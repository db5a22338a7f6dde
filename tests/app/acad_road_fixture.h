#pragma once
// The fixtures of the road to AutoCAD LT through the program's forms: the
// machine as kvt107-setup leaves it, the program started as kvt107's main
// starts it with the sample route open, the installed releases made
// launchable (each instance with its window when a test asks for it), and
// the steps to a launched AutoCAD LT; and, for the picks, the IP form and
// what AutoCAD is left at when a pick has ended.

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "acadhost/com_control.h"
#include "app/machine.h"
#include "app/screens.h"
#include "com/server.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "jww/ui/出力先選択画面.h"
#include "mainwindow/startup.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/親画面.h"
#include "plan/ui/AutoCad設定画面.h"
#include "plan/ui/IP入力画面.h"
#include "program/acad_control.h"
#include "program/desktop_pump.h"
#include "sample_route.h"
#include "support/desktop_wait.h"
#include "support/program_fixture.h"
#include "win/sim.h"
#include "workbook/workbook.h"

class AcadRoad : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The machine as kvt107-setup leaves it, and the program's start as
        // kvt107's main makes it.
        if (setUpFirst) {
            std::vector<std::string> report;
            ASSERT_TRUE(app::SetUpMachine(KVT_DRAFLI16, report)) << report.back();
            lt = acad::Installation::Find(app::SetUpRelease, acad::Language::Japanese);
            ASSERT_TRUE(lt);
        }
        app::RegisterScreens();
        kvt::UseComAcadControls(KVT_DRAFLI16);

        // The sample route, opened with 開く and 当　初.
        samples::MakeSampleWorkbook(8)->saveAs(book);
        mainwindow::Main();
        ui.files.push_back(book.string());
        main().button(QStringLiteral("開く"))->trigger();
        forms::get<当初変更画面>().実行->click();
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        ASSERT_GT(model().ProfileRowCount, 1);
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        kvt::StopDesktopPump();
        acadhost::ReleaseParkedControls();
        acadhost::SetReleaseScheduler({});
        com::CoFreeUnusedLibraries();
    }

    // The installed releases launchable here, as kvt107 starts (`lt` the one
    // its instances are known by), each instance given to `screen` (its
    // window) when one is given; call again after installing another.
    void attach(std::function<void(const std::shared_ptr<acad::Instance>&)> screen = {})
    {
        attached = app::AttachInstalledAcad(drawings, std::move(screen));
        program().setDrawingsFolder(drawings);
        for (const auto& installed : attached)
            if (installed->release() == app::SetUpRelease)
                lt = installed;
    }

    static 親画面& main() { return forms::get<親画面>(); }

    // 作図 (menu), AutoCad　LT, 実　行.
    void chooseAutoCad()
    {
        main().menuItem(QStringLiteral("lt"))->trigger();
        出力先選択画面& target = forms::get<出力先選択画面>();
        ASSERT_TRUE(target.isVisible());
        target.出力先オプション[0]->setChecked(true);
        target.Command1->click();
    }
    std::vector<std::string> products()
    {
        std::vector<std::string> names;
        QListWidget* list = forms::get<AutoCad設定画面>().ListBox1;
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text().toStdString());
        return names;
    }
    void chooseProduct(const char* name)
    {
        AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
        const auto found = choice.ListBox1->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        choice.ListBox1->setCurrentItem(found.front());
        choice.Command1->click();
    }

    // The road up to AutoCAD LT98 launched and its start-up dialog closed.
    std::shared_ptr<acad::Instance> launchThroughTheForms()
    {
        chooseAutoCad();
        chooseProduct("AutoCAD LT98");
        auto instance = lt->lastInstance();
        if (instance) {
            EXPECT_TRUE(desktoptest::PumpUntil([&] { return instance->dialog() == 0; })) << "the start-up dialog is closed";
        }
        return instance;
    }

    // Whether the machine is set up (AutoCAD LT installed, the control
    // library registered) before the program starts; a fixture of a machine
    // set up later clears it in its constructor (the program then registers
    // the library itself, as kvt107 does).
    bool setUpFirst = true;
    win::sim::TemporaryMachine machine;
    const std::filesystem::path book = machine.root() / "route.xlsx";
    const std::filesystem::path drawings = machine.root() / "home" / "ドキュメント" / "KVT図面";
    std::shared_ptr<acad::Installation> lt;
    std::vector<std::shared_ptr<acad::Installation>> attached;
};

class AcadRoadPick : public AcadRoad {
protected:
    // Runs the program's event loop, as kvt107 runs it, with the user's
    // timer going, until the loop is left (0) or 30 s of real time have
    // passed (1), in case nothing else ends it.
    static int runWithTheUser(QEventLoop& loop, QTimer& user)
    {
        user.start();
        QTimer::singleShot(30000, &loop, [&] { loop.exit(1); });
        const int how = loop.exec();
        user.stop();
        return how;
    }
    IP入力画面& ipForm() { return *static_cast<IP入力画面*>(forms::showNamed(QStringLiteral("IP入力画面"))); }
    std::string cell(int r, int c) { return ipForm().グリッド->TextMatrix(r, c); }
    // AutoCAD as the end of a pick leaves it: the last text it took, after
    // `from`, is the ending's two Ctrl+C alone (the point command sends its
    // own before its name), and its command line waits at the idle prompt
    // with nothing typed, ready for what the program sends next.
    static void expectEndedAtTheIdlePrompt(const acad::Instance& autocad, std::size_t from)
    {
        const auto& received = autocad.received();
        ASSERT_GT(received.size(), from) << "AutoCAD received nothing";
        const auto& last = received.back();
        EXPECT_EQ(last.bytes.substr(0, last.bytes.find('\0')), "\x03\x03") << "the ending's two Ctrl+C come last";
        EXPECT_TRUE(last.taken);
        EXPECT_TRUE(autocad.commandLine().idle()) << "AutoCAD waits at " << autocad.commandLine().promptName();
        const std::string prompt = autocad.commandLine().prompt();
        EXPECT_TRUE(prompt == "Command: " || prompt == "ｺﾏﾝﾄﾞ: ") << prompt;
    }
};
