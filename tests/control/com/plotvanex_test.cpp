// The COM object a host creates, with a stand-in control bound to every
// member: binding by name and by dispatch identifier, the conversions at
// the boundary, by-reference arguments, enumeration values refused, errors
// as failure results with their message, the events into the host's sink,
// and the saved state through IPersistStreamInit.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "com/events.h"
#include "com/stream.h"
#include "control/com/plotvanex.h"
#include "control/com/server.h"

using namespace control;
using com::Variant;

namespace {

// ｺﾏﾝﾄﾞ in code page 932, and as the host sees it.
const std::string kPromptBytes = "\xBA\xCF\xDD\xC4\xDE";
const std::u16string kPrompt = u"ｺﾏﾝﾄﾞ";

// Shared by the fake control, its fake property store and the fixture. Tests can then read what
// the object passed to the control even though the object owns that control. calls holds each
// recorded member call in order, loaded counts loaded() notifications, and properties is the store
// that the persistence tests fill and inspect.
struct Log {
    // One recorded call: the member's table name, whether it arrived as a property put, and its
    // arguments read with the table's types.
    struct Call {
        std::string member;
        bool put = false;
        std::vector<MemberValue> args;
    };
    std::vector<Call> calls;
    int loaded = 0;
    std::map<PlotvaneProperty, PropertyValue> properties;
};

// Gives the value a recording binding answers for a member of this type. Every type not listed
// falls to a 32-bit zero, so each get or method with a result still hands the host something.
MemberValue defaultOf(ValueType type)
{
    switch (type) {
    case ValueType::Text:
        return std::string();
    case ValueType::Boolean:
        return false;
    case ValueType::Int16:
        return std::int16_t{0};
    case ValueType::UInt32:
        return std::uint32_t{0};
    case ValueType::Double:
        return 0.0;
    default:
        return std::int32_t{0};
    }
}

// Keeps every published property in Log::properties, so a test can set values before Save and read
// them after Load.
class FakeProperties : public PublishedProperties {
public:
    explicit FakeProperties(std::shared_ptr<Log> log) : log_(std::move(log))
    {
        // Seeds each published property with its default, then gives Width, Height and AcadType
        // their own starting values.
        for (const PublishedProperty& p : PlotvanePublishedProperties())
            log_->properties[p.id] = DefaultValue(p);
        log_->properties[PlotvaneProperty::Width] = 28;
        log_->properties[PlotvaneProperty::Height] = 28;
        log_->properties[PlotvaneProperty::AcadType] = std::int32_t{atACLT95};
    }
    // at() throws for a property that was never seeded or set, so get only answers for published
    // properties.
    PropertyValue get(PlotvaneProperty p) const override { return log_->properties.at(p); }
    void set(PlotvaneProperty p, const PropertyValue& v) override { log_->properties[p] = v; }
    void loaded() override { ++log_->loaded; }

private:
    std::shared_ptr<Log> log_;
};

// A control bound to every member: each records its call and answers the
// default of its type; a few answer as the tests need.
class FakeControl : public PlotvaneXControl {
public:
    explicit FakeControl(std::shared_ptr<Log> log) : log_(log), properties_(log) {}

