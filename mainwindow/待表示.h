#pragma once
// The wait display: shown by the workbook actions while a workbook is made,
// opened, saved or read again. A sleeping picture while the work goes on, an
// awake one when it is done; after a save the user continues or ends the
// program from here.

#include "forms/form.h"

class QLabel;
class QPushButton;

class 待表示 : public forms::Form {
public:
    待表示();

    QLabel* 寝る;
    QLabel* 起きる;
    QLabel* 休み;
    QPushButton* 継続ボタン;
    QPushButton* 終了ボタン;

    void Load() override;
    void 継続ボタン_Click();
    void 終了ボタン_Click();

    // Shows the form at once, painted, even while the caller keeps working.
    void showNow();
};
