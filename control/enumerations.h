#pragma once
// The control's five enumerations with the names and values its host sees
// (in the type library, in a saved state, through the interface): which
// AutoCAD product, which DXF version, which window state, which attribute
// export format, and how the command line is watched. The values 6 to 9 of
// TxAcadType are reserved members: they are values of the type, and
// select no product.
//
// Each enumeration is also data: its constants in value order, so that a
// name (as a saved state spells it) and a value (as a host passes it) can
// be checked against the type.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace control {

enum TxAcadType : std::int32_t {
    atNOACAD = 0,
    atACLT95 = 1,
    atACLT97 = 2,
    atACLT98 = 3,
    atACLT2000 = 4,
    atACLT2000i = 5,
    atResv1 = 6,
    atResv2 = 7,
    atResv3 = 8,
    atResv4 = 9,
    atACAD13 = 10,
    atACAD14 = 11,
    atACAD2000 = 12,
    atACAD2000i = 13,
};

enum TxDxfVersion : std::int32_t {
    dvDXFNA = 0,
    dvDXFR12 = 1,
    dvDXFR13 = 2,
    dvDXFR14 = 3,
    dvDXF2000 = 4,
};

enum TxShowState : std::int32_t {
    ssNORMAL = 0,
    ssMINIMIZE = 1,
    ssMAXIMIZE = 2,
};

enum TxAttOutType : std::int32_t {
    atCDFOUT = 0,
    atSDFOUT = 1,
    atDXXOUT = 2,
};

enum TxCmdSearch : std::int32_t {
    csALLCHECK = 0,
    csCMDLINE = 1,
    csNOCHECK = 2,
};

struct EnumConstant {
    std::string_view name;
    std::int32_t value;
};

// One enumeration: its name and its constants, valued 0 upwards without gaps.
struct Enumeration {
    std::string_view name;
    std::span<const EnumConstant> constants;

    constexpr bool contains(std::int32_t value) const
    {
        return value >= 0 && static_cast<std::size_t>(value) < constants.size();
    }
    // The constant's name; empty for a value outside the type.
    constexpr std::string_view nameOf(std::int32_t value) const
    {
        return contains(value) ? constants[static_cast<std::size_t>(value)].name : std::string_view();
    }
    // The value of a constant's name, its letter case ignored (as the
    // component framework matches identifiers); none for any other name.
    constexpr std::optional<std::int32_t> valueOf(std::string_view name) const
    {
        for (const EnumConstant& c : constants)
            if (equalsIgnoringAsciiCase(c.name, name))
                return c.value;
        return std::nullopt;
    }

    static constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
            char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
            if (x != y)
                return false;
        }
        return true;
    }
};

inline constexpr EnumConstant kAcadTypeConstants[] = {
    {"atNOACAD", atNOACAD},     {"atACLT95", atACLT95},       {"atACLT97", atACLT97},     {"atACLT98", atACLT98},
    {"atACLT2000", atACLT2000}, {"atACLT2000i", atACLT2000i}, {"atResv1", atResv1},       {"atResv2", atResv2},
    {"atResv3", atResv3},       {"atResv4", atResv4},         {"atACAD13", atACAD13},     {"atACAD14", atACAD14},
    {"atACAD2000", atACAD2000}, {"atACAD2000i", atACAD2000i},
};
inline constexpr EnumConstant kDxfVersionConstants[] = {
    {"dvDXFNA", dvDXFNA}, {"dvDXFR12", dvDXFR12}, {"dvDXFR13", dvDXFR13}, {"dvDXFR14", dvDXFR14},
    {"dvDXF2000", dvDXF2000},
};
inline constexpr EnumConstant kShowStateConstants[] = {
    {"ssNORMAL", ssNORMAL}, {"ssMINIMIZE", ssMINIMIZE}, {"ssMAXIMIZE", ssMAXIMIZE}};
inline constexpr EnumConstant kAttOutTypeConstants[] = {
    {"atCDFOUT", atCDFOUT}, {"atSDFOUT", atSDFOUT}, {"atDXXOUT", atDXXOUT}};
inline constexpr EnumConstant kCmdSearchConstants[] = {
    {"csALLCHECK", csALLCHECK}, {"csCMDLINE", csCMDLINE}, {"csNOCHECK", csNOCHECK}};

// The tables list each constant at the index of its value.
constexpr bool ValuedByIndex(std::span<const EnumConstant> constants)
{
    for (std::size_t i = 0; i < constants.size(); ++i)
        if (constants[i].value != static_cast<std::int32_t>(i))
            return false;
    return true;
}
static_assert(ValuedByIndex(kAcadTypeConstants) && ValuedByIndex(kDxfVersionConstants) &&
              ValuedByIndex(kShowStateConstants) && ValuedByIndex(kAttOutTypeConstants) &&
              ValuedByIndex(kCmdSearchConstants));

inline constexpr Enumeration kTxAcadType{"TxAcadType", kAcadTypeConstants};
inline constexpr Enumeration kTxDxfVersion{"TxDxfVersion", kDxfVersionConstants};
inline constexpr Enumeration kTxShowState{"TxShowState", kShowStateConstants};
inline constexpr Enumeration kTxAttOutType{"TxAttOutType", kAttOutTypeConstants};
inline constexpr Enumeration kTxCmdSearch{"TxCmdSearch", kCmdSearchConstants};

}  // namespace control
