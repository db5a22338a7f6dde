#include "commandline.h"

#include "commands.h"

namespace acad {

namespace {

const Said CancelMarker{"*Cancel*", "*ｷｬﾝｾﾙ*"};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    return out;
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
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool cancels = c == '\x03' || c == '\x1b';
        const bool enters = c == '\r' || c == '\n' || (c == ' ' && !prompt_->wholeLine);
        if (!cancels && !enters)
            continue;
        buffer_.append(text.data() + start, i - start);
        start = i + 1;
        if (cancels)
            cancel();
        else
            enter();
    }
    buffer_.append(text.data() + start, text.size() - start);
}

void CommandLine::receiveAll(const std::vector<std::string>& transactions)
{
    for (const std::string& t : transactions)
        receive(t);
}

bool CommandLine::idle() const { return prompt_ == &CommandPrompt && buffer_.empty(); }

std::string CommandLine::prompt() const { return PromptText(*prompt_, s_); }

std::string CommandLine::commandLineText() const { return prompt() + buffer_; }

std::string_view CommandLine::promptName() const { return prompt_->name; }

std::vector<std::string> CommandLine::history() const { return Lines(s_.history); }

std::vector<std::string> CommandLine::script() const { return Lines(script_); }

void CommandLine::enter()
{
    const Answer a{buffer_};
    AppendPromptText(s_.history, *prompt_, s_);
    s_.addLine(a.text);
    answerStart_ = script_.size();
    script_ += a.text;
    script_ += "\r\n";
    s_.promptName = prompt_->name;
    const bool afterCircle = s_.circleJustMade;
    s_.circleJustMade = false;
    if (prompt_ == &CommandPrompt)
        command(a, afterCircle);
    else
        go(prompt_->take(s_, a), a);
    buffer_.clear();  // keeps its room for the next answer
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
        s_.say(step.said);
        break;
    case Step::Go::End:
        prompt_ = &CommandPrompt;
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
            start(*lastCommand_->first);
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
        start(*row->first);
        return;
    }
    if (const VariableRow* row = FindVariable(a.text)) {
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

void CommandLine::start(const PromptRow& first)
{
    commandStart_ = answerStart_;
    s_.pending = Entity{};
    prompt_ = &first;
}

void CommandLine::cancel()
{
    s_.history += prompt();
    s_.history += buffer_;
    s_.addLine(CancelMarker.in(s_.language));
    buffer_.clear();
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
        // A script cannot cancel: it leaves the command out.
        script_.resize(commandStart_);
        lastDropped_ = true;
    }
    prompt_ = &CommandPrompt;
    s_.variable = nullptr;
}

}  // namespace acad
