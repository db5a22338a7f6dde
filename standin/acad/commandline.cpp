#include "commandline.h"

#include "commands.h"

namespace acad {

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    return out;
}

// Where in `text` the next key lies that ends an answer (a return, a line
// feed, and a blank when `blankEnds`), cancels it (Ctrl+C, Esc) or takes
// back a character of it (a backspace); npos when there is none.
std::size_t KeyAt(std::string_view text, bool blankEnds)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // All of these keys lie at or below the blank: one comparison passes
        // over every other character (this loop sees every byte received).
        if (static_cast<unsigned char>(c) <= ' ' &&
            (c == '\r' || c == '\n' || c == '\x03' || c == '\x1b' || c == '\b' || (c == ' ' && blankEnds)))
            return i;
    }
    return std::string_view::npos;
}

// Takes the last character (of UTF-8) off an answer being typed.
void DropLastCharacter(std::string& typed)
{
    while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xc0) == 0x80)
        typed.pop_back();
    if (!typed.empty())
        typed.pop_back();
}

Said UnknownCommand(std::string_view answer)
{
    const std::string name(answer);
    return {"Unknown command \"" + name + "\".  Press F1 for help.",
            "ｺﾏﾝﾄﾞ \"" + name + "\" は未定義です。F1 ｷｰでﾍﾙﾌﾟを表示します。"};
}

}  // namespace

CommandLine::CommandLine(Language language) : s_(language), prompt_(&CommandPrompt) {}

void CommandLine::receive(std::string_view text)
{
    ++s_.piece;
    while (!text.empty()) {
        const std::size_t at = KeyAt(text, !prompt_->wholeLine);
        if (at == std::string_view::npos) {
            buffer_.append(text);  // the answer goes on in the next transaction
            return;
        }
        const char key = text[at];
        if (key == '\b') {
            buffer_.append(text.substr(0, at));
            DropLastCharacter(buffer_);
            text.remove_prefix(at + 1);
            continue;
        }
        // The answer is read where it lies, unless it began in an earlier
        // transaction.
        std::string_view typed = text.substr(0, at);
        if (!buffer_.empty()) {
            buffer_.append(typed);
            typed = buffer_;
        }
        text.remove_prefix(at + 1);
        if (key == '\x03' || key == '\x1b')
            cancel(typed);
        else
            enter(typed);
        buffer_.clear();  // keeps its room for the next answer
    }
}

void CommandLine::receiveAll(const std::vector<std::string>& transactions)
{
    for (const std::string& t : transactions)
        receive(t);
}

bool CommandLine::idle() const { return prompt_ == &CommandPrompt && buffer_.empty(); }

std::string CommandLine::prompt() const { return PromptText(*prompt_, s_); }

Shown CommandLine::shown() const { return prompt_->current ? prompt_->current(s_) : Shown{}; }

std::string CommandLine::commandLineText() const { return prompt() + buffer_; }

std::string_view CommandLine::promptName() const { return prompt_->name; }

const std::string& CommandLine::historyText() const { return s_.history.text(); }

std::vector<std::string> CommandLine::history() const { return Lines(historyText()); }

std::vector<std::string> CommandLine::script() const { return Lines(script_); }

void CommandLine::enter(std::string_view typed)
{
    const Answer a{typed};
    s_.history.answered(*prompt_, s_.variable, shown(), a.text);
    answerStart_ = script_.size();
    script_ += a.text;
    script_ += "\r\n";
    s_.promptName = prompt_->name;
    const bool afterCircle = s_.circleJustMade;
    s_.circleJustMade = false;
    if (prompt_ == &CommandPrompt)
        command(a, afterCircle);
    else if (!transparent(a))
        go(prompt_->take(s_, a), a);
}

// An answer "'NAME" at a prompt of a command runs the variable or the
// transparent command NAME and then comes back to that prompt. (Not nested,
// and not inside a variable's own prompt.) A prompt that takes a whole line
// (DTEXT's text, a file name) takes its answer as typed, an apostrophe in
// front included: there it is the text, and runs nothing.
bool CommandLine::transparent(const Answer& a)
{
    if (a.text.empty() || a.text.front() != '\'' || resume_ || prompt_->wholeLine || prompt_ == &VariablePrompt())
        return false;
    if (const VariableRow* row = FindVariable(a.text)) {
        if (!row->set) {
            s_.say(ReadOnlyMessage(*row, s_));
            return true;
        }
        resume_ = prompt_;
        transparentStart_ = answerStart_;
        s_.variable = row;
        prompt_ = &VariablePrompt();
        return true;
    }
    if (const CommandRow* row = FindCommand(a.text); row && IsTransparentCommand(*row)) {
        resume_ = prompt_;
        transparentStart_ = answerStart_;
        prompt_ = row->first;
        return true;
    }
    return false;
}

