/*
 * Holds the command prompt row, the colour variable CECOLOR and the one prompt every variable is
 * set through, the lookup of commands and variables by answer, and the formatting of prompt texts.
 * FindCommand and FindVariable strip an answer's prefixes and then compare it, ignoring case,
 * against each group of rows. The variable prompt's step and current-value functions both read
 * s.variable, so the session must name the variable before that prompt is shown or answered.
 * PromptText fills in a row's placeholders with the variable's name and the current value.
 */
#include "commands.h"

#include <charconv>
#include <cmath>

namespace acad {

// The command prompt has no step function: the command line looks the
// answer up in the tables below.
const PromptRow CommandPrompt{"command", "Command: ", "ｺﾏﾝﾄﾞ: ", false, OnCancel::Discard, nullptr, nullptr};

namespace {

// ---- system variables ----

// CECOLOR's value: its colour number (shown as "BYLAYER", "1 (red)"...).
Shown CurrentColour(const Session& s) { return {Shown::Form::Colour, static_cast<double>(s.colourNumber)}; }

// A colour number as CECOLOR shows it: "BYLAYER", "BYBLOCK", or the number
// with the standard colour's name.
std::string ColourShown(int number)
{
    // The names of the standard colours 1 to 7, indexed by colour number; ByLayer and ByBlock are
    // tested before the table is used.
    static const char* const names[] = {"", "red", "yellow", "green", "cyan", "blue", "magenta", "white"};
    if (number == ByLayer)
        return "BYLAYER";
    if (number == ByBlock)
        return "BYBLOCK";
    if (number <= 7)
        return std::to_string(number) + " (" + names[number] + ")";
    return std::to_string(number);
}

// A prompt's current value as it shows it ("{}" in its text).
void AppendShown(std::string& out, Shown current)
{
    if (current.form == Shown::Form::None)
        return;
    out += " <";
    out += ShownValue(current);
    out += '>';
}

const Said InvalidColour{"Invalid color name or number.", "色の名前または番号が無効です。"};

Step SetColour(Session& s, const Answer& a)
{
    // A negative number means the answer is no colour: the prompt asks again and the fault is
    // noted.
    const int number = ColourNumber(a.text);
    if (number < 0)
        return Refuse(InvalidColour, "not a colour");
    // The colour is kept as typed, and each accepted answer is also appended to coloursSet, so
    // every colour set is recorded in order.
    s.colour = std::string(a.text);
    s.colourNumber = number;
    s.coloursSet.emplace_back(a.text);
    return End();
}

const VariableRow VariableRows[] = {
    {"CECOLOR", CurrentColour, SetColour},
};

Step TakeVariableValue(Session& s, const Answer& a)
{
    // An empty answer ends the prompt here, so a set function only ever receives a non-empty
    // answer, as VariableRow requires.
    if (a.empty())
        return End();  // the value stays
    return s.variable->set(s, a);
}

Shown CurrentVariableValue(const Session& s) { return s.variable->current(s); }

const PromptRow VariableValue{"variable value", "Enter new value for {name}{}: ", "{name} の新しい値を入力{}: ",
                              false, OnCancel::Discard, TakeVariableValue, CurrentVariableValue};

// The name an answer at the command prompt gives, without its prefixes (a
// "'" for a transparent command is no more than that at the command prompt).
std::string_view CommandName(std::string_view answer)
{
    // Strips any mix and count of leading "_", "." and "'", so "_.'LINE" becomes "LINE".
    while (!answer.empty() && (answer[0] == '_' || answer[0] == '.' || answer[0] == '\''))
        answer.remove_prefix(1);
    return answer;
}

}  // namespace

const Said PointRequired{"Point or option keyword required.", "点またはｵﾌﾟｼｮﾝ ｷｰﾜｰﾄﾞが必要です。"};

const PromptRow& VariablePrompt() { return VariableValue; }

std::span<const VariableRow> Variables() { return VariableRows; }

const CommandRow* FindCommand(std::string_view answer)
{
    const std::string_view name = CommandName(answer);
    if (name.empty())
        return nullptr;
    // Draw commands are searched before control commands, and a row's name before its aliases; the
    // first match wins.
    for (const auto group : {DrawCommands(), ControlCommands()}) {
        for (const CommandRow& row : group) {
            if (EqualNoCase(name, row.name))
                return &row;
            for (const char* alias : row.aliases)
                if (EqualNoCase(name, alias))
                    return &row;
        }
    }
    return nullptr;
}

const VariableRow* FindVariable(std::string_view answer)
{
    const std::string_view name = CommandName(answer);
    for (const auto group : {Variables(), ControlVariables()})
        for (const VariableRow& row : group)
            if (EqualNoCase(name, row.name))
                return &row;
    return nullptr;
}

void AppendPromptText(std::string& out, const PromptRow& row, Language language, const VariableRow* variable,
                      Shown current)
{
    std::string_view text = language == Language::Japanese ? row.japanese : row.english;
    // For example, "Enter new value for {name}{}: " with CECOLOR set to colour 1 becomes "Enter
    // new value for CECOLOR <\"1 (red)\">: ". A "{" that starts neither placeholder is copied as
    // it is.
    for (std::size_t at; (at = text.find('{')) != std::string_view::npos;) {
        out += text.substr(0, at);
        text.remove_prefix(at);
        if (text.starts_with("{name}")) {
            out += variable ? variable->name : "";
            text.remove_prefix(6);
        } else if (text.starts_with("{}")) {
            AppendShown(out, current);
            text.remove_prefix(2);
        } else {
            out += '{';
            text.remove_prefix(1);
        }
    }
    out += text;
}

std::string PromptText(const PromptRow& row, const Session& s)
{
    std::string out;
    AppendPromptText(out, row, s.language, s.variable, row.current ? row.current(s) : Shown{});
    return out;
}

std::string ShownNumber(double v)
{
    char buf[64];
    // The test against zero turns a negative zero into 0.0, so 0 shows "0.0000"; 2.5 shows
    // "2.5000".
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::fixed, 4);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

std::string ShownFixed(double v, int decimals)
{
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return "?";
    std::string out(buf, r.ptr);
    // No "-0.0000" for a small negative value.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1);
    return out;
}

std::string ShownValue(Shown current)
{
    switch (current.form) {
    case Shown::Form::None:
        return {};
    case Shown::Form::Distance:
        return ShownNumber(current.value);
    case Shown::Form::Angle:
        return ShownAngle(current.value);
    case Shown::Form::Colour:
        return "\"" + ColourShown(static_cast<int>(current.value)) + "\"";
    case Shown::Form::Whole:
        // The cast truncates toward zero, so 3.9 shows as "3".
        return std::to_string(static_cast<long long>(current.value));
    case Shown::Form::Point:
        return ShownFixed(current.value, current.decimals) + "," + ShownFixed(current.y, current.decimals) + "," +
               ShownFixed(current.z, current.decimals);
    }
    return {};
}

std::string ShownAngle(double degrees)
{
    char buf[64];
    // Without a precision, to_chars gives the shortest form that reads back exactly: 22.5 shows
    // "22.5", and 90 shows "90".
    const auto r = std::to_chars(buf, buf + sizeof buf, degrees == 0 ? 0.0 : degrees);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

}  // namespace acad
