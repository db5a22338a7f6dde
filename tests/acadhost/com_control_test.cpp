// The control embedded through our COM layer, against the control library's
// own COM object with a control of the test's bound behind it: the members
// by name with their conversions (texts in code page 932, by-reference
// points), the saved state, the events delivered at once with their
// by-reference answers, the failures as ControlError, and the object never
// released while its own code runs.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acadhost/com_control.h"
#include "com/events.h"
#include "com/server.h"
#include "control/com/plotvanex.h"
#include "control/com/server.h"

using namespace control;

namespace {

// ｺﾏﾝﾄﾞ and ｽﾀｰﾄｱｯﾌﾟ in code page 932.
const std::string kNameBytes = "\xBA\xCF\xDD\xC4\xDE";
// When OnAcadDialog receives this caption, the handler asks for the dialog to be closed.
const std::string kStartupBytes = "\xBD\xC0\xB0\xC4\xB1\xAF\xCC\xDF";

// What the control behind the object did and has.
struct World {
    // Each property put and each logging method call is appended here in order; gets leave no
    // entry.
    std::vector<std::string> calls;
    // The bound getters and putters use these values. They are kept apart from state, which only
    // the saved-state reader and StateProperties touch.
    std::map<std::string, MemberValue> properties{{"Enabled", true},  {"Visible", false},   {"CmdIdle", false},
                                                   {"Interval", 500}, {"AcadLocked", false}, {"AcadType", 0}};
    std::map<PlotvaneProperty, PropertyValue> state;
    // Counts the calls to loaded().
    int loaded = 0;
    // Records whether the event sink was connected when loaded ran. It starts true, so false can
    // only come from loaded running before connection.
    bool connectedAtLoad = true;
    bool destroyed = false;
    // Set by initialize; tests fire events through this pointer.
    PlotvaneXEvents* events = nullptr;
    // Runs inside GetPoint.
    std::function<void()> duringGetPoint;
};

// Seeds every published property with its default, then sets AcadType to atACAD2000i. That makes
// it visible whether the saved state changed AcadType.
class StateProperties : public PublishedProperties {
public:
    explicit StateProperties(std::shared_ptr<World> w) : w_(std::move(w))
    {
        for (const PublishedProperty& p : PlotvanePublishedProperties())
            w_->state[p.id] = DefaultValue(p);
        w_->state[PlotvaneProperty::AcadType] = std::int32_t{atACAD2000i};
    }
    PropertyValue get(PlotvaneProperty p) const override { return w_->state.at(p); }
    void set(PlotvaneProperty p, const PropertyValue& v) override { w_->state[p] = v; }
    void loaded() override
    {
        ++w_->loaded;
        w_->connectedAtLoad = w_->events && w_->events->connected();
    }

private:
    std::shared_ptr<World> w_;
};

// Each lambda holds a shared_ptr to World, so World outlives the control and tests can still read
// it after release.
class BoundControl : public PlotvaneXControl {
public:
    explicit BoundControl(std::shared_ptr<World> w) : w_(w), properties_(w) {}
    ~BoundControl() override { w_->destroyed = true; }

