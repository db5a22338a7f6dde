#pragma once
// A test double of the AutoCAD control the forms embed: it answers from what
// the test sets (products, running instances, picked points), records every
// member asked of it in order, and plays the events the test asks for, at
// once, as the control raises them inside its calls.
//
// FakeAcadControls is the program's factory of such doubles: every control
// a form makes is kept by "<form>.<name>" (the newest one), so that a test
// reaches the control of a form it drives.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "acadhost/control.h"
#include "acadhost/design.h"

class FakeAcadControl : public acadhost::Control {
public:
    explicit FakeAcadControl(acadhost::ControlDesign design);

    const acadhost::ControlDesign design;

    // Every member asked, in order, as "Name" or "Name=value" for a property
    // put, "Name(args)" for a method with arguments; property reads are not
    // recorded. Command texts show byte 3 as "^C".
    std::vector<std::string> calls;
    // The commands sent to AutoCAD, as given. In line mode (CmdIdle True) a
    // text without a CR is not sent and Command answers False, as the
    // control's delivery does; the call is recorded all the same.
    std::vector<std::string> commands;
    // Runs as a command is sent to AutoCAD.
    std::function<void(const std::string&)> onCommand;

    // --- What it answers ----------------------------------------------------
    bool enabled = true;
    bool visible = false;
    bool cmdIdle = false;
    std::int32_t interval = 500;
    bool acadLocked = false;
    std::int32_t acadType = acadhost::atACLT2000i;
    // The products it knows by type, and which are installed.
    std::map<std::int32_t, std::string> products;
    std::set<std::int32_t> installed;
    std::int32_t running = 0;
    bool sdiMode = false;
    bool shellStarts = true;
    // Plays what happens inside Shell (events), before it answers.
    std::function<void()> duringShell;
    bool isExecut = false;
    // The points GetPoint answers, one a call: a point, or nullopt for a
    // cancel; a cancel once none is left.
    std::deque<std::optional<std::pair<double, double>>> points;
    // Runs inside GetPoint before it answers (what the user does meanwhile),
    // with the number of the call (1, 2, ...).
    std::function<void(int)> duringGetPoint;
    int getPointCalls = 0;
    // AutoCAD's command line as the control reads it: empty, as with no
    // AutoCAD attached, until the test sets it; IsCmdWait answers whether it
    // is the idle prompt alone.
    std::string cmdLine;
    // Runs inside IsCmdWait before it answers (what the program's events,
    // which the control lets run, do meanwhile).
    std::function<void()> duringIsCmdWait;
    // AutoCAD's main window as the control answers it (Handle): 0, none
    // attached, until the test sets it. Not recorded, as property reads.
    std::int32_t handle = 0;
    // Members that fail with E_FAIL and this message, by member name
    // ("Command", "Enabled", ...).
    std::map<std::string, std::string> failing;
    // Members answering E_NOTIMPL, as a control without the member does.
    std::set<std::string> missing;

    // The calls from `from` on that are not GetPoint, for checking the order
    // of the arming and the ending.
    std::vector<std::string> callsSince(std::size_t from) const;

    // --- acadhost::Control --------------------------------------------------
    bool Enabled() override { return enabled; }
    void setEnabled(bool v) override;
    bool Visible() override { return visible; }
    void setVisible(bool v) override;
    bool CmdIdle() override { return cmdIdle; }
    void setCmdIdle(bool v) override;
    std::int32_t Interval() override { return interval; }
    void setInterval(std::int32_t v) override;
    bool AcadLocked() override { return acadLocked; }
    void setAcadLocked(bool v) override;
    std::int32_t AcadType() override { return acadType; }
    void setAcadType(std::int32_t v) override;
    std::string GetAutoCADName() override;
    std::int32_t GetACADNameType(const std::string& name) override;
    bool IsInstall() override;
    std::string GetExeFile() override;
    bool IsSDIMode() override;
    bool SetSDIMode(bool sdi) override;
    std::int32_t GetExecutMax() override;
    bool Shell() override;
    bool IsExecut() override;
    bool Close(const std::string& saveFile) override;
    bool AcReSize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
    bool GetPoint(bool correct, double& x, double& y, double& z) override;
    bool Command(const std::string& text) override;
    // Recorded; a GetPoint that runs answers a cancel.
    void InterCancel() override;
    std::string GetCmdLine() override;
    bool IsCmdWait() override;
    std::int32_t Handle() override;
    bool interrupted = false;

private:
    void record(const std::string& member, const std::string& shown);
};

class FakeAcadControls {
public:
    // The factory to install in the program.
    std::function<std::shared_ptr<acadhost::Control>(const acadhost::ControlDesign&)> factory();
    // Set up each new control before the form gets it.
    std::function<void(FakeAcadControl&)> setUp;
    // No control at all for these "<form>.<name>".
    std::set<std::string> refuse;

    // The newest control of "<form>.<name>", or nullptr.
    FakeAcadControl* get(const std::string& formDotName) const;
    // How many controls of "<form>.<name>" were made.
    int made(const std::string& formDotName) const;
    // Whether the newest control of "<form>.<name>" is still held by its form
    // (or by a pick that runs).
    bool held(const std::string& formDotName) const;

private:
    std::map<std::string, std::shared_ptr<FakeAcadControl>> keep_;  // the newest, read after the form let go
    std::map<std::string, int> made_;
};

// The shown form of a command text: byte 3 as "^C".
std::string ShowCommand(const std::string& text);
