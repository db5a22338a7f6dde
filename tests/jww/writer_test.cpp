// The record emitters of the JWW writer, byte for byte, and the pens.
#include "jww/pen.h"
#include "jww/writer.h"
#include "support/jww_parse.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using jww::JwwWriter;
using jww::Tail;

// One emitter case: name labels the test instance, emit drives a fresh writer, and bytes is the
// whole expected output, line end included.
struct EmitCase {
    const char* name;
    std::function<void(JwwWriter&)> emit;
    std::string bytes;
};

void PrintTo(const EmitCase& c, std::ostream* os) { *os << c.name; }

class RecordEmitter : public ::testing::TestWithParam<EmitCase> {};

TEST_P(RecordEmitter, WritesExactlyTheseBytes)
{
    std::ostringstream out;
    JwwWriter w(out);
    GetParam().emit(w);
    EXPECT_EQ(out.str(), GetParam().bytes);
    // Every emitted record also reads back through the strict parser.
    EXPECT_NO_THROW(jwwtest::ParseJww(out.str())) << out.str();
}

const char kMaru[] = "\x81\x9d";  // ◎ in CP932

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordEmitter,
    ::testing::Values(
        EmitCase{"Pen", [](JwwWriter& w) { w.pen(3); }, "lc3\r\n"},
        EmitCase{"LineOfWholeSingles", [](JwwWriter& w) { w.line(0, -3000.0f, 25500.0f, 11725.0f); },
                 "0 -3000 25500 11725\r\n"},
        EmitCase{"LineGeneralForms", [](JwwWriter& w) { w.line(-14500.0f, 0.0f, 2.5f, 0.25f); },
                 "-14500 0 2.5 0.25\r\n"},
        EmitCase{"SingleWidenedToDouble", [](JwwWriter& w) { w.line(static_cast<double>(1.7f), 0, 1.7f, 1.7); },
                 "1.70000004768372 0 1.7 1.7\r\n"},
        EmitCase{"NegativeZeroIsZero", [](JwwWriter& w) { w.line(-0.0f, -0.0, 0, 1); }, "0 0 0 1\r\n"},
        EmitCase{"LargeSingleInExponentForm", [](JwwWriter& w) { w.line(12345678.0f, 0, 0, 0); },
                 "1.234568E+07 0 0 0\r\n"},
        EmitCase{"PaddedLine", [](JwwWriter& w) { w.paddedLine(250.0f, -3000.0f, 0.5f, 12.0f); },
                 " 250  -3000   .5   12 \r\n"},
        EmitCase{"PaddedLineNegativeFraction", [](JwwWriter& w) { w.paddedLine(-0.5f, 45.5f, 0, -1); },
                 "-.5   45.5   0  -1 \r\n"},
        EmitCase{"Circle", [](JwwWriter& w) { w.circle(-21500.0f, 3500.0, 3500.0); }, "ci -21500 3500 3500\r\n"},
        EmitCase{"Ellipse", [](JwwWriter& w) { w.ellipse(0.0f, 1250.5, 100.0, 5.0f); },
                 "ci 0 1250.5 100 0 0 5 0\r\n"},
        EmitCase{"TextHorizontal", [](JwwWriter& w) { w.text(1.5, 2.0f, Tail::Horizontal, "D.L=  10.00"); },
                 "ch 1.5 2 0 0 \"D.L=  10.00\r\n"},
        EmitCase{"TextUp", [](JwwWriter& w) { w.text(0.0f, -48000.0f, Tail::Up, "  0.00"); },
                 "ch 0 -48000 0 1 \"  0.00\r\n"},
        EmitCase{"TextRowTitleHasNoBlankBeforeQuote",
                 [](JwwWriter& w) { w.text(-32000.0f, -22500.0f, Tail::RowTitle, "地盤高"); },
                 "ch -32000 -22500 0 1\"\x92\x6e\x94\xd5\x8d\x82\r\n"},
        EmitCase{"TextLeader", [](JwwWriter& w) { w.text(1500.0f, 80000.0f, Tail::Leader, "◎200 "); },
                 std::string("ch 1500 80000 37.5 15 \"") + kMaru + "200 \r\n"},
        EmitCase{"TextKeepsBlanksAndQuotes", [](JwwWriter& w) { w.text(0, 0, Tail::Horizontal, " a \"b\" "); },
                 "ch 0 0 0 0 \" a \"b\" \r\n"},
        EmitCase{"TextPerMille", [](JwwWriter& w) { w.text(0, 0, Tail::Horizontal, "2.5 ‰"); },
                 "ch 0 0 0 0 \"2.5 \x81\xf1\r\n"}),
    [](const ::testing::TestParamInfo<EmitCase>& info) { return std::string(info.param.name); });

TEST(JwwWriter, ControlCharactersOfATextBecomeBlanksAndAreCounted)
{
    std::ostringstream out;
    JwwWriter w(out);
    // Three control characters, \r, \n and \t, become three blanks, yet blankedTexts is 1, so it
    // counts texts, not characters; the parse below shows lc8 stays inside the one text record.
    w.text(0, 0, Tail::Horizontal, "No.1\r\nlc8\t");
    EXPECT_EQ(out.str(), "ch 0 0 0 0 \"No.1  lc8 \r\n");
    EXPECT_EQ(w.blankedTexts(), 1);
    const auto records = jwwtest::ParseJww(out.str());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, jwwtest::Kind::Text);
}

TEST(JwwWriter, ACharacterCp932LacksIsWrittenAsQuestionMarkAndCounted)
{
    std::ostringstream out;
    JwwWriter w(out);
    // The emoji is outside CP932 and becomes a single question mark; the kanji beside it is
    // encoded, not replaced, so the count is 1.
    w.text(0, 0, Tail::Leader, "No.1 😀 深");
    EXPECT_EQ(out.str(), "ch 0 0 37.5 15 \"No.1 ? \x90\x5b\r\n");
    EXPECT_EQ(w.replacedCharacters(), 1);
}

