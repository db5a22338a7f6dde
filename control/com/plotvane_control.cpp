/*
 * PlotvaneControl puts one TPlotvane control behind the host-facing object TPlotvaneX and its
 * event sink PlotvaneXEvents. The constructor creates the control, and initialize then records the
 * object and sink in a shared Link, binds every interface member name to a handler and attaches
 * the control's events. Each member handler reads its arguments from a MemberCall, calls the
 * control and turns the answer into the member's declared type. Properties serves the same
 * published properties to the saved state as typed values. The destructor empties the Link before
 * destroying the control, so events raised while the control shuts down reach no one.
 */
#include "control/com/plotvane_control.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "control/plotvane.h"

namespace control {

namespace {

// Window handles cross the interface as 32-bit signed values.
std::int32_t ToCom(win::Hwnd window) { return static_cast<std::int32_t>(window); }
// Each handle makes the round trip as the same 32-bit value: ToCom on the way out to events,
// ToWindow on the way in from arguments.
win::Hwnd ToWindow(std::int32_t value) { return static_cast<win::Hwnd>(value); }

// A value of the control as the member's type wants it.
template <class T>
MemberValue AsMember(ValueType type, const T& value)
{
    // bool is tested first because it is also an integer type and would otherwise fall into the
    // numeric switch below.
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        // Anything convertible to a string view is copied into an owned std::string, so the result
        // does not point into a temporary the getter returned.
        return std::string(value);
    } else {
        // Numbers are cast to the type the member declares rather than the C++ type they came in.
        // For example, an int answer for a UInt32 member becomes std::uint32_t, and for an Int16
        // member it becomes std::int16_t.
        switch (type) {
        case ValueType::UInt32:
            return static_cast<std::uint32_t>(value);
        case ValueType::Int16:
            return static_cast<std::int16_t>(value);
        default:  // 32-bit integers, window handles and enumerations
            return static_cast<std::int32_t>(value);
        }
    }
}

// Binds the members of the interface to one control. The handlers hold the
// control, so that a call that is running keeps it.
class Binder {
public:
    using Step = std::function<void(TPlotvane&, MemberCall&)>;

    // The object is held by reference and must outlive the Binder. The control is shared, and wrap
    // copies it into every handler.
    Binder(TPlotvaneX& object, std::shared_ptr<TPlotvane> control)
        : object_(object), control_(std::move(control))
    {
    }

    // method, get and put differ only in which slot of the object receives the wrapped handler.
    void method(std::string_view name, Step step) { object_.bindMethod(name, wrap(std::move(step))); }
    void get(std::string_view name, Step step) { object_.bindGet(name, wrap(std::move(step))); }
    void put(std::string_view name, Step step) { object_.bindPut(name, wrap(std::move(step))); }

    // A method without arguments that answers what the control's answers.
    template <class R>
    void answer(std::string_view name, R (TPlotvane::*member)())
    {
        // R is deduced from a non-const member pointer. A void member binds a method that sets no
        // result, so the host sees whatever default MemberCall keeps.
        method(name, [member](TPlotvane& c, MemberCall& call) {
            if constexpr (std::is_void_v<R>)
                (c.*member)();
            else
                call.result(AsMember(call.member().type, (c.*member)()));
        });
    }

    // A property read by the control's getter and written by its setter.
    template <class R, class Setter>
    void property(std::string_view name, R (TPlotvane::*getter)() const, Setter setter)
    {
        get(name, [getter](TPlotvane& c, MemberCall& call) { call.result(AsMember(call.member().type, (c.*getter)())); });
        // Overload resolution on the setter's pointer type picks the assign below. A setter of any
        // other signature does not compile.
        put(name, [setter](TPlotvane& c, MemberCall& call) { assign(c, setter, call); });
    }

private:
    MemberHandler wrap(Step step)
    {
        // The lambda owns its own shared_ptr to the control and its own copy of the step. The
        // handler therefore stays usable after the Binder is gone, which happens as soon as
        // bindMembers returns.
        return [control = control_, step = std::move(step)](MemberCall& call) {
            step(*control, call);
        };
    }

