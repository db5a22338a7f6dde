#pragma once
// The connection-pipe lengths of every public inlet: a picture of the pipe,
// and the two lengths L(0), the level run from the inlet box, and L(1), the
// run from the last bend to the main pipe (InletJoinLength 1 and 2, metres).
// The boxes are filled when the form is loaded; hiding it keeps them.

#include "forms/form.h"

class QLineEdit;
class QPushButton;

class 取付桝寸法設定画面 : public forms::Form {
public:
    取付桝寸法設定画面();

    void Load() override;

    QLineEdit* L[2]{};
    QPushButton* 設定完了 = nullptr;
    QPushButton* 戻る = nullptr;

    void 設定完了_Click();
    void 戻る_Click();

protected:
    // The frame's close does what 戻る does: the form is hidden, nothing is
    // stored, and the boxes keep what was typed.
    void closeEvent(QCloseEvent* e) override;
};
