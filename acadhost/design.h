#pragma once
// A control as a form was designed with it: which form, the control's name
// on it, and the state the form keeps for it. When the form loads, the
// control is created and reads that state (the control library's component
// stream: class "TPlotvane", its position, its 28 x 28 size, its product
// type by the enumeration's identifier, and whether it shows).
//
// The states are the forms' own data and are kept as designed: the AutoCAD
// choice form's shared control with atACLT98, shown; the pick forms'
// controls with atACLT2002, hidden. atACLT2002 is a product this version of
// the control does not have, so the control refuses that state at that
// entry and keeps its own defaults for the rest; the pick controls act on
// whichever AutoCAD they attach to when armed.

#include <cstdint>
#include <string>

namespace acadhost {

struct ControlDesign {
    std::string form;     // the form's name, e.g. "IP入力画面"
    std::string name;     // the control's name on it, e.g. "PlotvaneX1"
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::string acadType = "atACLT98";  // the identifier kept in the state
    bool visible = false;
};

// The designs of the program's controls.
ControlDesign AcadChoiceControl();                     // AutoCad設定画面.PlotvaneX1
ControlDesign PickControl(const std::string& form, const std::string& name);  // atACLT2002, hidden

// The state the form keeps for the control, as the control reads it.
std::string SavedState(const ControlDesign& design);

}  // namespace acadhost
