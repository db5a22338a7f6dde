// The fixed command dialogues of TAcadObject: each is a run of command texts
// delivered to AutoCAD, with waits between them that watch the command line
// ("Headlands") and the history ("MountTam") for AutoCAD's echo and prompts.
// Every sequence starts its command with two Ctrl+C, so the echo (the
// history after its last cancel marker) begins with the command it typed
// until a later cancel appears.

#include <string>

#include "control/acad_idle.h"
#include "control/acad_object.h"
#include "control/cp932_scan.h"
#include "control/delivery.h"
#include "control/file_utils.h"
#include "control/idle_prompt.h"
#include "control/sequence_text.h"
#include "control/window_utils.h"
#include "runtime/cp932.h"
#include "win/files.h"
#include "win/process.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

// The prompts the exports wait for, compared over their length ignoring
// letter case: DXFOUT's accuracy prompt (Japanese on the multiple-document
// products, Japanese on the others, English) and ATTEXT's format prompt
// (Japanese, English).
const std::string& AccuracyPromptMdi()
{
    static const std::string text = rt::ToCp932("精度として");
    return text;
}
const std::string& AccuracyPromptOther()
{
    static const std::string text = rt::ToCp932("精度を入力");
    return text;
}
constexpr std::string_view kAccuracyPromptEnglish = "Enter deci";
const std::string& FormatPromptJapanese()
{
    static const std::string text = rt::ToCp932("属性の書き出し");
    return text;
}
constexpr std::string_view kFormatPromptEnglish = "CDF, SDF or DX";

bool FileExists(std::string_view path)
{
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Quoted(std::string_view file) { return "\"" + std::string(file) + "\""; }

}  // namespace

