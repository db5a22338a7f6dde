#pragma once
// What the program asks of the installed AutoCAD control: how many AutoCAD
// instances run, and to open the AutoCAD choice form when none does. The
// control library answers once it is part of the program; until one is
// installed the program has no AutoCAD, and the output-target dialog says so.

namespace kvt {

class AcadControl {
public:
    virtual ~AcadControl() = default;
    // The number of running AutoCAD instances the control recognises.
    virtual int GetExecutMax() = 0;
    // Shows the AutoCAD choice form, from which the user launches one.
    virtual void ShowAcadChoice() = 0;
};

inline constexpr const char* NoAcadMessage =
    "AutoCADを使用できません。このプログラムにはAutoCADの制御部品が組み込まれていません。";

}  // namespace kvt
