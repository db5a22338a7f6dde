#pragma once
// The type library of Drafli16 as data: its identifiers and help strings,
// the five enumerations, every member of the dual interface IPlotvaneX (in
// the order of its function table, with its dispatch identifier, parameter
// names and types, by-reference parameters and result) and every event of
// IPlotvaneXEvents. Hosts bind to these by name or by dispatch identifier;
// the COM object (plotvanex.h) answers exactly these members, and the
// events go to the host's sink with exactly these arguments.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "com/base.h"
#include "control/enumerations.h"

namespace control {

// {2861DD51-D0A9-11D4-AC95-004026975ABE}
inline constexpr com::GUID LIBID_Drafli16 = {0x2861DD51, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}};
// {2861DD52-D0A9-11D4-AC95-004026975ABE}
inline constexpr com::IID IID_IPlotvaneX = {0x2861DD52, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}};
// {2861DD54-D0A9-11D4-AC95-004026975ABE}
inline constexpr com::IID DIID_IPlotvaneXEvents = {
    0x2861DD54, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}};
// {2861DD56-D0A9-11D4-AC95-004026975ABE}
inline constexpr com::CLSID CLSID_PlotvaneX = {
    0x2861DD56, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}};

// The library and its parts.
inline constexpr std::u16string_view kTypeLibName = u"Drafli16";
inline constexpr std::u16string_view kTypeLibVersion = u"1.6";
inline constexpr std::uint32_t kTypeLibLocale = 0x409;
inline constexpr std::uint32_t kTypeLibFlags = 2;  // a control library
inline constexpr std::u16string_view kTypeLibHelp = u"Plotvane Library 1.6";
inline constexpr std::u16string_view kInterfaceName = u"IPlotvaneX";
inline constexpr std::u16string_view kInterfaceHelp = u"Plotvane Library 1.6 Dispatch";
inline constexpr std::u16string_view kEventsName = u"IPlotvaneXEvents";
inline constexpr std::u16string_view kEventsHelp = u"Plotvane Library 1.6 Events Dispatch";
inline constexpr std::u16string_view kCoclassName = u"PlotvaneX";
inline constexpr std::u16string_view kCoclassHelp = u"Plotvane Library 1.6";
// The type library's name, a point, the coclass's name.
inline constexpr std::u16string_view kProgId = u"Drafli16.PlotvaneX";
// The status bits of a control registered under MiscStatus\1: recompose on
// resize, cannot link inside, inside-out, activate when visible, set client
// site first.
inline constexpr std::uint32_t kMiscStatus = 131473;
inline constexpr int kToolboxBitmap = 1;

// An enumeration of the type library, with its identifier.
struct TypeLibEnumeration {
    const Enumeration* enumeration;
    com::GUID guid;
};
std::span<const TypeLibEnumeration> TypeLibEnumerations();
// The member identifier of an enumeration's constant.
constexpr com::DispId EnumConstantMemberId(std::int32_t value) { return 0x40000000 + value; }

// The types that cross the interface. Enumerations travel as their 4-byte
// value; Boolean is the automation Boolean; Text a COM string.
enum class ValueType : std::uint8_t {
    Void,
    Text,
    Boolean,
    Int16,
    Int32,
    UInt32,
    Double,
    AcadType,
    DxfVersion,
    ShowState,
    AttOutType,
    CmdSearch,
};
// The enumeration a type is; null for the other types.
const Enumeration* EnumerationOf(ValueType type);

struct MemberParam {
    std::string_view name;
    ValueType type = ValueType::Void;
    bool byRef = false;
};

enum class MemberKind : std::uint8_t {
    Method,
    Property,          // read and written: a get and a put entry
    PropertyReadOnly,  // a get entry only
};

struct MemberInfo {
    com::DispId id;
    std::string_view name;
    MemberKind kind;
    // A method's result (Void for none), a property's type.
    ValueType type;
    std::array<MemberParam, 5> params{};
    // Hidden in the type library: passed to the windowed control of the
    // component framework.
    bool hidden = false;

    constexpr std::size_t paramCount() const
    {
        std::size_t n = 0;
        while (n < params.size() && params[n].type != ValueType::Void)
            ++n;
        return n;
    }
};

// The members of IPlotvaneX in the order of the interface's function table,
// a property standing for its get entry directly followed by its put entry.
std::span<const MemberInfo> PlotvaneXMemberTable();
const MemberInfo* FindPlotvaneXMember(std::string_view name);
const MemberInfo* FindPlotvaneXMember(com::DispId id);

// One entry of the interface's function table after IDispatch's seven.
struct FunctionTableEntry {
    const MemberInfo* member;
    enum Kind : std::uint8_t { Method, Get, Put } kind;
};
std::vector<FunctionTableEntry> PlotvaneXFunctionTable();

struct EventInfo {
    com::DispId id;
    std::string_view name;
    std::array<MemberParam, 4> params{};

    constexpr std::size_t paramCount() const
    {
        std::size_t n = 0;
        while (n < params.size() && params[n].type != ValueType::Void)
            ++n;
        return n;
    }
};

// The events of IPlotvaneXEvents, by dispatch identifier 1 to 13.
std::span<const EventInfo> PlotvaneXEventTable();

// The dispatch identifiers of the events.
enum PlotvaneXEventId : com::DispId {
    kOnActiveChange = 1,
    kOnAcadClose = 2,
    kOnAcadCmdActive = 3,
    kOnAcadCmdChange = 4,
    kOnAcadCmdWait = 5,
    kOnAcadDialog = 6,
    kOnAcadLoaded = 7,
    kOnChildChange = 8,
    kOnUserWaitFirst = 9,
    kOnUserWaitNext = 10,
    kOnWaitMessage = 11,
    kOnProcessLoop = 12,
    kOnTimer = 13,
};

// The stock identifiers the interface uses.
inline constexpr com::DispId DISPID_ENABLED = -514;
inline constexpr com::DispId DISPID_ABOUTBOX = -552;

}  // namespace control