    static void assign(TPlotvane& c, void (TPlotvane::*setter)(std::string_view), MemberCall& call)
    {
        (c.*setter)(call.text(0));
    }
    static void assign(TPlotvane& c, void (TPlotvane::*setter)(bool), MemberCall& call)
    {
        (c.*setter)(call.boolean(0));
    }
    static void assign(TPlotvane& c, void (TPlotvane::*setter)(std::int32_t), MemberCall& call)
    {
        (c.*setter)(call.int32(0));
    }
    // An enumeration: the object has refused values outside the type
    // already; the control refusing one all the same is an error too.
    static void assign(TPlotvane& c, bool (TPlotvane::*setter)(std::int32_t), MemberCall& call)
    {
        // The argument is read again for the message, so with DxfVersion refused at 7 the host
        // gets E_INVALIDARG with "7 is not a value of DxfVersion".
        if (!(c.*setter)(call.int32(0)))
            throw com::Error(com::E_INVALIDARG, std::to_string(call.int32(0)) + " is not a value of " +
                                                    std::string(call.member().name));
    }

    // Used only while binding and never kept by the handlers.
    TPlotvaneX& object_;
    std::shared_ptr<TPlotvane> control_;
};

// A size getter: four 32-bit values by reference, read in and written back.
using SizeGetter = bool (TPlotvane::*)(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&);
// Binds a method whose four arguments are both inputs and outputs, read in at indexes 0 to 3.
void BindSize(Binder& b, std::string_view name, SizeGetter getter)
{
    b.method(name, [getter](TPlotvane& c, MemberCall& call) {
        // The host's values go in first, so a getter that leaves some untouched hands them back
        // unchanged.
        std::int32_t v[4] = {call.int32(0), call.int32(1), call.int32(2), call.int32(3)};
        bool ok = (c.*getter)(v[0], v[1], v[2], v[3]);
        // All four are written back whether or not the getter succeeded, and the boolean answer
        // comes last.
        for (std::size_t i = 0; i < 4; ++i)
            call.set(i, v[i]);
        call.result(ok);
    });
}

}  // namespace

// What the control's events reach: the object and its sink, until the
// object begins to go away.
struct PlotvaneControl::Link {
    // Set in initialize and set to null in the destructor. raise tests only this pointer, so
    // events is trusted to be set whenever object is.
    TPlotvaneX* object = nullptr;
    PlotvaneXEvents* events = nullptr;

    // Raises an event into the host's sink (nothing once the object is
    // going). The object lives until the event has returned, even when the
    // host lets go of it in its handler. A sink that fails changes nothing:
    // by-reference values keep what they held.
    template <class F>
    void raise(F&& fire)
    {
        if (!object)
            return;
        // keep is taken before the sink runs, so the host may release the object inside its
        // handler without it going away mid-call.
        com::Ptr<TPlotvaneX> keep(object);
        fire(*events);
    }
};

// The published properties as the saved state reads and writes them,
// through the control's getters and setters.
class PlotvaneControl::Properties final : public PublishedProperties {
public:
    // Holds the control by reference, so PlotvaneControl's control_ must outlive this object.
    explicit Properties(TPlotvane& control) : c_(control) {}

