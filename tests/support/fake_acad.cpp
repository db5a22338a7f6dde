/*
 * Implements the test double: each member the program calls goes through record, which appends its
 * shown form to calls and only then throws a ControlError when the test listed the member in
 * missing or failing, so even a failing call is recorded. The setters store their value after
 * record returns, so a failing put leaves the property unchanged. Shell, Close and GetExecutMax
 * share running and isExecut, GetPoint consumes points and is cut short by InterCancel through
 * interrupted, and FakeAcadControls keeps the newest double per form and name and counts how many
 * were made.
 */
#include "support/fake_acad.h"

namespace {

constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);        // E_FAIL
constexpr std::int32_t kNotImpl = static_cast<std::int32_t>(0x80004001u);     // E_NOTIMPL

// Renders a bool the way call strings show it, e.g. setVisible(true) records "Visible=True".
const char* yes(bool v) { return v ? "True" : "False"; }

}  // namespace

// Copies the text byte by byte, replacing each byte 3 with the two characters ^ and C; every other
// byte, CR included, passes unchanged, so "\x03\x03LINE\r" shows as "^C^CLINE\r".
std::string ShowCommand(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        if (c == '\x03')
            shown += "^C";
        else
            shown += c;
    }
    return shown;
}

FakeAcadControl::FakeAcadControl(acadhost::ControlDesign d) : design(std::move(d)) {}

// missing is checked before failing, so a member listed in both answers E_NOTIMPL; only failing
// carries the test's message into the error.
void FakeAcadControl::record(const std::string& member, const std::string& shown)
{
    calls.push_back(shown);
    if (missing.count(member))
        throw acadhost::ControlError(member, kNotImpl, "");
    if (auto it = failing.find(member); it != failing.end())
        throw acadhost::ControlError(member, kFail, it->second);
}

// Leaves out GetPoint entries so the number of pick calls does not change the compared sequence; a
// `from` at or past the end yields an empty vector.
std::vector<std::string> FakeAcadControl::callsSince(std::size_t from) const
{
    std::vector<std::string> out;
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i] != "GetPoint")
            out.push_back(calls[i]);
    return out;
}

void FakeAcadControl::setEnabled(bool v)
{
    record("Enabled", std::string("Enabled=") + yes(v));
    enabled = v;
}

void FakeAcadControl::setVisible(bool v)
{
    record("Visible", std::string("Visible=") + yes(v));
    visible = v;
}

void FakeAcadControl::setCmdIdle(bool v)
{
    record("CmdIdle", std::string("CmdIdle=") + yes(v));
    cmdIdle = v;
}

void FakeAcadControl::setInterval(std::int32_t v)
{
    record("Interval", "Interval=" + std::to_string(v));
    interval = v;
}

void FakeAcadControl::setAcadLocked(bool v)
{
    record("AcadLocked", std::string("AcadLocked=") + yes(v));
    acadLocked = v;
}

void FakeAcadControl::setAcadType(std::int32_t v)
{
    record("AcadType", "AcadType=" + std::to_string(v));
    acadType = v;
}

std::string FakeAcadControl::GetAutoCADName()
{
    record("GetAutoCADName", "GetAutoCADName");
    // An acadType absent from products answers an empty name.
    auto it = products.find(acadType);
    return it == products.end() ? std::string() : it->second;
}

std::int32_t FakeAcadControl::GetACADNameType(const std::string& name)
{
    record("GetACADNameType", "GetACADNameType(" + name + ")");
    // Searches by value in type order, so with duplicate names the lowest type wins; a name no
    // product has answers atNOACAD.
    for (const auto& [type, product] : products)
        if (product == name)
            return type;
    return acadhost::atNOACAD;
}

bool FakeAcadControl::IsInstall()
{
    record("IsInstall", "IsInstall");
    return installed.count(acadType) > 0;
}

std::string FakeAcadControl::GetExeFile()
{
    record("GetExeFile", "GetExeFile");
    return {};  // the double knows no executable: as for a product not installed
}

bool FakeAcadControl::IsSDIMode()
{
    record("IsSDIMode", "IsSDIMode");
    return sdiMode;
}

bool FakeAcadControl::SetSDIMode(bool sdi)
{
    record("SetSDIMode", std::string("SetSDIMode(") + yes(sdi) + ")");
    sdiMode = sdi;
    return true;
}

std::int32_t FakeAcadControl::GetExecutMax()
{
    record("GetExecutMax", "GetExecutMax");
    return running;
}

