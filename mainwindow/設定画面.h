#pragma once
// The settings dialog: on four pages (基本, 流入出, 名称, 図面) the current
// case, the pipe settings and manhole types, the side tables, the gradient
// sections, the drawing switches, the band layout, the text sizes and the
// colour rows. A tab bar selects the page, but the page in front is kept
// apart from the selected tab: opening the dialog brings page
// SettingsStartTab forward without changing the tab bar.
//
// Switch check boxes, the option groups, the type buttons and the palette act
// at once; everything else is stored by the apply sequence (セットボタン, or
// the menu モドル, which then closes the dialog).

#include <array>
#include <functional>
#include <optional>

#include "forms/form.h"
#include "route/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QWidget;

namespace forms {
class FlexGrid;
}

namespace mainwindow {
class CellEditor;
}

class 設定画面 : public forms::Form {
public:
    設定画面();
    ~設定画面() override;

    void Load() override;
    void Activate() override;

    // The apply sequence: pipe settings, side tables, types and sections,
    // band layout, band rows. Tells the user and stores nothing when a value
    // does not fit its 16-bit setting. Returns whether it applied.
    bool Apply();

    // The page now in front (0 基本 .. 3 図面).
    int frontPage() const;

    // The type chosen with 種類オプション (0 when loaded).
    int manholeTypeChoice() const { return manholeTypeChoice_; }

private:
    friend struct 設定画面Layout;

    void applyCaseRule(int i);
    void fillGroups();
    void fillManholeGrid();
    void fillCombos();
    void fillJunctionGrid(bool numberedHeaders);
    void fillInOutBoxes();
    void fillBuriedGrids();
    void fillSectionGrid();
    void fillBandRows();
    void fillBandLayout();
    void setSwitchBoxesFromModel();
    void showColorRows();

    void applyPipeSettings();
    void applySideTables();
    void applyTypesAndSections();
    void applyBandLayout();
    void applyBandRows();

    void 管種データ_Click(int i);
    void 一括_Click();
    void 個々_Click();
    void ラベル色_Click(int g);
    void 色見本_Click(int c);
    void モドル_Click();

    // Runs a handler; an error is told to the user and the dialog stays.
    void guarded(const std::function<void()>& handler);

    // Controls, by their names.
    QTabBar* タブ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 4> 絵{};
    std::array<QRadioButton*, 2> 当初変更{};
    std::array<QRadioButton*, 2> 管種データ{};
    std::array<QRadioButton*, 2> 優先オプ{};
    QPushButton* 管種設定 = nullptr;
    QComboBox* 下水管径 = nullptr;
    QComboBox* 段差コンボ = nullptr;
    QComboBox* 砂基礎厚コンボ = nullptr;
    QComboBox* 桁コンボ = nullptr;
    forms::FlexGrid* Mグリッド = nullptr;
    forms::FlexGrid* 合流グリッド = nullptr;
    forms::FlexGrid* 埋設グリッド = nullptr;
    forms::FlexGrid* 埋設ボックスグリッド = nullptr;
    forms::FlexGrid* グリッド = nullptr;
    std::array<mainwindow::CellEditor*, 5> editors_{};  // Text1 .. Text5
    std::array<QRadioButton*, 3> 種類オプション{};
    std::array<QLineEdit*, 4> 流入管データ{};
    std::array<QLineEdit*, 4> 流出管データ{};
    std::array<QLabel*, 2> Label1{};
    std::array<QLabel*, 7> ラベル色{};
    QWidget* 枠色 = nullptr;
    std::array<QLabel*, 7> 色見本{};
    std::array<QCheckBox*, 15> switches_{};  // in the order Load sets them
    std::array<QLineEdit*, route::BandLayoutBoxes> layoutBoxes_{};  // 位置区間 .. 直径
    std::array<QLabel*, 11> 帯名{};
    std::array<QLineEdit*, 11> 項目幅{};
    std::array<QLineEdit*, 2> 文字サイズ{};
    QLineEdit* 大きさタイトル = nullptr;

    // State of the dialog, lost when it is unloaded.
    int manholeTypeChoice_ = 0;
    int colorPickRow_ = 0;
    // The data row of Mグリッド clicked last since it was filled, 0 for none.
    int manholeGridRow_ = 0;
    // Whether each layout box holds a value: filled from the model, or typed.
    std::array<bool, route::BandLayoutBoxes> layoutKnown_{};
    bool fillingLayout_ = false;
};
