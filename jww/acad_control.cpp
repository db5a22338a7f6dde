/*
 * Holds the installed AcadControl pointer in file-local state; it stays null until setAcadControl
 * runs.
 */
#include "jww/acad_control.h"

namespace jww {

namespace {
AcadControl* installed = nullptr;
}

AcadControl* acadControl() { return installed; }
void setAcadControl(AcadControl* control) { installed = control; }

}  // namespace jww
