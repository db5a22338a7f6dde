// The control behind its COM object, as a host reaches it through IDispatch
// against the AutoCAD stand-in: every member of the type library bound, the
// polling a created object runs with and without a sink, the stock Enabled,
// by-reference arguments and events, the saved state through the control's
// setters, the timer error, and a host letting go inside an event.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "control/acad_fixture.h"
#include "com/events.h"
#include "com/stream.h"
#include "control/com/plotvane_control.h"
#include "control/com/plotvanex.h"
#include "control/com/server.h"
#include "control/plotvane.h"
#include "control/stream/component_stream.h"
#include "control/window_utils.h"
#include "win/sim.h"
#include "win/window.h"

using namespace control;
using com::Variant;

namespace {

// A host's event sink: records every event, answers every by-reference
// Boolean with `answer` (when set) and a by-reference integer with 0, and
// lets go of the host's references when the event `releaseOn` arrives.
class Sink final : public com::Object<Sink, com::IDispatch> {
public:
    // One event as the sink received it: its ID and each argument as text.
    struct Event {
        com::DispId id;
        std::vector<std::u16string> texts;
    };
    // Events reach the sink by ID, so name lookup is never needed.
    com::HRESULT GetIDsOfNames(const std::u16string*, std::uint32_t, com::DispId*) override { return com::E_NOTIMPL; }
    // Each argument is turned into text before anything is written back, so texts hold what the
    // control sent; the event is recorded before release runs, so count still sees the event that
    // let go.
    com::HRESULT Invoke(com::DispId id, std::uint16_t, com::DispParams& params, Variant*, com::ExcepInfo*) override
    {
        Event e{id, {}};
        for (Variant& v : params.args) {
            std::u16string s;
            v.toString(&s);
            e.texts.push_back(s);
            // With answer unset, by-reference Booleans keep the control's value; by-reference
            // integers are always set to 0.
            if (v.isByRef() && v.baseType() == com::VT_BOOL && answer)
                v.store(Variant::Bool(*answer));
            else if (v.isByRef() && v.baseType() == com::VT_I4)
                v.store(Variant(std::int32_t{0}));
        }
        events.push_back(e);
        if (id == releaseOn && release)
            release();
        return com::S_OK;
    }
    // The IDs of all events in the order they arrived.
    std::vector<com::DispId> ids() const
    {
        std::vector<com::DispId> out;
        for (const Event& e : events)
            out.push_back(e.id);
        return out;
    }
    std::size_t count(com::DispId id) const
    {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [id](const Event& e) { return e.id == id; }));
    }

    // Every event received, kept until a test clears it.
    std::vector<Event> events;
    // Empty means the sink leaves by-reference Booleans as they are.
    std::optional<bool> answer;
    com::DispId releaseOn = 0;
    // Called inside Invoke when the event releaseOn arrives.
    std::function<void()> release;
};

class BoundPlotvane : public acadtest::AcadFixture {
protected:
    // The object is released before the control class ends; the timer quota goes back to 10000
    // because some tests set it to 0.
    void TearDown() override
    {
        persist.reset();
        object.reset();
        EndPlotvaneClass();
        win::sim::SetTimerQuota(10000);
        AcadFixture::TearDown();
    }

    // The library and the control class started (after the installations).
    void startAll()
    {
        // Installations must come before this, since the library starts with whatever is installed
        // at that moment.
        start();
        StartPlotvaneClass();
    }

    PlotvaneXServices services()
    {
        // The control factory, a counter for about boxes, and this fixture's module, which tracks
        // whether the library can unload.
        return {[] { return std::make_unique<PlotvaneControl>(); }, [this] { ++aboutBoxes; }, &module};
    }