TEST(JwwWriter, ARecordWithANumberThatIsNotFiniteIsLeftOut)
{
    std::ostringstream out;
    JwwWriter w(out);
    const float inf = std::numeric_limits<float>::infinity();
    // Each of the first three records carries infinity or NaN and is dropped whole, not written in
    // part; records counts only the fourth, written one.
    w.line(0, 0, inf, 1);
    w.circle(0, std::numeric_limits<double>::quiet_NaN(), 1.0);
    w.text(inf, 0, Tail::Up, "x");
    w.line(0, 0, 1, 1);
    EXPECT_EQ(out.str(), "0 0 1 1\r\n");
    EXPECT_EQ(w.skippedRecords(), 3);
    EXPECT_EQ(w.records(), 1);
}

TEST(JwwWriter, AStreamThatFailsRaisesAWriteError)
{
    std::ostringstream out;
    // The stream is already bad before the writer exists, so even the first, shortest record
    // throws.
    out.setstate(std::ios::badbit);
    JwwWriter w(out);
    EXPECT_THROW(w.pen(2), jww::JwwWriteError);
}

// A colour index as the dialog marks it, with -1 for no mark, and the pen record expected for it.
struct PenCase {
    int colour;
    const char* record;
};

void PrintTo(const PenCase& c, std::ostream* os) { *os << "colour " << c.colour; }

class PenRecord : public ::testing::TestWithParam<PenCase> {};

TEST_P(PenRecord, FollowsTheColourMarkedInTheGroup)
{
    for (int group = 0; group < 7; ++group) {
        profiledraw::ProfileColours colours = profiledraw::NoColoursMarked;
        // The colour goes into one group at a time with the rest unmarked, so the record depends
        // on that group's mark alone.
        colours[static_cast<std::size_t>(group)] = GetParam().colour;
        std::ostringstream out;
        JwwWriter w(out);
        jww::WriteJwwPen(w, colours, group);
        EXPECT_EQ(out.str(), std::string(GetParam().record) + "\r\n") << "group " << group;
    }
}

// Colours 1 to 5 map to lc8, lc4, lc3, lc1 and lc6; no mark (-1), 0 and 6 all give lc2.
INSTANTIATE_TEST_SUITE_P(Colours, PenRecord,
                         ::testing::Values(PenCase{-1, "lc2"}, PenCase{0, "lc2"}, PenCase{1, "lc8"},
                                           PenCase{2, "lc4"}, PenCase{3, "lc3"}, PenCase{4, "lc1"},
                                           PenCase{5, "lc6"}, PenCase{6, "lc2"}));

TEST(JwwWriter, APenReadsTheGroupItIsAskedFor)
{
    // A different colour in each group, so the order of the pens shows group g reads colours[g];
    // the 6 of group 5 and the 0 of group 6 both end as lc2.
    profiledraw::ProfileColours colours{1, 2, 3, 4, 5, 6, 0};
    std::ostringstream out;
    JwwWriter w(out);
    for (int g = 0; g < 7; ++g) jww::WriteJwwPen(w, colours, g);
    EXPECT_EQ(out.str(), "lc8\r\nlc4\r\nlc3\r\nlc1\r\nlc6\r\nlc2\r\nlc2\r\n");
}

// The test reader itself must refuse what the file may not hold.
class ParserRefuses : public ::testing::TestWithParam<std::string> {};

TEST_P(ParserRefuses, Bytes) { EXPECT_THROW(jwwtest::ParseJww(GetParam()), jwwtest::JwwParseError); }

// Refused: any line end other than CRLF, or none at all; pen 5; an empty line; three numbers on a
// line; a double blank; trailing or leading zeros; -0; a bare .5 outside a padded line; a comma; a
// short circle; a seven-number circle ending in 1; an unknown text tail or a missing quote; a
// padded line without its closing blank or with the wrong widths; a stray carriage return after a
// good record; seventeen significant digits.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, ParserRefuses,
    ::testing::Values(std::string("lc2\n"), std::string("lc2\r"), std::string("lc2"), std::string("lc5\r\n"),
                      std::string("\r\n"), std::string("0 0 1\r\n"), std::string("0  0 1 1\r\n"),
                      std::string("0 0 1.50 1\r\n"), std::string("0 0 -0 1\r\n"), std::string("0 0 01 1\r\n"),
                      std::string("0 0 .5 1\r\n"), std::string("0 0 1,5 1\r\n"), std::string("ci 0 0\r\n"),
                      std::string("ci 0 0 1 0 0 5 1\r\n"), std::string("ch 0 0 0 2 \"x\r\n"),
                      std::string("ch 0 0 0 0 x\r\n"), std::string(" 250  -3000   .5   12\r\n"),
                      std::string(" 250 -3000  .5  12 \r\n"), std::string("1 2 3 4\r\nlc2\r\r\n"),
                      std::string("0 0 1.2345678901234567 1\r\n")));

TEST(JwwParser, TracksThePenInForce)
{
    // The pen is 0 before any lc record, and lc records count as records too, so five lines give
    // five entries; the text field holds what follows the quote, without the line end.
    const auto r = jwwtest::ParseJww("0 0 1 1\r\nlc8\r\nci 1 2 3\r\nlc3\r\nch 1 2 0 0 \"a\r\n");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].pen, 0);
    EXPECT_EQ(r[2].pen, 8);
    EXPECT_EQ(r[4].pen, 3);
    EXPECT_EQ(r[4].text, "a");
}

}  // namespace