    // Binds a recording handler for every table member the object has not bound itself, then binds
    // a handful again with the behaviour the tests check. The tests rely on the later bind
    // replacing the recording one for those names.
    void initialize(TPlotvaneX& object, PlotvaneXEvents& events) override
    {
        for (const MemberInfo& m : PlotvaneXMemberTable()) {
            if (object.isBound(m.name))
                continue;  // the object's own: the version, the About box, the framework's
            // record(put) builds the handler. A put reads its arguments as the property's own
            // type, and other calls use each parameter's type. Gets and methods of a non-void type
            // answer defaultOf, so the host always receives a result of the right type.
            auto record = [this, &m](bool put) {
                return [this, &m, put](MemberCall& c) {
                    Log::Call call{std::string(m.name), put, {}};
                    for (std::size_t i = 0; i < c.count(); ++i)
                        call.args.push_back(argument(c, i, put ? m.type : m.params[i].type));
                    log_->calls.push_back(call);
                    if (!put && m.type != ValueType::Void)
                        c.result(defaultOf(m.type));
                };
            };
            // Methods get one handler. Properties get both a get and a put, and any other kind is
            // only readable.
            if (m.kind == MemberKind::Method) {
                object.bindMethod(m.name, record(false));
            } else {
                object.bindGet(m.name, record(false));
                if (m.kind == MemberKind::Property)
                    object.bindPut(m.name, record(true));
            }
        }
        // Writes the code page bytes into the by-reference argument only for CLAYER and answers
        // true only then. The conversion test expects them to reach the host as kPrompt, with a
        // VT_BOOL of -1.
        object.bindMethod("GetVar", [](MemberCall& c) {
            c.set(1, c.text(0) == "CLAYER" ? kPromptBytes : std::string());
            c.result(c.text(0) == "CLAYER");
        });
        // Writes its out argument before throwing for CLAYER. The error test expects the host's
        // variable untouched, so out values reach the host only when the call returns normally.
        object.bindMethod("GetVarNew", [](MemberCall& c) {
            c.set(2, std::string("old"));
            if (c.text(0) == "CLAYER")
                throw std::runtime_error("the variable cannot be set");
            c.result(true);
        });
        // x gains 10.5, y becomes -3, and z is 1 or 0 from the Boolean first argument. With x = 1
        // and False the test expects 11.5, -3 and 0.
        object.bindMethod("GetPoint", [](MemberCall& c) {
            c.set(1, c.real(1) + 10.5);
            c.set(2, -3.0);
            c.set(3, c.boolean(0) ? 1.0 : 0.0);
            c.result(true);
        });
        // The first three by-reference integers are fixed, and the fourth grows by one, so 41
        // comes back as 42.
        object.bindMethod("GetSize", [](MemberCall& c) {
            c.set(0, std::int32_t{10});
            c.set(1, std::int32_t{20});
            c.set(2, std::int32_t{300});
            c.set(3, std::int32_t{c.int32(3) + 1});
            c.result(true);
        });
        // Sets bit 0x80 on an enumeration result, so the test can see that only the low seven
        // bits, atACAD14, reach the host.
        object.bindMethod("Version", [](MemberCall& c) { c.result(std::int32_t{0x80 | atACAD14}); });
        // A value above the signed 32-bit range, so a VT_UI4 result shows the unsigned type is
        // kept.
        object.bindMethod("GetCurVerRegInt", [](MemberCall& c) { c.result(std::uint32_t{0xFFFFFFFEu}); });
        // Enabled lives in enabled_, starting true, so a put through the stock identifier is
        // visible to a later get.
        object.bindGet("Enabled", [this](MemberCall& c) { c.result(enabled_); });
        object.bindPut("Enabled", [this](MemberCall& c) { enabled_ = c.boolean(0); });
        // 99999 throws an error carrying its own COM code. The error test expects that code in
        // scode and this text in the description.
        object.bindPut("Interval", [](MemberCall& c) {
            if (c.int32(0) == 99999)
                throw com::Error(com::E_OUTOFMEMORY, "Not enough memory.");
        });
        // The control carries on after its event, as a real one does.
        object.bindMethod("Clear", [this, &events](MemberCall&) {
            // The sink may drop the host's last reference during this event. The increment after
            // it then touches the control, so the object must still be alive when the event
            // returns.
            events.OnAcadClose();
            ++cleared_;
        });
    }
    PublishedProperties& properties() override { return properties_; }

    // Reads argument i through the accessor for the table type, and every other type is read as a
    // 32-bit integer. A put reads its single value with the property's type.
    static MemberValue argument(const MemberCall& c, std::size_t i, ValueType type)
    {
        switch (type) {
        case ValueType::Text:
            return c.text(i);
        case ValueType::Boolean:
            return c.boolean(i);
        case ValueType::Int16:
            return c.int16(i);
        case ValueType::UInt32:
            return c.uint32(i);
        case ValueType::Double:
            return c.real(i);
        default:
            return c.int32(i);
        }
    }

private:
    std::shared_ptr<Log> log_;
    FakeProperties properties_;
    bool enabled_ = true;
    int cleared_ = 0;
};

// A host's event sink: records every event with its arguments, sets
// by-reference Booleans to True and by-reference integers to 0; it may let
// go of the host's object while an event runs.
class Sink final : public com::Object<Sink, com::IDispatch> {
public:
    // One event as the sink saw it: its dispatch identifier, each argument's variant type as sent
    // (VT_BYREF included) and each argument's text form.
    struct Event {
        com::DispId id;
        std::vector<std::uint16_t> types;
        std::vector<std::u16string> texts;
    };
    // The object calls its sink by dispatch identifier only, so name lookup is left unsupported
    // here.
    com::HRESULT GetIDsOfNames(const std::u16string*, std::uint32_t, com::DispId*) override { return com::E_NOTIMPL; }
    com::HRESULT Invoke(com::DispId id, std::uint16_t, com::DispParams& params, Variant*, com::ExcepInfo*) override
    {
        Event e{id, {}, {}};
        // Arguments are kept in the order the object sends them. The events test compares them
        // position by position with the event table's parameters.
        for (Variant& v : params.args) {
            e.types.push_back(v.vt());
            std::u16string s;
            v.toString(&s);
            e.texts.push_back(s);
            // When answer is set, by-reference Booleans become True and every other by-reference
            // value becomes int32 0. The events test expects all four Booleans true and proIndex 0
            // afterwards.
            if (v.isByRef() && answer)
                v.store(v.baseType() == com::VT_BOOL ? Variant::Bool(true) : Variant(std::int32_t{0}));
        }
        events.push_back(e);
        // Resets the pointed-to reference in the middle of the event, as a host does when it lets
        // go of the object from inside its handler.
        if (releaseOnEvent)
            releaseOnEvent->reset();
        // With fail set, each event is still recorded but reported as E_FAIL.
        return fail ? com::E_FAIL : com::S_OK;
    }
    std::vector<Event> events;
    bool answer = true;
    bool fail = false;
    com::Ptr<com::IDispatch>* releaseOnEvent = nullptr;
};

class PlotvaneXObject : public ::testing::Test {
protected:
    // The services give a control factory that shares this fixture's Log, an About box counter,
    // and the module whose count canUnload reports. The object is then made through the class
    // factory, as a host makes it.
    void SetUp() override
    {
        PlotvaneXServices services;
        // The lambda captures its own copy of the shared_ptr, so each control made keeps the Log
        // alive and writes to the same one.
        services.makeControl = [log = log] { return std::make_unique<FakeControl>(log); };
        services.showAboutBox = [this] { ++aboutBoxes; };
        services.module = &module;
        com::Ptr<com::IClassFactory> factory;
        ASSERT_EQ(GetPlotvaneXClassObject(CLSID_PlotvaneX, com::IID_IClassFactory, factory.putVoid(), services),
                  com::S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, com::IID_IDispatch, object.putVoid()), com::S_OK);
    }