void CommandLine::go(const Step& step, const Answer& a)
{
    if (!step.fault.empty())
        s_.note(s_.faults, a, step.fault);
    switch (step.go) {
    case Step::Go::Next:
        prompt_ = step.next;
        break;
    case Step::Go::Refuse:
        s_.say(*step.said);
        break;
    case Step::Go::End:
        if (resume_)
            transparentDone_.append(script_, transparentStart_);
        prompt_ = resume_ ? resume_ : &CommandPrompt;
        resume_ = nullptr;
        s_.variable = nullptr;
        break;
    }
}

void CommandLine::command(const Answer& a, bool afterCircle)
{
    if (a.empty()) {
        // Repeat the last command, if there was one. When the script left
        // that command out (it was cancelled), the script names it here.
        if (lastDropped_ && (lastCommand_ || lastVariable_)) {
            script_.resize(answerStart_);
            script_ += lastCommand_ ? lastCommand_->name : lastVariable_->name;
            script_ += "\r\n";
            lastDropped_ = false;
        }
        if (lastCommand_) {
            begin(*lastCommand_, a);
        } else if (lastVariable_) {
            s_.variable = lastVariable_;
            start(VariablePrompt());
        }
        return;
    }
    if (const CommandRow* row = FindCommand(a.text)) {
        lastDropped_ = false;
        lastCommand_ = row;
        lastVariable_ = nullptr;
        begin(*row, a);
        return;
    }
    if (const VariableRow* row = FindVariable(a.text)) {
        if (!row->set) {
            s_.say(ReadOnlyMessage(*row, s_));
            return;
        }
        lastDropped_ = false;
        lastVariable_ = row;
        lastCommand_ = nullptr;
        s_.variable = row;
        start(VariablePrompt());
        return;
    }
    s_.say(UnknownCommand(a.text));
    // The route-number circles send their radius once more on its own: AutoCAD
    // calls it an unknown command and stays at the prompt, as the drawing
    // expects; it is noted, not counted as a fault.
    if (afterCircle && a.number() == s_.circleRadius)
        s_.note(s_.tolerated, a, "the circle's radius again on its own");
    else
        s_.note(s_.faults, a, "unknown command");
}

void CommandLine::begin(const CommandRow& row, const Answer& a)
{
    start(*row.first);
    if (row.start)
        go(row.start(s_), a);
}

void CommandLine::start(const PromptRow& first)
{
    commandStart_ = answerStart_;
    transparentDone_.clear();
    s_.pending = Entity{};
    s_.control.newCommand();
    prompt_ = &first;
}

void CommandLine::cancel(std::string_view typed)
{
    s_.history.cancelled(*prompt_, s_.variable, shown(), typed);
    if (resume_) {
        // A cancel inside a transparent command cancels it and the command it
        // interrupted, as a cancel at that command's prompt would. The
        // transparent command takes effect only as it ends: the script
        // leaves it out.
        script_.resize(transparentStart_);
        prompt_ = resume_;
        resume_ = nullptr;
        s_.variable = nullptr;
    }
    if (prompt_ == &CommandPrompt)
        return;
    if (prompt_->onCancel == OnCancel::Keep) {
        // What the command has made stays, as empty answers would leave it;
        // the script ends the command with them. (A few suffice: PLINE's
        // width prompts lead back to its next-point prompt.)
        s_.promptName = prompt_->name;
        for (int k = 0; k < 4 && prompt_ != &CommandPrompt && prompt_->onCancel == OnCancel::Keep; ++k) {
            script_ += "\r\n";
            const Step step = prompt_->take(s_, Answer{});
            prompt_ = step.go == Step::Go::Next ? step.next : &CommandPrompt;
        }
    }
    if (prompt_ != &CommandPrompt) {
        // A script cannot cancel: it leaves the command out, but keeps the
        // transparent commands that ran inside it (a variable set stays
        // set), which replay at the command prompt as they did there.
        script_.resize(commandStart_);
        script_ += transparentDone_;
        lastDropped_ = true;
    }
    prompt_ = &CommandPrompt;
    resume_ = nullptr;
    s_.variable = nullptr;
}

}  // namespace acad
