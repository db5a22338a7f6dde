#pragma once
// The output-target dialog: the longitudinal profile goes either into a
// running AutoCAD LT or into a JWW coordinate text file. The choice takes
// effect only when the user confirms it: 実　行 for AutoCAD LT, 実行 of the
// file-name panel for a JWW file. Until then OutputTarget and JwwPath keep
// their values.

#include <array>
#include <string>

#include "forms/form.h"

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

class 出力先選択画面 : public forms::Form {
public:
    // The dialog's two widths as designed, in pixels (2520 and 4365 twips).
    static constexpr int NarrowWidth = 168;
    static constexpr int WideWidth = 291;
    // The two widths in use: the designed ones, or wider where the texts of
    // the options, buttons and the file-name panel need it in the font in use.
    int narrowWidth() const;
    int wideWidth() const;

    出力先選択画面();

    void Load() override;

    void Command1_Click();       // 実　行
    void Command2_Click();       // 戻る
    void Command3_Click();       // 設　定: the file dialog
    void jww実行ボタン_Click();  // 実行 of the file-name panel
    void jww戻るボタン_Click();  // 戻る of the file-name panel

    std::array<QRadioButton*, 2> 出力先オプション{};
    QGroupBox* Frame1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QGroupBox* JWW枠 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* jwwtext1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* jww実行ボタン = nullptr;
    QPushButton* jww戻るボタン = nullptr;

private:
    void setNarrow();
    void setWide();

    QLayout* left_ = nullptr;  // the options and the two buttons
    // Refuses, saying why, a name that stands for a named pipe, a folder or a
    // device; asks before an existing file is replaced; true when it may be
    // written.
    bool mayReplace(const std::string& finalPath);

    // The final name the user already agreed to replace in the file dialog.
    std::string confirmedPath_;
};