    // Resolves the name first and returns a failed lookup without invoking. A local Variant stands
    // in when the caller wants no result, so members with results can still be called.
    com::HRESULT call(const char16_t* name, std::vector<Variant> args, Variant* result = nullptr,
                      std::uint16_t flags = com::DISPATCH_METHOD, com::ExcepInfo* excep = nullptr)
    {
        std::u16string n = name;
        com::DispId id = 0;
        if (com::HRESULT hr = object->GetIDsOfNames(&n, 1, &id); com::Failed(hr))
            return hr;
        com::DispParams params{std::move(args)};
        Variant ignored;
        return object->Invoke(id, flags, params, result ? result : &ignored, excep);
    }
    // A property put with its one value.
    com::HRESULT put(const char16_t* name, Variant value)
    {
        return call(name, {std::move(value)}, nullptr, com::DISPATCH_PROPERTYPUT);
    }
    // Finds the event connection point through the container. EXPECT is used rather than ASSERT,
    // since ASSERT cannot be used in a function that returns a value.
    com::Ptr<com::IConnectionPoint> eventPoint()
    {
        com::Ptr<com::IConnectionPointContainer> container;
        EXPECT_EQ(object.query(com::IID_IConnectionPointContainer, &container), com::S_OK);
        com::Ptr<com::IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(DIID_IPlotvaneXEvents, point.put()), com::S_OK);
        return point;
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    com::ServerModule module;
    com::Ptr<com::IDispatch> object;
    int aboutBoxes = 0;
};

// The description of the thread's current error info in UTF-8, or an empty string when none is
// set.
std::string errorText()
{
    std::optional<com::ErrorInfo> info = com::GetErrorInfo();
    return info ? com::ToUtf8(info->description) : std::string();
}

}  // namespace

// Looks each member up in lower case, so lookup must ignore case. It then checks the identifier
// and invokes by identifier with arguments shaped after the table.
TEST_F(PlotvaneXObject, EveryMemberIsFoundByNameWithItsDispatchIdentifierAndAnswers)
{
    for (const MemberInfo& m : PlotvaneXMemberTable()) {
        std::u16string lower;
        // Lowercases ASCII letters only, which is enough for the table's names.
        for (char ch : m.name)
            lower += static_cast<char16_t>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        com::DispId id = 0;
        ASSERT_EQ(object->GetIDsOfNames(&lower, 1, &id), com::S_OK) << m.name;
        EXPECT_EQ(id, m.id) << m.name;
        // Called by identifier with arguments of the table's types.
        std::vector<double> reals(5);
        std::vector<std::int32_t> numbers(5);
        std::vector<std::u16string> texts(5);
        std::vector<Variant> args;
        // By-reference parameters point into reals, numbers or texts at their own index. Five
        // entries are enough only while no member takes more than five parameters. Every by-value
        // argument is text or int32 1, and the object converts that to each parameter's type.
        for (std::size_t i = 0; i < m.paramCount(); ++i) {
            const MemberParam& p = m.params[i];
            if (p.byRef)
                args.push_back(p.type == ValueType::Double ? Variant::Ref(&reals[i])
                               : p.type == ValueType::Text ? Variant::Ref(&texts[i])
                                                           : Variant::Ref(&numbers[i]));
            else
                args.push_back(p.type == ValueType::Text ? Variant(u"t") : Variant(std::int32_t{1}));
        }
        com::DispParams params{args};
        Variant result;
        std::uint16_t flags = m.kind == MemberKind::Method ? com::DISPATCH_METHOD : com::DISPATCH_PROPERTYGET;
        EXPECT_EQ(object->Invoke(m.id, flags, params, &result, nullptr), com::S_OK) << m.name;
        // Properties are also put. Members of other non-method kinds are only read.
        if (m.kind == MemberKind::Property) {
            com::DispParams value{{m.type == ValueType::Text ? Variant(u"v") : Variant(std::int32_t{1})}};
            EXPECT_EQ(object->Invoke(m.id, com::DISPATCH_PROPERTYPUT, value, nullptr, nullptr), com::S_OK) << m.name;
        }
    }
}

