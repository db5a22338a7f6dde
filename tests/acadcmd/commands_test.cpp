// The command forms as texts, and the channel that carries them to AutoCAD LT.

#include <gtest/gtest.h>

#include "dde/server.h"
#include "acadcmd/channel.h"
#include "acadcmd/commands.h"
#include "runtime/cp932.h"

using namespace acadcmd;

// LINE puts a blank after each point and ends with a single carriage return, so any number of
// points stays one piece. Float coordinates lose their trailing zeros, so 1500.0f is written as
// "1500".
TEST(CommandForms, ALineIsOnePieceWithABlankAfterEveryPoint)
{
    PieceList out;
    out.line({Pt(0.0f, 0.0f), Pt(1500.0f, -3000.0f)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.pieces()[0], "LINE 0,0 1500,-3000 \r");
}

// Colour is set by "_cecolor" and the colour name as two CR-ended lines inside one piece. The list
// also keeps the name, which lastColour returns.
TEST(CommandForms, TheColourCommandCarriesTwoLines)
{
    PieceList out;
    out.colour("Red");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.pieces()[0], "_cecolor\rRed\r");
    EXPECT_EQ(out.lastColour(), "Red");
}

// CIRCLE goes alone as the first piece. Centre and radius share the second piece, separated by a
// blank; the double 100.5 prints as "100.5" and 20.0 as "20".
TEST(CommandForms, ACircleIsTwoPieces)
{
    PieceList out;
    out.circle(Pt(100.5, 20.0), Num(3500.0f));
    EXPECT_EQ(out.pieces(), (std::vector<std::string>{"CIRCLE\r", "100.5,20 3500\r"}));
}

// textBlockStart adds "DTEXT \r" and "\r\r". Each text then adds five pieces: point, height,
// rotation, the text itself and a closing "\r\r". One text after the start therefore makes seven
// pieces.
TEST(CommandForms, EveryTextCostsFivePiecesEndingWithTwoReturns)
{
    PieceList out;
    out.textBlockStart();
    out.text(Pt(35000.0f, -15000.0), Num(1500.0f), "0", "◎200");
    EXPECT_EQ(out.pieces(), (std::vector<std::string>{"DTEXT \r", "\r\r", "35000,-15000\r", "1500\r", "0\r",
                                                      "◎200\r", "\r\r"}));
}

// Num prints a float at float precision and a double at double precision. 0.1f gives "0.1", but
// the same value widened to double gives fifteen significant digits. A large float turns to
// exponent form with seven significant digits, so 12345678 gives "1.234568E+07". Negative zero
// prints as "0".
TEST(CommandForms, NumbersKeepTheirOwnPrecision)
{
    EXPECT_EQ(Num(0.1f), "0.1");
    EXPECT_EQ(Num(static_cast<double>(0.1f)), "0.100000001490116");
    EXPECT_EQ(Num(12345678.0f), "1.234568E+07");
    EXPECT_EQ(Num(-0.0), "0");
}