    com::HRESULT create(com::Ptr<com::IUnknown>& into)
    {
        com::Ptr<com::IClassFactory> factory;
        // A class object is requested for each creation, as a host does, with the fixture's
        // services.
        EXPECT_EQ(GetPlotvaneXClassObject(CLSID_PlotvaneX, com::IID_IClassFactory, factory.putVoid(), services()),
                  com::S_OK);
        // Created without an outer object, asking for IUnknown.
        return factory->CreateInstance(nullptr, com::IID_IUnknown, into.putVoid());
    }
    // A new object, created as a host creates it.
    void make()
    {
        // A failed ASSERT here returns from make only, and the test body goes on.
        ASSERT_EQ(create(object), com::S_OK);
        ASSERT_EQ(object.query(com::IID_IDispatch, &dispatch), com::S_OK);
        ASSERT_EQ(object.query(com::IID_IPersistStreamInit, &persist), com::S_OK);
    }
    // The control the object wraps.
    TPlotvane& plotvane()
    {
        com::Ptr<IPlotvaneX> typed;
        EXPECT_EQ(object.query(IID_IPlotvaneX, &typed), com::S_OK);
        // Reaches the wrapped control through the typed interface; the reference stays valid only
        // while the object lives.
        return dynamic_cast<PlotvaneControl&>(*static_cast<TPlotvaneX*>(typed.get())->control()).plotvane();
    }
    // A sink connected to the object's events.
    com::Ptr<Sink> connect()
    {
        com::Ptr<com::IConnectionPointContainer> container;
        EXPECT_EQ(object.query(com::IID_IConnectionPointContainer, &container), com::S_OK);
        com::Ptr<com::IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(DIID_IPlotvaneXEvents, point.put()), com::S_OK);
        // The sink is adopted so that it starts with the one reference this Ptr holds.
        com::Ptr<Sink> sink = com::Ptr<Sink>::adopt(new Sink);
        std::uint32_t cookie = 0;
        // The cookie is dropped, so the sink stays advised until the object goes.
        EXPECT_EQ(point->Advise(sink.get(), &cookie), com::S_OK);
        return sink;
    }

    com::HRESULT invoke(const char16_t* name, std::uint16_t flags, std::vector<Variant> args, Variant* result,
                        com::ExcepInfo* excep = nullptr)
    {
        std::u16string n = name;
        com::DispId id = 0;
        // A failed name lookup is returned as it is, without calling Invoke.
        if (com::HRESULT hr = dispatch->GetIDsOfNames(&n, 1, &id); com::Failed(hr))
            return hr;
        com::DispParams params{std::move(args)};
        return dispatch->Invoke(id, flags, params, result, excep);
    }
    // A method's or a property's answer; a failed call fails the test.
    Variant call(const char16_t* name, std::vector<Variant> args = {})
    {
        Variant result;
        EXPECT_EQ(invoke(name, com::DISPATCH_METHOD, std::move(args), &result), com::S_OK) << com::ToUtf8(name);
        return result;
    }
    bool flag(const char16_t* name, std::vector<Variant> args = {})
    {
        bool b = false;
        EXPECT_EQ(call(name, std::move(args)).toBool(&b), com::S_OK);
        return b;
    }
    std::int32_t number(const char16_t* name)
    {
        std::int32_t n = 0;
        EXPECT_EQ(call(name).toI4(&n), com::S_OK);
        return n;
    }
    void put(const char16_t* name, Variant value)
    {
        EXPECT_EQ(invoke(name, com::DISPATCH_PROPERTYPUT, {std::move(value)}, nullptr), com::S_OK) << com::ToUtf8(name);
    }

    // Moves the host's clock on in steps of 10 ms, pumping after each.
    static void run(win::DWORD milliseconds)
    {
        // Whole steps of 10 ms: run(490) makes 49 steps, and a value below 10 still makes one
        // step.
        for (win::DWORD t = 0; t < milliseconds; t += 10) {
            win::sim::Advance(10);
            PumpMessages();
        }
    }

    // The saved state of the object as its properties, by name.
    std::map<std::string, StreamValue> saved()
    {
        com::Ptr<com::IStream> stream = com::CreateMemoryStream();
        EXPECT_EQ(persist->Save(stream.get(), true), com::S_OK);
        std::string bytes = com::ReadAll(stream.get());
        ComponentStreamReader reader(bytes);
        std::string className, objectName, name;
        std::map<std::string, StreamValue> properties;
        EXPECT_TRUE(reader.readHeader(&className, &objectName));
        EXPECT_EQ(className, "TPlotvane");
        while (reader.nextProperty(&name)) {
            StreamValue value;
            EXPECT_TRUE(reader.readValue(&value)) << reader.error();
            properties[name] = value;
        }
        EXPECT_TRUE(reader.readChildrenEnd());
        EXPECT_FALSE(reader.failed()) << reader.error();
        EXPECT_EQ(reader.consumed(), bytes.size());
        return properties;
    }
    com::HRESULT load(const std::string& bytes)
    {
        // Loads from a memory stream holding exactly these bytes.
        com::Ptr<com::IStream> stream = com::CreateMemoryStream(bytes);
        return persist->Load(stream.get());
    }

    com::ServerModule module;
    com::Ptr<com::IUnknown> object;
    com::Ptr<com::IDispatch> dispatch;
    com::Ptr<com::IPersistStreamInit> persist;
    // Counts the about boxes the control asked the services to show.
    int aboutBoxes = 0;
};

