#pragma once
// The version dialog: the program's name, version and dates.

#include "forms/form.h"

class QPushButton;

class バージョン表示画面 : public forms::Form {
public:
    バージョン表示画面();

    QPushButton* Command1;

    void Load() override;
    void Command1_Click();
};
