/*
 * Runs the settings dialog's four pages (基本, 流入出, 名称, 図面), whose widgets 設定画面Layout::build
 * creates. Load and Activate fill the widgets from the model through the fill* helpers. Some
 * widgets write into the model as soon as they change: the option buttons and the switch check
 * boxes. The grids, boxes and combos are gathered only by Apply, after the 16-bit values pass
 * their check, and モドル applies and then unloads. Member state links the handlers: manholeGridRow_
 * for 個々, colorPickRow_ for the colour palette, manholeTypeChoice_ for the type buttons, and
 * layoutKnown_ with fillingLayout_ for the layout boxes. The row colours live in 色設定画面's option
 * marks, which this form reads and sets.
 */
#include "mainwindow/設定画面.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>
#include <exception>

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/celleditor.h"
#include "mainwindow/twips.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/管データ設定画面.h"
#include "mainwindow/色設定画面.h"
#include "route/model.h"
#include "route/recalc.h"
#include "runtime/numtext.h"
#include "program/program.h"

struct 設定画面Layout {
    // build creates the widgets and fills the member pointers. The constructor calls it before
    // connecting anything.
    static void build(設定画面& f);
};

namespace {

route::Model& M() { return kvt::program().model(); }

// The clamp keeps every grid between header-only and MaxProfileRows data rows. For example, a
// count of -1 gives 0 rows.
int rows() { return std::clamp<int>(M().ProfileRowCount, 0, route::MaxProfileRows); }

using kvt::px;

// Sets every current row, so call it after setRows.
void setRowHeights(forms::FlexGrid* g, int twips)
{
    for (int r = 0; r < g->Rows(); ++r)
        g->setRowHeight(r, px(twips));
}

// Every column gets the common width, then the exceptions override it. For example, setWidths(g,
// 1100, {{1, 2800}}) gives column 0 1100 and column 1 2800.
void setWidths(forms::FlexGrid* g, int all, std::initializer_list<std::pair<int, int>> exceptions)
{
    for (int c = 0; c < g->Cols(); ++c)
        g->setColWidth(c, px(all));
    for (auto [c, w] : exceptions)
        g->setColWidth(c, px(w));
}

std::string text(const QLineEdit* box) { return box->text().toStdString(); }

// The sample colours of the colour rows, by colour index.
const QColor& sampleColour(int c)
{
    // The order follows the colour index of 色設定画面, from 0 (layer) to 6.
    static const QColor colours[] = {QColor(255, 255, 255), QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 128, 0),
                                     QColor(0, 255, 255),   QColor(0, 0, 128), QColor(0, 0, 0)};
    return colours[c];
}

void setBackground(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    // Autofill is needed for the label to paint the Window colour as its background.
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

// The floating editor of the input grid, when that form is loaded.
void hideInputGridEditor()
{
    if (入出力画面* input = forms::ifLoaded<入出力画面>())
        input->Text1->hide();
}

// The fifteen switches of the model, in the order of the check boxes.
std::array<route::Integer*, 15> switchesOf(route::Model& m)
{
    // The order must match switches_, since check box i reads and writes entry i.
    return {&m.DrawStation,  &m.DrawGroundLine, &m.DrawPlanLine,  &m.DrawManholeName, &m.DrawPipeWall,
            &m.DrawFoundation, &m.DrawOuterPipe, &m.DrawRouteName, &m.DrawJunction,    &m.DrawDatumLine,
            &m.DrawRuler,    &m.DrawScaleNote,  &m.DrawTitle,     &m.DrawBuried,      &m.DrawStationFrame};
}

// The switches the case rule sets (indices into switchesOf).
constexpr int kCaseSwitches[] = {9, 10, 11, 12, 13, 14};

}  // namespace

// Any exception from a handler becomes an error box here, instead of leaving the slot.
void 設定画面::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        forms::MsgBox(std::string("設定できませんでした。\n") + e.what(), forms::Buttons::Ok, forms::Icon::Critical);
    } catch (...) {
        forms::MsgBox("設定できませんでした。", forms::Buttons::Ok, forms::Icon::Critical);
    }
}