std::string errorText()
{
    // Empty when no error info was set, so callers clear it before the call they check.
    std::optional<com::ErrorInfo> info = com::GetErrorInfo();
    return info ? com::ToUtf8(info->description) : std::string();
}

// A value of the member's type that every member takes: 0, False, an empty
// text.
Variant Neutral(ValueType type)
{
    // Any other type, such as an enumeration, is sent as a 32-bit 0.
    switch (type) {
    case ValueType::Text:
        return Variant(std::u16string());
    case ValueType::Boolean:
        return Variant::Bool(false);
    case ValueType::Double:
        return Variant(0.0);
    case ValueType::Int16:
        return Variant(std::int16_t{0});
    case ValueType::UInt32:
        return Variant(std::uint32_t{0});
    default:
        return Variant(std::int32_t{0});
    }
}

}  // namespace

TEST_F(BoundPlotvane, EveryMemberOfTheTypeLibraryReachesTheControl)
{
    startAll();
    make();
    com::Ptr<IPlotvaneX> typed;
    ASSERT_EQ(object.query(IID_IPlotvaneX, &typed), com::S_OK);
    const TPlotvaneX& x = *static_cast<TPlotvaneX*>(typed.get());
    // Goes through every member in the table, so each member is checked for its binding and its
    // call.
    for (const MemberInfo& m : PlotvaneXMemberTable()) {
        EXPECT_TRUE(x.isBound(m.name)) << m.name;
        // Called by identifier with neutral arguments, every member answers
        // a value of its type (a wrong one would be an error).
        std::vector<double> reals(5);
        // By-reference arguments point into these vectors at the parameter's position.
        std::vector<std::int32_t> numbers(5);
        std::vector<std::u16string> texts(5);
        std::vector<Variant> args;
        for (std::size_t i = 0; i < m.paramCount(); ++i) {
            const MemberParam& p = m.params[i];
            if (!p.byRef)
                args.push_back(Neutral(p.type));
            else if (p.type == ValueType::Double)
                args.push_back(Variant::Ref(&reals[i]));
            else if (p.type == ValueType::Text)
                args.push_back(Variant::Ref(&texts[i]));
            else
                args.push_back(Variant::Ref(&numbers[i]));
        }
        com::DispParams params{args};
        Variant result;
        com::ExcepInfo excep;
        // Methods are called as methods and properties are read; the excep description names the
        // member that failed.
        std::uint16_t flags = m.kind == MemberKind::Method ? com::DISPATCH_METHOD : com::DISPATCH_PROPERTYGET;
        EXPECT_EQ(dispatch->Invoke(m.id, flags, params, &result, &excep), com::S_OK)
            << m.name << ": " << com::ToUtf8(excep.description);
        // A property takes back what it answered.
        if (m.kind == MemberKind::Property) {
            // The value just read is written back through the same ID.
            com::DispParams value{{result}};
            EXPECT_EQ(dispatch->Invoke(m.id, com::DISPATCH_PROPERTYPUT, value, nullptr, &excep), com::S_OK)
                << m.name << ": " << com::ToUtf8(excep.description);
        }
    }
    // Calling every member includes the about member, which reached the services' counter once.
    EXPECT_EQ(aboutBoxes, 1);
}

