#pragma once
// A machine with the AutoCAD stand-in installed, the control library
// started, and helpers to launch instances, attach a driver and read what an
// instance received.

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "control/acad_idle.h"
#include "control/acad_object.h"
#include "control/catalogue.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace acadtest {

class AcadFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        control::SetAcadIdleCallback(nullptr);
        control::DoneAcadLibrary();
        win::sim::SetHostEventHook(nullptr);
    }

    // Installs a release (once per test) with its switches for the next
    // launch.
    std::shared_ptr<acad::Installation> install(acad::Release release, acad::InstallOptions options = {},
                                                acad::Switches switches = {})
    {
        auto installed = acad::Installation::Install(release, std::move(options));
        installed->switches = std::move(switches);
        installations.push_back(installed);
        return installed;
    }

    // Starts the control library (after the installations, as on a machine
    // where AutoCAD was installed first), with a wait that never ends
    // stopped after very many rounds, so that a test fails instead of
    // hanging.
    void start()
    {
        control::InitAcadLibrary();
        onEveryRound([](int) {}, 50000);
    }

    // Launches the installation's executable and lets the program start.
    std::shared_ptr<acad::Instance> launch(const std::shared_ptr<acad::Installation>& installed)
    {
        win::ProcessInformation info;
        std::string line = "\"" + installed->exePath() + "\"";
        EXPECT_TRUE(win::CreateProcess(line, 0, "", win::StartupInfo{}, &info));
        win::sim::RunPrograms();
        win::CloseHandle(info.process);
        win::CloseHandle(info.thread);
        return installed->lastInstance();
    }

    // Installs, starts the library, launches and attaches `acad` to it.
    std::shared_ptr<acad::Instance> attach(acad::Release release, acad::InstallOptions options = {},
                                           acad::Switches switches = {})
    {
        auto installed = install(release, std::move(options), std::move(switches));
        start();
        instance = launch(installed);
        EXPECT_TRUE(instance);
        EXPECT_TRUE(acad.AttachWindow(instance->windows().mainFrame));
        return instance;
    }

    // The texts the instance received by WM_COPYDATA, without their zeros.
    std::vector<std::string> received() const
    {
        std::vector<std::string> out;
        for (const auto& r : instance->received())
            out.push_back(r.bytes.substr(0, r.bytes.find('\0')));
        return out;
    }

    // Calls `act` on every round of every wait (before the default wait),
    // with the round's number; a wait that runs past `safety` rounds is
    // stopped, so that a test fails instead of hanging.
    void onEveryRound(std::function<void(int round)> act, int safety = 20000)
    {
        rounds = 0;
        stoppedBySafety = false;
        control::SetAcadIdleCallback([this, act = std::move(act), safety](win::Hwnd window, bool& go) {
            ++rounds;
            if (rounds > safety) {
                stoppedBySafety = true;
                go = false;
                return;
            }
            act(rounds);
            control::DefaultIdleWait(window, go);
        });
    }

    win::sim::TemporaryMachine machine;
    std::vector<std::shared_ptr<acad::Installation>> installations;
    std::shared_ptr<acad::Instance> instance;
    control::TAcadObject acad;
    int rounds = 0;
    bool stoppedBySafety = false;
};

// A point as the user picks it, typed at full precision.
inline acad::UserAction Pick(double x, double y, double z = 0, win::DWORD delay = 100)
{
    std::string text;
    for (double v : {x, y, z}) {
        char buf[64];
        text.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        text += ',';
    }
    text.back() = '\r';
    return {delay, text};
}

inline acad::UserAction Escape(win::DWORD delay = 100) { return {delay, "\x1b"}; }

}  // namespace acadtest
