#pragma once
// The AutoCAD choice form: lists the AutoCAD products the control knows,
// launches the one the user picks in single-document mode and opens the
// drawing screen once it has started. Its control PlotvaneX1 is the
// program's shared one (program/acad_control.h): the output-target dialog
// asks it whether an AutoCAD runs, and its events close AutoCAD's start-up
// dialog, size the new AutoCAD window and tell when AutoCAD has ended.
//
// Loading the form (the first touch of its control does) shows the input
// grid when an AutoCAD runs already, and fills the list otherwise. After a
// launch the form is hidden and stays loaded, so its control lives on; 戻る
// closes the AutoCAD it launched and unloads it. Refusals and failures are
// told on the status line after a beep; a launch that failed says why.

#include <cstdint>
#include <memory>
#include <string>

#include "forms/form.h"
#include "program/acad_control.h"

class QLabel;
class QListWidget;
class QPushButton;

class AutoCad設定画面 : public forms::Form, public kvt::AcadControlHolder {
public:
    AutoCad設定画面();

    void Load() override;
    void Unload() override;
    acadhost::Control* sharedAcadControl() override { return PlotvaneX1.get(); }

    // --- Controls -----------------------------------------------------------
    std::shared_ptr<acadhost::Control> PlotvaneX1;
    QListWidget* ListBox1 = nullptr;
    QLabel* msgbar = nullptr;
    QPushButton* Command1 = nullptr;  // 選択完了
    QPushButton* Command2 = nullptr;  // 戻る

    // --- Handlers and procedures --------------------------------------------
    void FillProductList();
    void Command1_Click();
    // Launches the product of AcadType in single-document mode, the
    // single-document switch put back afterwards; true when it started.
    bool LaunchAcad();
    void Command2_Click();
    void PlotvaneX1_OnAcadClose();
    void PlotvaneX1_OnAcadDialog(std::int32_t dialogWnd, const std::string& caption, const std::string& controlText,
                                 bool& dialogClose);
    void PlotvaneX1_OnAcadLoaded();

private:
    // The input grid with the current case's caption.
    void showInputForm();
    // A beep and the text on the status line.
    void refuse(const std::string& text);
};

namespace plan::ui {

// The texts of the status line.
inline constexpr const char* NoProductMessage = "AutoCADが指定されていません";
inline constexpr const char* NotInstalledMessage = "そのAutoCADはインストールされていません";
inline constexpr const char* LaunchFailedMessage = "AutoCADを起動できませんでした";
inline constexpr const char* AcadEndedMessage = "作図が終了しました。";
// The caption of AutoCAD's start-up dialog.
inline constexpr const char* StartupDialogCaption = "ｽﾀｰﾄｱｯﾌﾟ";

// Why a launch of `product` (its name as listed) did not start AutoCAD, as
// the status line says it below LaunchFailedMessage: the executable the
// control found for it (`exeFile`, GetExeFile) is none, or is missing from
// the machine; otherwise the file did not run, or what it started ended
// before its windows opened. Empty when the path cannot be looked at.
std::string LaunchFailureReason(const std::string& exeFile, const std::string& product);

}  // namespace plan::ui