TEST_F(BoundPlotvane, PropertiesGoThroughTheControlsSetters)
{
    startAll();
    make();
    TPlotvane& c = plotvane();
    put(u"AcadType", std::int32_t{atACAD14});
    // A negative Interval is stored as 0, and a stored 0 leaves the timer stopped.
    put(u"Interval", std::int32_t{-7});
    // The Unicode text arrives in the control as bytes, which are compared with the bytes below.
    put(u"WaitMessage", u"ｺﾏﾝﾄﾞ");
    put(u"DxfBinary", std::int32_t{3});  // True: not 0
    put(u"Cursor", std::int16_t{crHourGlass});
    EXPECT_EQ(c.AcadType(), atACAD14);
    EXPECT_EQ(c.Interval(), 0) << "a negative Interval is stored as 0";
    EXPECT_FALSE(c.TimerRunning());
    EXPECT_EQ(c.WaitMessage(), "\xBA\xCF\xDD\xC4\xDE");
    EXPECT_TRUE(c.DxfBinary());
    EXPECT_EQ(c.Cursor(), crHourGlass);

    Variant v;
    ASSERT_EQ(invoke(u"AcadType", com::DISPATCH_PROPERTYGET, {}, &v), com::S_OK);
    std::int32_t n = 0;
    v.toI4(&n);
    EXPECT_EQ(n, atACAD14);
    ASSERT_EQ(invoke(u"DxfBinary", com::DISPATCH_PROPERTYGET, {}, &v), com::S_OK);
    std::int16_t b = 0;
    v.toI2(&b);
    // True read as a 16-bit integer is -1.
    EXPECT_EQ(b, -1);
    ASSERT_EQ(invoke(u"Cursor", com::DISPATCH_PROPERTYGET, {}, &v), com::S_OK);
    // Cursor is answered as VT_I2, not widened to a larger integer type.
    EXPECT_EQ(v.vt(), com::VT_I2);
    v.toI2(&b);
    EXPECT_EQ(b, crHourGlass);
}

TEST_F(BoundPlotvane, ATimerThatCannotBeMadeIsAnUnexpectedErrorWithTheControlsMessage)
{
    startAll();
    // Wiring the events starts the timer, so the object cannot be made.
    win::sim::SetTimerQuota(0);
    com::ClearErrorInfo();
    com::Ptr<com::IUnknown> failed;
    // The control's error becomes E_UNEXPECTED, with its message kept in the error info.
    EXPECT_EQ(create(failed), com::E_UNEXPECTED) << "the error carries no COM code";
    EXPECT_FALSE(failed);
    EXPECT_EQ(errorText(), "Do not Create Timer.");
    EXPECT_TRUE(module.canUnload()) << "an object that was never made holds the library";

    win::sim::SetTimerQuota(10000);
    make();
    // The object was made with timers allowed; from here on any restart of the timer fails.
    win::sim::SetTimerQuota(0);
    struct Case {
        const char16_t* name;
        Variant value;
    };
    for (const Case& c : {Case{u"Interval", std::int32_t{300}}, Case{u"Enabled", Variant::Bool(true)}}) {
        com::ExcepInfo excep;
        // Setting Interval or Enabled restarts the timer, so each put fails through Invoke as
        // DISP_E_EXCEPTION, with the code and message in excep.
        EXPECT_EQ(invoke(c.name, com::DISPATCH_PROPERTYPUT, {c.value}, nullptr, &excep), com::DISP_E_EXCEPTION)
            << com::ToUtf8(c.name);
        EXPECT_EQ(excep.scode, com::E_UNEXPECTED);
        EXPECT_EQ(excep.description, u"Do not Create Timer.");
    }
    // A saved state that sets Interval stops there, with the same error.
    ComponentStreamWriter state("TPlotvane", "");
    state.integer("Interval", 400);
    com::ClearErrorInfo();
    // The load stops at Interval with the same error, given here as the load's own result.
    EXPECT_EQ(load(state.finish()), com::E_UNEXPECTED);
    EXPECT_EQ(errorText(), "Do not Create Timer.");
}

TEST_F(BoundPlotvane, ACreatedControlPollsEveryQuarterSecondWithoutASink)
{
    auto installed = install(acad::Release::LT2000i);
    startAll();
    instance = launch(installed);
    make();
    EXPECT_TRUE(plotvane().TimerRunning());
    // A created object polls every 250 ms before any sink connects.
    EXPECT_EQ(plotvane().TimerPeriod(), 250u);
    put(u"AcadLocked", Variant::Bool(false));
    // The first tick reads the command line only; the second looks at the
    // running instances and attaches to the one that had the focus.
    run(490);
    // After 490 ms only the tick at 250 has run; the step to 500 brings the second tick, which
    // attaches.
    EXPECT_FALSE(flag(u"IsExecut"));
    run(10);
    EXPECT_TRUE(flag(u"IsExecut"));
    EXPECT_EQ(number(u"Handle"), static_cast<std::int32_t>(instance->windows().mainFrame));
}