TEST_F(PlotvaneXObject, TextsCrossAsCodePage932AndBooleansAsMinusOneAndZero)
{
    std::u16string value = u"before";
    Variant result;
    // The host gives a UTF-16 name and a by-reference string. The code page bytes the binding
    // writes must come back converted to UTF-16.
    ASSERT_EQ(call(u"GetVar", {u"CLAYER", Variant::Ref(&value)}, &result), com::S_OK);
    EXPECT_EQ(value, kPrompt);
    EXPECT_EQ(result.vt(), com::VT_BOOL);
    // An automation True reads as -1 when taken as a 16-bit integer.
    std::int16_t asNumber = 0;
    result.toI2(&asNumber);
    EXPECT_EQ(asNumber, -1);

    ASSERT_EQ(call(u"Command", {kPrompt + u"\r"}), com::S_OK);
    // Going the other way, UTF-16 becomes code page bytes, and the carriage return passes through
    // unchanged.
    EXPECT_EQ(std::get<std::string>(log->calls.back().args[0]), kPromptBytes + "\r");
    // A character the code page lacks arrives as "?".
    ASSERT_EQ(call(u"Command", {u"a😀b"}), com::S_OK);
    EXPECT_EQ(std::get<std::string>(log->calls.back().args[0]), "a?b");

    // An automation Boolean is True when it is not 0.
    ASSERT_EQ(call(u"SetSDIMode", {std::int32_t{5}}), com::S_OK);
    // An int32 5 given where a Boolean is expected arrives as true.
    EXPECT_EQ(std::get<bool>(log->calls.back().args[0]), true);
    ASSERT_EQ(call(u"SetSDIMode", {Variant::Bool(false)}), com::S_OK);
    EXPECT_EQ(std::get<bool>(log->calls.back().args[0]), false);
    // IsInstall goes through a recording binding, whose Boolean default is false.
    ASSERT_EQ(call(u"IsInstall", {}, &result), com::S_OK);
    bool b = true;
    result.toBool(&b);
    EXPECT_FALSE(b);
}

TEST_F(PlotvaneXObject, ByReferenceArgumentsAreReadInAndWrittenBack)
{
    double x = 1.0, y = 2.0, z = 3.0;
    Variant result;
    ASSERT_EQ(call(u"GetPoint", {Variant::Bool(false), Variant::Ref(&x), Variant::Ref(&y), Variant::Ref(&z)}, &result),
              com::S_OK);
    EXPECT_EQ(x, 11.5);
    EXPECT_EQ(y, -3.0);
    EXPECT_EQ(z, 0.0);

    // height starts at 41 so the binding's increment shows as 42.
    std::int32_t left = 0, top = 0, width = 0, height = 41;
    com::DispParams size{{Variant::Ref(&left), Variant::Ref(&top), Variant::Ref(&width), Variant::Ref(&height)}};
    // Invokes identifier 45 directly, with no name lookup. The expected numbers are the ones the
    // GetSize binding writes.
    ASSERT_EQ(object->Invoke(45, com::DISPATCH_METHOD, size, &result, nullptr), com::S_OK);
    EXPECT_EQ(std::vector<std::int32_t>({left, top, width, height}), std::vector<std::int32_t>({10, 20, 300, 42}));

    // A by-reference parameter given by value is refused.
    EXPECT_EQ(call(u"GetPoint", {Variant::Bool(false), 1.0, Variant::Ref(&y), Variant::Ref(&z)}), com::DISP_E_TYPEMISMATCH);
    // One argument where GetPoint takes four.
    EXPECT_EQ(call(u"GetPoint", {Variant::Bool(false)}), com::DISP_E_BADPARAMCOUNT);
}

TEST_F(PlotvaneXObject, EnumerationResultsGoAsTheirLowSevenBits)
{
    Variant result;
    // The binding answers 0x80 | atACAD14, and the host sees only atACAD14.
    ASSERT_EQ(call(u"Version", {}, &result), com::S_OK);
    std::int32_t value = 0;
    result.toI4(&value);
    EXPECT_EQ(value, atACAD14);
    // GetCurVerRegInt is not an enumeration, so its unsigned result keeps VT_UI4.
    ASSERT_EQ(call(u"GetCurVerRegInt", {u"p", u"n"}, &result), com::S_OK);
    EXPECT_EQ(result.vt(), com::VT_UI4);
}

