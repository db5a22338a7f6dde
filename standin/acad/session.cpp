/*
 * Writes out history lines lazily, each read appending only those added since the last, and gives
 * the session helpers that read a point and stamp a new entity with the current colour and piece.
 */
#include "session.h"

#include "commands.h"

namespace acad {

namespace {

const Said CancelMarker{"*Cancel*", "*ｷｬﾝｾﾙ*"};

}  // namespace

const std::string& History::text() const
{
    for (; madeLines_ < lines_.size(); ++madeLines_) {
        const Line& line = lines_[madeLines_];
        if (line.kind != Line::Kind::Message) {
            // Only lines that showed a value or named a variable pushed one into values_, so
            // madeValues_ advances for those alone, keeping both in step.
            const Value value = line.shows ? values_[madeValues_++] : Value{};
            AppendPromptText(text_, *line.prompt, language_, value.variable, value.current);
        }
        text_.append(typed_, madeTyped_, line.size);
        madeTyped_ += line.size;
        if (line.kind == Line::Kind::Cancel)
            text_ += CancelMarker.in(language_);
        text_ += "\r\n";
    }
    return text_;
}

std::optional<Point> Session::point(const Answer& a)
{
    bool plus = false;
    auto p = ReadPoint(a.text, &plus);
    if (p && plus)
        note(tolerated, a, "a coordinate with a \"+\"");
    return p;
}

void Session::make(Entity&& e)
{
    e.colour = colour;
    e.colourNumber = colourNumber;
    e.piece = piece;
    drawing.add(std::move(e));
}

}  // namespace acad
