// Our COM in one process: GUIDs, strings, variant conversions, dispatch by
// name and id, streams; and a server library loaded through the registry.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

#include "com/events.h"
#include "com/server.h"
#include "com/stream.h"
#include "com_probe.h"
#include "dde/server.h"
#include "win/registry.h"
#include "win/sim.h"
#include "win/window.h"

using namespace com;

namespace {

// An event sink that records what it is sent and answers a by-reference
// Boolean with True.
class Sink final : public Object<Sink, IDispatch> {
public:
    // One delivered event: its id, every text argument in order, and the last 32-bit integer
    // argument seen.
    struct Call {
        DispId id;
        std::vector<std::u16string> texts;
        std::int32_t handle = 0;
    };
    // Events arrive by id, so name lookup is not offered.
    HRESULT GetIDsOfNames(const std::u16string*, std::uint32_t, DispId*) override { return E_NOTIMPL; }
    // Sorts every argument by base type; a by-reference Boolean is set to True, which is how the
    // probe's Fire result turns True. Always answers S_OK.
    HRESULT Invoke(DispId id, std::uint16_t, DispParams& params, Variant*, ExcepInfo*) override
    {
        Call call{id, {}, 0};
        for (const Variant& v : params.args) {
            if (v.baseType() == VT_BSTR) {
                std::u16string s;
                v.toString(&s);
                call.texts.push_back(s);
            } else if (v.baseType() == VT_I4) {
                v.toI4(&call.handle);
            } else if (v.baseType() == VT_BOOL && v.isByRef()) {
                v.store(Variant::Bool(true));
            }
        }
        calls.push_back(call);
        return S_OK;
    }
    std::vector<Call> calls;
};

}  // namespace

