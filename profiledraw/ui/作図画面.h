#pragma once
// The drawing screen, from which every AutoCAD drawing starts. Three pages
// chosen by the tab bar タブ図面: 縦断図 (scales, datum level and the profile
// drawing), 平面図 (plan, station plot and 3D view) and 公共桝 (public
// inlets). The screen
// owns the channel to AutoCAD LT (its hidden box acadtext) and the form-level
// values of the profile drawing. It is loaded once per run; 戻る only hides it.

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "acadcmd/channel.h"
#include "forms/form.h"
#include "profiledraw/coords.h"

class QAction;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QWidget;

namespace acadcmd {
class PieceList;
}

// The status line's word after ３Ｄ作図 has added `rows` rows for the curve
// points to the profile table.
std::string CurveRowsAddedText(int rows);

class 作図画面 : public forms::Form {
public:
    作図画面();

    void Load() override;
    void Activate() override;

    // --- Controls ---------------------------------------------------------
    QTabBar* タブ図面 = nullptr;
    std::array<QWidget*, 3> 絵{};  // the pages 縦断図, 平面図, 公共桝
    QLineEdit* SH = nullptr;
    QLineEdit* SV = nullptr;
    QLineEdit* DL = nullptr;
    QPushButton* 作図開始ボタン = nullptr;
    QPushButton* 設定ボタン = nullptr;
    QPushButton* Command5 = nullptr;
    QLineEdit* 縮尺 = nullptr;
    QLineEdit* 文字サイズ = nullptr;
    QLineEdit* 文字位置 = nullptr;
    QLineEdit* 径 = nullptr;
    QPushButton* IP入力ボタン = nullptr;
    QPushButton* 作図平面 = nullptr;
    QPushButton* D3ボタン = nullptr;
    QPushButton* 測点プロットボタン = nullptr;  // shows the frame 窓
    QGroupBox* 窓 = nullptr;                    // the station plot, hidden until shown
    QLabel* Label10 = nullptr;
    QLineEdit* 測点 = nullptr;                  // the station in metres
    QPushButton* 測点プロット = nullptr;
    QPushButton* キャンセル = nullptr;
    QLineEdit* 桝径 = nullptr;
    QPushButton* 桝IP入力ボタン = nullptr;
    QPushButton* 桝作図ボタン = nullptr;
    QPushButton* 桝3D作図ボタン = nullptr;
    QPushButton* 取り消し = nullptr;
    // The status line: what the last drawing into AutoCAD LT drew and where
    // AutoCAD LT keeps it; empty once a drawing is refused or fails.
    QLabel* msgbar = nullptr;
    QLineEdit* acadtext = nullptr;  // never visible: the client end of the channel
    QAction* 路線名 = nullptr;
    QAction* 色設定 = nullptr;
    QAction* 柱状図 = nullptr;

    // --- Handlers ---------------------------------------------------------
    void タブ図面_Click();
    void 作図開始ボタン_Click();
    void 設定ボタン_Click();
    void Command5_Click();
    void 色設定_Click();
    void 路線名_Click();
    void 柱状図_Click();
    void 取り消し_Click();
    // The 3D view and the public inlets (作図画面_3d.cpp).
    void D3ボタン_Click();
    void 桝IP入力ボタン_Click();
    void 桝作図ボタン_Click();
    void 桝3D作図ボタン_Click();
    // The plan view's form and the station plot.
    void IP入力ボタン_Click();
    void 作図平面_Click();
    void 測点プロットボタン_Click();
    void キャンセル_Click();
    void 測点プロット_Click();

    // --- Services for the drawings ------------------------------------------
    // The channel to AutoCAD LT, shared by every drawing of the program.
    acadcmd::AcadDdeChannel& channel() { return channel_; }
    // Sets up the link as the screen's Load does; a failure leaves it closed
    // (a drawing run tries again and tells the user).
    void OpenDdeLink(std::string_view service, std::string_view topic);
    // Resets the DL box to the default datum level.
    void DefaultDatumLevel();
    // The screen's datum level and scales as typed.
    profiledraw::ScreenValues screenValues() const;
    // Starts the drawing `what` (a name of profiledraw::drawn) into AutoCAD
    // LT: the status line is emptied, and the drawing is refused, the user
    // told why, while AutoCAD LT waits for something else
    // (program/drawing_gate.h). True when it may be built and sent. Every
    // drawing into AutoCAD LT starts here, before it changes anything.
    bool beginDrawing(std::string_view what);
    // Delivers the built pieces of the drawing `what` to AutoCAD LT, asking
    // once more whether AutoCAD LT waits for something else (building may
    // have let events run): opens the link when it is closed, tells the user
    // when it cannot, when a transaction fails, and when the pieces draw
    // nothing (nothing is sent then). True when every piece was sent; the
    // status line then names the drawing, and where AutoCAD LT keeps it when
    // it tells.
    bool deliver(const acadcmd::PieceList& pieces, std::string_view what);
    // Tells the user that a drawing failed, and why; a drawing refused for a
    // number AutoCAD would not take (acadcmd::NumberRefused) is told as the
    // refusal it is: nothing was sent.
    static void drawingFailed(const std::exception& e);

    // --- Form-level values of the profile drawing -------------------------
    profiledraw::ProfilePoints ProfilePoints;
    float MinInvertDown = 0;
    float MaxGroundHeight = 0;
    float MaxGroundY = 0;
    std::string TitleText;

protected:
    // The frame's close does what 戻る does: the screen is hidden, not
    // unloaded, so that it keeps its link, its values and the colours the
    // user chose.
    void closeEvent(QCloseEvent* e) override;

private:
    void setStatus(const std::string& text);

    QMenuBar* menuBar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    acadcmd::AcadDdeChannel channel_;
};