TEST_F(BoundPlotvane, ADialogStaysOpenWithoutASinkAndClosesWhenTheSinkSaysSo)
{
    auto installed = install(acad::Release::LT98);
    startAll();
    instance = launch(installed);
    make();
    // Attaches to the main window's handle so the dialogs below are watched.
    ASSERT_TRUE(flag(u"AcadLoad", {static_cast<std::int32_t>(instance->windows().mainFrame)}));
    run(1000);
    win::Hwnd first = instance->showDialog({"#32770", "Question", ""});
    run(1000);
    EXPECT_TRUE(win::IsWindow(first)) << "without a sink DialogClose stays False";
    // The first dialog is closed by hand, so the second is the only one open.
    win::SendMessage(first, win::WM_CLOSE, 0, 0);
    run(1000);

    com::Ptr<Sink> sink = connect();
    // Answering True sets the by-reference DialogClose, and the control closes the dialog.
    sink->answer = true;
    win::Hwnd second = instance->showDialog({"#32770", "ｽﾀｰﾄｱｯﾌﾟ", "Welcome"});
    run(1000);
    EXPECT_FALSE(win::IsWindow(second)) << "the sink set DialogClose";
    std::vector<std::vector<std::u16string>> dialogs;
    for (const Sink::Event& e : sink->events)
        if (e.id == kOnAcadDialog)
            dialogs.push_back(e.texts);
    ASSERT_FALSE(dialogs.empty());
    // Arguments: the dialog's handle in decimal, its title, its text, and DialogClose as it was
    // sent, before the sink answered; the window class is not passed.
    EXPECT_EQ(dialogs[0], (std::vector<std::u16string>{com::FromUtf8(std::to_string(second)), u"ｽﾀｰﾄｱｯﾌﾟ", u"Welcome",
                                                       u"False"}));
}

TEST_F(BoundPlotvane, TheStockEnabledStopsThePollingAndEverySetRestartsIt)
{
    auto installed = install(acad::Release::LT2000i);
    startAll();
    instance = launch(installed);
    const std::u16string main = com::FromUtf8(std::to_string(instance->windows().mainFrame));
    make();
    com::Ptr<Sink> sink = connect();
    // After a restart the first look at the running instances reports the
    // one that had the focus as new (LosthWnd 0).
    auto activeChanges = [&] {
        std::vector<std::u16string> out;
        for (const Sink::Event& e : sink->events)
            if (e.id == kOnActiveChange)
                out.push_back(e.texts[0] + u" " + e.texts[1]);
        return out;
    };
    run(1000);
    EXPECT_EQ(activeChanges(), std::vector<std::u16string>{u"0 " + main});

    com::DispParams off{{Variant::Bool(false)}};
    // The stock Enabled is reached by its fixed ID, not by name.
    ASSERT_EQ(dispatch->Invoke(DISPID_ENABLED, com::DISPATCH_PROPERTYPUT, off, nullptr, nullptr), com::S_OK);
    EXPECT_FALSE(plotvane().Enabled());
    EXPECT_FALSE(plotvane().TimerRunning());
    com::DispParams none;
    Variant enabled;
    ASSERT_EQ(dispatch->Invoke(DISPID_ENABLED, com::DISPATCH_PROPERTYGET, none, &enabled, nullptr), com::S_OK);
    bool b = true;
    enabled.toBool(&b);
    EXPECT_FALSE(b);
    sink->events.clear();
    run(2000);
    // 2000 ms with the timer stopped raises no event at all.
    EXPECT_TRUE(sink->events.empty()) << "no polling while not enabled";

    // True again, and True while True: each restarts the polling.
    for (int round = 0; round < 2; ++round) {
        // Events are cleared each round, so each restart must report the focused instance once
        // more as new; the second round sets True while it is already True.
        sink->events.clear();
        com::DispParams on{{Variant::Bool(true)}};
        ASSERT_EQ(dispatch->Invoke(DISPID_ENABLED, com::DISPATCH_PROPERTYPUT, on, nullptr, nullptr), com::S_OK);
        EXPECT_TRUE(plotvane().TimerRunning());
        run(1000);
        EXPECT_EQ(activeChanges(), std::vector<std::u16string>{u"0 " + main}) << "round " << round;
    }
}