TEST(ComGuid, TextFormRoundTrips)
{
    // Lower-case hex digits are accepted on parsing; ToString writes them in upper case, as the
    // check below shows.
    std::optional<GUID> g = ParseGuid("{2861dd56-D0A9-11D4-AC95-004026975ABE}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x2861DD56u);
    EXPECT_EQ(g->data4[7], 0xBE);
    EXPECT_EQ(ToString(*g), "{2861DD56-D0A9-11D4-AC95-004026975ABE}");
    // Each bad form differs from a good one in one way: empty, no braces, a non-hex digit, a wrong
    // separator, a last group one digit short.
    for (const char* bad : {"", "2861DD56-D0A9-11D4-AC95-004026975ABE", "{2861DD56-D0A9-11D4-AC95-004026975ABG}",
                            "{2861DD56+D0A9-11D4-AC95-004026975ABE}", "{2861DD56-D0A9-11D4-AC95-004026975AB}"})
        EXPECT_FALSE(ParseGuid(bad)) << bad;
}

TEST(ComStrings, Cp932AndUtf8Conversions)
{
    std::u16string text = u"ｺﾏﾝﾄﾞ: 縦断図";
    // A round trip through the ANSI code page keeps half-width katakana and kanji.
    EXPECT_EQ(FromAnsi(ToAnsi(text)), text);
    EXPECT_EQ(ToUtf8(text), "ｺﾏﾝﾄﾞ: 縦断図");
    EXPECT_EQ(FromUtf8("😀"), u"😀");
    // A character CP932 lacks and a lead byte with no trail byte both become '?', while an invalid
    // UTF-8 byte becomes U+FFFD.
    EXPECT_EQ(ToAnsi(u"a😀b"), "a?b");          // a character CP932 lacks
    EXPECT_EQ(FromAnsi(std::string("a\x81", 2)), u"a?");  // a cut double-byte character
    EXPECT_EQ(FromUtf8("\xFF"), u"\uFFFD");
    // Names compare ignoring case but must have the same length.
    EXPECT_TRUE(EqualsIgnoringCase(u"GetVar", u"getvar"));
    EXPECT_FALSE(EqualsIgnoringCase(u"GetVar", u"GetVa"));
}

// One row: source variant, target type, expected HRESULT and, on success, a variant whose text
// form the result must match.
struct ConversionCase {
    const char* name;
    Variant from;
    VarType to;
    HRESULT result;
    Variant expected;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class VariantConversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(VariantConversions, ConvertAsAutomationDoes)
{
    const ConversionCase& c = GetParam();
    Variant out;
    // Type and value are checked only when the row expects success; failing rows check the HRESULT
    // alone.
    EXPECT_EQ(c.from.changeType(c.to, &out), c.result);
    if (Succeeded(c.result)) {
        EXPECT_EQ(out.vt(), c.to);
        std::u16string got;
        std::u16string want;
        // Values are compared by text form; the vt check above pins the type, so together they fix
        // both.
        out.toString(&got);
        c.expected.toString(&want);
        EXPECT_EQ(got, want);
    }
}

// Halves round to even: 2.5 becomes 2 and 3.5 becomes 4. True converts to -1, any non-zero number
// to True, and empty to 0. The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Com, VariantConversions,
    ::testing::Values(
        ConversionCase{"TrueIsMinusOne", Variant::Bool(true), VT_I4, S_OK, std::int32_t{-1}},
        ConversionCase{"NonZeroIsTrue", std::int32_t{5}, VT_BOOL, S_OK, Variant::Bool(true)},
        ConversionCase{"HalfRoundsToEven", 2.5, VT_I4, S_OK, std::int32_t{2}},
        ConversionCase{"OtherHalfRoundsToEven", 3.5, VT_I2, S_OK, std::int16_t{4}},
        ConversionCase{"TextToNumber", u" 12.75 ", VT_R8, S_OK, 12.75},
        ConversionCase{"TextNotANumber", u"12a", VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        ConversionCase{"TooBigForI2", std::int32_t{40000}, VT_I2, DISP_E_OVERFLOW, Variant()},
        ConversionCase{"NegativeToUnsigned", std::int32_t{-1}, VT_UI4, DISP_E_OVERFLOW, Variant()},
        ConversionCase{"UnsignedKeepsItsRange", std::uint32_t{0xFFFFFFFFu}, VT_R8, S_OK, 4294967295.0},
        ConversionCase{"NumberToText", 0.1, VT_BSTR, S_OK, u"0.1"},
        ConversionCase{"BooleanToText", Variant::Bool(false), VT_BSTR, S_OK, u"False"},
        ConversionCase{"TextToBoolean", u"true", VT_BOOL, S_OK, Variant::Bool(true)},
        ConversionCase{"EmptyIsZero", Variant(), VT_I4, S_OK, std::int32_t{0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComVariant, ByReferenceReadsAndWritesTheCallersVariable)
{
    double x = 1.25;
    // Ref wraps the address of x; reads and stores go through it to the caller's variable.
    Variant ref = Variant::Ref(&x);
    EXPECT_TRUE(ref.isByRef());
    EXPECT_EQ(ref.baseType(), VT_R8);
    double read = 0;
    ASSERT_EQ(ref.toR8(&read), S_OK);
    EXPECT_EQ(read, 1.25);
    // A store converts to the referenced type: 7 becomes 7.0 in the double, and 3 becomes
    // VARIANT_TRUE in the Boolean.
    ASSERT_EQ(ref.store(std::int32_t{7}), S_OK);
    EXPECT_EQ(x, 7.0);
    VariantBool b = VARIANT_FALSE;
    ASSERT_EQ(Variant::RefBool(&b).store(std::int32_t{3}), S_OK);
    EXPECT_EQ(b, VARIANT_TRUE);
    std::int16_t small = 0;
    // An overflowing store fails and leaves the variable at 0; storing into a variant that is not
    // a reference is a type mismatch.
    EXPECT_EQ(Variant::Ref(&small).store(std::int32_t{70000}), DISP_E_OVERFLOW);
    EXPECT_EQ(small, 0);
    EXPECT_EQ(Variant(std::int32_t{1}).store(std::int32_t{2}), DISP_E_TYPEMISMATCH);
}

TEST(ComDispatch, MembersAnswerByNameIgnoringCaseAndById)
{
    DispatchMembers members;
    std::int32_t interval = 500;
    members.method(u"Add", 1, [](Invocation& call) {
        std::int32_t a = 0;
        std::int32_t b = 0;
        if (HRESULT hr = call.expect(2); Failed(hr))
            return hr;
        call.arg(0, &a);
        call.arg(1, &b);
        call.result(a + b);
        return S_OK;
    });
    members.property(
        u"Interval", 102,
        [&](Invocation& call) {
            call.result(interval);
            return S_OK;
        },
        [&](Invocation& call) { return call.arg(call.count() - 1, &interval); });
    DispId id = 0;
    // Names match ignoring case; an unknown name also sets the id to DISPID_UNKNOWN.
    ASSERT_EQ(members.idOfName(u"iNtErVaL", &id), S_OK);
    EXPECT_EQ(id, 102);
    EXPECT_EQ(members.idOfName(u"Missing", &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // The text "40" is converted by arg, so the sum is 2 + 40 = 42.
    DispParams params{{std::int32_t{2}, u"40"}};
    Variant result;
    ASSERT_EQ(members.invoke(1, DISPATCH_METHOD, params, &result, nullptr), S_OK);
    std::int32_t sum = 0;
    result.toI4(&sum);
    EXPECT_EQ(sum, 42);
    DispParams one{{std::int32_t{2}}};
    // expect(2) rejects a single argument with DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(members.invoke(1, DISPATCH_METHOD, one, &result, nullptr), DISP_E_BADPARAMCOUNT);
    DispParams put{{std::int32_t{200}}};
    ASSERT_EQ(members.invoke(102, DISPATCH_PROPERTYPUT, put, nullptr, nullptr), S_OK);
    EXPECT_EQ(interval, 200);
    DispParams none;
    ASSERT_EQ(members.invoke(102, DISPATCH_PROPERTYGET, none, &result, nullptr), S_OK);
    // A put on a method and an id never registered both give DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(members.invoke(1, DISPATCH_PROPERTYPUT, put, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(members.invoke(77, DISPATCH_METHOD, none, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(ComDispatch, AFailingMemberSetsErrorInformationAndWritesNoOutValues)
{
    DispatchMembers members;
    members.method(u"Boom", 3, [](Invocation& call) -> HRESULT {
        call.out(0, std::u16string(u"changed"));
        // Error carries an HRESULT that invoke passes back unchanged.
        throw Error(static_cast<HRESULT>(0x8007000Eu), "Do not Create Timer.");
    });
    std::u16string value = u"kept";
    DispParams params{{Variant::Ref(&value)}};
    ClearErrorInfo();
    // Without an ExcepInfo the member's own HRESULT is returned and its message kept as thread
    // error information.
    EXPECT_EQ(members.invoke(3, DISPATCH_METHOD, params, nullptr, nullptr), static_cast<HRESULT>(0x8007000Eu));
    // The out write made before the throw never reaches the caller's string.
    EXPECT_EQ(value, u"kept");
    std::optional<ErrorInfo> info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, u"Do not Create Timer.");
    // Reading the error information clears it.
    EXPECT_FALSE(GetErrorInfo());  // taken once

    ExcepInfo excep;
    // With an ExcepInfo the call returns DISP_E_EXCEPTION and the member's HRESULT moves to scode.
    EXPECT_EQ(members.invoke(3, DISPATCH_METHOD, params, nullptr, &excep), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, static_cast<HRESULT>(0x8007000Eu));
    EXPECT_EQ(excep.description, u"Do not Create Timer.");
}

TEST(ComStream, MemoryStreamReadsWritesAndSeeks)
{
    Ptr<IStream> s = CreateMemoryStream("TPF0");
    std::uint64_t pos = 0;
    // The stream holds its four initial bytes.
    ASSERT_EQ(s->Seek(0, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos, 4u);
    std::uint32_t n = 0;
    // After the seek to the end the write appends, so its 10 bytes follow the original 4.
    ASSERT_EQ(s->Write("\x09TPlotvane", 10, &n), S_OK);
    EXPECT_EQ(ReadAll(s.get()), "TPF0\x09TPlotvane");
    // Sets the position itself, so the read starts at offset 2 whatever ReadAll left.
    ASSERT_EQ(s->Seek(2, STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[4];
    EXPECT_EQ(s->Read(buffer, 2, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "F0");
    // A seek before the start is refused.
    EXPECT_EQ(s->Seek(-100, STREAM_SEEK_CUR, nullptr), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(s->Seek(0, STREAM_SEEK_END, nullptr), S_OK);
    // A read at the end gives S_FALSE with zero bytes.
    EXPECT_EQ(s->Read(buffer, 4, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    Ptr<IUnknown> unknown;
    EXPECT_EQ(s.query(IID_IUnknown, &unknown), S_OK);
    Ptr<IDispatch> none;
    EXPECT_EQ(s.query(IID_IDispatch, &none), E_NOINTERFACE);
}

// The probe server library, loaded through the registry.

namespace {

// Each test registers the probe library afresh in SetUp and lets unused libraries go in TearDown.
class ComServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RegisterServer(KVT_COM_PROBE), S_OK); }
    // Unloads server libraries that report they can unload, so objects released by a test let its
    // library go before the next.
    void TearDown() override { CoFreeUnusedLibraries(); }

    // Looks the name up, then invokes by id; the null ExcepInfo makes a failing member return its
    // own HRESULT.
    HRESULT call(IDispatch* d, const char16_t* name, DispParams& params, Variant* result,
                 std::uint16_t flags = DISPATCH_METHOD)
    {
        std::u16string n = name;
        DispId id = 0;
        if (HRESULT hr = d->GetIDsOfNames(&n, 1, &id); Failed(hr))
            return hr;
        return d->Invoke(id, flags, params, result, nullptr);
    }

    // Constructed with the fixture, so it exists before SetUp writes the registration.
    win::sim::TemporaryMachine machine;
};

}  // namespace

TEST_F(ComServer, RegistrationWritesTheClassProgIdAndTypeLibraryKeys)
{
    std::string clsid = ToString(probe::kClsid);
    std::string text;
    // The ProgID key names the CLSID, and the CLSID key points back to the library path and the
    // ProgID.
    ASSERT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, "KvtProbe.Control\\CLSID", "", &text));
    EXPECT_EQ(text, clsid);
    ASSERT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32", "", &text));
    EXPECT_EQ(std::filesystem::path(text), std::filesystem::path(KVT_COM_PROBE));
    ASSERT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\ProgID", "", &text));
    EXPECT_EQ(text, "KvtProbe.Control");
    // MiscStatus, TypeLib and the type library's win32 path come from the fields DllRegisterServer
    // fills.
    ASSERT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\MiscStatus\\1", "", &text));
    EXPECT_EQ(text, "131473");
    ASSERT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\TypeLib", "", &text));
    EXPECT_EQ(text, ToString(probe::kLibid));
    ASSERT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, "TypeLib\\" + ToString(probe::kLibid) + "\\1.0\\0\\win32", "",
                                  &text));
    EXPECT_EQ(std::filesystem::path(text), std::filesystem::path(KVT_COM_PROBE));
    std::u16string progId;
    ASSERT_EQ(ProgIDFromCLSID(probe::kClsid, &progId), S_OK);
    EXPECT_EQ(progId, probe::kProgId);
}

TEST_F(ComServer, CreatedByProgIdItAnswersByNameAndByIdWithByReferenceArguments)
{
    Ptr<IDispatch> object;
    // The ProgID lookup ignores case.
    ASSERT_EQ(CreateObject(u"kvtprobe.CONTROL", IID_IDispatch, object.putVoid()), S_OK);
    ASSERT_TRUE(object);

    // The 16-bit second argument is converted to 32 bits by the Add member.
    DispParams add{{std::int32_t{40}, std::int16_t{2}}};
    Variant result;
    ASSERT_EQ(call(object.get(), u"add", add, &result), S_OK);
    std::int32_t sum = 0;
    result.toI4(&sum);
    EXPECT_EQ(sum, 42);

    // By id, with a text by reference.
    std::u16string value = u"before";
    DispParams getVar{{u"CLAYER", Variant::Ref(&value)}};
    // Invoked by id, without a name lookup.
    ASSERT_EQ(object->Invoke(probe::kGetVar, DISPATCH_METHOD, getVar, &result, nullptr), S_OK);
    EXPECT_EQ(value, u"CLAYER=1");
    bool ok = false;
    result.toBool(&ok);
    EXPECT_TRUE(ok);

    // Three doubles by reference.
    double x = 2;
    double y = 0;
    double z = 9;
    DispParams point{{Variant::Bool(false), Variant::Ref(&x), Variant::Ref(&y), Variant::Ref(&z)}};
    ASSERT_EQ(call(object.get(), u"GetPoint", point, &result), S_OK);
    EXPECT_EQ(x, 12.5);
    EXPECT_EQ(y, -3.0);
    EXPECT_EQ(z, 0.0);

    // A property by its stock identifier, and one written and read back.
    DispParams none;
    // Enabled answers True, which reads as -1.
    ASSERT_EQ(object->Invoke(probe::kEnabled, DISPATCH_PROPERTYGET, none, &result, nullptr), S_OK);
    std::int32_t enabled = 0;
    result.toI4(&enabled);
    EXPECT_EQ(enabled, -1);
    DispParams put{{std::int32_t{200}}};
    ASSERT_EQ(call(object.get(), u"Interval", put, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    ASSERT_EQ(object->Invoke(probe::kInterval, DISPATCH_PROPERTYGET, none, &result, nullptr), S_OK);
    std::int32_t interval = 0;
    result.toI4(&interval);
    EXPECT_EQ(interval, 200);

    // A failing member: error information, by-reference values left alone.
    std::u16string untouched = u"same";
    DispParams fail{{Variant::Ref(&untouched)}};
    ClearErrorInfo();
    // The probe throws std::runtime_error, which comes back as E_UNEXPECTED with its message as
    // error information.
    EXPECT_EQ(object->Invoke(probe::kFail, DISPATCH_METHOD, fail, &result, nullptr), E_UNEXPECTED);
    EXPECT_EQ(untouched, u"same");
    std::optional<ErrorInfo> info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, u"Do not Create Timer.");
}

TEST_F(ComServer, FiresItsEventIntoTheConnectedSinkOnly)
{
    Ptr<IDispatch> object;
    ASSERT_EQ(CreateObject(probe::kProgId, IID_IDispatch, object.putVoid()), S_OK);
    Ptr<IConnectionPointContainer> container;
    ASSERT_EQ(object.query(IID_IConnectionPointContainer, &container), S_OK);
    Ptr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(probe::kEvents, point.put()), S_OK);

    DispParams none;
    Variant result;
    bool closed = true;
    // Without a sink the event is lost and the by-reference value keeps its default.
    ASSERT_EQ(object->Invoke(probe::kFire, DISPATCH_METHOD, none, &result, nullptr), S_OK);
    result.toBool(&closed);
    EXPECT_FALSE(closed);

    // adopt takes the reference from new without adding one.
    Ptr<Sink> sink = Ptr<Sink>::adopt(new Sink);
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.get(), &cookie), S_OK);
    Ptr<Sink> second = Ptr<Sink>::adopt(new Sink);
    std::uint32_t other = 0;
    // The point accepts one sink; a second Advise is refused while the first is connected.
    EXPECT_EQ(point->Advise(second.get(), &other), CONNECT_E_ADVISELIMIT);

    ASSERT_EQ(object->Invoke(probe::kFire, DISPATCH_METHOD, none, &result, nullptr), S_OK);
    result.toBool(&closed);
    EXPECT_TRUE(closed);  // the sink's answer came back through the reference
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].id, probe::kOnDialog);
    // The sink kept the integer and both strings of the OnDialog event, in argument order.
    EXPECT_EQ(sink->calls[0].handle, 0x1234);
    EXPECT_EQ(sink->calls[0].texts, (std::vector<std::u16string>{u"ｽﾀｰﾄｱｯﾌﾟ", u"text"}));

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    // A cookie can be used only once.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(object->Invoke(probe::kFire, DISPATCH_METHOD, none, &result, nullptr), S_OK);
    // After Unadvise the event reaches no sink, so the count stays 1.
    EXPECT_EQ(sink->calls.size(), 1u);
}

TEST_F(ComServer, TheLibraryUnloadsOnlyWhenNothingOfItLives)
{
    {
        Ptr<IDispatch> object;
        ASSERT_EQ(CreateObject(probe::kProgId, IID_IDispatch, object.putVoid()), S_OK);
        // The live object holds a module lock, so the library stays loaded.
        CoFreeUnusedLibraries();
        EXPECT_EQ(LoadedServerCount(), 1);
    }
    // Leaving the scope released the only object, so DllCanUnloadNow agrees and the library goes.
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedServerCount(), 0);
}

TEST_F(ComServer, UnregisteringRemovesItsKeysAndCreationThenFails)
{
    ASSERT_EQ(UnregisterServer(KVT_COM_PROBE), S_OK);
    win::Hkey h = 0;
    EXPECT_EQ(win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, "CLSID\\" + ToString(probe::kClsid), 0, win::KEY_READ, &h),
              win::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, "KvtProbe.Control", 0, win::KEY_READ, &h),
              win::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, "TypeLib\\" + ToString(probe::kLibid), 0, win::KEY_READ, &h),
              win::ERROR_FILE_NOT_FOUND);
    Ptr<IDispatch> object;
    // With its keys gone the ProgID no longer resolves.
    EXPECT_EQ(CreateObject(probe::kProgId, IID_IDispatch, object.putVoid()), REGDB_E_CLASSNOTREG);
}

