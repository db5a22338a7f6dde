#pragma once
// The AutoCAD control on a machine with the stand-in: the library and the
// control class started, controls made, the host's clock moved on and its
// messages pumped (so that the controls' timers tick), and a recorder of
// every event a control raises.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "acad_fixture.h"
#include "control/plotvane.h"
#include "control/window_utils.h"
#include "win/sim.h"

namespace acadtest {

class PlotvaneFixture : public AcadFixture {
protected:
    void TearDown() override
    {
        for (auto& c : controls)
            if (c)
                c->Destroy();
        controls.clear();
        control::EndPlotvaneClass();
        AcadFixture::TearDown();
    }

    // The library and the control class (after the installations).
    void startAll()
    {
        start();
        control::StartPlotvaneClass();
    }

    // A new control, kept until the test ends.
    std::shared_ptr<control::TPlotvane> make()
    {
        auto c = control::TPlotvane::Create();
        controls.push_back(c);
        return c;
    }

    // Installs and launches a release, and makes a control attached to it.
    std::shared_ptr<control::TPlotvane> attached(acad::Release release, acad::InstallOptions options = {},
                                                 acad::Switches switches = {})
    {
        auto installed = install(release, std::move(options), std::move(switches));
        startAll();
        instance = launch(installed);
        auto c = make();
        EXPECT_TRUE(c->AcadLoad(instance->windows().mainFrame));
        return c;
    }

    // Moves the host's clock on in steps, pumping its messages after each.
    static void run(win::DWORD milliseconds, win::DWORD step = 10)
    {
        for (win::DWORD t = 0; t < milliseconds; t += step) {
            win::sim::Advance(step);
            control::PumpMessages();
        }
    }

    // One timer period of the control, then the pump: one tick.
    static void tick(const control::TPlotvane& c, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            win::sim::Advance(c.TimerPeriod() < 10 ? 10 : c.TimerPeriod());
            control::PumpMessages();
        }
    }

    // A hook on the waits on `window` that stops one after `safety` rounds,
    // so that a test fails instead of hanging.
    void guardWaits(win::Hwnd window, int safety = 20000)
    {
        safetyRounds = 0;
        control::AddIdleHook(
            window,
            [](void* context, win::Hwnd, bool& go) {
                auto* self = static_cast<PlotvaneFixture*>(context);
                if (++self->safetyRounds > self->safetyLimit)
                    go = false;
            },
            this);
        safetyLimit = safety;
    }

    // Every event of the control as a line: its name and its arguments.
    std::vector<std::string> log;
    void record(control::TPlotvane& c)
    {
        using control::TPlotvane;
        c.OnActiveChange = [this](TPlotvane&, win::Hwnd lost, win::Hwnd active, bool& reLoad) {
            log.push_back("ActiveChange " + std::to_string(lost) + " " + std::to_string(active) + " " +
                          (reLoad ? "reload" : "keep"));
        };
        c.OnAcadClose = [this](TPlotvane&) { log.push_back("AcadClose"); };
        c.OnAcadCmdActive = [this](TPlotvane&, bool enabled) {
            log.push_back(std::string("CmdActive ") + (enabled ? "on" : "off"));
        };
        c.OnAcadCmdChange = [this](TPlotvane&, const std::string& param, bool wait) {
            log.push_back("CmdChange [" + param + "] " + (wait ? "wait" : "busy"));
        };
        c.OnAcadCmdWait = [this](TPlotvane&) { log.push_back("CmdWait"); };
        c.OnAcadDialog = [this](TPlotvane&, win::Hwnd dialog, const std::string& caption, const std::string& text,
                                bool& close) {
            log.push_back("Dialog " + std::to_string(dialog) + " [" + caption + "] [" + text + "]");
            close = closeDialogs;
        };
        c.OnAcadLoaded = [this](TPlotvane&) { log.push_back("Loaded"); };
        c.OnChildChange = [this](TPlotvane&, win::Hwnd window) {
            log.push_back("ChildChange " + std::to_string(window));
        };
        c.OnUserWaitFirst = [this](TPlotvane&, std::int32_t id, bool& next) {
            log.push_back("UserWaitFirst " + std::to_string(id) + (next ? " go" : " stop"));
            next = userWaitGo;
        };
        c.OnUserWaitNext = [this](TPlotvane&, std::int32_t id, const std::string& echo, bool& result) {
            log.push_back("UserWaitNext " + std::to_string(id) + " [" + echo.substr(0, 4) + "]" +
                          (result ? " true" : " false"));
            result = userWaitResult;
        };
        c.OnWaitMessage = [this](TPlotvane&, const std::string& param, bool wait) {
            log.push_back("WaitMessage [" + param + "] " + (wait ? "wait" : "busy"));
        };
        c.OnProcessLoop = [this](TPlotvane&, std::int32_t& index) {
            log.push_back("ProcessLoop " + std::to_string(index));
            index = nextProIndex;
        };
        c.OnTimer = [this](TPlotvane&) { log.push_back("Timer"); };
    }
    // The lines of the log that begin with `name`.
    std::vector<std::string> only(std::string_view name) const
    {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (std::string_view(line).substr(0, name.size()) == name)
                out.push_back(line);
        return out;
    }

    // What the recorder's handlers answer.
    bool closeDialogs = false;
    bool userWaitGo = true;
    bool userWaitResult = true;
    std::int32_t nextProIndex = 0;

    int safetyRounds = 0;
    int safetyLimit = 20000;
    std::vector<std::shared_ptr<control::TPlotvane>> controls;
};

}  // namespace acadtest
