#pragma once
// The command line of the AutoCAD stand-in: it takes command text as AutoCAD
// takes typed keys, runs the commands of the command table (commands.h) on
// its drawing, and keeps what AutoCAD shows: the current prompt, the history
// of prompts with their answers and messages, and the received answers as a
// script would replay them.
//
// Keys: a blank, a carriage return or a line feed ends one answer, except at
// a prompt that takes a whole line (DTEXT's text, a file name), where only a
// return or a line feed does. An answer "'NAME" at a prompt of a command runs
// the system variable or transparent command NAME inside it, except at a
// prompt that takes a whole line, which takes it as the text it is. Ctrl+C
// (byte 3) and Esc (byte 27) cancel back to the command prompt; a backspace
// (byte 8) takes back the last character of the answer being typed. An empty
// answer at the command prompt repeats the last command. An answer that does
// not fit its prompt does what AutoCAD does with it (it is refused and the
// prompt asks again, or the command ends) and is recorded as a fault with the
// transaction that held it. Nothing a sender types makes the command line
// fail.

#include <string>
#include <string_view>
#include <vector>

#include "session.h"

namespace acad {

struct PromptRow;
struct Step;
struct CommandRow;
struct VariableRow;

class CommandLine {
public:
    explicit CommandLine(Language language = Language::English);

    // One received transaction (UTF-8 text with its returns), typed key by key.
    void receive(std::string_view text);
    void receiveAll(const std::vector<std::string>& transactions);

    // Waiting at the command prompt with nothing typed.
    bool idle() const;
    // The current prompt ("Command: ", "ｺﾏﾝﾄﾞ: ", "Specify next point...: ").
    std::string prompt() const;
    // What the command line shows: the prompt and what is typed after it.
    std::string commandLineText() const;
    // The short name of the current prompt ("command", "DTEXT start point").
    std::string_view promptName() const;
    // The history, one line per entered answer (its prompt and the answer)
    // or message, each line ended by CR LF; a cancel ends its line with
    // "*Cancel*" ("*ｷｬﾝｾﾙ*").
    const std::string& historyText() const;
    std::vector<std::string> history() const;  // the same, line by line
    // The received answers as a script replays them, each ended by CR LF (a
    // cancel, which a script cannot hold, keeps what the cancelled command
    // made: empty answers end it, or the command is left out with the
    // transparent commands that ended inside it kept; a transparent command
    // cancelled is left out).
    const std::string& scriptText() const { return script_; }
    std::vector<std::string> script() const;  // the same, answer by answer

    const Drawing& drawing() const { return s_.drawing; }
    const std::vector<Note>& faults() const { return s_.faults; }
    const std::vector<Note>& tolerated() const { return s_.tolerated; }
    // The current colour as set, and every colour set, in order.
    const std::string& colour() const { return s_.colour; }
    const std::vector<std::string>& coloursSet() const { return s_.coloursSet; }
    Language language() const { return s_.language; }
    // The number of transactions received.
    int transactions() const { return s_.piece + 1; }

    // The variables, selection, exports, pending script lines and wanted
    // dialog of the commands the AutoCAD control uses; the program around
    // the command line gives it its files here.
    ControlState& control() { return s_.control; }
    const ControlState& control() const { return s_.control; }

private:
    void enter(std::string_view typed);
    void cancel(std::string_view typed);
    void command(const Answer& a, bool afterCircle);
    void start(const PromptRow& first);
    // Starts a command, running its start step when it has one.
    void begin(const CommandRow& row, const Answer& a);
    void go(const Step& step, const Answer& a);
    Shown shown() const;  // the value the current prompt shows
    bool transparent(const Answer& a);

    Session s_;
    const PromptRow* prompt_;
    const PromptRow* resume_ = nullptr;  // the prompt a transparent command returns to
    std::string buffer_;  // an answer begun in an earlier transaction
    std::string script_;
    std::size_t answerStart_ = 0;   // where in the script the last answer starts
    std::size_t commandStart_ = 0;  // ... and the current command
    std::size_t transparentStart_ = 0;  // ... and the transparent command under way
    std::string transparentDone_;  // the answers of the transparent commands ended inside the current command
    bool lastDropped_ = false;      // the script left the last command out
    const CommandRow* lastCommand_ = nullptr;
    const VariableRow* lastVariable_ = nullptr;
};

}  // namespace acad