    void initialize(TPlotvaneX& object, PlotvaneXEvents& events) override
    {
        w_->events = &events;
        for (const char* name : {"Enabled", "Visible", "CmdIdle", "Interval", "AcadLocked", "AcadType"}) {
            // Getters return the stored value. Putters log "name=value" and store a bool or an
            // int32 according to the member's declared type.
            object.bindGet(name, [w = w_, name](MemberCall& c) { c.result(w->properties.at(name)); });
            object.bindPut(name, [w = w_, name](MemberCall& c) {
                w->calls.push_back(std::string(name) + "=" + shown(c, 0));
                w->properties[name] = c.member().type == ValueType::Boolean ? MemberValue(c.boolean(0))
                                                                            : MemberValue(c.int32(0));
            });
        }
        object.bindMethod("GetAutoCADName", [w = w_](MemberCall& c) {
            // GetAutoCADName returns the CP932 name bytes only while AcadType is atACLT98, and an
            // empty text otherwise.
            c.result(std::get<std::int32_t>(w->properties["AcadType"]) == atACLT98 ? kNameBytes : std::string());
        });
        object.bindMethod("GetACADNameType", [w = w_](MemberCall& c) {
            w->calls.push_back("GetACADNameType(" + c.text(0) + ")");
            // The raw bytes received are compared with the CP932 bytes. A match shows the COM
            // layer converted the caller's UTF-8 text before the call.
            c.result(std::int32_t{c.text(0) == kNameBytes ? atACLT98 : atNOACAD});
        });
        object.bindMethod("GetExecutMax", [](MemberCall& c) { c.result(std::int32_t{2}); });
        object.bindMethod("IsInstall", [](MemberCall& c) { c.result(true); });
        object.bindMethod("SetSDIMode", [w = w_](MemberCall& c) {
            w->calls.push_back("SetSDIMode=" + shown(c, 0));
            c.result(true);
        });
        // Shell always throws, so the tests can check how a failure is turned into ControlError.
        object.bindMethod("Shell", [](MemberCall&) { throw com::Error(com::E_FAIL, "cannot start AutoCAD"); });
        object.bindMethod("Close", [w = w_](MemberCall& c) {
            w->calls.push_back("Close(" + c.text(0) + ")");
            c.result(false);
        });
        object.bindMethod("AcReSize", [w = w_](MemberCall& c) {
            w->calls.push_back("AcReSize(" + std::to_string(c.int32(0)) + "," + std::to_string(c.int32(1)) + "," +
                               std::to_string(c.int32(2)) + "," + std::to_string(c.int32(3)) + ")");
            c.result(true);
        });
        // Parameter 0 is the flag and parameters 1 to 3 are the by-reference outputs. The test's
        // hook runs before the outputs are written.
        object.bindMethod("GetPoint", [w = w_](MemberCall& c) {
            w->calls.push_back("GetPoint=" + shown(c, 0));
            if (w->duringGetPoint)
                w->duringGetPoint();
            c.set(1, 12345.678);
            c.set(2, -250000.0);
            c.set(3, 7.0);
            c.result(true);
        });
        object.bindMethod("Command", [w = w_](MemberCall& c) {
            w->calls.push_back("Command=" + c.text(0));
            c.result(true);
        });
    }
    PublishedProperties& properties() override { return properties_; }

private:
    // Formats parameter i as True or False when the member or that parameter is Boolean, and as a
    // decimal int32 otherwise.
    static std::string shown(const MemberCall& c, std::size_t i)
    {
        return c.member().type == ValueType::Boolean || c.member().params[i].type == ValueType::Boolean
                   ? (c.boolean(i) ? "True" : "False")
                   : std::to_string(c.int32(i));
    }
    std::shared_ptr<World> w_;
    StateProperties properties_;
};

class ComControl : public ::testing::Test {
protected:
    // Gets the class factory with makeControl set to build a BoundControl over this test's World.
    // It then creates one instance through IDispatch.
    void SetUp() override
    {
        PlotvaneXServices services;
        services.makeControl = [w = world] { return std::make_unique<BoundControl>(w); };
        com::Ptr<com::IClassFactory> factory;
        ASSERT_EQ(GetPlotvaneXClassObject(CLSID_PlotvaneX, com::IID_IClassFactory, factory.putVoid(), services),
                  com::S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, com::IID_IDispatch, object.putVoid()), com::S_OK);
    }
    // Clears the release scheduler so one test's callback cannot run during later tests.
    void TearDown() override { acadhost::SetReleaseScheduler(nullptr); }

    // Keeps the result of loading the state and drops the fixture's reference. After that only the
    // returned control, and any copy a test took beforehand, holds the object.
    std::shared_ptr<acadhost::Control> attach(const acadhost::ControlDesign& design = acadhost::AcadChoiceControl())
    {
        acadhost::Creation made = acadhost::AttachComControl(object.get(), design);
        stateLoaded = made.stateLoaded;
        object.reset();  // the control holds the object from now on
        return made.control;
    }

    std::shared_ptr<World> world = std::make_shared<World>();
    com::Ptr<com::IDispatch> object;
    std::int32_t stateLoaded = 0;
};

