/*
 * Turns coordinates and texts into whole command pieces for the sink's PieceList, checking each
 * text before anything of it is appended. A text is first passed through CleanTextPiece; if
 * nothing is left it is dropped silently, otherwise it must encode to CP932, and a failure records
 * it in the sink's skipped list instead of sending it. The height is written before that check, so
 * a refused height throws before the text is looked at. SkippedTextsMessage later turns the
 * skipped list into what the user is told.
 */
#include "profiledraw/band_text.h"

#include "acadcmd/commands.h"
#include "runtime/cp932.h"

namespace profiledraw {

using acadcmd::CleanTextPiece;
using acadcmd::Num;

namespace {

// Plus puts "+" before y, and Zero writes 0 whatever y holds.
std::string pointText(Coord x, Coord y, YForm form)
{
    std::string p = NumText(x) + ",";
    switch (form) {
    case YForm::Plain: return p + NumText(y);
    case YForm::Plus: return p + "+" + NumText(y);
    case YForm::Zero: return p + "0";
    }
    // Reached only for a value outside the three forms; then only x and its comma are returned.
    return p;
}

}  // namespace

std::string NumText(Coord c) { return c.single ? Num(static_cast<float>(c.value)) : Num(c.value); }

std::string SizeText(Coord c)
{
    return c.single ? acadcmd::Size(static_cast<float>(c.value)) : acadcmd::Size(c.value);
}

void TextSink::text(Coord x, Coord y, Coord height, std::string_view angle, std::string_view text, YForm yForm)
{
    // Checked here so that no point text is built for an empty text; textAt checks again for
    // callers that come to it directly.
    if (CleanTextPiece(text).empty())
        return;
    textAt(pointText(x, y, yForm), height, angle, text);
}

void TextSink::textAt(const std::string& point, Coord height, std::string_view angle, std::string_view text)
{
    const std::string clean = CleanTextPiece(text);
    if (clean.empty())
        return;
    const std::string heightText = SizeText(height);
    try {
        rt::ToCp932(clean);
    } catch (const rt::EncodingError& e) {
        skip(clean, std::string("AutoCAD に送れない文字があります（") + e.what() + "）");
        return;
    }
    out_.text(point, heightText, angle, clean);
}

void TextSink::line(const std::vector<std::pair<Coord, Coord>>& points)
{
    std::vector<std::string> texts;
    texts.reserve(points.size());
    for (const auto& [x, y] : points)
        texts.push_back(pointText(x, y, YForm::Plain));
    out_.line(texts);
}

void TextSink::circleWithRadiusRepeat(Coord x, Coord y, const std::string& radiusText)
{
    out_.circle(pointText(x, y, YForm::Plain), radiusText);
    // After the circle command, the radius text is sent once more on its own.
    out_.send(radiusText);
}

std::string SkippedTextsMessage(const std::vector<SkippedText>& skipped)
{
    if (skipped.empty())
        return {};
    // At most ten entries are listed; with 13 skipped, ten lines follow and then a note of 3 more.
    constexpr std::size_t shown = 10;
    std::string message = "次の文字は作図できないため、省いて作図しました。\n";
    for (std::size_t i = 0; i < skipped.size() && i < shown; ++i)
        message += "\n・" + skipped[i].text + "：" + skipped[i].reason;
    if (skipped.size() > shown)
        message += "\n（ほか " + std::to_string(skipped.size() - shown) + " 件）";
    return message;
}

}  // namespace profiledraw
