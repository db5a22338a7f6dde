#pragma once
// TPlotvaneX: the COM object a host creates as "Drafli16.PlotvaneX". It
// answers every member of IPlotvaneX (typelib.h) by name and by dispatch
// identifier, fires the events of IPlotvaneXEvents into the one sink a host
// connects, and saves and loads the control's state (IPersistStreamInit).
//
// The object owns the control it wraps (PlotvaneXControl), which binds a
// handler to each member when the object initialises it. A handler works in
// the control's terms (MemberCall): texts are byte strings in code page 932,
// Booleans are bool, enumerations their value. The object converts at the
// boundary: COM strings to and from code page 932, automation Booleans
// (True when not 0, answered as -1 / 0), enumeration results to their low
// seven bits; it refuses an enumeration argument outside its type with
// E_INVALIDARG (the reserved values 6 to 9 of TxAcadType are members);
// by-reference arguments are read before the call and written back only
// when it succeeds. A handler that raises makes the call fail with its
// com::Error code (E_UNEXPECTED for any other error) and its message as
// the error information. A member no handler is bound to answers
// E_NOTIMPL.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "com/events.h"
#include "com/server.h"
#include "com/stream.h"
#include "control/com/typelib.h"
#include "control/stream/saved_state.h"

namespace control {

// The dual interface: IDispatch with IPlotvaneX's identifier.
class IPlotvaneX : public com::IDispatch {
public:
    static const com::IID& Iid();

protected:
    ~IPlotvaneX() override;
};

// A value in the control's terms.
using MemberValue = std::variant<std::monostate, bool, std::int16_t, std::int32_t, std::uint32_t, double, std::string>;

// One call of a member, its arguments converted to the control's terms in
// the order of the member's table entry (a property put has one: the value).
class MemberCall {
public:
    MemberCall(const MemberInfo& member, bool put, std::vector<MemberValue> args);

    const MemberInfo& member() const { return member_; }
    std::size_t count() const { return args_.size(); }
    const std::string& text(std::size_t i) const { return std::get<std::string>(args_.at(i)); }
    bool boolean(std::size_t i) const { return std::get<bool>(args_.at(i)); }
    std::int16_t int16(std::size_t i) const { return std::get<std::int16_t>(args_.at(i)); }
    // 32-bit integers and enumerations.
    std::int32_t int32(std::size_t i) const { return std::get<std::int32_t>(args_.at(i)); }
    std::uint32_t uint32(std::size_t i) const { return std::get<std::uint32_t>(args_.at(i)); }
    double real(std::size_t i) const { return std::get<double>(args_.at(i)); }

    // The new value of by-reference argument i (std::logic_error for an
    // argument passed by value).
    void set(std::size_t i, MemberValue value);
    // The result, of the member's type.
    void result(MemberValue value) { result_ = std::move(value); }

    const std::vector<std::optional<MemberValue>>& outs() const { return outs_; }
    const MemberValue& resultValue() const { return result_; }

private:
    const MemberInfo& member_;
    bool put_;
    std::vector<MemberValue> args_;
    std::vector<std::optional<MemberValue>> outs_;
    MemberValue result_;
};

using MemberHandler = std::function<void(MemberCall&)>;

// Fires the events into the host's sink by dispatch identifier, with the
// arguments of the event table: texts as COM strings, Booleans as
// automation Booleans; a by-reference Boolean or integer is passed as a
// temporary holding its current value and copied back after the sink
// returns (a Boolean is True when not 0). With no sink connected nothing
// happens and the by-reference values keep what they hold (S_FALSE). A sink
// that fails leaves them too, and its result is returned.
class PlotvaneXEvents {
public:
    explicit PlotvaneXEvents(com::ConnectionPoint& point) : point_(point) {}

    bool connected() const { return point_.sink() != nullptr; }
    // An event by identifier, its arguments in the table's order.
    com::HRESULT fire(com::DispId id, std::span<MemberValue> args);

