/*
 * Formats and writes the records of a JWW coordinate file. Number keeps a value's text together
 * with whether it is finite; int values always count as finite. Each record method first checks
 * its numbers through allFinite, builds the record text and passes it to writeLine. writeLine ends
 * the line with CR LF, throws JwwWriteError when the stream fails, and counts the record. Text
 * records go through cleaning and CP932 conversion unless they are plain printable ASCII.
 */
#include "jww/writer.h"

#include <cmath>

#include "acadcmd/commands.h"
#include "runtime/cp932.h"
#include "runtime/numtext.h"

namespace jww {

Number::Number(float value) : text_(rt::GeneralText(value)), finite_(std::isfinite(value)) {}
Number::Number(double value) : text_(rt::GeneralText(value)), finite_(std::isfinite(value)) {}
Number::Number(int value) : text_(std::to_string(value)) {}

std::string_view TailText(Tail tail)
{
    switch (tail) {
    case Tail::Horizontal: return " 0 0 ";
    case Tail::Up: return " 0 1 ";
    case Tail::RowTitle: return " 0 1";
    case Tail::Leader: return " 37.5 15 ";
    }
    // Reached only for a value outside the four named tails; such a value is written as
    // horizontal.
    return " 0 0 ";
}

namespace {

bool isPlainAscii(std::string_view text)
{
    // Any byte below 0x20 or from 0x7F up fails. ASCII text with a control character therefore
    // still goes through cleaning.
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7F) return false;
    return true;
}

}  // namespace

bool JwwWriter::allFinite(std::initializer_list<const Number*> numbers)
{
    // Stops at the first non-finite number and counts one skipped record, however many of its
    // numbers are bad.
    for (const Number* n : numbers)
        if (!n->finite()) {
            ++skippedRecords_;
            return false;
        }
    return true;
}

void JwwWriter::writeLine(std::string& record)
{
    // The caller's string is extended in place. The record is counted only after the stream
    // accepted it.
    record += "\r\n";
    out_.write(record.data(), static_cast<std::streamsize>(record.size()));
    if (!out_) throw JwwWriteError("JWW座標ファイルに書き込めません。");
    ++records_;
}

void JwwWriter::pen(int digit)
{
    std::string record = "lc" + std::to_string(digit);
    writeLine(record);
}

void JwwWriter::line(Number x1, Number y1, Number x2, Number y2)
{
    if (!allFinite({&x1, &y1, &x2, &y2})) return;
    std::string record;
    record.reserve(64);
    record.append(x1.text()).append(" ").append(y1.text()).append(" ");
    record.append(x2.text()).append(" ").append(y2.text());
    writeLine(record);
}

void JwwWriter::paddedLine(float x1, float y1, float x2, float y2)
{
    // The floats become Numbers only for the finiteness check; the text itself uses the padded
    // form.
    const Number check[] = {x1, y1, x2, y2};
    if (!allFinite({&check[0], &check[1], &check[2], &check[3]})) return;
    std::string record = rt::PaddedText(x1) + " " + rt::PaddedText(y1) + " " + rt::PaddedText(x2) + " " +
                         rt::PaddedText(y2);
    writeLine(record);
}

void JwwWriter::circle(Number x, Number y, Number r)
{
    if (!allFinite({&x, &y, &r})) return;
    std::string record = "ci " + x.text() + " " + y.text() + " " + r.text();
    writeLine(record);
}

void JwwWriter::ellipse(Number x, Number y, Number r, Number flatness)
{
    if (!allFinite({&x, &y, &r, &flatness})) return;
    std::string record = "ci " + x.text() + " " + y.text() + " " + r.text() + " 0 0 " + flatness.text() + " 0";
    writeLine(record);
}

void JwwWriter::text(Number x, Number y, Tail tail, std::string_view utf8)
{
    if (!allFinite({&x, &y})) return;
    std::string record = "ch " + x.text() + " " + y.text();
    record.append(TailText(tail)).append("\"");
    if (isPlainAscii(utf8)) {
        record.append(utf8);
    } else {
        const std::string clean = acadcmd::CleanTextPiece(utf8);
        // A text counts once when cleaning changed it at all, however many characters were
        // blanked.
        if (clean != utf8) ++blankedTexts_;
        int replaced = 0;
        record += rt::ToCp932Lossy(clean, &replaced);
        replacedCharacters_ += replaced;
    }
    writeLine(record);
}

}  // namespace jww
