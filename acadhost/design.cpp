/*
 * Supplies the fixed designs of the program's controls and writes the state a form keeps for one,
 * as a component stream of class "TPlotvane".
 */
#include "acadhost/design.h"

#include "control/stream/component_stream.h"

namespace acadhost {

namespace {

// The control's size on every form.
constexpr std::int32_t kFaceSize = 28;

}  // namespace

ControlDesign AcadChoiceControl() { return {"AutoCad設定画面", "PlotvaneX1", 8, 8, "atACLT98", true}; }

ControlDesign PickControl(const std::string& form, const std::string& name)
{
    return {form, name, 8, 8, "atACLT2002", false};
}

std::string SavedState(const ControlDesign& design)
{
    control::ComponentStreamWriter out("TPlotvane", "");
    out.integer("Left", design.left);
    out.integer("Top", design.top);
    // Every design gets the same square size, whatever its position.
    out.integer("Width", kFaceSize);
    out.integer("Height", kFaceSize);
    out.identifier("AcadType", design.acadType);
    // Visible is written only when true, so a hidden design leaves the entry out.
    if (design.visible)
        out.boolean("Visible", true);
    return out.finish();
}

}  // namespace acadhost
