// The control's saved state: the component stream written byte for byte,
// read property by property through the setters, and refused where it is
// bad with the properties read before kept and the loaded step not run.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/stream/component_stream.h"
#include "control/stream/saved_state.h"

using namespace control;

namespace {

using P = PlotvaneProperty;

// A control's published properties as the saved state sees them: the
// values after construction, setters that record what they were given,
// and the control's rule that it is always 28 x 28 pixels.
class FakeControl : public PublishedProperties {
public:
    FakeControl()
    {
        // Starts every published property at its DefaultValue, so that anything the constructor
        // doesn't override afterwards reads back as a default and the writer can compare against
        // it.
        for (const PublishedProperty& p : PlotvanePublishedProperties())
            values[p.id] = DefaultValue(p);
        values[P::Width] = 28;
        values[P::Height] = 28;
        values[P::AcadType] = std::int32_t{atACLT95};  // nothing installed
    }

    // Uses at() rather than operator[], so a get for a property missing from the map throws
    // std::out_of_range instead of quietly inserting a value.
    PropertyValue get(PlotvaneProperty p) const override { return values.at(p); }
    // The throw comes before the record, so a failing setter never shows in sets. Width and Height
    // are recorded as given, but the stored value is forced to 28, like the control's own size
    // rule.
    void set(PlotvaneProperty p, const PropertyValue& v) override
    {
        if (p == throwingOn)
            throw std::runtime_error("Do not Create Timer.");
        sets.emplace_back(p, v);
        values[p] = (p == P::Width || p == P::Height) ? PropertyValue(std::int32_t{28}) : v;
    }
    // Counts calls so tests can check that the loaded step runs once on success and never after a
    // refusal or a thrown setter.
    void loaded() override { ++loadedCount; }

    // Drops the values from sets and keeps the ids in call order, which lets tests compare the
    // sequence of setter calls with one vector.
    std::vector<P> setOrder() const
    {
        std::vector<P> order;
        for (const auto& [p, v] : sets)
            order.push_back(p);
        return order;
    }

    // The current value of each property, which both get and the writer see; tests may replace the
    // whole map.
    std::map<P, PropertyValue> values;
    // Every setter call in order, holding the value the stream gave, before the 28-pixel clamp.
    std::vector<std::pair<P, PropertyValue>> sets;
    int loadedCount = 0;
    // When set, the setter for this property throws std::runtime_error instead of storing.
    std::optional<P> throwingOn;
};

// Writes one length byte, then the text. Callers keep s under 256 bytes because the length is cast
// to char; for example, "Left" becomes the 5 bytes 04 'L' 'e' 'f' 't'.
std::string shortString(std::string_view s) { return std::string(1, static_cast<char>(s.size())) + std::string(s); }

std::string header(std::string_view className = "TPlotvane")
{
    // Writes the "TPF0" signature, the class name and an empty object name. The default class name
    // gives 4 + 10 + 1 = 15 bytes, which is where the reader first sets Name.
    return "TPF0" + shortString(className) + shortString("");
}

std::string intProperty(std::string_view name, std::int8_t value)
{
    // Writes the property name, the type byte 0x02 and one signed byte, so -5 goes out as 0xFB.
    return shortString(name) + '\x02' + static_cast<char>(value);
}

std::string identProperty(std::string_view name, std::string_view ident)
{
    // Writes the name, type byte 0x07 and the identifier as another length-prefixed string.
    return shortString(name) + '\x07' + shortString(ident);
}

// A typical saved state: at (20, 10), 28 x 28, AutoCAD LT 2000, visible.
std::string exampleState()
{
    // The two trailing zero bytes close the property list and then the empty child list. Visible
    // is written as type byte 0x09 alone, with no payload.
    return header() + intProperty("Left", 20) + intProperty("Top", 10) + intProperty("Width", 28) +
           intProperty("Height", 28) + identProperty("AcadType", "atACLT2000") + shortString("Visible") + '\x09' +
           std::string(2, '\0');
}

// Reads from a heap block of exactly the stream's size, so that a read past
// its end is reported by the address sanitizer.
SavedStateRead readExact(const std::string& bytes, FakeControl& control)
{
    auto block = std::make_unique<char[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), block.get());
    // The view covers only the stream's own bytes, so the reader sees exactly bytes.size() bytes.
    return ReadSavedState(std::string_view(block.get(), bytes.size()), control);
}

}  // namespace