// AutoCAD takes a number below 1E+99 only; the one beyond, or one that is not
// finite, is refused before any piece holding it is built (the stand-in's
// reading of the same edge: tests/standin/commandline_test.cpp).
TEST(CommandForms, ANumberAutoCadWouldRefuseIsRefusedBeforeItIsWritten)
{
    // The largest accepted values still print in exponent form with a signed two-digit exponent.
    EXPECT_EQ(Num(9.99999999999999e98), "9.99999999999999E+98");
    EXPECT_EQ(Num(-9.99999e98), "-9.99999E+98");
    // Every value here must throw NumberRefused: 1e99 and beyond in either sign, one written with
    // sixteen nines just under 1e99, infinity and NaN.
    for (double refused : {1e99, -1e99, 5e103, 9.999999999999999e98, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        try {
            Num(refused);
            ADD_FAILURE() << refused << " was written";
        } catch (const NumberRefused& e) {
            EXPECT_EQ(e.kind(), NumberRefused::Kind::Coordinate);
            EXPECT_TRUE(e.where().empty());
        }
    }
    // A float infinity is refused as well as a double one.
    EXPECT_THROW(Num(std::numeric_limits<float>::infinity()), NumberRefused);
}

TEST(CommandForms, ASizeMustBeAboveZeroAsWell)
{
    // Size takes only values above zero, with the same upper bound as Num. 0.0 and -0.0 are
    // refused, although Num would print both as "0".
    EXPECT_EQ(Size(1500.0f), "1500");
    EXPECT_EQ(Size(0.5), "0.5");
    for (double refused : {0.0, -0.0, -3500.0, 1e99})
        EXPECT_THROW(Size(refused), NumberRefused) << refused;
}

// Where a refused number came from is named by the innermost step that knows,
// and told with the value and that nothing was sent.
TEST(CommandForms, ARefusedNumberIsNamedByTheNarrowestStepThatKnows)
{
    try {
        // Naming runs its second callable and labels any NumberRefused it throws with the first
        // callable's name. Here two levels are nested, and the inner name is the one that survives
        // to the catch.
        Naming([] { return std::string("流入管と流出管"); },
               [] { Naming([] { return std::string("流出管（シート「区間外管」のセル C2〜C5）"); },
                           [] { return Pt(0.0f, 5e103); }); });
        FAIL() << "not refused";
    } catch (const NumberRefused& e) {
        EXPECT_EQ(e.where(), "流出管（シート「区間外管」のセル C2〜C5）");
        // The refused value is reported in Num's own exponent form, so 5e103 reads "5E+103".
        EXPECT_EQ(e.text(), "5E+103");
        EXPECT_EQ(e.message(),
                  "流出管（シート「区間外管」のセル C2〜C5）から求めた値「5E+103」は、AutoCAD LT が受け付ける大きさ"
                  "（1E+99 未満）を超えています。\n値を確かめてから、もう一度作図してください。AutoCAD LT "
                  "へは何も送っていません。");
    }
    // When nothing is refused, Naming returns the inner result unchanged.
    EXPECT_EQ(Naming([] { return std::string("x"); }, [] { return Num(2.5); }), "2.5");
}

// OpenDdeLink joins service and topic with "|" into linkTopic and sets linkMode to 2. Once the
// channel is open, later calls leave the link as it is.
TEST(AcadDdeChannel, OpensTheSystemTopicOfAutoCadLt)
{
    dde::Recorder recorder("System");
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    AcadDdeChannel channel;
    channel.OpenDdeLink("AutoCAD LT.DDE", "System");
    EXPECT_TRUE(channel.isOpen());
    EXPECT_EQ(channel.link().linkTopic(), "AutoCAD LT.DDE|System");
    EXPECT_EQ(channel.link().linkMode(), 2);
    // A second call, with any arguments, changes nothing.
    channel.OpenDdeLink("Other", "Topic");
    EXPECT_EQ(channel.link().linkTopic(), "AutoCAD LT.DDE|System");
}

// With no server registered, ensureOpen returns false and writes an error text that names the
// service. The channel stays closed, so the same object succeeds once a server appears.
TEST(AcadDdeChannel, WithNobodyServingTheLinkFailsClearlyAndCanBeTriedAgain)
{
    AcadDdeChannel channel;
    std::string error;
    EXPECT_FALSE(channel.ensureOpen(&error));
    EXPECT_NE(error.find("AutoCAD LT.DDE"), std::string::npos);
    EXPECT_FALSE(channel.isOpen());

    dde::Recorder recorder("System");
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    EXPECT_TRUE(channel.ensureOpen(&error));
    EXPECT_TRUE(channel.isOpen());
}

// send converts UTF-8 to CP932 and makes one transaction per call. The full-width spaces must come
// through as their CP932 bytes.
TEST(AcadDdeChannel, TextCrossesInCp932)
{
    dde::Recorder recorder;
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    AcadDdeChannel channel;
    channel.OpenDdeLink();
    channel.send("縦　断　図\r");
    ASSERT_EQ(recorder.transactions().size(), 1u);
    EXPECT_EQ(recorder.transactions()[0].bytes, rt::ToCp932("縦　断　図\r"));
}

// EncodePieces converts every piece up front. A character with no CP932 form throws
// rt::EncodingError, and its message names that character.
TEST(AcadDdeChannel, PiecesAreEncodedBeforeAnyIsSentAndAnUnknownCharacterIsNamed)
{
    PieceList out;
    out.line({"0,0", "1,1"});
    out.send("😀");
    try {
        EncodePieces(out);
        FAIL();
    } catch (const rt::EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("😀"), std::string::npos) << e.what();
    }
}