TEST_F(BoundPlotvane, GetPointAnswersThroughItsThreeByReferenceDoubles)
{
    auto installed = install(acad::Release::LT2000);
    startAll();
    instance = launch(installed);
    make();
    ASSERT_TRUE(flag(u"AcadLoad", {static_cast<std::int32_t>(instance->windows().mainFrame)}));

    // The queued pick answers the next point request, and its coordinates overwrite the starting
    // 1, 2 and 3.
    instance->queueUser(acadtest::Pick(10.25, -3.5, 0.75));
    double x = 1, y = 2, z = 3;
    EXPECT_TRUE(flag(u"GetPoint", {Variant::Bool(false), Variant::Ref(&x), Variant::Ref(&y), Variant::Ref(&z)}));
    EXPECT_EQ(x, 10.25);
    EXPECT_EQ(y, -3.5);
    EXPECT_EQ(z, 0.75);

    // The user cancels: False.
    instance->queueUser(acadtest::Escape());
    // With the pick cancelled, GetPoint returns False.
    EXPECT_FALSE(flag(u"GetPoint", {Variant::Bool(false), Variant::Ref(&x), Variant::Ref(&y), Variant::Ref(&z)}));
}

TEST_F(BoundPlotvane, ProcessLoopHandsProIndexToTheSinkAndKeepsWhatItAnswers)
{
    startAll();
    make();
    com::Ptr<Sink> sink = connect();
    put(u"ProIndex", std::int32_t{5});
    // 500 ms brings two ticks, and the process loop runs once with ProIndex 5.
    run(500);
    ASSERT_EQ(sink->count(kOnProcessLoop), 1u);
    for (const Sink::Event& e : sink->events) {
        if (e.id == kOnProcessLoop) {
            EXPECT_EQ(e.texts, std::vector<std::u16string>{u"5"});
        }
    }
    // The sink writes 0 into the by-reference integer, and the control keeps that as ProIndex.
    EXPECT_EQ(number(u"ProIndex"), 0) << "the sink answered 0";
    run(1000);
    EXPECT_EQ(sink->count(kOnProcessLoop), 1u) << "0 stops the calls";
    // From 0 to 1500 ms there are six ticks, at 250, 500 and so on; OnTimer comes on every second
    // one, which makes 3.
    EXPECT_EQ(sink->count(kOnTimer), 3u) << "one every second tick";
}

TEST_F(BoundPlotvane, TheSinksReLoadDecidesWhetherTheNewInstanceIsAttached)
{
    auto installed = install(acad::Release::LT2000i);
    startAll();
    instance = launch(installed);
    struct Case {
        bool locked;
        std::optional<bool> answer;  // none: the sink leaves ReLoad
        bool attached;
    };
    // Across the four cases, with no answer attachment follows the opposite of AcadLocked, and any
    // answer decides it.
    for (const Case& c : {Case{true, true, true}, Case{false, false, false}, Case{false, std::nullopt, true},
                          Case{true, std::nullopt, false}}) {
        // Each round makes a new object and sink, which replace those of the round before.
        make();
        com::Ptr<Sink> sink = connect();
        sink->answer = c.answer;
        put(u"AcadLocked", Variant::Bool(c.locked));
        // Two ticks: the second looks at the instances and raises the one active change.
        run(500);
        EXPECT_EQ(sink->count(kOnActiveChange), 1u);
        EXPECT_EQ(flag(u"IsExecut"), c.attached) << "locked " << c.locked << " answer "
                                                 << (c.answer ? (*c.answer ? "True" : "False") : "none");
        EXPECT_EQ(sink->count(kOnAcadLoaded), c.attached ? 1u : 0u);
    }
}