設定画面::設定画面() : forms::Form(QStringLiteral("設定画面"))
{
    設定画面Layout::build(*this);

    auto front = [this](int index) {
        if (index >= 0 && index < pages_->count())
            pages_->setCurrentIndex(index);
    };
    connect(タブ, &QTabBar::tabBarClicked, this, front);
    // Both signals bring the page forward, so a repeat click on the current tab also shows its
    // page again.
    connect(タブ, &QTabBar::currentChanged, this, front);

    for (int i = 0; i < 2; ++i) {
        connect(当初変更[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                guarded([this, i] { applyCaseRule(i); });
        });
        connect(管種データ[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                guarded([this, i] { 管種データ_Click(i); });
        });
        // The drop priority goes into the model at once, not through Apply.
        connect(優先オプ[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [i](bool on) {
            if (on)
                M().DropPriority = static_cast<route::Integer>(i);
        });
    }
    connect(管種設定, &QPushButton::clicked, this, [this] { guarded([] { forms::show<管データ設定画面>(); }); });
    for (int i = 0; i < 3; ++i)
        connect(種類オプション[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                manholeTypeChoice_ = i;
        });
    

    // Each check box writes its switch at once. applyCaseRule's setChecked also passes through
    // here.
    for (std::size_t i = 0; i < switches_.size(); ++i)
        connect(switches_[i], &QCheckBox::stateChanged, this,
                [i](int state) { *switchesOf(M())[i] = state == Qt::Checked ? 1 : 0; });

    // Only changes the user types mark a box as known; the form's own fill is excluded by
    // fillingLayout_. A box that is neither filled nor typed in stays unknown and is passed to
    // ApplyBandLayout as empty.
    for (std::size_t k = 0; k < layoutBoxes_.size(); ++k)
        connect(layoutBoxes_[k], &QLineEdit::textChanged, this, [this, k] {
            if (!fillingLayout_)
                layoutKnown_[k] = true;
        });

    for (mainwindow::CellEditor* editor : editors_)
        editor->onOpen = [this, editor](int r, int c) {
            M().EditRow = static_cast<route::Integer>(r);
            M().EditCol = static_cast<route::Integer>(c);
            if (editor == editors_[0])
                manholeGridRow_ = r;
        };

    for (int c = 0; c < 7; ++c)
        setBackground(色見本[static_cast<std::size_t>(c)], sampleColour(c));
    // Sample 0 also carries the caption "layer", as the colour option does.
    色見本[0]->setText(QStringLiteral("layer"));
}

設定画面::~設定画面() = default;

int 設定画面::frontPage() const { return pages_->currentIndex(); }

void 設定画面::Load()
{
    // With no rows Load returns early: no tabs are added and nothing is filled.
    if (M().ProfileRowCount < 1)
        return;
    タブ->setTabText(0, QStringLiteral("基本"));
    // Tabs are added only while a single one exists, so a second Load does not add them twice.
    if (タブ->count() == 1)
        for (const char* caption : {"流入出", "名称", "図面"})
            タブ->addTab(QString::fromUtf8(caption));
    fillGroups();
    // This overwrites the numbered headers that fillGroups just wrote with plain ones. The next
    // Activate's fillGroups writes the numbered ones again.
    fillJunctionGrid(false);
    fillBandLayout();
    setSwitchBoxesFromModel();
    // If this changes which option is marked, applyCaseRule runs and resets switches 9 to 14 just
    // taken from the model.
    当初変更[static_cast<std::size_t>(std::clamp<int>(M().DataSet, 0, 1))]->setChecked(true);
    showColorRows();
}

void 設定画面::Activate()
{
    guarded([this] {
        fillGroups();
        // The clamp keeps the page within 0 to 3 for the four tabs.
        pages_->setCurrentIndex(std::clamp<int>(M().SettingsStartTab, 0, 3));
        // Changing the marked option runs 管種データ_Click, which recomputes the profile and refreshes
        // the input grid.
        管種データ[static_cast<std::size_t>(std::clamp<int>(M().PipeDimMode, 0, 1))]->setChecked(true);
        当初変更[static_cast<std::size_t>(std::clamp<int>(M().DataSet, 0, 1))]->setChecked(true);
    });
}

void 設定画面::fillGroups()
{
    fillManholeGrid();
    route::SetManholeTypeNames(M());
    fillCombos();
    fillJunctionGrid(true);
    fillInOutBoxes();
    fillBuriedGrids();
    fillSectionGrid();
    Label1[0]->setText(QStringLiteral("勾配変化地点と路線番号区間の違う場合は、"));
    Label1[1]->setText(QStringLiteral("路線番号ごとに基準計画高を設定してください。"));
    fillBandRows();
}

void 設定画面::fillManholeGrid()
{
    forms::FlexGrid* g = Mグリッド;
    editors_[0]->detach();
    // Each grid's editor is detached before its grid is rebuilt. Resetting the row leaves 個々
    // without a target until the next click.
    manholeGridRow_ = 0;
    g->setFixedCols(1);
    g->setRows(rows() + 1);
    g->setCols(2);
    setWidths(g, 1100, {{1, 2800}});
    setRowHeights(g, 450);
    g->setTextMatrix(0, 0, "ﾏﾝﾎｰﾙ名");
    g->setTextMatrix(0, 1, "      種    類");
    for (int i = 1; i <= rows(); ++i) {
        g->setTextMatrix(i, 0, M().Rows[i].ProfileText[route::ProfileRow::ManholeNo]);
        g->setTextMatrix(i, 1, M().Rows[i].ManholeType);
    }
}

void 設定画面::fillCombos()
{
    auto fill = [](QComboBox* c, std::initializer_list<const char*> items) {
        c->clear();
        for (const char* item : items)
            c->addItem(QString::fromUtf8(item));
    };
    fill(下水管径, {"200", "150", "250", "300", "350"});
    fill(段差コンボ, {"2", "3", "4", "5"});
    fill(砂基礎厚コンボ, {"100"});
    fill(桁コンボ, {"2", "3"});
    // These are fixed defaults on every fill, not read from the model.
    砂基礎厚コンボ->setCurrentText(QStringLiteral("100"));
    桁コンボ->setCurrentText(QStringLiteral("3"));
    下水管径->setCurrentText(QStringLiteral("200"));
    段差コンボ->setCurrentText(QStringLiteral("2"));
}

void 設定画面::fillJunctionGrid(bool numberedHeaders)
{
    forms::FlexGrid* g = 合流グリッド;
    editors_[1]->detach();
    g->setFixedCols(1);
    g->setRows(rows() + 1);
    g->setCols(10);
    // Column 5 is a narrow spacer between the two junction pipes, and its header is cleared below.
    setWidths(g, 1150, {{0, 1250}, {5, 80}});
    setRowHeights(g, 500);
    g->setTextMatrix(0, 0, " ﾏﾝﾎｰﾙNo");
    const char* numbered[] = {"管底高", "勾  配(%)", "管   径", "路線番号"};
    const char* plain[] = {" 管底高", " 勾  配(%)", " 管   径", " 路線番号"};
    // Pipe n uses columns 5 * (n - 1) + 1 onward. For example, n = 2, m = 0 writes "管底高2" in
    // column 6.
    for (int n = 1; n <= 2; ++n)
        for (int m = 0; m < 4; ++m)
            g->setTextMatrix(0, 5 * (n - 1) + m + 1,
                             numberedHeaders ? std::string(numbered[m]) + std::to_string(n) : std::string(plain[m]));
    g->setTextMatrix(0, 5, "");
    for (int i = 1; i <= rows(); ++i) {
        g->setTextMatrix(i, 0, M().Rows[i].ProfileText[route::ProfileRow::ManholeNo]);
        for (int m = 1; m <= 4; ++m) {
            // JunctionPipe 1 to 4 go to columns 1 to 4, and JunctionPipe 5 to 8 go to columns 6 to
            // 9, skipping the spacer.
            g->setTextMatrix(i, m, M().Rows[i].JunctionPipe[m]);
            g->setTextMatrix(i, m + 5, M().Rows[i].JunctionPipe[m + 4]);
        }
    }
}

void 設定画面::fillInOutBoxes()
{
    for (std::size_t k = 0; k < 4; ++k) {
        流入管データ[k]->setText(QString::fromStdString(M().InflowPipe[k]));
        流出管データ[k]->setText(QString::fromStdString(M().OutflowPipe[k]));
    }
}

void 設定画面::fillBuriedGrids()
{
    // Every data row is written, the rows after the count emptied, so that a
    // utility deleted since the last fill does not come back on apply.
    forms::FlexGrid* g = 埋設グリッド;
    editors_[2]->detach();
    g->setFixedCols(0);
    g->setRows(6);
    g->setCols(4);
    setWidths(g, 1100, {{0, 800}, {1, 1000}, {3, 1500}});
    setRowHeights(g, 500);
    const char* pipeHeaders[] = {" 距離", "管底高", "管径(mm)", "名　称"};
    for (int c = 0; c < 4; ++c)
        g->setTextMatrix(0, c, pipeHeaders[c]);
    const route::BuriedPipeCells pipes = route::BuriedPipesShown(M());
    for (int r = 1; r <= route::BuriedRows; ++r)
        for (int c = 0; c < 4; ++c)
            g->setTextMatrix(r, c, pipes[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);

    forms::FlexGrid* b = 埋設ボックスグリッド;
    editors_[4]->detach();
    b->setFixedCols(0);
    b->setRows(6);
    b->setCols(5);
    setWidths(b, 1000, {{0, 800}, {4, 1700}});
    setRowHeights(b, 500);
    const char* boxHeaders[] = {" 距離", "管底高", "　幅(m)", "高さ(m)", " 名　称"};
    for (int c = 0; c < 5; ++c)
        b->setTextMatrix(0, c, boxHeaders[c]);
    const route::BuriedBoxCells boxes = route::BuriedBoxesShown(M());
    for (int r = 1; r <= route::BuriedRows; ++r)
        for (int c = 0; c < 5; ++c)
            b->setTextMatrix(r, c, boxes[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);
}

void 設定画面::fillSectionGrid()
{
    forms::FlexGrid* g = グリッド;
    editors_[3]->detach();
    const auto sections = route::SectionRowsShown(M());
    g->setFixedCols(3);
    // The row count comes from the sections route reports, plus the header row.
    g->setRows(static_cast<int>(sections.size()) + 1);
    g->setCols(5);
    setWidths(g, 1500, {});
    setRowHeights(g, 500);
    const char* headers[] = {"基準点上流", "基準点下流", " 勾　配(‰)", " 管   径", "路線番号"};
    for (int c = 0; c < 5; ++c)
        g->setTextMatrix(0, c, headers[c]);
    for (std::size_t k = 0; k < sections.size(); ++k)
        for (int c = 0; c < 5; ++c)
            g->setTextMatrix(static_cast<int>(k) + 1, c, sections[k][static_cast<std::size_t>(c)]);
}

void 設定画面::fillBandRows()
{
    const route::BandRowTexts shown = route::BandRowsShown(M());
    for (std::size_t k = 0; k < 6; ++k) {
        帯名[k]->setText(QString::fromStdString(route::BandNames()[k]));
        項目幅[k]->setText(QString::fromStdString(shown.heights[k]));
    }
    文字サイズ[0]->setText(QString::fromStdString(shown.labelSize));
    文字サイズ[1]->setText(QString::fromStdString(shown.numberSize));
    大きさタイトル->setText(QString::fromStdString(shown.titleSize));
}

void 設定画面::fillBandLayout()
{
    const route::BandLayoutTexts shown = route::BandLayoutShown(M());
    // The filling flag stops the change handler from marking the boxes, and every box is then
    // marked known explicitly.
    fillingLayout_ = true;
    for (std::size_t k = 0; k < layoutBoxes_.size(); ++k) {
        layoutBoxes_[k]->setText(QString::fromStdString(shown[k]));
        layoutKnown_[k] = true;
    }
    fillingLayout_ = false;
}

void 設定画面::setSwitchBoxesFromModel()
{
    const auto model = switchesOf(M());
    for (std::size_t i = 0; i < switches_.size(); ++i)
        switches_[i]->setChecked(*model[i] == 1);
}

void 設定画面::applyCaseRule(int i)
{
    M().DataSet = static_cast<route::Integer>(i);
    // Option 0 turns switches 9 to 14 on and option 1 turns them off.
    const route::Integer v = i == 0 ? 1 : 0;
    for (int s : kCaseSwitches)
        switches_[static_cast<std::size_t>(s)]->setChecked(v == 1);
    const auto model = switchesOf(M());
    // The model is also written directly, so it holds v even for a box whose state did not change
    // and so fired no signal.
    for (int s : kCaseSwitches)
        *model[static_cast<std::size_t>(s)] = v;
}

void 設定画面::showColorRows()
{
    const 色設定画面& colours = forms::get<色設定画面>();
    for (int g = 0; g < 7; ++g) {
        // A group with no marked colour keeps whatever background its row already shows.
        const int c = colours.markedProfileColour(g);
        if (c >= 0)
            setBackground(ラベル色[static_cast<std::size_t>(g)], sampleColour(c));
    }
}

void 設定画面::ラベル色_Click(int g)
{
    // The row is remembered for 色見本_Click, which applies the chosen colour to it and hides the
    // palette.
    colorPickRow_ = g;
    枠色->show();
}

void 設定画面::色見本_Click(int c)
{
    QLabel* sample = ラベル色[static_cast<std::size_t>(colorPickRow_)];
    sample->setText(c == 0 ? QStringLiteral("layer") : QString());
    setBackground(sample, 色見本[static_cast<std::size_t>(c)]->palette().color(QPalette::Window));
    枠色->hide();
    // The choice is stored as a mark in 色設定画面. For example, row 2 with colour 3 marks OC[17].
    forms::get<色設定画面>().OC[static_cast<std::size_t>(colorPickRow_ * 7 + c)]->setChecked(true);
}

void 設定画面::管種データ_Click(int i)
{
    M().PipeDimMode = static_cast<route::Integer>(i);
    // The 管種設定 button is shown only in mode 1.
    管種設定->setVisible(i == 1);
    route::RecalcProfile(M());
    mainwindow::RefreshInputGrid();
}

void 設定画面::一括_Click()
{
    route::SetAllManholeTypes(M(), manholeTypeChoice_);
    // Both bounds are needed because the row count may have changed since the grid was filled.
    for (int i = 1; i <= rows() && i < Mグリッド->Rows(); ++i)
        Mグリッド->setTextMatrix(i, 1, M().Rows[i].ManholeType);
    editors_[0]->hide();
}

void 設定画面::個々_Click()
{
    // The row is the data row of this grid clicked last, never a row of
    // another grid; without one there is nothing to set.
    const int r = manholeGridRow_;
    if (r < 1 || r > rows() || r >= Mグリッド->Rows())
        return;
    // A change-point row gets an empty type in the grid, and its model value is left as it was.
    if (Mグリッド->TextMatrix(r, 0) != route::ChangePointName) {
        const std::string& name = M().ManholeTypeNames[static_cast<std::size_t>(manholeTypeChoice_)];
        Mグリッド->setTextMatrix(r, 1, name);
        M().Rows[r].ManholeType = name;
    } else {
        Mグリッド->setTextMatrix(r, 1, "");
    }
    editors_[0]->hide();
}

bool 設定画面::Apply()
{
    // The 16-bit settings are checked first, so that a value out of range
    // stores nothing at all.
    const std::pair<QString, std::string> integers[] = {
        {QStringLiteral("計算結果の表示桁数"), 桁コンボ->currentText().toStdString()},
        {QStringLiteral("管径"), 下水管径->currentText().toStdString()},
        {QStringLiteral("数字の大きさ"), text(文字サイズ[1])},
        {QStringLiteral("タイトル文字の大きさ"), text(大きさタイトル)},
    };
    for (const auto& [caption, value] : integers)
        if (!route::FitsInteger(value)) {
            forms::MsgBox("「" + caption.toStdString() + "」には -32768 から 32767 までの数を入力してください。",
                          forms::Buttons::Ok, forms::Icon::Exclamation);
            return false;
        }
    applyPipeSettings();
    applySideTables();
    applyTypesAndSections();
    applyBandLayout();
    applyBandRows();
    return true;
}

void 設定画面::applyPipeSettings()
{
    route::PipeSettingsInput in;
    in.pipeDia = 下水管径->currentText().toStdString();
    in.dropStep = 段差コンボ->currentText().toStdString();
    in.sandBed = 砂基礎厚コンボ->currentText().toStdString();
    in.decimals = 桁コンボ->currentText().toStdString();
    route::ApplyPipeSettings(M(), in);
    // The profile is recomputed and the input grid redrawn right after the pipe settings are
    // stored.
    route::RecalcProfile(M());
    mainwindow::RefreshInputGrid();
}

void 設定画面::applySideTables()
{
    route::Model& m = M();
    for (std::size_t k = 0; k < 4; ++k) {
        m.InflowPipe[k] = text(流入管データ[k]);
        m.OutflowPipe[k] = text(流出管データ[k]);
    }
    // Rows the grid was not made with (the count grew since the last
    // activation) keep their values.
    for (int i = 1; i <= rows() && i < 合流グリッド->Rows(); ++i)
        for (int c = 1; c <= 4; ++c) {
            m.Rows[i].JunctionPipe[c] = 合流グリッド->TextMatrix(i, c);
            m.Rows[i].JunctionPipe[c + 4] = 合流グリッド->TextMatrix(i, c + 5);
        }
    // Every row from 1 to BuriedRows is read, including empty ones, so a row cleared in the grid
    // is passed on as empty.
    route::BuriedPipeCells pipes{};
    route::BuriedBoxCells boxes{};
    for (int r = 1; r <= route::BuriedRows; ++r) {
        for (int c = 0; c < 4; ++c)
            pipes[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)] = 埋設グリッド->TextMatrix(r, c);
        for (int c = 0; c < 5; ++c)
            boxes[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)] = 埋設ボックスグリッド->TextMatrix(r, c);
    }
    route::ApplyBuriedPipes(m, pipes);
    route::ApplyBuriedBoxes(m, boxes);
}

void 設定画面::applyTypesAndSections()
{
    for (int i = 1; i <= rows() && i < Mグリッド->Rows(); ++i)
        M().Rows[i].ManholeType = Mグリッド->TextMatrix(i, 1);
    // max(0, ...) gives no sections for a grid with no rows, and the header row is excluded.
    std::vector<std::array<std::string, 5>> sections(static_cast<std::size_t>(std::max(0, グリッド->Rows() - 1)));
    for (std::size_t k = 0; k < sections.size(); ++k)
        for (int c = 0; c < 5; ++c)
            sections[k][static_cast<std::size_t>(c)] = グリッド->TextMatrix(static_cast<int>(k) + 1, c);
    route::ApplySections(M(), sections);
}

void 設定画面::applyBandLayout()
{
    // Boxes never filled or typed in stay empty optionals.
    std::array<std::optional<std::string>, route::BandLayoutBoxes> boxes;
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (layoutKnown_[k])
            boxes[k] = text(layoutBoxes_[k]);
    route::ApplyBandLayout(M(), boxes);
}

void 設定画面::applyBandRows()
{
    route::BandRowTexts in;
    for (std::size_t k = 0; k < 6; ++k)
        in.heights[k] = text(項目幅[k]);
    in.labelSize = text(文字サイズ[0]);
    in.numberSize = text(文字サイズ[1]);
    in.titleSize = text(大きさタイトル);
    route::ApplyBandRows(M(), in);
}

void 設定画面::モドル_Click()
{
    // A failed Apply leaves the form open with the user's entries.
    if (!Apply())
        return;
    // The input grid's editor is hidden before this form unloads.
    hideInputGridEditor();
    forms::unload<設定画面>();
}
