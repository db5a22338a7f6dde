#pragma once
// The transfer form: which quantity sheets to write, from which profile rows
// to which, at which record, and whether to empty the records after them.

#include "forms/form.h"

class QCheckBox;
class QLineEdit;

class データコンバート画面 : public forms::Form {
public:
    データコンバート画面();

    void 実行_Click();
    void 戻る_Click();

private:
    QCheckBox* transfer_[2];
    QCheckBox* erase_[2];
    QLineEdit* startRow_[2];
    QLineEdit* endRow_[2];
    QLineEdit* insertRow_[2];
};