TEST_F(BoundPlotvane, AFreshControlSavesItsPlaceSizeAndProduct)
{
    struct Case {
        std::vector<acad::Release> installed;
        std::string acadType;
    };
    for (const Case& c : {Case{{}, "atACLT95"}, Case{{acad::Release::LT98}, "atACLT98"},
                          Case{{acad::Release::LT2000, acad::Release::A2000i}, "atACAD2000i"}}) {
        // Each case gets its own machine, so only its own installations decide the saved AcadType.
        win::sim::TemporaryMachine fresh;
        for (acad::Release r : c.installed)
            install(r);
        startAll();
        make();
        std::map<std::string, StreamValue> state = saved();
        std::vector<std::string> names;
        for (const auto& [name, value] : state)
            names.push_back(name);
        // The names come out of a std::map and so are sorted; this is not their order in the
        // stream.
        EXPECT_EQ(names, (std::vector<std::string>{"AcadType", "Height", "Left", "Top", "Width"})) << c.acadType;
        EXPECT_EQ(state["AcadType"].type, StreamValueType::Ident);
        EXPECT_EQ(state["AcadType"].text, c.acadType);
        EXPECT_EQ(state["Width"].integer, 28);
        EXPECT_EQ(state["Height"].integer, 28);
        EXPECT_EQ(state["Left"].integer, 0);
        // Everything is released and ended so the next case starts the library again on its own
        // machine.
        persist.reset();
        dispatch.reset();
        object.reset();
        EndPlotvaneClass();
        DoneAcadLibrary();
    }
}

TEST_F(BoundPlotvane, ASavedStateLoadsThroughTheSettersThenTheControlAttaches)
{
    auto installed = install(acad::Release::LT2000i);
    startAll();
    instance = launch(installed);
    make();
    com::Ptr<Sink> sink = connect();
    ComponentStreamWriter state("TPlotvane", "PlotvaneX1");
    state.integer("Left", 20);
    state.integer("Top", 300);
    state.integer("Width", 100);
    state.integer("Height", 50);
    // Here an Interval of 600 gives a polling period of 300.
    state.integer("Interval", 600);
    state.identifier("CmdSearch", "csCMDLINE");
    state.text("WaitMessage", "Select objects");
    state.identifier("AcadType", "atACLT98");
    state.boolean("Visible", true);
    ASSERT_EQ(load(state.finish()), com::S_OK);

    TPlotvane& c = plotvane();
    // The control's name comes from the object name in the stream header.
    EXPECT_EQ(c.Name(), "PlotvaneX1");
    EXPECT_EQ(c.TimerPeriod(), 300u);
    EXPECT_EQ(c.CmdSearch(), csCMDLINE);
    EXPECT_TRUE(c.Visible());
    // Loaded: attached to the instance that last had the focus.
    EXPECT_TRUE(flag(u"IsExecut"));
    EXPECT_EQ(sink->count(kOnAcadLoaded), 1u);

    std::map<std::string, StreamValue> again = saved();
    EXPECT_EQ(again["Left"].integer, 20);
    EXPECT_EQ(again["Top"].integer, 300);
    EXPECT_EQ(again["Width"].integer, 28) << "the size is always 28 x 28";
    EXPECT_EQ(again["Height"].integer, 28);
    EXPECT_EQ(again["Interval"].integer, 600);
    EXPECT_EQ(again["WaitMessage"].text, "Select objects");
    EXPECT_EQ(again["Visible"].type, StreamValueType::True);
}

TEST_F(BoundPlotvane, AStateWithAnEntryTheControlDoesNotKnowStopsThereAndTheControlPollsAsCreated)
{
    auto installed = install(acad::Release::LT2000i);
    startAll();
    instance = launch(installed);
    // The forms of the program keep such states: a product this version
    // does not have, and a property the control does not publish.
    for (const char* unknown : {"AcadType", "HelpType"}) {
        make();
        com::Ptr<Sink> sink = connect();
        ComponentStreamWriter state("TPlotvane", "");
        state.integer("Left", 8);
        state.identifier(unknown, "atACLT2002");
        state.boolean("Visible", true);
        com::ClearErrorInfo();
        // The load stops at the unknown entry with STG_E_READFAULT, and the error text names it.
        EXPECT_EQ(load(state.finish()), com::STG_E_READFAULT) << unknown;
        EXPECT_NE(errorText().find(std::string(unknown) == "AcadType" ? "atACLT2002" : "HelpType"), std::string::npos)
            << errorText();
        // Left, which comes before the unknown entry, was applied; Visible, which comes after it,
        // was not.
        EXPECT_EQ(plotvane().Left(), 8);
        EXPECT_FALSE(plotvane().Visible());
        EXPECT_FALSE(flag(u"IsExecut")) << "Loaded did not run";
        EXPECT_EQ(sink->count(kOnAcadLoaded), 0u);
        // The timer stays as it was at creation.
        EXPECT_TRUE(plotvane().TimerRunning());
        EXPECT_EQ(plotvane().TimerPeriod(), 250u);
    }
}