// duringShell runs after the call is recorded and before running and isExecut change, so events it
// plays see no instance started yet; with shellStarts false nothing changes and Shell answers
// false.
bool FakeAcadControl::Shell()
{
    record("Shell", "Shell");
    if (duringShell)
        duringShell();
    if (shellStarts) {
        ++running;
        isExecut = true;
    }
    return shellStarts;
}

bool FakeAcadControl::IsExecut()
{
    record("IsExecut", "IsExecut");
    return isExecut;
}

// running is lowered only while an instance is marked running, so a second Close, or one without a
// Shell, leaves the count as it is; the answer is true either way.
bool FakeAcadControl::Close(const std::string& saveFile)
{
    record("Close", "Close(" + saveFile + ")");
    if (isExecut) {
        isExecut = false;
        --running;
    }
    return true;
}

bool FakeAcadControl::AcReSize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    record("AcReSize", "AcReSize(" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) +
                           "," + std::to_string(height) + ")");
    return true;
}

// The correct flag and z are never touched; only x and y are written, and only on success.
bool FakeAcadControl::GetPoint(bool, double& x, double& y, double&)
{
    record("GetPoint", "GetPoint");
    // Counted before the callback, so duringGetPoint gets 1 on the first call. interrupted is
    // cleared so only an InterCancel made during this call turns it into a cancel, and such a
    // cancel leaves the queued point for the next call.
    const int call = ++getPointCalls;
    interrupted = false;
    if (duringGetPoint)
        duringGetPoint(call);
    if (interrupted || points.empty())
        return false;
    // A nullopt entry is consumed and answers a cancel, so the next call takes the entry after it.
    std::optional<std::pair<double, double>> p = points.front();
    points.pop_front();
    if (!p)
        return false;
    x = p->first;
    y = p->second;
    return true;
}

bool FakeAcadControl::Command(const std::string& text)
{
    record("Command", "Command(" + ShowCommand(text) + ")");
    // In line mode the control sends a text up to each CR: one without any
    // CR never reaches AutoCAD.
    if (cmdIdle && text.find('\r') == std::string::npos)
        return false;
    commands.push_back(text);
    // onCommand sees only texts that passed the line-mode check and were queued in commands.
    if (onCommand)
        onCommand(text);
    return true;
}

void FakeAcadControl::InterCancel()
{
    record("InterCancel", "InterCancel");
    interrupted = true;
}

std::string FakeAcadControl::GetCmdLine()
{
    record("GetCmdLine", "GetCmdLine");
    return cmdLine;
}

bool FakeAcadControl::IsCmdWait()
{
    record("IsCmdWait", "IsCmdWait");
    if (duringIsCmdWait)
        duringIsCmdWait();
    // duringIsCmdWait runs first, so a callback that changes cmdLine decides the answer; the whole
    // line must equal one of the two prompts, trailing blank included, so any text after the
    // prompt answers false.
    return cmdLine == "ｺﾏﾝﾄﾞ: " || cmdLine == "Command: ";
}

// Fails like record for missing or failing, but appends nothing to calls.
std::int32_t FakeAcadControl::Handle()
{
    if (missing.count("Handle"))
        throw acadhost::ControlError("Handle", kNotImpl, "");
    if (auto it = failing.find("Handle"); it != failing.end())
        throw acadhost::ControlError("Handle", kFail, it->second);
    return handle;
}

std::function<std::shared_ptr<acadhost::Control>(const acadhost::ControlDesign&)> FakeAcadControls::factory()
{
    // The lambda captures this, so the FakeAcadControls must outlive the program's use of the
    // factory. A refused key answers nullptr and is neither kept nor counted; otherwise setUp runs
    // before the control is stored, replacing any earlier control under the same key, and made_
    // counts every creation.
    return [this](const acadhost::ControlDesign& design) -> std::shared_ptr<acadhost::Control> {
        const std::string key = design.form + "." + design.name;
        if (refuse.count(key))
            return nullptr;
        auto control = std::make_shared<FakeAcadControl>(design);
        if (setUp)
            setUp(*control);
        keep_[key] = control;
        ++made_[key];
        return control;
    };
}

FakeAcadControl* FakeAcadControls::get(const std::string& formDotName) const
{
    auto it = keep_.find(formDotName);
    return it == keep_.end() ? nullptr : it->second.get();
}

int FakeAcadControls::made(const std::string& formDotName) const
{
    auto it = made_.find(formDotName);
    return it == made_.end() ? 0 : it->second;
}

bool FakeAcadControls::held(const std::string& formDotName) const
{
    auto it = keep_.find(formDotName);
    // keep_ holds one reference itself, so a use count above 1 means another owner still holds the
    // control; an unknown key answers false.
    return it != keep_.end() && it->second.use_count() > 1;
}
