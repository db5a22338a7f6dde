#pragma once
// The command table of the stand-in: commands by name and alias, each leading
// to its first prompt; prompts with their texts in both languages, how an
// answer to them ends, and a step function that takes the answer and says
// where the command goes next. A new command is a command row and its prompt
// rows; the command line (commandline.h) runs them all the same way.

#include <span>
#include <string>
#include <string_view>

#include "session.h"

namespace acad {

struct PromptRow;

// What a step function makes of an answer. (Every answer makes one: it holds
// no strings of its own, only the fixed texts of the command table.)
struct Step {
    enum class Go { Next, Refuse, End };
    Go go = Go::End;
    const PromptRow* next = nullptr;  // Next: the prompt that follows
    const Said* said = nullptr;       // Refuse: what AutoCAD says before it asks again
    std::string_view fault;           // the fault recorded; empty: the answer fitted
};

inline Step Next(const PromptRow& p) { return {Step::Go::Next, &p, nullptr, {}}; }
inline Step End() { return {}; }
// The command ends on an answer that does not fit (nothing more is drawn).
inline Step EndWithFault(std::string_view fault) { return {Step::Go::End, nullptr, nullptr, fault}; }
// The answer is refused: AutoCAD says why and asks again.
inline Step Refuse(const Said& said, std::string_view fault) { return {Step::Go::Refuse, nullptr, &said, fault}; }

// What AutoCAD says to an answer that is not a point where one is asked.
extern const Said PointRequired;

// What a cancel (Ctrl+C, Esc) does at a prompt besides going back to the
// command prompt: throw away the command's work, or keep what it has made so
// far, as an empty answer there would.
enum class OnCancel { Discard, Keep };

struct PromptRow {
    std::string_view name;  // short name, for notes ("LINE next point")
    // The prompt's texts. "{name}" stands for the name of the variable being
    // set, "{}" for the current value (" <value>", or nothing).
    std::string_view english;
    std::string_view japanese;
    // Only a return ends the answer (a blank is part of it), and the answer is
    // taken as typed: an apostrophe in front of it runs no transparent command.
    bool wholeLine;
    OnCancel onCancel;
    Step (*take)(Session&, const Answer&);
    Shown (*current)(const Session&);  // the value shown as "{}", or nullptr
};

struct CommandRow {
    const char* name;                 // "LINE"
    std::span<const char* const> aliases;  // "L"
    const PromptRow* first;
    // A command that may finish before any prompt (QSAVE of a named
    // drawing, QUIT of a saved one) or open a dialog in its place (a file
    // command while FILEDIA is 1): run as the command starts; it goes on to
    // `first` by returning Next(*first).
    Step (*start)(Session&) = nullptr;
};

// A system variable typed as a command: its prompt shows the current value;
// an empty answer keeps it.
struct VariableRow {
    const char* name;  // "CECOLOR"
    Shown (*current)(const Session&);
    Step (*set)(Session&, const Answer&);  // takes a non-empty answer
};

// The command prompt itself.
extern const PromptRow CommandPrompt;

// The command or variable a command-prompt answer names: in any case, with an
// optional "_" (language-neutral name) and "." (built-in command) in front.
const CommandRow* FindCommand(std::string_view answer);
const VariableRow* FindVariable(std::string_view answer);
// The prompt row through which every variable is set.
const PromptRow& VariablePrompt();

// The prompt's text in the session's language, with its current value.
std::string PromptText(const PromptRow& row, const Session& s);
// The same, for a prompt as it was shown: in `language`, naming `variable`,
// showing `current`.
void AppendPromptText(std::string& out, const PromptRow& row, Language language, const VariableRow* variable,
                      Shown current);

// A number as AutoCAD shows it in a prompt (four decimals: "2.5000"), and an
// angle in degrees (no decimals unless it has them: "0", "22.5").
std::string ShownNumber(double v);
std::string ShownAngle(double degrees);
// A number at a fixed count of decimals ("10.12345679"), never "-0.00".
std::string ShownFixed(double v, int decimals);
// A prompt's current value as it stands between its angle brackets.
std::string ShownValue(Shown current);

// The rows of each group of commands (each group in a file of its own).
std::span<const CommandRow> DrawCommands();
std::span<const VariableRow> Variables();
// The commands and variables the AutoCAD control uses (ID, DXFOUT, ATTEXT,
// SCRIPT, FILEDIA, LUPREC...).
std::span<const CommandRow> ControlCommands();
std::span<const VariableRow> ControlVariables();

// Whether the command may run inside another one's prompt, typed with a "'"
// in front (a variable always may).
bool IsTransparentCommand(const CommandRow& row);
// What AutoCAD says for a variable that cannot be set (a row without a set
// function): "DWGTITLED = 0 (read only)".
Said ReadOnlyMessage(const VariableRow& row, const Session& s);
// Whether the prompt waits for the user at AutoCAD's screen (a point, a
// selection, a drawing command's input) rather than for a typed setting.
bool WaitsForUser(std::string_view promptName);
// Whether the prompt takes a point (or a size given by a point, as a
// circle's radius), which the user may give by picking it on the screen.
bool TakesPoint(std::string_view promptName);

}  // namespace acad