// One command sequence's time on the object: Busy is set for it (a second
// sequence is refused), the waits inside it share one wait scope, and every
// way out clears Busy and unlocks the drawing.
class TAcadObject::Sequence {
public:
    explicit Sequence(TAcadObject& object) : object_(object), started_(!object.busy_) { object_.busy_ = true; }
    ~Sequence()
    {
        if (started_) {
            object_.busy_ = false;
            object_.UnlockChild();
        }
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    bool started() const { return started_; }

private:
    TAcadObject& object_;
    bool started_;
    AcadWaitScope scope_;
};

bool TAcadObject::sendOwn(std::string_view text)
{
    // A sequence's own texts go whole, whatever the line mode says: a text
    // without a return (two Ctrl+C, a variable's name and a blank) would
    // otherwise never leave. AutoCAD that does not answer gets nothing.
    if (!AcadAnswers(mainFrame_))
        return false;
    return SendCommandText(mainFrame_, commandLine_, text, sendBuffer_, false);
}

bool TAcadObject::sendExtra(std::string_view extraText)
{
    return extraText.empty() || SendCommand(extraText);
}

bool TAcadObject::startedBy(std::string_view prefix) { return Echo().starts_with(prefix); }

template <typename Finish>
bool TAcadObject::echoWait(Hwnd startDrawing, std::string_view prefix, Finish finish)
{
    AcadWaitRounds rounds(mainFrame_);
    int patience = 1;
    while (rounds.round()) {
        if (CheckChildChange()) {
            patience = 100;
            Sleep(300);
            continue;
        }
        if (patience > 0) {
            --patience;
            Sleep(2);
        } else {
            Sleep(kRoundPause);
        }
        if (activeDrawing_ != startDrawing) {
            // The drawing the sequence started in was closed: it never comes back.
            if (!IsWindow(startDrawing))
                return false;
            continue;
        }
        if (startedBy(prefix)) {
            if (finish())
                return true;
            continue;
        }
        if (patience == 0)
            return false;
    }
    return false;
}

bool TAcadObject::waitForIdlePrompt()
{
    AcadWaitRounds rounds(mainFrame_, kPromptLimit);
    while (rounds.round()) {
        if (IsIdlePrompt(ReadCmdLine()))
            return true;
        Sleep(kRoundPause);
    }
    return false;
}

TAcadObject::VarValue TAcadObject::queryVar(std::string_view name)
{
    VarValue out;
    name = TrimBlanks(name);
    if (!IsVariableName(name))
        return out;
    if (!sendOwn("\003\003" + std::string(name) + " "))
        return out;
    AcadWaitRounds rounds(mainFrame_);
    for (int i = 0; i < 101 && rounds.round(); ++i) {
        const std::string line = ReadCmdLine();
        if (IsIdlePrompt(line)) {
            // A read-only variable has answered in the history.
            if (ParseReadOnlyEcho(name, Echo(), &out.value)) {
                out.readOnly = true;
                return out;
            }
            continue;
        }
        const std::size_t at = FindText(line, ">:");
        if (at != std::string::npos && at >= 1) {
            out.value = ExtractCurrentValue(line);  // AutoCAD waits at the variable's prompt
            return out;
        }
    }
    return out;
}

TAcadObject::VarValue TAcadObject::QueryVar(std::string_view name)
{
    Sequence sequence(*this);
    if (!sequence.started())
        return {};
    return queryVar(name);
}

bool TAcadObject::getVar(std::string_view name, std::string* value)
{
    value->clear();
    if (!IsVariableName(name))
        return false;
    *value = queryVar(name).value;
    return sendOwn("\003\003") && !value->empty();
}

bool TAcadObject::GetVar(std::string_view name, std::string* value)
{
    value->clear();
    Sequence sequence(*this);
    return sequence.started() && getVar(name, value);
}

bool TAcadObject::GetVarNew(std::string_view name, std::string_view newValue, std::string* oldValue)
{
    oldValue->clear();
    Sequence sequence(*this);
    if (!sequence.started() || name.empty() || newValue.empty())
        return false;
    if (!IsVariableName(name) || !IsCommandValue(newValue))
        return false;
    const VarValue old = queryVar(name);
    *oldValue = old.value;
    if (old.readOnly || old.value.empty()) {
        sendOwn("\003\003");
        return false;  // nothing was set
    }
    return sendOwn(std::string(newValue) + "\r\003\003");
}

bool TAcadObject::UserWait(std::int32_t callId, std::string_view command, std::string_view extraText,
                           const UserWaitFirst& first, const UserWaitNext& next)
{
    Sequence sequence(*this);
    if (!sequence.started())
        return false;
    const std::string cmd(TrimBlanks(command));
    const Hwnd start = LockCurrentChild();
    try {
        if (first && !first(callId))
            return false;
        if (!sendOwn("\003\003" + cmd + "\r"))
            return false;
        if (!AcadIdle(mainFrame_) || !Activate() || !sendExtra(extraText))
            return false;
        if (!echoWait(start, cmd, [this] { return IsIdlePrompt(ReadCmdLine()); }))
            return false;
        const std::string echo = Echo();
        if (!echo.starts_with(cmd))
            return false;
        return next ? next(callId, echo) : true;
    } catch (...) {
        return false;
    }
}

bool TAcadObject::GetPoint(std::string_view extraText, bool correct, double* x, double* y, double* z)
{
    Sequence sequence(*this);
    if (!sequence.started())
        return false;
    const Hwnd start = LockCurrentChild();
    if (!sendOwn("\003\003_iD\r") || !AcadIdle(mainFrame_) || !Activate() || !sendExtra(extraText))
        return false;
    if (!echoWait(start, "_iD", [this] { return IsIdlePrompt(ReadCmdLine()); }))
        return false;
    const std::string echo = Echo();
    const std::size_t at = FindText(echo, "X =");
    if (!echo.starts_with("_iD") || at == std::string::npos)
        return false;
    const bool ok = ParsePointText(std::string_view(echo).substr(at), x, y, z);
    if (!ok || !correct)
        return ok;

    // Full precision: LUPREC to 8 decimals, LASTPOINT read, LUPREC back.
    const VarValue precision = queryVar("_LUPREC");
    if (precision.value.empty())
        return false;
    if (!IsCommandValue(precision.value)) {
        sendOwn("\003\003");  // a value that cannot be typed back is not changed
        return false;
    }
    // Puts LUPREC back on every way out once it may have been changed.
    struct Restore {
        TAcadObject& object;
        const std::string& old;
        bool done = false;
        ~Restore()
        {
            if (!done)
                object.sendOwn("\003\003_LUPREC " + old + "\r");
        }
    } restore{*this, precision.value};
    if (!sendOwn("8\r"))
        return false;
    const VarValue point = queryVar("_LASTPOINT");
    if (point.value.empty())
        return false;
    if (!sendOwn("\003_LUPREC " + precision.value + "\r\003"))
        return false;
    restore.done = true;
    return ParsePointText(point.value, x, y, z);
}

bool TAcadObject::SelectDxf(std::string_view extraText, int version, std::string_view file, bool singleSelect,
                            bool binary)
{
    Sequence sequence(*this);
    if (!sequence.started() || file.empty() || version < 0 || version > ProductMaxDxfVersion(product_))
        return false;
    if (!IsCommandFileName(file))
        return false;
    const std::string& japanese = ProductIsMDI(product_) ? AccuracyPromptMdi() : AccuracyPromptOther();
    auto atAccuracy = [&japanese](std::string_view line) {
        return StartsWithIgnoreCase(line, japanese) || StartsWithIgnoreCase(line, kAccuracyPromptEnglish);
    };

    const Hwnd start = LockCurrentChild();
    // A file that stays would pass for the export's own.
    if (!ForceDeleteFile(file))
        return false;
    const VarValue filedia = queryVar("_FILEDIA");
    if (filedia.value.empty())
        return false;
    if (!IsCommandValue(filedia.value)) {
        sendOwn("\003\003");
        return false;
    }
    if (!sendOwn("0\r"))
        return false;
    if (!sendOwn("\003\003_DxfOut\r" + Quoted(file) + "\r'FILEDIA " + filedia.value + "\r" +
                 (singleSelect ? "O single" : "O auto") + "\r"))
        return false;
    if (!AcadIdle(mainFrame_) || !Activate() || !sendExtra(extraText))
        return false;
    if (!echoWait(start, "_DxfOut", [&] {
            const std::string line = ReadCmdLine();
            return atAccuracy(line) || IsIdlePrompt(line);
        }))
        return false;
    if (!startedBy("_DxfOut") || !atAccuracy(ReadCmdLine()))
        return false;

    static const char* const versions[] = {"", "V R12\r", "V R13\r", "V R14\r", "V 2000\r"};
    std::string answer = ProductIsRegistry(product_) ? versions[version] : "";
    answer += binary ? "B" : "16";
    answer += "\r\003\003";
    if (!sendOwn(answer))
        return false;
    PumpWaitWindowIdle(mainFrame_);
    if (!waitForIdlePrompt())
        return false;
    return AcadIdle(mainFrame_) && FileExists(file);
}

bool TAcadObject::SelectAtt(int outType, bool singleSelect, std::string_view outFile, std::string_view templateFile)
{
    Sequence sequence(*this);
    if (!sequence.started() || outFile.empty() || outType < atCDFOUT || outType > atDXXOUT)
        return false;
    const bool dxx = outType == atDXXOUT;
    if (SameFilePath(templateFile, outFile) || (!dxx && !FileExists(templateFile)))
        return false;
    if (!IsCommandFileName(outFile) || (!dxx && !IsCommandFileName(templateFile)))
        return false;
    const std::string cmd = ProductIsMDI(product_) ? "_-AtText" : "_AtText";
    auto atFormat = [](std::string_view line) {
        return StartsWithIgnoreCase(line, FormatPromptJapanese()) || StartsWithIgnoreCase(line, kFormatPromptEnglish);
    };

    const Hwnd start = LockCurrentChild();
    if (!ForceDeleteFile(outFile))
        return false;
    std::string filedia;
    if (!getVar("_FILEDIA", &filedia) || !IsCommandValue(filedia))
        return false;
    if (!sendOwn("\003\003" + cmd + " O " + (singleSelect ? "single" : "auto") + "\r") || !AcadIdle(mainFrame_) ||
        !Activate())
        return false;
    if (!echoWait(start, cmd, [&] {
            const std::string line = ReadCmdLine();
            return atFormat(line) || IsIdlePrompt(line);
        }))
        return false;
    if (!startedBy(cmd) || !atFormat(ReadCmdLine()))
        return false;

    std::string format;
    if (outType == atCDFOUT)
        format = "C " + Quoted(templateFile) + "\r";
    else if (outType == atSDFOUT)
        format = "S " + Quoted(templateFile) + "\r";
    else
        format = "D ";
    if (!sendOwn("'FILEDIA 0\r" + format + Quoted(outFile) + "\r\003_FILEDIA " + filedia + "\r\003\003"))
        return false;
    PumpWaitWindowIdle(mainFrame_);
    if (!waitForIdlePrompt())
        return false;
    return AcadIdle(mainFrame_) && FileExists(outFile);
}

bool TAcadObject::RunScript(std::string_view file, std::string_view scriptText, bool transparent)
{
    Sequence sequence(*this);
    if (!sequence.started() || file.empty() || !IsCommandFileName(file))
        return false;
    if (!scriptText.empty()) {
        if (!WriteTextFile(file, scriptText))
            return false;
    } else if (TextFileSize(file) <= 0) {
        return false;
    }
    if (!FileExists(file))
        return false;
    const std::string start = transparent ? "'_FILEDIA 0\r'_SCRIPT " : "\003\003_FILEDIA 0\r_SCRIPT ";
    const bool sent = sendOwn(start + Quoted(file) + "\r");
    if (!sent && !sendOwn("\003_FILEDIA 1\r\003"))
        MessageBeep(0);
    // The script is not waited for, and FILEDIA stays 0: putting it back
    // now would type into the running script.
    return sent;
}

}  // namespace control