// The expected log shows atACLT98 crossing as 3 and Close("") arriving as an empty text.
// GetExecutMax, IsInstall and GetAutoCADName leave no entry because their bindings do not log.
TEST_F(ComControl, MembersAreCalledByNameWithTheirTextsAndPointsConverted)
{
    std::shared_ptr<acadhost::Control> c = attach();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetExecutMax(), 2);
    c->setAcadType(acadhost::atACLT98);
    EXPECT_EQ(c->AcadType(), acadhost::atACLT98);
    EXPECT_EQ(c->GetAutoCADName(), "ｺﾏﾝﾄﾞ");
    EXPECT_EQ(c->GetACADNameType("ｺﾏﾝﾄﾞ"), acadhost::atACLT98);
    EXPECT_EQ(c->GetACADNameType("NOACAD"), acadhost::atNOACAD);
    EXPECT_TRUE(c->IsInstall());
    c->setEnabled(false);
    c->setVisible(true);
    c->setInterval(200);
    EXPECT_FALSE(c->Enabled());
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->Interval(), 200);
    EXPECT_TRUE(c->SetSDIMode(true));
    EXPECT_FALSE(c->Close(""));
    EXPECT_TRUE(c->AcReSize(0, 0, 640, 480));
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(c->GetPoint(false, x, y, z));
    EXPECT_EQ(x, 12345.678);
    EXPECT_EQ(y, -250000.0);
    EXPECT_EQ(z, 7.0);
    EXPECT_TRUE(c->Command("\x03\x03"));
    EXPECT_EQ(world->calls,
              (std::vector<std::string>{"AcadType=3", "GetACADNameType(" + kNameBytes + ")", "GetACADNameType(NOACAD)",
                                        "Enabled=False", "Visible=True", "Interval=200", "SetSDIMode=True", "Close()",
                                        "AcReSize(0,0,640,480)", "GetPoint=False", "Command=\x03\x03"}));
}

// The choice form's state loads with S_OK and runs loaded exactly once, while the sink is still
// disconnected. It sets AcadType to atACLT98 and Visible to true, and events are connected
// afterwards.
TEST_F(ComControl, TheFormsStateIsLoadedBeforeTheEventsAreConnected)
{
    std::shared_ptr<acadhost::Control> shared = attach(acadhost::AcadChoiceControl());
    EXPECT_EQ(stateLoaded, com::S_OK);
    EXPECT_EQ(world->loaded, 1);
    EXPECT_FALSE(world->connectedAtLoad);
    EXPECT_EQ(std::get<std::int32_t>(world->state[PlotvaneProperty::AcadType]), atACLT98);
    EXPECT_TRUE(std::get<bool>(world->state[PlotvaneProperty::Visible]));
    ASSERT_NE(world->events, nullptr);
    EXPECT_TRUE(world->events->connected());
}

// The pick form's state fails to load, loaded never runs and AcadType keeps atACAD2000i. The
// control is still returned, answers calls and has its events connected.
TEST_F(ComControl, APickFormsRefusedStateLeavesAUsableControl)
{
    std::shared_ptr<acadhost::Control> pick = attach(acadhost::PickControl("IP入力画面", "PlotvaneX1"));
    ASSERT_TRUE(pick);
    EXPECT_TRUE(com::Failed(stateLoaded));
    EXPECT_EQ(world->loaded, 0);
    EXPECT_EQ(std::get<std::int32_t>(world->state[PlotvaneProperty::AcadType]), atACAD2000i);
    EXPECT_EQ(pick->GetExecutMax(), 2);
    EXPECT_TRUE(world->events->connected());
}

// Each handler runs inside the event call, and what it writes to the by-reference flag is what the
// event returns with. The caption arrives in UTF-8, converted from kStartupBytes, and the window
// 0x120 shows as 288.
TEST_F(ComControl, EventsReachTheFormAtOnceWithTheirAnswersByReference)
{
    std::shared_ptr<acadhost::Control> c = attach();
    std::vector<std::string> got;
    c->events().OnAcadDialog = [&](std::int32_t wnd, const std::string& caption, const std::string& text, bool& close) {
        got.push_back("dialog " + std::to_string(wnd) + " " + caption + " " + text);
        close = caption == "ｽﾀｰﾄｱｯﾌﾟ";
    };
    c->events().OnActiveChange = [&](std::int32_t lost, std::int32_t active, bool& reLoad) {
        got.push_back("active " + std::to_string(lost) + " " + std::to_string(active) + (reLoad ? " reload" : ""));
        reLoad = false;
    };
    c->events().OnAcadCmdWait = [&] { got.push_back("wait"); };
    c->events().OnAcadLoaded = [&] { got.push_back("loaded"); };
    c->events().OnAcadClose = [&] { got.push_back("close"); };

    PlotvaneXEvents& e = *world->events;
    bool close = false;
    EXPECT_EQ(e.OnAcadDialog(0x120, kStartupBytes, "OK", close), com::S_OK);
    EXPECT_TRUE(close);
    close = false;
    e.OnAcadDialog(0x130, "Open", "", close);
    EXPECT_FALSE(close) << "another dialog stays";
    bool reLoad = true;
    e.OnActiveChange(1, 2, reLoad);
    EXPECT_FALSE(reLoad);
    e.OnAcadCmdWait();
    e.OnAcadLoaded();
    e.OnAcadClose();
    // Without a handler OnTimer is a no-op, and nothing is added to got.
    e.OnTimer();  // no form handles it
    EXPECT_EQ(got, (std::vector<std::string>{"dialog 288 ｽﾀｰﾄｱｯﾌﾟ OK", "dialog 304 Open ", "active 1 2 reload", "wait",
                                             "loaded", "close"}));

    // Without a handler the control's own answer stays.
    c->events() = {};
    // With the handlers cleared, close keeps the false the caller passed in.
    close = false;
    e.OnAcadDialog(0x120, kStartupBytes, "OK", close);
    EXPECT_FALSE(close);
}