    PropertyValue get(PlotvaneProperty property) const override
    {
        using P = PlotvaneProperty;
        switch (property) {
        case P::Name:
            return c_.Name();
        case P::Tag:
            return c_.Tag();
        case P::Left:
            return c_.Left();
        case P::Top:
            return c_.Top();
        case P::Width:
            return c_.Width();
        case P::Height:
            return c_.Height();
        case P::Cursor:
            return c_.Cursor();
        case P::Hint:
            return c_.Hint();
        case P::HelpContext:
            return c_.HelpContext();
        case P::AttOutType:
            // Enumerated values are wrapped in std::int32_t braces, so a value type that would
            // narrow fails to compile. The variant then holds them as int32 alternatives, the same
            // ones set reads with number().
            return std::int32_t{c_.AttOutType()};
        case P::AttTempFile:
            return c_.AttTempFile();
        case P::AttOutFile:
            return c_.AttOutFile();
        case P::DxfBinary:
            return c_.DxfBinary();
        case P::DxfVersion:
            return std::int32_t{c_.DxfVersion()};
        case P::DxfFile:
            return c_.DxfFile();
        case P::Enabled:
            return c_.Enabled();
        case P::Interval:
            return c_.Interval();
        case P::InterMode:
            return c_.InterMode();
        case P::AcadLocked:
            return c_.AcadLocked();
        case P::AcadType:
            return std::int32_t{c_.AcadType()};
        case P::LoadAcadType:
            return c_.LoadAcadType();
        case P::CmdSearch:
            return std::int32_t{c_.CmdSearch()};
        case P::CmdIdle:
            return c_.CmdIdle();
        case P::ShellState:
            return std::int32_t{c_.ShellState()};
        case P::ShellCmdLine:
            return c_.ShellCmdLine();
        case P::ScriptFile:
            return c_.ScriptFile();
        case P::WaitMessage:
            return c_.WaitMessage();
        case P::SelAddCmd:
            return c_.SelAddCmd();
        case P::MDILock:
            return c_.MDILock();
        case P::ProIndex:
            return c_.ProIndex();
        case P::Visible:
            return c_.Visible();
        }
        // Reached only for a PlotvaneProperty value outside the listed cases, since every listed
        // case returns.
        throw std::logic_error("the control has no such property");
    }

    void set(PlotvaneProperty property, const PropertyValue& value) override
    {
        using P = PlotvaneProperty;
        // std::get throws std::bad_variant_access when the saved value holds a different
        // alternative than the property expects, for example text saved for Left.
        auto text = [&] { return std::string_view(std::get<std::string>(value)); };
        auto flag = [&] { return std::get<bool>(value); };
        auto number = [&] { return std::get<std::int32_t>(value); };
        // Turns a refused enumeration into std::invalid_argument, e.g. a stored AcadType of 42
        // gives "42 is not a value of AcadType".
        auto member = [&](bool taken, std::string_view name) {
            if (!taken)
                throw std::invalid_argument(std::to_string(number()) + " is not a value of " + std::string(name));
        };
        switch (property) {
        case P::Name:
            return c_.SetName(text());
        case P::Tag:
            return c_.SetTag(number());
        case P::Left:
            return c_.SetLeft(number());
        case P::Top:
            return c_.SetTop(number());
        case P::Width:
            return c_.SetWidth(number());
        case P::Height:
            return c_.SetHeight(number());
        // The check runs before SetCursor, so 40000 raises std::out_of_range and leaves the cursor
        // unchanged.
        case P::Cursor:
            // The framework's cursor is a 16-bit value, as the
            // interface carries it.
            if (number() < std::numeric_limits<std::int16_t>::min() ||
                number() > std::numeric_limits<std::int16_t>::max())
                throw std::out_of_range("Cursor " + std::to_string(number()) + " is not a 16-bit value");
            return c_.SetCursor(number());
        case P::Hint:
            return c_.SetHint(text());
        case P::HelpContext:
            return c_.SetHelpContext(number());
        case P::AttOutType:
            return member(c_.SetAttOutType(number()), "AttOutType");
        case P::AttTempFile:
            return c_.SetAttTempFile(text());
        case P::AttOutFile:
            return c_.SetAttOutFile(text());
        case P::DxfBinary:
            return c_.SetDxfBinary(flag());
        case P::DxfVersion:
            return member(c_.SetDxfVersion(number()), "DxfVersion");
        case P::DxfFile:
            return c_.SetDxfFile(text());
        case P::Enabled:
            return c_.SetEnabled(flag());
        case P::Interval:
            return c_.SetInterval(number());
        case P::InterMode:
            return c_.SetInterMode(flag());
        case P::AcadLocked:
            return c_.SetAcadLocked(flag());
        case P::AcadType:
            return member(c_.SetAcadType(number()), "AcadType");
        case P::LoadAcadType:
            return c_.SetLoadAcadType(flag());
        case P::CmdSearch:
            return member(c_.SetCmdSearch(number()), "CmdSearch");
        case P::CmdIdle:
            return c_.SetCmdIdle(flag());
        case P::ShellState:
            return member(c_.SetShellState(number()), "ShellState");
        case P::ShellCmdLine:
            return c_.SetShellCmdLine(text());
        case P::ScriptFile:
            return c_.SetScriptFile(text());
        case P::WaitMessage:
            return c_.SetWaitMessage(text());
        case P::SelAddCmd:
            return c_.SetSelAddCmd(text());
        case P::MDILock:
            return c_.SetMDILock(flag());
        case P::ProIndex:
            return c_.SetProIndex(number());
        case P::Visible:
            return c_.SetVisible(flag());
        }
    }

