#include "commands.h"

#include <charconv>
#include <cmath>

namespace acad {

// The command prompt has no step function: the command line looks the
// answer up in the tables below.
const PromptRow CommandPrompt{"command", "Command: ", "ｺﾏﾝﾄﾞ: ", false, OnCancel::Discard, nullptr, nullptr};

namespace {

// ---- system variables ----

// CECOLOR as AutoCAD shows it: "BYLAYER", "BYBLOCK", or the number with the
// standard colour's name.
std::string CurrentColour(const Session& s)
{
    static const char* const names[] = {"", "red", "yellow", "green", "cyan", "blue", "magenta", "white"};
    std::string shown;
    if (s.colourNumber == ByLayer)
        shown = "BYLAYER";
    else if (s.colourNumber == ByBlock)
        shown = "BYBLOCK";
    else if (s.colourNumber <= 7)
        shown = std::to_string(s.colourNumber) + " (" + names[s.colourNumber] + ")";
    else
        shown = std::to_string(s.colourNumber);
    return " <\"" + shown + "\">";
}

Step SetColour(Session& s, const Answer& a)
{
    const int number = ColourNumber(a.text);
    if (number < 0)
        return Refuse({"Invalid color name or number.", "色の名前または番号が無効です。"}, "not a colour");
    s.colour = a.text;
    s.colourNumber = number;
    s.coloursSet.push_back(a.text);
    return End();
}

const VariableRow VariableRows[] = {
    {"CECOLOR", CurrentColour, SetColour},
};

Step TakeVariableValue(Session& s, const Answer& a)
{
    if (a.empty())
        return End();  // the value stays
    return s.variable->set(s, a);
}

std::string CurrentVariableValue(const Session& s) { return s.variable->current(s); }

const PromptRow VariableValue{"variable value", "Enter new value for {name}{}: ", "{name} の新しい値を入力{}: ",
                              false, OnCancel::Discard, TakeVariableValue, CurrentVariableValue};

// The name an answer at the command prompt gives, without its prefixes.
std::string CommandName(std::string_view answer)
{
    while (!answer.empty() && (answer[0] == '_' || answer[0] == '.'))
        answer.remove_prefix(1);
    return Lower(answer);
}

}  // namespace

const PromptRow& VariablePrompt() { return VariableValue; }

std::span<const VariableRow> Variables() { return VariableRows; }

const CommandRow* FindCommand(std::string_view answer)
{
    const std::string name = CommandName(answer);
    if (name.empty())
        return nullptr;
    for (const auto group : {DrawCommands()}) {
        for (const CommandRow& row : group) {
            if (name == Lower(row.name))
                return &row;
            for (const char* alias : row.aliases)
                if (name == Lower(alias))
                    return &row;
        }
    }
    return nullptr;
}

const VariableRow* FindVariable(std::string_view answer)
{
    const std::string name = CommandName(answer);
    for (const VariableRow& row : Variables())
        if (name == Lower(row.name))
            return &row;
    return nullptr;
}

std::string PromptText(const PromptRow& row, const Session& s)
{
    std::string text = s.language == Language::Japanese ? row.japanese : row.english;
    if (const auto at = text.find("{name}"); at != std::string::npos)
        text.replace(at, 6, s.variable ? s.variable->name : "");
    if (const auto at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, row.current ? row.current(s) : "");
    return text;
}

std::string ShownNumber(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::fixed, 4);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

std::string ShownAngle(double degrees)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, degrees == 0 ? 0.0 : degrees);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

}  // namespace acad