// A bound member that throws com::Error becomes a ControlError carrying the member name, the code
// and the message. An unbound member is reported as notImplemented. A failure leaves the control
// usable.
TEST_F(ComControl, FailuresCarryTheControlsCodeAndMessage)
{
    std::shared_ptr<acadhost::Control> c = attach();
    try {
        c->Shell();
        FAIL() << "Shell fails";
    } catch (const acadhost::ControlError& e) {
        EXPECT_EQ(e.member(), "Shell");
        EXPECT_EQ(e.code(), com::E_FAIL);
        EXPECT_STREQ(e.what(), "cannot start AutoCAD");
        EXPECT_FALSE(e.notImplemented());
    }
    // A member the control has not bound.
    try {
        c->IsExecut();
        FAIL() << "IsExecut is not there";
    } catch (const acadhost::ControlError& e) {
        EXPECT_TRUE(e.notImplemented());
    }
    // A value outside its enumeration.
    try {
        // 14 is outside AcadType's enumeration, so the call is refused with E_INVALIDARG.
        c->setAcadType(14);
        FAIL() << "refused";
    } catch (const acadhost::ControlError& e) {
        EXPECT_EQ(e.code(), com::E_INVALIDARG);
    }
    EXPECT_EQ(c->GetExecutMax(), 2) << "the control goes on";
}

// Dropping the acadhost::Control disconnects the sink, so the later event reaches no handler. The
// COM object still lives while "other" holds it and is destroyed only when that reference goes
// too.
TEST_F(ComControl, LettingGoDisconnectsTheEventsAndReleasesTheObject)
{
    com::Ptr<com::IDispatch> other = object;  // another holder of the object
    std::shared_ptr<acadhost::Control> c = attach();
    int waits = 0;
    c->events().OnAcadCmdWait = [&] { ++waits; };
    c.reset();
    EXPECT_FALSE(world->destroyed);
    EXPECT_FALSE(world->events->connected());
    world->events->OnAcadCmdWait();
    EXPECT_EQ(waits, 0);
    other.reset();
    EXPECT_TRUE(world->destroyed);
}

// When the last reference goes inside the object's own event, the control is parked instead of
// released. The scheduler is asked at least once, and ReleaseParkedControls destroys it later.
TEST_F(ComControl, AControlLetGoInsideItsOwnEventIsParkedUntilItHasReturned)
{
    std::shared_ptr<acadhost::Control> c = attach();
    int scheduled = 0;
    acadhost::SetReleaseScheduler([&] { ++scheduled; });
    // The form unloads inside the event: the last reference goes there.
    c->events().OnAcadCmdWait = [&] { c.reset(); };
    world->events->OnAcadCmdWait();
    EXPECT_FALSE(world->destroyed) << "the object's code was still running";
    EXPECT_EQ(acadhost::ParkedControlCount(), 1);
    EXPECT_GE(scheduled, 1);
    acadhost::ReleaseParkedControls();
    EXPECT_TRUE(world->destroyed);
    EXPECT_EQ(acadhost::ParkedControlCount(), 0);
}

// "caller" keeps the control alive through GetPoint even though c is reset inside the call. The
// outputs are still written, and the object goes only when caller is reset, with nothing parked.
TEST_F(ComControl, AControlLetGoDuringAMemberCallGoesWhenTheCallHasReturned)
{
    std::shared_ptr<acadhost::Control> c = attach();
    // GetPoint lets the program's events run; one of them unloads the form.
    bool destroyedInside = true;
    world->duringGetPoint = [&] {
        c.reset();
        destroyedInside = world->destroyed;
    };
    std::shared_ptr<acadhost::Control> caller = c;  // the pick's own reference
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(caller->GetPoint(false, x, y, z));
    EXPECT_FALSE(destroyedInside);
    EXPECT_EQ(x, 12345.678) << "the answer still arrives";
    caller.reset();
    EXPECT_TRUE(world->destroyed);
    EXPECT_EQ(acadhost::ParkedControlCount(), 0);
}

}  // namespace
