#include "acadcmd/commands.h"

#include <cmath>
#include <stdexcept>

namespace acadcmd {

namespace {

template <class T>
std::string checkedText(T value)
{
    if (!std::isfinite(value))
        throw std::overflow_error("座標の値が大きすぎます");
    return rt::GeneralText(value);
}

}  // namespace

std::string Num(float value) { return checkedText(value); }
std::string Num(double value) { return checkedText(value); }

std::string CleanTextPiece(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';  // a C1 control character (U+0080..U+009F)
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void PieceList::send(std::string_view text)
{
    std::string piece(text);
    piece += '\r';
    pieces_.push_back(std::move(piece));
}

void PieceList::sendWithTwoReturns(std::string_view text)
{
    std::string piece(text);
    piece += "\r\r";
    pieces_.push_back(std::move(piece));
}

void PieceList::line(std::initializer_list<std::string> points)
{
    std::string piece = "LINE ";
    for (const std::string& p : points) {
        piece += p;
        piece += ' ';
    }
    send(piece);
}

void PieceList::line(const std::vector<std::string>& points)
{
    std::string piece = "LINE ";
    for (const std::string& p : points) {
        piece += p;
        piece += ' ';
    }
    send(piece);
}

void PieceList::colour(std::string_view name)
{
    send("_cecolor\r" + std::string(name));
    lastColour_ = std::string(name);
}

void PieceList::circle(const std::string& centre, const std::string& radius)
{
    send("CIRCLE");
    send(centre + " " + radius);
}

void PieceList::ellipse(const std::string& centre, const std::string& axisEnd, const std::string& otherEnd)
{
    send("ellipse");
    send("c");
    send(centre + " " + axisEnd + " " + otherEnd);
}

void PieceList::rectangle(const std::string& corner1, const std::string& corner2)
{
    send("rectang");
    send(corner1 + " " + corner2);
}

void PieceList::textBlockStart()
{
    send("DTEXT ");
    sendWithTwoReturns();
}

void PieceList::text(const std::string& point, const std::string& height, std::string_view angle,
                     std::string_view text)
{
    // An empty text piece would end the text command early, and the next
    // text's point, height and angle would be written as lines of text: a
    // text with nothing to write is left out whole.
    std::string clean = CleanTextPiece(text);
    if (clean.empty())
        return;
    send(point);
    send(height);
    send(angle);
    send(clean);
    sendWithTwoReturns();
}

}  // namespace acadcmd