    com::HRESULT OnActiveChange(std::int32_t lostWnd, std::int32_t activeWnd, bool& reLoad);
    com::HRESULT OnAcadClose();
    com::HRESULT OnAcadCmdActive(bool cmdEnabled);
    com::HRESULT OnAcadCmdChange(const std::string& cmdParam, bool cmdWait);
    com::HRESULT OnAcadCmdWait();
    com::HRESULT OnAcadDialog(std::int32_t dialogWnd, const std::string& dialogCaption,
                              const std::string& controlText, bool& dialogClose);
    com::HRESULT OnAcadLoaded();
    com::HRESULT OnChildChange(std::int32_t newWindow);
    com::HRESULT OnUserWaitFirst(std::int32_t callId, bool& nextExecute);
    com::HRESULT OnUserWaitNext(std::int32_t callId, const std::string& cmdStr, bool& resultMode);
    com::HRESULT OnWaitMessage(const std::string& cmdParam, bool cmdWait);
    com::HRESULT OnProcessLoop(std::int32_t& proIndex);
    com::HRESULT OnTimer();

private:
    com::ConnectionPoint& point_;
};

class TPlotvaneX;

// The control a TPlotvaneX wraps and owns.
class PlotvaneXControl {
public:
    virtual ~PlotvaneXControl() = default;
    // Binds the interface's members to the control (TPlotvaneX::bind...) and
    // the control's events to `events`; the control's timer may start here.
    virtual void initialize(TPlotvaneX& object, PlotvaneXEvents& events) = 0;
    // The published properties, for the saved state.
    virtual PublishedProperties& properties() = 0;
};

// What the library gives each object it creates.
struct PlotvaneXServices {
    // The control; none makes an object whose control members answer
    // E_NOTIMPL.
    std::function<std::unique_ptr<PlotvaneXControl>()> makeControl;
    // Shows the About box modally; none leaves AboutBox unbound.
    std::function<void()> showAboutBox;
    // Counts the object as long as it lives (may be null).
    com::ServerModule* module = nullptr;
};

class TPlotvaneX final
    : public com::Object<TPlotvaneX, IPlotvaneX, com::IConnectionPointContainer, com::IPersistStreamInit> {
public:
    // Creates the control and initialises it (InitializeControl).
    explicit TPlotvaneX(PlotvaneXServices services);

    // Binding, by the member's name as the table gives it (letter case
    // ignored). A method's handler, a property's get and put handlers;
    // std::logic_error for a name the interface does not have or an entry
    // of another kind.
    void bindMethod(std::string_view name, MemberHandler handler);
    void bindGet(std::string_view name, MemberHandler handler);
    void bindPut(std::string_view name, MemberHandler handler);
    bool isBound(std::string_view name) const;

    PlotvaneXEvents& events() { return events_; }
    PlotvaneXControl* control() const { return control_.get(); }

    // IDispatch
    com::HRESULT GetIDsOfNames(const std::u16string* names, std::uint32_t count, com::DispId* ids) override;
    com::HRESULT Invoke(com::DispId id, std::uint16_t flags, com::DispParams& params, com::Variant* result,
                        com::ExcepInfo* excep) override;
    // IConnectionPointContainer
    com::HRESULT FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** point) override;
    // IPersistStreamInit: the saved state of the control, read from the
    // stream's position; after a load the stream stands just after it.
    com::HRESULT GetClassID(com::CLSID* clsid) override;
    com::HRESULT IsDirty() override;
    com::HRESULT Load(com::IStream* stream) override;
    com::HRESULT Save(com::IStream* stream, bool clearDirty) override;
    com::HRESULT GetSizeMax(std::uint64_t* size) override;
    com::HRESULT InitNew() override;

private:
    friend class com::Object<TPlotvaneX, IPlotvaneX, com::IConnectionPointContainer, com::IPersistStreamInit>;
    ~TPlotvaneX() override;

    struct Slot {
        MemberHandler call;  // a method, or a property's get
        MemberHandler put;
    };
    void InitializeControl();
    void bindBuiltIns();
    Slot& slot(std::string_view name, MemberKind kind, const char* what);
    com::HRESULT call(std::size_t index, bool put, com::Invocation& invocation);

    com::ConnectionPoint point_;
    PlotvaneXEvents events_;
    PlotvaneXServices services_;
    com::DispatchMembers members_;
    std::vector<Slot> slots_;  // by index of the member table
    std::unique_ptr<PlotvaneXControl> control_;
};

// The control's version number that PltvnVer answers.
inline constexpr std::int32_t kPltvnVer = 161;

}  // namespace control