    void loaded() override
    {
        // Passes the end of loading on to the control's Loaded.
        c_.Loaded();
    }

private:
    TPlotvane& c_;
};

// properties_ is built from *control_, so this initialiser relies on control_ being initialised
// before it. link_ starts with null pointers, so any event before initialize is dropped.
PlotvaneControl::PlotvaneControl()
    : control_(TPlotvane::Create()), link_(std::make_shared<Link>()),
      properties_(std::make_unique<Properties>(*control_))
{
}

PlotvaneControl::~PlotvaneControl()
{
    // The object is going: nothing the control does on its way out reaches
    // it. A call of the control that is still running keeps the control
    // until it returns.
    link_->object = nullptr;
    // Both pointers are cleared before Destroy runs, so any event Destroy triggers finds object
    // null in raise and returns.
    link_->events = nullptr;
    control_->Destroy();
}

PublishedProperties& PlotvaneControl::properties() { return *properties_; }

void PlotvaneControl::initialize(TPlotvaneX& object, PlotvaneXEvents& events)
{
    // The Link is filled before members and events are bound, so the first event the control
    // raises can already reach the host.
    link_->object = &object;
    link_->events = &events;
    bindMembers(object);
    // bindEvents comes last because attaching OnProcessLoop and OnTimer starts the timer, and its
    // events may then call back into members that must already be bound.
    bindEvents();
}