// Counting the bytes: header 15, Left 7, Top 6, Width 8, Height 9, AcadType 1+8+1+11 = 21, Visible
// 9, and the two terminators 2, which gives 77.
TEST(SavedState, TheExampleStateIs77BytesExactly)
{
    FakeControl control;
    control.values[P::Left] = 20;
    control.values[P::Top] = 10;
    control.values[P::AcadType] = std::int32_t{atACLT2000};
    control.values[P::Visible] = true;
    std::string written = WriteSavedState(control);
    EXPECT_EQ(written.size(), 77u);
    EXPECT_EQ(written, exampleState());
}

TEST(SavedState, TheExampleLoadsPropertyByPropertyThenRunsLoaded)
{
    FakeControl control;
    // The extra text after the state checks that reading stops at the closing zeros and reports
    // only the state's own 77 bytes as consumed.
    std::string bytes = exampleState() + "host data after the state";
    SavedStateRead r = ReadSavedState(bytes, control);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.consumed, 77u);
    // Name comes first even though its value is empty, because the reader sets it from the header
    // before any property.
    EXPECT_EQ(control.setOrder(),
              (std::vector<P>{P::Name, P::Left, P::Top, P::Width, P::Height, P::AcadType, P::Visible}));
    EXPECT_EQ(control.values[P::Left], PropertyValue(std::int32_t{20}));
    EXPECT_EQ(control.values[P::Top], PropertyValue(std::int32_t{10}));
    EXPECT_EQ(control.values[P::AcadType], PropertyValue(std::int32_t{atACLT2000}));
    EXPECT_EQ(control.values[P::Visible], PropertyValue(true));
    EXPECT_EQ(control.loadedCount, 1);
}

TEST(SavedState, AFreshControlWritesItsBoundsAndAcadTypeOnly)
{
    FakeControl control;
    std::string written = WriteSavedState(control);
    FakeControl reader;
    ASSERT_TRUE(ReadSavedState(written, reader).ok);
    // The reader's order shows what a freshly built control writes: its bounds and AcadType, and
    // nothing else.
    EXPECT_EQ(reader.setOrder(), (std::vector<P>{P::Name, P::Left, P::Top, P::Width, P::Height, P::AcadType}));
    // atACLT95 is written as its identifier, not as a number.
    EXPECT_NE(written.find(identProperty("AcadType", "atACLT95")), std::string::npos);
}

TEST(SavedState, WidthAndHeightComeBackAs28)
{
    FakeControl control;
    std::string bytes = header() + intProperty("Left", -5) + intProperty("Top", 7) + intProperty("Width", 100) +
                        intProperty("Height", 40) + std::string(2, '\0');
    ASSERT_TRUE(ReadSavedState(bytes, control).ok);
    // The setters were given what the stream holds; the control keeps 28.
    EXPECT_EQ(control.sets[3].second, PropertyValue(std::int32_t{100}));
    EXPECT_EQ(control.values[P::Width], PropertyValue(std::int32_t{28}));
    EXPECT_EQ(control.values[P::Height], PropertyValue(std::int32_t{28}));
    // Writing again after the clamp gives 28 for both sides, while Left keeps its negative value
    // as a one-byte integer.
    std::string again = WriteSavedState(control);
    EXPECT_NE(again.find(intProperty("Width", 28) + intProperty("Height", 28)), std::string::npos);
    EXPECT_NE(again.find(intProperty("Left", -5)), std::string::npos);
}

TEST(SavedState, AStateWithoutAcadTypeKeepsTheConstructedOne)
{
    FakeControl control;
    control.values[P::AcadType] = std::int32_t{atACAD2000i};  // the newest installed product
    std::string bytes = header() + intProperty("Left", 1) + intProperty("Top", 2) + std::string(2, '\0');
    ASSERT_TRUE(ReadSavedState(bytes, control).ok);
    // A property absent from the stream is never set, so the value from construction stays. Loaded
    // still runs because the stream is well formed.
    EXPECT_EQ(control.values[P::AcadType], PropertyValue(std::int32_t{atACAD2000i}));
    EXPECT_EQ(control.loadedCount, 1);
}