TEST_F(PlotvaneXObject, EnumerationArgumentsOutsideTheirTypeAreRefusedEverywhere)
{
    int checked = 0;
    for (const MemberInfo& m : PlotvaneXMemberTable()) {
        // Builds the same kind of arguments as the first test, with v in the enumeration parameter
        // found last. For properties, only an enumeration-typed one is put. An empty optional
        // means the member has nothing to check.
        auto tryValue = [&](std::int32_t v) {
            std::vector<Variant> args;
            std::size_t enumArg = 0;
            const Enumeration* e = nullptr;
            if (m.kind == MemberKind::Method) {
                for (std::size_t i = 0; i < m.paramCount(); ++i) {
                    if (EnumerationOf(m.params[i].type)) {
                        e = EnumerationOf(m.params[i].type);
                        enumArg = i;
                    }
                    args.push_back(m.params[i].type == ValueType::Text ? Variant(u"t") : Variant(std::int32_t{1}));
                }
                if (e)
                    args[enumArg] = Variant(v);
            } else if (m.kind == MemberKind::Property && EnumerationOf(m.type)) {
                e = EnumerationOf(m.type);
                args.push_back(Variant(v));
            }
            if (!e)
                return std::optional<com::HRESULT>();
            com::DispParams params{args};
            std::uint16_t flags = m.kind == MemberKind::Method ? com::DISPATCH_METHOD : com::DISPATCH_PROPERTYPUT;
            return std::optional<com::HRESULT>(object->Invoke(m.id, flags, params, nullptr, nullptr));
        };
        // The enumeration whose bounds are checked: the property's own type, or else the first
        // enumeration parameter.
        const Enumeration* type = m.kind == MemberKind::Method ? nullptr : EnumerationOf(m.type);
        for (std::size_t i = 0; i < m.paramCount() && !type; ++i)
            type = EnumerationOf(m.params[i].type);
        if (!type)
            continue;
        ++checked;
        std::size_t before = log->calls.size();
        // Constants run from 0 to size - 1, so size is the first value out of range. With three
        // constants, 3 and -1 are refused and 0, 1 and 2 are accepted.
        auto size = static_cast<std::int32_t>(type->constants.size());
        EXPECT_EQ(tryValue(size), com::E_INVALIDARG) << m.name;
        // The refusal message names the enumeration type.
        EXPECT_NE(errorText().find(std::string(type->name)), std::string::npos) << m.name;
        EXPECT_EQ(tryValue(-1), com::E_INVALIDARG) << m.name;
        // Both refusals happen before the call reaches the control's recording binding.
        EXPECT_EQ(log->calls.size(), before) << m.name << ": the control was called";
        for (std::int32_t v = 0; v < size; ++v)
            EXPECT_EQ(tryValue(v), com::S_OK) << m.name << " " << v;
    }
    // SetState, ReStateChildWindow, SetWindowState and the properties
    // AttOutType, DxfVersion, AcadType, CmdSearch, ShellState.
    EXPECT_EQ(checked, 8);
}

TEST_F(PlotvaneXObject, ReservedAcadTypesAreAcceptedAndFourteenIsNot)
{
    // These reserved values pass the check and reach the control unchanged.
    for (std::int32_t v : {6, 7, 8, 9}) {
        ASSERT_EQ(put(u"AcadType", v), com::S_OK) << v;
        EXPECT_EQ(std::get<std::int32_t>(log->calls.back().args[0]), v);
    }
    EXPECT_EQ(put(u"AcadType", std::int32_t{14}), com::E_INVALIDARG);
    // On the way in, a value with bit 0x80 set is simply out of range. Results are different,
    // because they lose that bit.
    EXPECT_EQ(put(u"AcadType", std::int32_t{0x80 | atACLT98}), com::E_INVALIDARG);
}

TEST_F(PlotvaneXObject, TheStockEnabledIdentifierReachesTheControlsEnabled)
{
    com::DispParams none;
    Variant result;
    // DISPID_ENABLED reaches the control's Enabled binding, whose value starts true.
    ASSERT_EQ(object->Invoke(DISPID_ENABLED, com::DISPATCH_PROPERTYGET, none, &result, nullptr), com::S_OK);
    bool enabled = false;
    result.toBool(&enabled);
    EXPECT_TRUE(enabled);
    com::DispParams off{{Variant::Bool(false)}};
    ASSERT_EQ(object->Invoke(DISPID_ENABLED, com::DISPATCH_PROPERTYPUT, off, nullptr, nullptr), com::S_OK);
    // The same property, found by its lowercase name, shows the put made through the stock
    // identifier.
    ASSERT_EQ(call(u"enabled", {}, &result, com::DISPATCH_PROPERTYGET), com::S_OK);
    result.toBool(&enabled);
    EXPECT_FALSE(enabled);
}

