/*
 * Turns numbers and texts into command pieces and collects them in a PieceList. checkedText writes
 * each number in the general number text and throws NumberRefused for a non-finite value, a value
 * whose written text reads back at LargestNumber or above, or a size not above zero. The exception
 * builds its short what() text with brief and its full user message with message(). PieceList's
 * drawing methods append one or more pieces through send, which adds the closing carriage return,
 * and colour also counts its pieces so drawsNothing can recognise a list holding colour commands
 * only.
 */
#include "acadcmd/commands.h"

#include <cmath>

namespace acadcmd {

namespace {

// Below this magnitude no number can be written as LargestNumber or more,
// whatever its rounding: the text need not be read back.
constexpr double SurelyTaken = 9e98;

// Instantiated for float and double, so rt::GeneralText writes each in its own precision.
template <class T>
std::string checkedText(T value, NumberRefused::Kind kind)
{
    // NaN and infinities are refused with an empty text, which message() reports as a value too
    // large to compute.
    if (!std::isfinite(value))
        throw NumberRefused(kind, {});
    std::string text = rt::GeneralText(value);
    // Only values near the limit are read back: a double just under 1e99 may round to 15 digits as
    // "1E+99", which reads back as 1e99, not below LargestNumber, and is refused.
    if (std::fabs(value) >= SurelyTaken && !(std::fabs(rt::Val(text)) < LargestNumber))
        throw NumberRefused(kind, std::move(text));
    // Written as !(value > 0) so that 0, -0.0 and negatives are all refused for a size.
    if (kind == NumberRefused::Kind::Size && !(value > 0))
        throw NumberRefused(kind, std::move(text));
    return text;
}

std::string brief(NumberRefused::Kind kind, const std::string& text)
{
    // An empty text (not finite) or a positive one falls through, so a Size of 1e100 gets the
    // too-large wording.
    if (kind == NumberRefused::Kind::Size && !text.empty() && rt::Val(text) <= 0)
        return "大きさの値が 0 以下です";
    return "座標の値が大きすぎます";
}

}  // namespace

NumberRefused::NumberRefused(Kind kind, std::string text, std::string where)
    : std::runtime_error(brief(kind, text)), kind_(kind), text_(std::move(text)), where_(std::move(where))
{
}

std::string NumberRefused::message() const
{
    // Without a source from Naming, a generic subject is used.
    const std::string source = where_.empty() ? std::string("作図する値") : where_;
    std::string said;
    if (text_.empty())
        said = source + "から求めた値が大きすぎて、計算できません。";
    else if (kind_ == Kind::Size && rt::Val(text_) <= 0)
        said = source + "から求めた円の半径か文字の高さ「" + text_ +
               "」は 0 以下のため、AutoCAD LT が受け付けません。";
    else
        said = source + "から求めた値「" + text_ + "」は、AutoCAD LT が受け付ける大きさ（1E+99 未満）を超えています。";
    // Every variant ends by saying nothing was sent, which holds because the pieces are built
    // before any delivery.
    return said + "\n値を確かめてから、もう一度作図してください。AutoCAD LT へは何も送っていません。";
}

// Num and Size differ only in the Kind, which decides the zero check and the wording.
std::string Num(float value) { return checkedText(value, NumberRefused::Kind::Coordinate); }
std::string Num(double value) { return checkedText(value, NumberRefused::Kind::Coordinate); }
std::string Size(float value) { return checkedText(value, NumberRefused::Kind::Size); }
std::string Size(double value) { return checkedText(value, NumberRefused::Kind::Size); }

// Works byte by byte on UTF-8: C0 controls and DEL become one blank, and a two-byte C1 sequence
// (0xC2 then 0x80..0x9F) also becomes one blank, so the output may be shorter; every other byte is
// copied.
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
            // Skips the second byte of the C1 sequence already replaced.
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
    // Every piece ends in CR, which ends the answer to the current prompt.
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
    // The name follows an inner CR in the same piece, so this counts as one piece and drawsNothing
    // stays exact.
    send("_cecolor\r" + std::string(name));
    lastColour_ = std::string(name);
    ++colourPieces_;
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
    // Cleaning replaces characters rather than dropping them, so only an empty input is skipped; a
    // text of control characters alone becomes blanks and is sent.
    if (clean.empty())
        return;
    send(point);
    send(height);
    send(angle);
    send(clean);
    sendWithTwoReturns();
}

}  // namespace acadcmd