TEST(SavedState, EveryPropertyDifferingFromItsDefaultIsWrittenInTheFixedOrder)
{
    // Every published property gets a value, so after the round trip the reader's set order must
    // list every published property in the order PlotvanePublishedProperties gives.
    FakeControl control;
    control.values = {
        {P::Name, std::string("Plotvane1")},
        {P::Tag, 7},
        {P::Left, 300},
        {P::Top, -40000},
        {P::Width, 28},
        {P::Height, 28},
        {P::Cursor, -11},
        {P::Hint, std::string("hint")},
        {P::HelpContext, 12},
        {P::AttOutType, std::int32_t{atDXXOUT}},
        {P::AttTempFile, std::string("C:\\temp\\att.txt")},
        {P::AttOutFile, std::string("C:\\temp\\att.dxx")},
        {P::DxfBinary, true},
        {P::DxfVersion, std::int32_t{dvDXFR14}},
        {P::DxfFile, std::string("C:\\temp\\out.dxf")},
        {P::Enabled, false},
        {P::Interval, 1000},
        {P::InterMode, false},
        {P::AcadLocked, false},
        {P::AcadType, std::int32_t{atResv2}},
        {P::LoadAcadType, false},
        {P::CmdSearch, std::int32_t{csNOCHECK}},
        {P::CmdIdle, true},
        {P::ShellState, std::int32_t{ssMAXIMIZE}},
        {P::ShellCmdLine, std::string("/nologo")},
        {P::ScriptFile, std::string("C:\\temp\\run.scr")},
        {P::WaitMessage, std::string("\xBA\xCF\xDD\xC4\xDE")},  // ｺﾏﾝﾄﾞ in code page 932
        {P::SelAddCmd, std::string("_P ")},
        {P::MDILock, false},
        {P::ProIndex, 3},
        {P::Visible, true},
    };
    std::string written = WriteSavedState(control);
    FakeControl reader;
    SavedStateRead r = ReadSavedState(written, reader);
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<P> expected;
    for (const PublishedProperty& p : PlotvanePublishedProperties())
        expected.push_back(p.id);  // the name first: the header carries it, written empty
    EXPECT_EQ(reader.setOrder(), expected);
    // Name is left out here because the written header carries an empty object name, checked just
    // below.
    for (const auto& [p, v] : control.values) {
        if (p != P::Name) {
            EXPECT_EQ(reader.values[p], v) << static_cast<int>(p);
        }
    }
    EXPECT_EQ(reader.values[P::Name], PropertyValue(std::string()));
    // -11 fits one byte, so it is written with type 0x02 as the byte 0xF5.
    EXPECT_NE(written.find(intProperty("Cursor", -11)), std::string::npos);
    // A false boolean is the type byte 0x08 with no payload after it.
    EXPECT_NE(written.find(shortString("Enabled") + '\x08'), std::string::npos);
    EXPECT_NE(written.find(identProperty("AcadType", "atResv2")), std::string::npos);
}

struct IntegerCase {
    const char* name;
    std::int32_t value;
    StreamValueType type;
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
};

// Each case places Left's value at or next to a signed range limit, to check the writer picks the
// narrowest type that holds it.
class SavedStateIntegers : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(SavedStateIntegers, AreWrittenInTheSmallestFormAndReadBack)
{
    FakeControl control;
    control.values[P::Left] = GetParam().value;
    std::string written = WriteSavedState(control);
    std::size_t at = written.find(shortString("Left"));
    ASSERT_NE(at, std::string::npos);
    // at points to Left's length byte, so at + 1 + 4 is the value type byte that follows the name.
    EXPECT_EQ(static_cast<StreamValueType>(written[at + 5]), GetParam().type);
    FakeControl reader;
    ASSERT_TRUE(ReadSavedState(written, reader).ok);
    EXPECT_EQ(reader.values[P::Left], PropertyValue(GetParam().value));
}