TEST_F(PlotvaneXObject, AnErrorBecomesAFailureWithItsMessageAndWritesNoOutValues)
{
    com::ExcepInfo excep;
    // With an ExcepInfo given, the thrown error comes back as DISP_E_EXCEPTION, and its own code
    // and text go into that structure.
    EXPECT_EQ(call(u"Interval", {std::int32_t{99999}}, nullptr, com::DISPATCH_PROPERTYPUT, &excep), com::DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, com::E_OUTOFMEMORY);
    EXPECT_EQ(excep.description, u"Not enough memory.") << "an error with a COM code of its own keeps it";

    // Cleared so that errorText reads only the error from the next call.
    com::ClearErrorInfo();
    std::u16string old = u"unchanged";
    // This call passes no ExcepInfo and the exception carries no COM code. It returns
    // E_UNEXPECTED, and its text is found through the thread's error info.
    EXPECT_EQ(call(u"GetVarNew", {u"CLAYER", u"0", Variant::Ref(&old)}), com::E_UNEXPECTED);
    EXPECT_EQ(errorText(), "the variable cannot be set");
    // The out value the binding wrote before throwing is not copied back.
    EXPECT_EQ(old, u"unchanged");
}

TEST_F(PlotvaneXObject, TheVersionAndTheAboutBoxNeedNoControl)
{
    Variant result;
    // The object answers the version itself, as it is one of the members the fake's loop finds
    // already bound.
    ASSERT_EQ(call(u"PltvnVer", {}, &result), com::S_OK);
    std::int32_t version = 0;
    result.toI4(&version);
    EXPECT_EQ(version, 161);
    com::DispParams none;
    // The About box goes to the showAboutBox service, which counts its calls.
    ASSERT_EQ(object->Invoke(DISPID_ABOUTBOX, com::DISPATCH_METHOD, none, nullptr, nullptr), com::S_OK);
    EXPECT_EQ(aboutBoxes, 1);
}

TEST_F(PlotvaneXObject, EventsReachTheSinkByIdentifierAndByReferenceValuesComeBack)
{
    com::Ptr<com::IConnectionPoint> point = eventPoint();
    com::Ptr<Sink> sink = com::Ptr<Sink>::adopt(new Sink);
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.get(), &cookie), com::S_OK);

    com::Ptr<IPlotvaneX> typed;
    ASSERT_EQ(object.query(IID_IPlotvaneX, &typed), com::S_OK);
    // Reaches the object's event source through its implementation type, so the test can fire
    // events as the control would.
    PlotvaneXEvents& events = static_cast<TPlotvaneX*>(typed.get())->events();
    // Every by-reference argument starts at a value different from the sink's answer, so any
    // write-back is visible.
    bool reLoad = false, close = false, next = false, resultMode = false;
    std::int32_t proIndex = 5;
    events.OnActiveChange(0, 0x1234, reLoad);
    events.OnAcadClose();
    events.OnAcadCmdActive(true);
    events.OnAcadCmdChange(kPromptBytes, false);
    events.OnAcadCmdWait();
    events.OnAcadDialog(0x42, "Drawing", kPromptBytes, close);
    events.OnAcadLoaded();
    events.OnChildChange(7);
    events.OnUserWaitFirst(3, next);
    events.OnUserWaitNext(3, "LINE", resultMode);
    events.OnWaitMessage("Select objects: ", false);
    events.OnProcessLoop(proIndex);
    events.OnTimer();
    EXPECT_TRUE(reLoad && close && next && resultMode);
    EXPECT_EQ(proIndex, 0);

    // One sink call per event, in the order the events were fired. That order is the same as the
    // event table's, so entry i is compared with event i.
    ASSERT_EQ(sink->events.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        const EventInfo& e = PlotvaneXEventTable()[i];
        const Sink::Event& got = sink->events[i];
        EXPECT_EQ(got.id, e.id);
        ASSERT_EQ(got.types.size(), e.paramCount()) << e.name;
        for (std::size_t a = 0; a < e.paramCount(); ++a) {
            const MemberParam& p = e.params[a];
            // Text is sent as VT_BSTR, Boolean as VT_BOOL and everything else as VT_I4, with
            // VT_BYREF added for by-reference parameters.
            std::uint16_t base = p.type == ValueType::Text ? com::VT_BSTR
                                 : p.type == ValueType::Boolean ? com::VT_BOOL
                                                                : com::VT_I4;
            EXPECT_EQ(got.types[a], base | (p.byRef ? com::VT_BYREF : 0)) << e.name << "." << p.name;
        }
    }
    // OnAcadDialog's 0x42 arrives as the number 66, its code page bytes as kPrompt, and its false
    // as False.
    EXPECT_EQ(sink->events[5].texts, (std::vector<std::u16string>{u"66", u"Drawing", kPrompt, u"False"}));
    EXPECT_EQ(sink->events[9].texts[1], u"LINE");
}

