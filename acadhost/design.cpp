#include "acadhost/design.h"

#include <stdexcept>

namespace acadhost {

namespace {

// The component stream's value types.
constexpr char kInt8 = 2;
constexpr char kInt16 = 3;
constexpr char kInt32 = 4;
constexpr char kIdent = 7;
constexpr char kTrue = 9;

// The control's size on every form.
constexpr std::int32_t kFaceSize = 28;

void shortString(std::string& out, const std::string& text)
{
    if (text.size() > 255)
        throw std::invalid_argument("a short string holds at most 255 bytes: " + text);
    out += static_cast<char>(text.size());
    out += text;
}

void integer(std::string& out, const std::string& name, std::int32_t value)
{
    shortString(out, name);
    auto bytes = [&](int n) {
        auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < n; ++i, u >>= 8)
            out += static_cast<char>(u & 0xFF);
    };
    if (value >= -128 && value <= 127) {
        out += kInt8;
        bytes(1);
    } else if (value >= -32768 && value <= 32767) {
        out += kInt16;
        bytes(2);
    } else {
        out += kInt32;
        bytes(4);
    }
}

}  // namespace

ControlDesign AcadChoiceControl() { return {"AutoCad設定画面", "PlotvaneX1", 8, 8, "atACLT98", true}; }

ControlDesign PickControl(const std::string& form, const std::string& name)
{
    return {form, name, 8, 8, "atACLT2002", false};
}

std::string SavedState(const ControlDesign& design)
{
    std::string out = "TPF0";
    shortString(out, "TPlotvane");
    shortString(out, "");
    integer(out, "Left", design.left);
    integer(out, "Top", design.top);
    integer(out, "Width", kFaceSize);
    integer(out, "Height", kFaceSize);
    shortString(out, "AcadType");
    out += kIdent;
    shortString(out, design.acadType);
    if (design.visible) {
        shortString(out, "Visible");
        out += kTrue;
    }
    out += '\0';  // the end of the properties
    out += '\0';  // the end of the child objects
    return out;
}

}  // namespace acadhost