// The pairs straddle the limits: for example 127 still fits Int8, while 128 needs Int16; 32767
// fits Int16, while 32768 needs Int32.
INSTANTIATE_TEST_SUITE_P(
    Widths, SavedStateIntegers,
    ::testing::Values(IntegerCase{"Zero", 0, StreamValueType::Int8}, IntegerCase{"Min8", -128, StreamValueType::Int8},
                      IntegerCase{"Max8", 127, StreamValueType::Int8},
                      IntegerCase{"Above8", 128, StreamValueType::Int16},
                      IntegerCase{"Below8", -129, StreamValueType::Int16},
                      IntegerCase{"Min16", -32768, StreamValueType::Int16},
                      IntegerCase{"Max16", 32767, StreamValueType::Int16},
                      IntegerCase{"Above16", 32768, StreamValueType::Int32},
                      IntegerCase{"Below16", -32769, StreamValueType::Int32},
                      IntegerCase{"Min32", INT32_MIN, StreamValueType::Int32},
                      IntegerCase{"Max32", INT32_MAX, StreamValueType::Int32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedState, ATextBeyond255BytesGoesWithA32BitLength)
{
    FakeControl control;
    std::string longText(300, 'x');
    longText[0] = '\x82';  // a double-byte character at the start stays whole
    longText[1] = '\xA0';
    control.values[P::ShellCmdLine] = longText;
    std::string written = WriteSavedState(control);
    // 300 is 0x12C, so the length goes out as the four little-endian bytes 2C 01 00 00 after type
    // 0x0C.
    std::string expected = shortString("ShellCmdLine") + '\x0C' + std::string("\x2C\x01\x00\x00", 4) + longText;
    EXPECT_NE(written.find(expected), std::string::npos);
    FakeControl reader;
    // Uses readExact so that a read past the 300-byte text is caught by the address sanitizer.
    ASSERT_TRUE(readExact(written, reader).ok);
    EXPECT_EQ(reader.values[P::ShellCmdLine], PropertyValue(longText));
}

TEST(SavedState, ReadingGoesByNameInAnyOrderAndLetterCase)
{
    FakeControl control;
    // The class name is not checked. Property names and identifiers match whatever their letter
    // case, a boolean may come as the identifier "true", and Interval comes as a 4-byte integer:
    // 0x2710 = 10000.
    std::string bytes = header("TSomethingElse") + identProperty("acadtype", "ATACLT98") +
                        shortString("visible") + '\x09' + identProperty("DxfBinary", "true") +
                        shortString("Interval") + '\x04' + std::string("\x10\x27\x00\x00", 4) + intProperty("Left", 3) +
                        std::string(2, '\0');
    SavedStateRead r = ReadSavedState(bytes, control);
    ASSERT_TRUE(r.ok) << r.error;
    // Setters run in stream order, not in the published order.
    EXPECT_EQ(control.setOrder(), (std::vector<P>{P::Name, P::AcadType, P::Visible, P::DxfBinary, P::Interval, P::Left}));
    EXPECT_EQ(control.values[P::AcadType], PropertyValue(std::int32_t{atACLT98}));
    EXPECT_EQ(control.values[P::DxfBinary], PropertyValue(true));
    EXPECT_EQ(control.values[P::Interval], PropertyValue(std::int32_t{10000}));
}

TEST(SavedState, TheObjectNameIsTakenOver)
{
    FakeControl control;
    // The third string of the header is the object name; here it is non-empty, so Name is set from
    // it.
    std::string bytes = "TPF0" + shortString("TPlotvane") + shortString("Plotvane1") + std::string(2, '\0');
    ASSERT_TRUE(ReadSavedState(bytes, control).ok);
    EXPECT_EQ(control.values[P::Name], PropertyValue(std::string("Plotvane1")));
}

// A bad entry stops the reading there.
struct BadCase {
    const char* name;
    std::string bytes;
    std::vector<P> setBefore;  // the properties set before the bad entry
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class SavedStateRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(SavedStateRefused, StopsAtTheBadEntryKeepingWhatWasSetAndWithoutLoaded)
{
    FakeControl control;
    // readExact makes a read past the end of a truncated stream visible to the sanitizer.
    SavedStateRead r = readExact(GetParam().bytes, control);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(control.setOrder(), GetParam().setBefore);
    EXPECT_EQ(control.loadedCount, 0);
}

std::string truncatedAt(std::size_t n) { return exampleState().substr(0, n); }

// The cases cover: a wrong signature; no bytes; a name that is not published; an event; an
// identifier unknown or from another type; a number where an enumeration or boolean is due; text
// where an integer is due; an unknown type byte; a child component where the closing zero belongs;
// text lengths beyond the stream or all ones; a short string or name whose length byte runs past
// the end; and a missing end of children.
INSTANTIATE_TEST_SUITE_P(
    Streams, SavedStateRefused,
    ::testing::Values(
        BadCase{"Signature", "TPF1" + exampleState().substr(4), {}},
        BadCase{"Empty", "", {}},
        BadCase{"UnpublishedProperty",
                header() + intProperty("Left", 20) + identProperty("HelpType", "htContext") + intProperty("Top", 1) +
                    std::string(2, '\0'),
                {P::Name, P::Left}},
        BadCase{"EventName", header() + identProperty("OnTimer", "Form1Timer") + std::string(2, '\0'), {P::Name}},
        BadCase{"UnknownIdentifier",
                header() + intProperty("Left", 20) + identProperty("AcadType", "atACLT2002") +
                    shortString("Visible") + '\x09' + std::string(2, '\0'),
                {P::Name, P::Left}},
        BadCase{"IdentifierOfAnotherType", header() + identProperty("ShellState", "csNOCHECK") + std::string(2, '\0'),
                {P::Name}},
        BadCase{"EnumerationAsNumber", header() + intProperty("AcadType", 4) + std::string(2, '\0'), {P::Name}},
        BadCase{"BooleanAsNumber", header() + intProperty("Visible", 1) + std::string(2, '\0'), {P::Name}},
        BadCase{"IntegerAsText", header() + shortString("Left") + '\x06' + shortString("20") + std::string(2, '\0'),
                {P::Name}},
        BadCase{"UnknownValueType", header() + shortString("Left") + '\x05' + std::string(10, '\0'), {P::Name}},
        BadCase{"ChildComponent", exampleState().substr(0, 76) + '\x09' + shortString("TButton"),
                {P::Name, P::Left, P::Top, P::Width, P::Height, P::AcadType, P::Visible}},
        BadCase{"HugeTextLength",
                header() + shortString("Hint") + '\x0C' + std::string("\xFF\xFF\xFF\x7F", 4) + "short",
                {P::Name}},
        BadCase{"NegativeTextLength",
                header() + shortString("Hint") + '\x0C' + std::string("\xFF\xFF\xFF\xFF", 4) + std::string(8, 'x'),
                {P::Name}},
        BadCase{"ShortStringPastTheEnd", header() + shortString("Hint") + '\x06' + "\x40" + "abc", {P::Name}},
        BadCase{"PropertyNamePastTheEnd", header() + "\x20" + "Left", {P::Name}},
        BadCase{"NoEndOfChildren", exampleState().substr(0, 76), {P::Name, P::Left, P::Top, P::Width, P::Height,
                                                                   P::AcadType, P::Visible}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedState, EveryCutOfTheExampleIsAReadErrorWithinItsBytes)
{
    // These offsets follow the byte counts traced above: 15+7 = 22, 28, 36, 45, 66 and 75.
    const std::vector<std::size_t> ends = {22, 28, 36, 45, 66, 75};  // where each property ends
    const std::vector<P> order = {P::Left, P::Top, P::Width, P::Height, P::AcadType, P::Visible};
    for (std::size_t n = 0; n < 77; ++n) {
        FakeControl control;
        SavedStateRead r = readExact(truncatedAt(n), control);
        EXPECT_FALSE(r.ok) << n;
        // On an error the reader never claims more bytes than it was given.
        EXPECT_LE(r.consumed, n);
        EXPECT_EQ(control.loadedCount, 0) << n;
        std::size_t complete = 0;
        // A property counts as set only once all its bytes are present. For example, n = 30 has
        // Left and Top complete (22 and 28), but not Width, which ends at 36.
        while (complete < ends.size() && ends[complete] <= n)
            ++complete;
        std::vector<P> expected;
        // Name is set only when all 15 header bytes are present.
        if (n >= 15)
            expected.push_back(P::Name);
        expected.insert(expected.end(), order.begin(), order.begin() + static_cast<std::ptrdiff_t>(complete));
        EXPECT_EQ(control.setOrder(), expected) << n;
    }
}

TEST(SavedState, ASetterThatFailsStopsTheReadingBeforeLoaded)
{
    FakeControl control;
    // Interval is sent as type 0x03 with 0x03E8 = 1000 in two little-endian bytes.
    control.throwingOn = P::Interval;
    std::string bytes = header() + intProperty("Left", 1) + shortString("Interval") + '\x03' +
                        std::string("\xE8\x03", 2) + intProperty("Top", 2) + std::string(2, '\0');
    // A setter's exception propagates out of ReadSavedState rather than becoming a refused result,
    // so Top is never reached.
    EXPECT_THROW(ReadSavedState(bytes, control), std::runtime_error);
    EXPECT_EQ(control.setOrder(), (std::vector<P>{P::Name, P::Left}));
    EXPECT_EQ(control.loadedCount, 0);
}

TEST(SavedState, AnEnumerationValueOutsideItsTypeIsNotWritten)
{
    FakeControl control;
    // An integer that is not among the enumeration's members makes the writer throw
    // std::invalid_argument, because it has no identifier to write.
    control.values[P::AcadType] = 14;
    EXPECT_THROW(WriteSavedState(control), std::invalid_argument);
    control.values[P::AcadType] = std::int32_t{atResv4};  // reserved, yet a member
    EXPECT_NO_THROW(WriteSavedState(control));
}