TEST_F(PlotvaneXObject, WithoutASinkEventsAreLostAndByReferenceValuesKeepTheirDefaults)
{
    com::Ptr<IPlotvaneX> typed;
    ASSERT_EQ(object.query(IID_IPlotvaneX, &typed), com::S_OK);
    PlotvaneXEvents& events = static_cast<TPlotvaneX*>(typed.get())->events();
    bool close = false;
    bool reLoad = true;
    // With no sink connected, an event reports S_FALSE, and each by-reference value keeps what the
    // caller passed.
    EXPECT_EQ(events.OnAcadDialog(0x42, "Drawing", "", close), com::S_FALSE);
    EXPECT_FALSE(close);
    EXPECT_EQ(events.OnActiveChange(0, 1, reLoad), com::S_FALSE);
    EXPECT_TRUE(reLoad);

    // A sink that fails leaves them as well.
    com::Ptr<com::IConnectionPoint> point = eventPoint();
    com::Ptr<Sink> sink = com::Ptr<Sink>::adopt(new Sink);
    sink->fail = true;
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.get(), &cookie), com::S_OK);
    // The sink writes True before failing, but the failure is returned and close stays false.
    EXPECT_EQ(events.OnAcadDialog(0x42, "Drawing", "", close), com::E_FAIL);
    EXPECT_FALSE(close);
}

TEST_F(PlotvaneXObject, ASecondSinkIsRefused)
{
    com::Ptr<com::IConnectionPoint> point = eventPoint();
    com::Ptr<Sink> first = com::Ptr<Sink>::adopt(new Sink);
    com::Ptr<Sink> second = com::Ptr<Sink>::adopt(new Sink);
    std::uint32_t cookie = 0, other = 0;
    ASSERT_EQ(point->Advise(first.get(), &cookie), com::S_OK);
    // The point takes one sink at a time and refuses another while it is connected.
    EXPECT_EQ(point->Advise(second.get(), &other), com::CONNECT_E_ADVISELIMIT);
    ASSERT_EQ(point->Unadvise(cookie), com::S_OK);
    // Once the first sink is disconnected, the second may connect.
    EXPECT_EQ(point->Advise(second.get(), &other), com::S_OK);
}

TEST_F(PlotvaneXObject, AHostLettingGoOfTheObjectInsideAnEventDoesNotPullItFromUnderTheCall)
{
    com::Ptr<com::IConnectionPoint> point = eventPoint();
    com::Ptr<Sink> sink = com::Ptr<Sink>::adopt(new Sink);
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.get(), &cookie), com::S_OK);
    // Drops the test's reference to the connection point, so object alone keeps the host's hold on
    // the object.
    point.reset();
    sink->releaseOnEvent = &object;  // the host's only reference
    // Takes an uncounted pointer to call through. Copying and resetting leaves the reference count
    // where it was.
    com::Ptr<com::IDispatch> self = object;
    com::IDispatch* raw = self.get();
    self.reset();
    std::u16string name = u"Clear";
    com::DispId id = 0;
    ASSERT_EQ(raw->GetIDsOfNames(&name, 1, &id), com::S_OK);
    com::DispParams none;
    // The sink releases object during the Clear event, and the control still runs afterwards. The
    // call succeeding shows the object stays alive until the call returns.
    EXPECT_EQ(raw->Invoke(id, com::DISPATCH_METHOD, none, nullptr, nullptr), com::S_OK);
    EXPECT_FALSE(object);
    EXPECT_EQ(sink->events.size(), 1u);
    // Once the call ends the object is gone, and the module has nothing outstanding.
    EXPECT_TRUE(module.canUnload());
}

