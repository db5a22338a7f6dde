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
    switch (current.form) {
    case Shown::Form::None:
        return;
    case Shown::Form::Distance:
        out += " <" + ShownNumber(current.value) + ">";
        return;
    case Shown::Form::Angle:
        out += " <" + ShownAngle(current.value) + ">";
        return;
    case Shown::Form::Colour:
        out += " <\"" + ColourShown(static_cast<int>(current.value)) + "\">";
        return;
    }
}

const Said InvalidColour{"Invalid color name or number.", "色の名前または番号が無効です。"};

Step SetColour(Session& s, const Answer& a)
{
    const int number = ColourNumber(a.text);
    if (number < 0)
        return Refuse(InvalidColour, "not a colour");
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
    if (a.empty())
        return End();  // the value stays
    return s.variable->set(s, a);
}

Shown CurrentVariableValue(const Session& s) { return s.variable->current(s); }

const PromptRow VariableValue{"variable value", "Enter new value for {name}{}: ", "{name} の新しい値を入力{}: ",
                              false, OnCancel::Discard, TakeVariableValue, CurrentVariableValue};

// The name an answer at the command prompt gives, without its prefixes.
std::string_view CommandName(std::string_view answer)
{
    while (!answer.empty() && (answer[0] == '_' || answer[0] == '.'))
        answer.remove_prefix(1);
    return answer;
}

}  // namespace

const PromptRow& VariablePrompt() { return VariableValue; }

std::span<const VariableRow> Variables() { return VariableRows; }

const CommandRow* FindCommand(std::string_view answer)
{
    const std::string_view name = CommandName(answer);
    if (name.empty())
        return nullptr;
    for (const auto group : {DrawCommands()}) {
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
    for (const VariableRow& row : Variables())
        if (EqualNoCase(name, row.name))
            return &row;
    return nullptr;
}

void AppendPromptText(std::string& out, const PromptRow& row, Language language, const VariableRow* variable,
                      Shown current)
{
    std::string_view text = language == Language::Japanese ? row.japanese : row.english;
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