void PlotvaneControl::bindMembers(TPlotvaneX& object)
{
    using C = TPlotvane;
    // The Binder shares control_, so each handler created below keeps the control alive on its
    // own.
    Binder b(object, control_);

    // Products and their registry settings.
    b.answer("GetExeFile", &C::GetExeFile);
    b.answer("GetExePath", &C::GetExePath);
    b.answer("IsInstall", &C::IsInstall);
    b.answer("IsCanExec", &C::IsCanExec);
    b.answer("IsExecuting", &C::IsExecuting);
    b.answer("GetExeVersion", &C::GetExeVersion);
    b.answer("GetAutoCADName", &C::GetAutoCADName);
    // The enumerated answer is widened to std::int32_t so the result carries a 32-bit integer.
    b.method("GetACADNameType",
             [](C& c, MemberCall& call) { call.result(std::int32_t{c.GetACADNameType(call.text(0))}); });
    b.answer("IsRegular", &C::IsRegular);
    b.answer("IsRegistry", &C::IsRegistry);
    b.answer("IsMDIWindowModel", &C::IsMDIWindowModel);
    b.answer("GetDxfVersion", &C::GetDxfVersion);
    b.answer("GetProductVersion", &C::GetProductVersion);
    b.answer("GetRegLocalMachine", &C::GetRegLocalMachine);
    b.answer("GetRegClassesRoot", &C::GetRegClassesRoot);
    b.answer("GetCurVer", &C::GetCurVer);
    b.answer("GetCurrentProfile", &C::GetCurrentProfile);
    b.answer("GetEnumProfiles", &C::GetEnumProfiles);
    b.method("SetCurrentProfiles", [](C& c, MemberCall& call) { call.result(c.SetCurrentProfiles(call.text(0))); });
    b.method("CopyProfile",
             [](C& c, MemberCall& call) { call.result(c.CopyProfile(call.text(0), call.text(1))); });
    b.method("GetCurVerRegStr",
             [](C& c, MemberCall& call) { call.result(c.GetCurVerRegStr(call.text(0), call.text(1))); });
    b.method("GetCurVerRegInt",
             [](C& c, MemberCall& call) { call.result(c.GetCurVerRegInt(call.text(0), call.text(1))); });
    // The interface gives path, name, value and then the refresh flag as arguments 0 to 3. Str
    // reads the value as text and Int reads it as an unsigned 32-bit number.
    b.method("SetCurVerRegStr", [](C& c, MemberCall& call) {
        call.result(c.SetCurVerRegStr(call.text(0), call.text(1), call.text(2), call.boolean(3)));
    });
    b.method("SetCurVerRegInt", [](C& c, MemberCall& call) {
        call.result(c.SetCurVerRegInt(call.text(0), call.text(1), call.uint32(2), call.boolean(3)));
    });
    b.method("GetCurProfileStr",
             [](C& c, MemberCall& call) { call.result(c.GetCurProfileStr(call.text(0), call.text(1))); });
    b.method("GetCurProfileInt",
             [](C& c, MemberCall& call) { call.result(c.GetCurProfileInt(call.text(0), call.text(1))); });
    b.method("SetCurProfileStr", [](C& c, MemberCall& call) {
        call.result(c.SetCurProfileStr(call.text(0), call.text(1), call.text(2), call.boolean(3)));
    });
    b.method("SetCurProfileInt", [](C& c, MemberCall& call) {
        call.result(c.SetCurProfileInt(call.text(0), call.text(1), call.uint32(2), call.boolean(3)));
    });
    b.answer("IsSDIMode", &C::IsSDIMode);
    b.method("SetSDIMode", [](C& c, MemberCall& call) { call.result(c.SetSDIMode(call.boolean(0))); });

    // Instances: finding, attaching, launching, closing.
    b.answer("GetExecutMax", &C::GetExecutMax);
    b.answer("GetLastFocus", &C::GetLastFocus);
    b.answer("GetLastFocusType", &C::GetLastFocusType);
    b.answer("GetLastFocusCaption", &C::GetLastFocusCaption);
    b.answer("Shell", &C::Shell);
    b.method("Close", [](C& c, MemberCall& call) { call.result(c.Close(call.text(0))); });
    // The window argument arrives as a 32-bit integer and ToWindow turns it back into a handle
    // before the control sees it.
    b.method("AcadLoad", [](C& c, MemberCall& call) { call.result(c.AcadLoad(ToWindow(call.int32(0)))); });
    b.answer("Clear", &C::Clear);
    b.answer("FirstFindTextWnd", &C::FirstFindTextWnd);
    b.answer("NextFindTextWnd", &C::NextFindTextWnd);
    b.answer("IsExecut", &C::IsExecut);
    b.answer("IsActive", &C::IsActive);
    b.answer("IsCmdEnabled", &C::IsCmdEnabled);
    b.answer("Version", &C::Version);

    // Windows of the attached instance.
    BindSize(b, "GetSize", &C::GetSize);
    BindSize(b, "GetDialogSize", &C::GetDialogSize);
    b.answer("GetState", &C::GetState);
    b.answer("Handle", &C::Handle);
    b.answer("GraphHandle", &C::GraphHandle);
    b.answer("TextHandle", &C::TextHandle);
    b.answer("CmdLineHandle", &C::CmdLineHandle);
    b.answer("DialogHandle", &C::DialogHandle);
    b.answer("MDIClient", &C::MDIClient);
    b.answer("GetCaption", &C::GetCaption);
    b.answer("GetDwgCaption", &C::GetDwgCaption);
    b.answer("GetDialogCaption", &C::GetDialogCaption);

    // Commands.
    b.answer("GetLogHist", &C::GetLogHist);
    b.answer("GetCmdLine", &C::GetCmdLine);
    b.answer("GetCmdParam", &C::GetCmdParam);
    b.answer("IsCmdWait", &C::IsCmdWait);
    b.method("Command", [](C& c, MemberCall& call) { call.result(c.Command(call.text(0))); });
    b.method("ClickMenu", [](C& c, MemberCall& call) { call.result(c.ClickMenu(call.text(0))); });
    b.method("MouseClick", [](C& c, MemberCall& call) {
        call.result(c.MouseClick(call.text(0), call.text(1), call.boolean(2), call.boolean(3), call.boolean(4)));
    });
    b.answer("Active", &C::Active);
    b.answer("WaitIdle", &C::WaitIdle);
    b.answer("WaitCommand", &C::WaitCommand);
    b.method("AcReSize", [](C& c, MemberCall& call) {
        call.result(c.AcReSize(call.int32(0), call.int32(1), call.int32(2), call.int32(3)));
    });
    b.method("SetState", [](C& c, MemberCall& call) { call.result(c.SetState(call.int32(0))); });
    b.method("MoveDialog", [](C& c, MemberCall& call) { call.result(c.MoveDialog(call.int32(0), call.int32(1))); });
    b.answer("GetChildCount", &C::GetChildCount);
    b.answer("FirstChildWindow", &C::FirstChildWindow);
    b.answer("NextChildWindow", &C::NextChildWindow);
    b.method("SetTopChild", [](C& c, MemberCall& call) { call.result(c.SetTopChild(ToWindow(call.int32(0)))); });
    BindSize(b, "GetClientSize", &C::GetClientSize);
    BindSize(b, "GetChildWindowSize", &C::GetChildWindowSize);
    b.method("ReSizeChildWindow", [](C& c, MemberCall& call) {
        call.result(c.ReSizeChildWindow(call.int32(0), call.int32(1), call.int32(2), call.int32(3)));
    });
    b.answer("GetChildWindowState", &C::GetChildWindowState);
    b.method("ReStateChildWindow", [](C& c, MemberCall& call) { call.result(c.ReStateChildWindow(call.int32(0))); });

    // Variables, points, exports, scripts, user commands.
    b.method("GetVar", [](C& c, MemberCall& call) {
        // The value argument is in and out: the host's text goes in, and whatever the control
        // leaves there is written back even when GetVar fails.
        std::string value = call.text(1);
        bool ok = c.GetVar(call.text(0), value);
        call.set(1, value);
        call.result(ok);
    });
    b.method("GetVarNew", [](C& c, MemberCall& call) {
        // Same in-and-out pattern as GetVar, here on argument 2, after the two input texts.
        std::string value = call.text(2);
        bool ok = c.GetVarNew(call.text(0), call.text(1), value);
        call.set(2, value);
        call.result(ok);
    });
    b.method("GetPoint", [](C& c, MemberCall& call) {
        // Argument 0 is the flag passed first. The three coordinates at 1 to 3 go in with the
        // host's values and are written back before the result.
        double x = call.real(1), y = call.real(2), z = call.real(3);
        bool ok = c.GetPoint(call.boolean(0), x, y, z);
        call.set(1, x);
        call.set(2, y);
        call.set(3, z);
        call.result(ok);
    });
    b.method("SelectDxf", [](C& c, MemberCall& call) { call.result(c.SelectDxf(call.boolean(0))); });
    b.method("SelectAtt", [](C& c, MemberCall& call) { call.result(c.SelectAtt(call.boolean(0))); });
    b.method("RunScript", [](C& c, MemberCall& call) { call.result(c.RunScript(call.text(0), call.boolean(1))); });
    b.method("UserWait", [](C& c, MemberCall& call) { call.result(c.UserWait(call.int32(0), call.text(1))); });
    b.answer("InterCancel", &C::InterCancel);

    // Any window the host names.
    b.method("GetWindowSize", [](C& c, MemberCall& call) {
        // Like BindSize, but argument 0 is the window, so the four sizes sit at 1 to 4 and are
        // written back with an offset of one.
        std::int32_t v[4] = {call.int32(1), call.int32(2), call.int32(3), call.int32(4)};
        bool ok = c.GetWindowSize(ToWindow(call.int32(0)), v[0], v[1], v[2], v[3]);
        for (std::size_t i = 0; i < 4; ++i)
            call.set(i + 1, v[i]);
        call.result(ok);
    });
    b.method("GetWindowCaption",
             [](C& c, MemberCall& call) { call.result(c.GetWindowCaption(ToWindow(call.int32(0)))); });
    b.method("GetWindowState", [](C& c, MemberCall& call) {
        call.result(std::int32_t{c.GetWindowState(ToWindow(call.int32(0)))});
    });
    b.method("SetReSizeWindow", [](C& c, MemberCall& call) {
        call.result(c.SetReSizeWindow(ToWindow(call.int32(0)), call.int32(1), call.int32(2), call.int32(3),
                                      call.int32(4)));
    });
    b.method("SetMoveWindow", [](C& c, MemberCall& call) {
        call.result(c.SetMoveWindow(ToWindow(call.int32(0)), call.int32(1), call.int32(2)));
    });
    b.method("SetWindowState", [](C& c, MemberCall& call) {
        call.result(c.SetWindowState(ToWindow(call.int32(0)), call.int32(1)));
    });
    b.method("CloseWindow", [](C& c, MemberCall& call) { call.result(c.CloseWindow(ToWindow(call.int32(0)))); });
    b.method("ActiveWindow", [](C& c, MemberCall& call) { call.result(c.ActiveWindow(ToWindow(call.int32(0)))); });

    // Properties.
    b.property("AttOutType", &C::AttOutType, &C::SetAttOutType);
    // Each getter here is a const member and each setter goes through assign. Bool-returning
    // integer setters report refused enumeration values as E_INVALIDARG.
    b.property("AttTempFile", &C::AttTempFile, &C::SetAttTempFile);
    b.property("AttOutFile", &C::AttOutFile, &C::SetAttOutFile);
    b.property("DxfBinary", &C::DxfBinary, &C::SetDxfBinary);
    b.property("DxfVersion", &C::DxfVersion, &C::SetDxfVersion);
    b.property("DxfFile", &C::DxfFile, &C::SetDxfFile);
    b.property("Enabled", &C::Enabled, &C::SetEnabled);
    b.property("Interval", &C::Interval, &C::SetInterval);
    b.property("InterMode", &C::InterMode, &C::SetInterMode);
    b.property("AcadLocked", &C::AcadLocked, &C::SetAcadLocked);
    b.property("AcadType", &C::AcadType, &C::SetAcadType);
    b.property("LoadAcadType", &C::LoadAcadType, &C::SetLoadAcadType);
    b.property("CmdSearch", &C::CmdSearch, &C::SetCmdSearch);
    b.property("CmdIdle", &C::CmdIdle, &C::SetCmdIdle);
    b.property("ShellState", &C::ShellState, &C::SetShellState);
    b.property("ShellCmdLine", &C::ShellCmdLine, &C::SetShellCmdLine);
    b.property("ScriptFile", &C::ScriptFile, &C::SetScriptFile);
    b.property("WaitMessage", &C::WaitMessage, &C::SetWaitMessage);
    b.property("SelAddCmd", &C::SelAddCmd, &C::SetSelAddCmd);
    b.property("MDILock", &C::MDILock, &C::SetMDILock);
    b.property("ProIndex", &C::ProIndex, &C::SetProIndex);
    b.property("Visible", &C::Visible, &C::SetVisible);

    // The framework control's own: its cursor (16-bit at the interface),
    // double buffering (kept, nothing is painted here) and the dock
    // clients it shows (it docks nothing).
    b.get("Cursor", [](C& c, MemberCall& call) { call.result(static_cast<std::int16_t>(c.Cursor())); });
    b.put("Cursor", [](C& c, MemberCall& call) { c.SetCursor(call.int16(0)); });
    // DoubleBuffered lives in this PlotvaneControl, not in the control: the lambdas capture this
    // and ignore the control argument.
    b.get("DoubleBuffered", [this](C&, MemberCall& call) { call.result(doubleBuffered_); });
    b.put("DoubleBuffered", [this](C&, MemberCall& call) { doubleBuffered_ = call.boolean(0); });
    // Always answers 0 and binds no put.
    b.get("VisibleDockClientCount", [](C&, MemberCall& call) { call.result(std::int32_t{0}); });
}