// Where the host lets go of its last reference: inside an event raised by a
// tick, by a method it called through the interface, or by loading a state.
struct ReleaseCase {
    // Labels the test and its printout.
    const char* name;
    // The event in whose handler the host lets go.
    com::DispId event;
    // What raises that event: a timer tick, a call to AcadLoad, or loading a state.
    enum Trigger { Tick, AcadLoad, Load } trigger;
};

// Lets gtest print a case by its name.
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class HostLetsGo : public BoundPlotvane, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(HostLetsGo, InsideAnEventWithoutPullingTheControlAway)
{
    const ReleaseCase& c = GetParam();
    auto installed = install(acad::Release::LT2000i);
    startAll();
    instance = launch(installed);
    const auto main = static_cast<std::int32_t>(instance->windows().mainFrame);
    make();
    // The hidden window is taken while the object still lives, so its destruction can be checked
    // afterwards.
    const win::Hwnd hidden = plotvane().HiddenWnd();
    if (c.trigger == ReleaseCase::Tick) {
        // Only the tick cases attach first, so that the ticks raise the events they release on.
        ASSERT_TRUE(flag(u"AcadLoad", {main}));
    }
    com::Ptr<Sink> sink = connect();
    // The host's one reference, let go by its handler of the event.
    com::Ptr<com::IUnknown> last = object;
    // Raw pointers hold no reference; they stay usable only while last keeps the object alive, up
    // to the release inside the event.
    com::IDispatch* rawDispatch = dispatch.get();
    com::IPersistStreamInit* rawPersist = persist.get();
    persist.reset();
    dispatch.reset();
    object.reset();
    sink->releaseOn = c.event;
    // The sink resets last inside its Invoke, while the control is still raising the event.
    sink->release = [&] { last.reset(); };

    switch (c.trigger) {
    case ReleaseCase::Tick:
        run(2000);
        break;
    case ReleaseCase::AcadLoad: {
        std::u16string name = u"AcadLoad";
        com::DispId id = 0;
        ASSERT_EQ(rawDispatch->GetIDsOfNames(&name, 1, &id), com::S_OK);
        com::DispParams params{{main}};
        Variant result;
        EXPECT_EQ(rawDispatch->Invoke(id, com::DISPATCH_METHOD, params, &result, nullptr), com::S_OK);
        bool attached = false;
        result.toBool(&attached);
        EXPECT_TRUE(attached);
        break;
    }
    case ReleaseCase::Load: {
        ComponentStreamWriter state("TPlotvane", "");
        state.integer("Left", 1);
        com::Ptr<com::IStream> stream = com::CreateMemoryStream(state.finish());
        EXPECT_EQ(rawPersist->Load(stream.get()), com::S_OK);
        break;
    }
    }
    // The release inside the event dropped the host's reference.
    EXPECT_FALSE(last);
    EXPECT_EQ(sink->count(c.event), 1u);
    // The object and its control are gone once the call that raised the event returns.
    EXPECT_FALSE(win::IsWindow(hidden)) << "the control was destroyed with its object";
    const std::size_t seen = sink->events.size();
    // More ticks must raise nothing, since the timer went with the control.
    run(2000);
    EXPECT_EQ(sink->events.size(), seen) << "no event after the object has gone";
    // Nothing is left holding the library.
    EXPECT_TRUE(module.canUnload());
}

// Each case is named by its name field in the test output.
INSTANTIATE_TEST_SUITE_P(
    Events, HostLetsGo,
    ::testing::Values(ReleaseCase{"OnTimerOfATick", kOnTimer, ReleaseCase::Tick},
                      ReleaseCase{"OnAcadCmdWaitOfATick", kOnAcadCmdWait, ReleaseCase::Tick},
                      ReleaseCase{"OnAcadLoadedOfAcadLoad", kOnAcadLoaded, ReleaseCase::AcadLoad},
                      ReleaseCase{"OnAcadLoadedOfALoadedState", kOnAcadLoaded, ReleaseCase::Load}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });
