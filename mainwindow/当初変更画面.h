#pragma once
// The case dialog: asks for the case (当初 or 変更) before a file action from
// the toolbar, sets the drawing switches for that case and runs the action
// that waits in PendingAction. The case is taken over only by 実行.

#include <array>

#include "forms/form.h"

class QPushButton;
class QRadioButton;

class 当初変更画面 : public forms::Form {
public:
    当初変更画面();

    std::array<QRadioButton*, 2> 当初変更オプ{};
    QPushButton* 実行;
    QPushButton* 戻る;

    void Load() override;
    void 当初変更オプ_Click(int index);
    void 実行_Click();
    void 戻る_Click();

    // The case marked in the dialog (0 当初, 1 変更).
    int chosenCase() const { return chosen_; }

private:
    int chosen_ = 0;
};

namespace route {
struct Model;
}

namespace mainwindow {

// Sets the drawing switches of a case as the case dialog does; DrawStation is
// left as it is.
void SetDrawingSwitchesForCase(route::Model& m, int dataSet);

}  // namespace mainwindow