TEST_F(PlotvaneXObject, TheSavedStateGoesThroughIPersistStreamInit)
{
    com::Ptr<com::IPersistStreamInit> persist;
    ASSERT_EQ(object.query(com::IID_IPersistStreamInit, &persist), com::S_OK);
    com::CLSID clsid;
    ASSERT_EQ(persist->GetClassID(&clsid), com::S_OK);
    EXPECT_EQ(clsid, CLSID_PlotvaneX);

    log->properties[PlotvaneProperty::Left] = 20;
    log->properties[PlotvaneProperty::Top] = 10;
    log->properties[PlotvaneProperty::AcadType] = std::int32_t{atACLT2000};
    log->properties[PlotvaneProperty::Visible] = true;
    // The stream starts with 15 bytes of host data. Seeking to the end means the state must be
    // written where the host stands.
    com::Ptr<com::IStream> saved = com::CreateMemoryStream("host form data|");
    saved->Seek(0, com::STREAM_SEEK_END, nullptr);
    // The second argument clears the dirty flag, as IPersistStreamInit::Save defines it.
    ASSERT_EQ(persist->Save(saved.get(), true), com::S_OK);
    std::uint64_t size = 0;
    ASSERT_EQ(persist->GetSizeMax(&size), com::S_OK);
    // GetSizeMax equals the number of bytes Save wrote, so the stream holds 15 + 77 bytes.
    EXPECT_EQ(size, 77u);
    std::string bytes = com::ReadAll(saved.get());
    ASSERT_EQ(bytes.size(), 15u + 77u);
    // The saved state begins with the TPF0 marker.
    EXPECT_EQ(bytes.substr(15, 4), "TPF0");

    // Loaded from where the host stands, which is left just after the state.
    log->properties[PlotvaneProperty::Left] = 0;
    // Left is reset to 0 so that the load has to bring back 20. The trailing text must stay
    // unread.
    com::Ptr<com::IStream> loading = com::CreateMemoryStream(bytes + "|more");
    loading->Seek(15, com::STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(persist->Load(loading.get()), com::S_OK);
    EXPECT_EQ(log->properties[PlotvaneProperty::Left], PropertyValue(std::int32_t{20}));
    // The control is told once, after the load succeeds.
    EXPECT_EQ(log->loaded, 1);
    std::uint64_t at = 0;
    loading->Seek(0, com::STREAM_SEEK_CUR, &at);
    // Load leaves the stream at the end of the state, at byte 15 + 77.
    EXPECT_EQ(at, 15u + 77u);
}

TEST_F(PlotvaneXObject, ABadSavedStateFailsTheLoadWithItsReason)
{
    com::Ptr<com::IPersistStreamInit> persist;
    ASSERT_EQ(object.query(com::IID_IPersistStreamInit, &persist), com::S_OK);
    // The explicit length of 15 keeps the embedded zero byte in the string.
    std::string bytes = std::string("TPF0\x09TPlotvane\x00", 15) + "\x04Left\x02\x07" + "\x08" + "AcadType\x07" +
                        "\x0A" + "atACLT2002" + std::string(2, '\0');
    com::Ptr<com::IStream> stream = com::CreateMemoryStream(bytes);
    // The load fails with STG_E_READFAULT, and its reason names the unknown value.
    EXPECT_EQ(persist->Load(stream.get()), com::STG_E_READFAULT);
    EXPECT_NE(errorText().find("atACLT2002"), std::string::npos);
    // Properties read before the failing one keep their loaded values, as Left shows with 7, and
    // the control is not told the load finished.
    EXPECT_EQ(log->properties[PlotvaneProperty::Left], PropertyValue(std::int32_t{7}));
    EXPECT_EQ(log->loaded, 0);
}

// The services give only the module, with no control factory and no About box. Each member, and
// Save, then report not implemented, while loading and InitNew still succeed.
TEST(PlotvaneXPlaceholder, WithoutAControlItsMembersAnswerNotImplemented)
{
    com::ServerModule module;
    com::Ptr<com::IDispatch> object;
    {
        com::Ptr<com::IClassFactory> factory;
        ASSERT_EQ(GetPlotvaneXClassObject(CLSID_PlotvaneX, com::IID_IClassFactory, factory.putVoid(),
                                          {{}, {}, &module}),
                  com::S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, com::IID_IDispatch, object.putVoid()), com::S_OK);
        // The object is still held, so the module cannot unload.
        EXPECT_FALSE(module.canUnload());
    }
    com::DispParams none;
    com::ExcepInfo excep;
    Variant result;
    // Without a control, a member fails through the ExcepInfo with E_NOTIMPL, and its description
    // names the member. For identifier 1 that is GetExeFile.
    EXPECT_EQ(object->Invoke(1, com::DISPATCH_METHOD, none, &result, &excep), com::DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, com::E_NOTIMPL);
    EXPECT_NE(com::ToUtf8(excep.description).find("GetExeFile"), std::string::npos);
    // With no About box service, the call returns E_NOTIMPL directly.
    EXPECT_EQ(object->Invoke(DISPID_ABOUTBOX, com::DISPATCH_METHOD, none, nullptr, nullptr), com::E_NOTIMPL);
    // Identifier 95 still answers S_OK without a control.
    EXPECT_EQ(object->Invoke(95, com::DISPATCH_METHOD, none, &result, nullptr), com::S_OK);
    com::Ptr<com::IPersistStreamInit> persist;
    ASSERT_EQ(object.query(com::IID_IPersistStreamInit, &persist), com::S_OK);
    EXPECT_EQ(persist->InitNew(), com::S_OK);
    com::Ptr<com::IStream> stream = com::CreateMemoryStream();
    // Saving needs the control's properties, so it reports not implemented.
    EXPECT_EQ(persist->Save(stream.get(), true), com::E_NOTIMPL);
    persist.reset();
    object.reset();
    // Once the object and its interfaces are released, nothing keeps the module loaded.
    EXPECT_TRUE(module.canUnload());

    com::Ptr<com::IClassFactory> other;
    // The class object is given only for CLSID_PlotvaneX. A library identifier is refused like any
    // other class.
    EXPECT_EQ(GetPlotvaneXClassObject(LIBID_Drafli16, com::IID_IClassFactory, other.putVoid(), {}),
              com::CLASS_E_CLASSNOTAVAILABLE);
}