TEST(AcadDdeChannel, DeliveryStopsAtTheFirstRefusalAndSaysSo)
{
    dde::Recorder recorder;
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    AcadDdeChannel channel;
    channel.OpenDdeLink();
    // The recorder refuses from index 2 on, so deliver returns 2 of 4 and fills the error. The
    // refused piece and everything after it are left unrecorded.
    recorder.failFrom(2);
    std::string error;
    EXPECT_EQ(channel.deliver({"a\r", "b\r", "c\r", "d\r"}, &error), 2u);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(recorder.transactions().size(), 2u);
}

// CleanTextPiece turns each control character into one blank: CR, LF, tab, ESC, DEL and U+0085
// (UTF-8 C2 85). A text therefore cannot end its DTEXT line early and have the rest read as a
// command. Full-width spaces stay as they are.
TEST(TextPieces, ControlCharactersBecomeBlanks)
{
    EXPECT_EQ(CleanTextPiece("No.1\rLINE 0,0 1,1 "), "No.1 LINE 0,0 1,1 ");
    EXPECT_EQ(CleanTextPiece("a\nb\tc\x1b"), "a b c ");
    EXPECT_EQ(CleanTextPiece("a\x7f" "b"), "a b");  // DEL
    EXPECT_EQ(CleanTextPiece("管\xC2\x85路"), "管 路");
    EXPECT_EQ(CleanTextPiece("縦　断　図"), "縦　断　図");
}

// Characters that CP932 holds and Shift_JIS does not, in names users type.
struct Cp932Case {
    const char* name;
    const char* text;        // UTF-8
    const char* cp932;       // the bytes AutoCAD LT must receive
};

// Makes the test output show the case name instead of raw bytes.
void PrintTo(const Cp932Case& c, std::ostream* os) { *os << c.name; }

class Cp932Names : public testing::TestWithParam<Cp932Case> {};

// The bytes come from the CP932 code page table: ① 87 40, ～ (full-width
// tilde) 81 60, － (full-width hyphen-minus) 81 7C, ∥ 81 61, ㎜ 87 6F.
TEST_P(Cp932Names, ReachTheCommandStreamIntact)
{
    // The same text is sent twice: once as the DTEXT text piece and once by a bare send. Index 5
    // is the text line, after the two start pieces and the point, height and rotation.
    const Cp932Case& c = GetParam();
    dde::Recorder recorder;
    dde::ScopedRegistration reg("AutoCAD LT.DDE", recorder);
    AcadDdeChannel channel;
    channel.OpenDdeLink();

    PieceList out;
    out.textBlockStart();
    out.text(Pt(0.0f, 0.0f), Num(2.5f), "0", c.text);
    const std::vector<std::string> encoded = EncodePieces(out);
    ASSERT_EQ(channel.deliver(encoded), encoded.size());
    channel.send(std::string(c.text) + "\r");

    const auto& sent = recorder.transactions();
    // deliver makes one transaction per piece and send makes one more, so eight transactions are
    // expected.
    ASSERT_EQ(sent.size(), out.size() + 1);
    EXPECT_EQ(sent[5].bytes, std::string(c.cp932) + "\r");
    EXPECT_EQ(sent.back().bytes, std::string(c.cp932) + "\r");
    // texts() gives the recorded bytes back as UTF-8, which shows the round trip loses nothing.
    EXPECT_EQ(recorder.texts()[5], std::string(c.text) + "\r");
}

// Each instance is named after its case, so a failure points at the character family.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932Names,
    testing::Values(Cp932Case{"CircledDigit", "No.①", "No.\x87\x40"},
                    Cp932Case{"FullWidthTilde", "Ａ～Ｂ線", "\x82\x60\x81\x60\x82\x61\x90\xfc"},
                    Cp932Case{"FullWidthHyphenMinus", "人孔－３", "\x90\x6c\x8d\x45\x81\x7c\x82\x52"},
                    Cp932Case{"ParallelTo", "管∥2", "\x8a\xc7\x81\x61" "2"},
                    Cp932Case{"SquareMillimetre", "φ200㎜", "\x83\xd3" "200\x87\x6f"}),
    [](const testing::TestParamInfo<Cp932Case>& info) { return std::string(info.param.name); });