void PlotvaneControl::bindEvents()
{
    // In this order; assigning OnProcessLoop and OnTimer starts the timer.
    TPlotvane& c = *control_;
    // Each event lambda holds its own copy of the shared Link, so a callback that fires late still
    // finds a Link, with null pointers once the destructor has run.
    std::shared_ptr<Link> link = link_;
    c.OnAcadClose = [link](TPlotvane&) { link->raise([](PlotvaneXEvents& e) { e.OnAcadClose(); }); };
    c.OnAcadCmdActive = [link](TPlotvane&, bool cmdEnabled) {
        // The lambda captures by reference and runs before raise returns, so the event's arguments
        // are still alive when the sink reads them.
        link->raise([&](PlotvaneXEvents& e) { e.OnAcadCmdActive(cmdEnabled); });
    };
    c.OnAcadCmdChange = [link](TPlotvane&, const std::string& cmdParam, bool cmdWait) {
        link->raise([&](PlotvaneXEvents& e) { e.OnAcadCmdChange(cmdParam, cmdWait); });
    };
    c.OnAcadCmdWait = [link](TPlotvane&) { link->raise([](PlotvaneXEvents& e) { e.OnAcadCmdWait(); }); };
    c.OnAcadDialog = [link](TPlotvane&, win::Hwnd dialog, const std::string& caption, const std::string& text,
                            bool& dialogClose) {
        // dialogClose is passed by reference through to the sink, so the host's answer reaches the
        // control; the window goes out as its 32-bit value.
        link->raise([&](PlotvaneXEvents& e) { e.OnAcadDialog(ToCom(dialog), caption, text, dialogClose); });
    };
    c.OnAcadLoaded = [link](TPlotvane&) { link->raise([](PlotvaneXEvents& e) { e.OnAcadLoaded(); }); };
    c.OnActiveChange = [link](TPlotvane&, win::Hwnd lost, win::Hwnd active, bool& reLoad) {
        // reLoad flows back the same way, and both handles are turned into 32-bit values.
        link->raise([&](PlotvaneXEvents& e) { e.OnActiveChange(ToCom(lost), ToCom(active), reLoad); });
    };
    c.OnChildChange = [link](TPlotvane&, win::Hwnd window) {
        link->raise([&](PlotvaneXEvents& e) { e.OnChildChange(ToCom(window)); });
    };
    c.OnProcessLoop = [link](TPlotvane&, std::int32_t& proIndex) {
        // proIndex is in and out: the sink may change the index the control carries on with.
        link->raise([&](PlotvaneXEvents& e) { e.OnProcessLoop(proIndex); });
    };
    c.OnTimer = [link](TPlotvane&) { link->raise([](PlotvaneXEvents& e) { e.OnTimer(); }); };
    c.OnUserWaitFirst = [link](TPlotvane&, std::int32_t callId, bool& nextExecute) {
        // nextExecute, like resultMode below, flows back from the host to the control through the
        // reference.
        link->raise([&](PlotvaneXEvents& e) { e.OnUserWaitFirst(callId, nextExecute); });
    };
    c.OnUserWaitNext = [link](TPlotvane&, std::int32_t callId, const std::string& cmdStr, bool& resultMode) {
        link->raise([&](PlotvaneXEvents& e) { e.OnUserWaitNext(callId, cmdStr, resultMode); });
    };
    c.OnWaitMessage = [link](TPlotvane&, const std::string& cmdParam, bool cmdWait) {
        // Carries the same pair of values as OnAcadCmdChange and reaches the sink's own
        // OnWaitMessage entry.
        link->raise([&](PlotvaneXEvents& e) { e.OnWaitMessage(cmdParam, cmdWait); });
    };
}

}  // namespace control
