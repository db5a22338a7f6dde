#pragma once
// What the output-target dialog asks of the AutoCAD control: how many AutoCAD
// instances run, and to open the AutoCAD choice form when none does. The
// control library answers once it is part of the program; until one is
// installed the program has no AutoCAD, and the dialog says so.

namespace jww {

class AcadControl {
public:
    virtual ~AcadControl() = default;
    // The number of running AutoCAD instances the control recognises.
    virtual int GetExecutMax() = 0;
    // Shows the AutoCAD choice form, from which the user launches one.
    virtual void ShowAcadChoice() = 0;
};

// The control in use, or nullptr when none is installed.
AcadControl* acadControl();
void setAcadControl(AcadControl* control);

inline constexpr const char* NoAcadMessage =
    "AutoCADを使用できません。このプログラムにはAutoCADの制御部品が組み込まれていません。";

}  // namespace jww