TEST_F(ComServer, CreationRefusesWhatTheRegistryDoesNotNameWell)
{
    Ptr<IDispatch> object;
    EXPECT_EQ(CreateObject(u"No.Such", IID_IDispatch, object.putVoid()), REGDB_E_CLASSNOTREG);
    // An empty ProgID is malformed rather than unknown.
    EXPECT_EQ(CreateObject(u"", IID_IDispatch, object.putVoid()), CO_E_CLASSSTRING);
    // A relative library path is never searched for.
    win::RegSetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + ToString(probe::kClsid) + "\\InprocServer32", "",
                      "libkvt_com_probe.so");
    // The next test's SetUp registers again, so this overwritten path lasts only for this test.
    EXPECT_EQ(CreateObject(probe::kProgId, IID_IDispatch, object.putVoid()), CO_E_DLLNOTFOUND);
    win::RegSetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + ToString(probe::kClsid) + "\\InprocServer32", "",
                      "/nonexistent/lib.so");
    // An absolute path that names no file gives the same result.
    EXPECT_EQ(CreateObject(probe::kProgId, IID_IDispatch, object.putVoid()), CO_E_DLLNOTFOUND);
}

// One platform per process: what a loaded library makes, the program sees.

TEST(OnePlatform, ALoadedLibrarySharesTheDesktopRegistryAndDdeServersOfTheProgram)
{
    // This test is outside the ComServer fixture, so it makes its own machine.
    win::sim::TemporaryMachine machine;
    // RTLD_LOCAL keeps the library's symbols private, yet the checks below show that window,
    // registry and DDE state are shared.
    void* library = ::dlopen(KVT_COM_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto touch = reinterpret_cast<unsigned (*)()>(::dlsym(library, "KvtProbeTouchPlatform"));
    auto leave = reinterpret_cast<void (*)()>(::dlsym(library, "KvtProbeLeavePlatform"));
    ASSERT_TRUE(touch && leave);
    win::Hwnd made = touch();
    ASSERT_NE(made, 0u);
    EXPECT_TRUE(win::IsWindow(made));
    // The program's FindWindow finds the window made inside the library.
    EXPECT_EQ(win::FindWindow(probe::kWindowClass, "made by the probe"), made);
    std::string value;
    EXPECT_TRUE(win::RegGetString(win::HKEY_CURRENT_USER, probe::kRegistryKey, "Made", &value));
    EXPECT_EQ(value, "by the probe");
    EXPECT_NE(dde::findServer(probe::kDdeService), nullptr);
    // Called before dlclose: the registered recorder was made by the library, so it is
    // unregistered and destroyed while the library's code is still loaded.
    leave();
    EXPECT_EQ(dde::findServer(probe::kDdeService), nullptr);
    ::dlclose(library);
}
