// The controls of the settings dialog and where they sit. Behaviour lives in
// 設定画面.cpp; this file only builds the widgets and names them.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "forms/grid.h"
#include "mainwindow/celleditor.h"
#include "mainwindow/clicklabel.h"
#include "mainwindow/設定画面.h"

namespace {

// Builds the object name of one element of a control array: the array name, then the index in
// parentheses. For example, indexed("ラベル色", 3) gives "ラベル色(3)". The pages, options, boxes and
// labels below all use this form, so index i of a member array carries the name ending in (i).
QString indexed(const char* array, int i) { return QStringLiteral("%1(%2)").arg(QString::fromUtf8(array)).arg(i); }

// A group box with the given caption. An empty caption gives the uncaptioned frames that group
// controls without a title.
QGroupBox* frame(const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    return box;
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    return l;
}

// A named text box of fixed width: 70 pixels unless the caller passes another width. The inflow
// and outflow boxes pass 90.
QLineEdit* box(const QString& name, QWidget* parent, int width = 70)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setFixedWidth(width);
    return b;
}

// The combos are editable, so the user can type a value that is not in the list. Nothing here
// fills the list.
QComboBox* combo(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setMinimumWidth(80);
    return c;
}

// A radio button named after its array and index. Buttons that share a parent frame exclude each
// other, so each frame holds exactly one choice.
QRadioButton* option(const char* array, int i, const QString& caption, QWidget* parent)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(indexed(array, i));
    return o;
}

// A named grid with a minimum size, so the layout cannot shrink it below the given pixels.
forms::FlexGrid* grid(const QString& name, QWidget* parent, int width, int height)
{
    auto* g = new forms::FlexGrid(name, parent);
    g->setMinimumSize(width, height);
    return g;
}

}  // namespace

// Builds the controls of 設定画面 into the form's members.
struct 設定画面Layout {
    // Stores every control into the form's members. Each page builder also creates some of the
    // form's cell editors, so all four pages must be built before the form uses editors_.
    static void build(設定画面& f);
    static QWidget* basicPage(設定画面& f);
    static QWidget* inOutPage(設定画面& f);
    static QWidget* namesPage(設定画面& f);
    static QWidget* drawingPage(設定画面& f);
};

void 設定画面Layout::build(設定画面& f)
{
    f.setWindowTitle(QStringLiteral("設定画面"));
    auto* layout = new QVBoxLayout(&f);

    auto* menu = new QMenuBar(&f);
    menu->setObjectName(QStringLiteral("MenuBar"));
    // The menu action モドル runs its handler inside guarded, so an error is reported and the dialog
    // stays open.
    auto* back = new QAction(QStringLiteral("戻る"), &f);
    back->setObjectName(QStringLiteral("モドル"));
    menu->addAction(back);
    layout->setMenuBar(menu);
    // The lambdas capture the form by reference. Because &f is the context of the connection, the
    // connection ends when the form is destroyed, and the capture is never used after that.
    QObject::connect(back, &QAction::triggered, &f, [&f] { f.guarded([&f] { f.モドル_Click(); }); });

    // The tab bar and the stack of pages are separate: the page in front
    // need not be the selected tab.
    f.タブ = new QTabBar(&f);
    f.タブ->setObjectName(QStringLiteral("タブ"));
    // Only the tab 基本 is added here, while the stack receives all four pages. No signal of the tab
    // bar is connected in this file, so nothing here ties the selected tab to the page in front.
    f.タブ->addTab(QStringLiteral("基本"));
    f.タブ->setExpanding(false);
    layout->addWidget(f.タブ);
    f.pages_ = new QStackedWidget(&f);
    f.pages_->setFrameShape(QFrame::StyledPanel);
    // The order of these calls fixes the page indices: 0 基本, 1 流入出, 2 名称, 3 図面. This is the
    // numbering that frontPage reports, so reordering the calls renumbers the pages.
    f.pages_->addWidget(basicPage(f));
    f.pages_->addWidget(inOutPage(f));
    f.pages_->addWidget(namesPage(f));
    f.pages_->addWidget(drawingPage(f));
    // 絵[i] is the page at stack index i, so 絵[2] is the page named 絵(2).
    for (int i = 0; i < 4; ++i)
        f.絵[static_cast<std::size_t>(i)] = f.pages_->widget(i);
    // Stretch factor 1 gives all spare height to the pages, while the tab bar and the button row
    // keep their size.
    layout->addWidget(f.pages_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* set = new QPushButton(QStringLiteral("設　　定"), &f);
    set->setObjectName(QStringLiteral("セットボタン"));
    auto* close = new QPushButton(QStringLiteral("戻る"), &f);
    close->setObjectName(QStringLiteral("戻る"));
    buttons->addWidget(set);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The result of Apply is dropped. A failed apply has already told the user and stored nothing,
    // and the dialog stays open either way.
    QObject::connect(set, &QPushButton::clicked, &f, [&f] { f.guarded([&f] { f.Apply(); }); });
    // The 戻る button unloads the form directly, outside guarded, and does not run the apply
    // sequence itself.
    QObject::connect(close, &QPushButton::clicked, &f, [] { forms::unload<設定画面>(); });
    f.resize(1060, 680);
}

QWidget* 設定画面Layout::basicPage(設定画面& f)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("絵(0)"));
    auto* grid = new QGridLayout(page);

    auto* caseFrame = frame(QStringLiteral("当初・変更"), page);
    // Disabling the frame also disables both radio buttons inside it, so the user cannot change
    // the case here. Only code can set them.
    caseFrame->setEnabled(false);
    auto* caseLayout = new QHBoxLayout(caseFrame);
    f.当初変更[0] = option("当初変更", 0, QStringLiteral("当　初"), caseFrame);
    f.当初変更[1] = option("当初変更", 1, QStringLiteral("変　更"), caseFrame);
    caseLayout->addWidget(f.当初変更[0]);
    caseLayout->addWidget(f.当初変更[1]);
    grid->addWidget(caseFrame, 0, 0);

    auto* dimFrame = frame(QStringLiteral("管種設定"), page);
    auto* dimLayout = new QHBoxLayout(dimFrame);
    f.管種データ[0] = option("管種データ", 0, QStringLiteral("自　　　動"), dimFrame);
    f.管種データ[1] = option("管種データ", 1, QStringLiteral("任意設定"), dimFrame);
    f.管種設定 = new QPushButton(QStringLiteral("設定"), dimFrame);
    f.管種設定->setObjectName(QStringLiteral("管種設定"));
    // The button starts hidden, and nothing in this file shows it.
    f.管種設定->hide();
    dimLayout->addWidget(f.管種データ[0]);
    dimLayout->addWidget(f.管種データ[1]);
    dimLayout->addWidget(f.管種設定);
    grid->addWidget(dimFrame, 0, 1);

    auto* prioFrame = frame(QStringLiteral("優先の選択"), page);
    auto* prioLayout = new QHBoxLayout(prioFrame);
    f.優先オプ[0] = option("優先オプ", 0, QStringLiteral("段   差"), prioFrame);
    f.優先オプ[1] = option("優先オプ", 1, QStringLiteral("計画高"), prioFrame);
    prioLayout->addWidget(f.優先オプ[0]);
    prioLayout->addWidget(f.優先オプ[1]);
    grid->addWidget(prioFrame, 1, 0);

    // A combo in its frame, with the labels before and after it.
    auto comboFrame = [page](const QString& caption, QComboBox*& target, const QString& name, const QString& before,
                             const QString& after) {
        auto* fr = frame(caption, page);
        auto* l = new QHBoxLayout(fr);
        // An empty before or after string skips that label. The 砂基礎厚 and 管径 frames therefore show
        // only a unit after the combo.
        if (!before.isEmpty())
            l->addWidget(label(before, fr));
        // target is a reference to the member pointer, so the combo created here goes straight
        // into the form, for example into f.段差コンボ.
        target = combo(name, fr);
        l->addWidget(target);
        if (!after.isEmpty())
            l->addWidget(label(after, fr));
        l->addStretch(1);
        return fr;
    };
    grid->addWidget(comboFrame(QStringLiteral("砂基礎厚"), f.砂基礎厚コンボ, QStringLiteral("砂基礎厚コンボ"), {},
                               QStringLiteral("mm")),
                    1, 1);
    grid->addWidget(comboFrame(QStringLiteral("マンホール内の段差"), f.段差コンボ, QStringLiteral("段差コンボ"),
                               QStringLiteral("ステップ＝"), QStringLiteral("cm")),
                    2, 0);
    grid->addWidget(comboFrame(QStringLiteral("管径"), f.下水管径, QStringLiteral("下水管径"), {}, QStringLiteral("mm")),
                    2, 1);
    grid->addWidget(comboFrame(QStringLiteral("計算結果の表示桁数"), f.桁コンボ, QStringLiteral("桁コンボ"),
                               QStringLiteral("小数点以下"), QStringLiteral("桁")),
                    3, 0);
    // Row 4 and column 2 hold nothing and take all spare space, which keeps the frames packed at
    // the top left of the page.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* 設定画面Layout::inOutPage(設定画面& f)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("絵(1)"));
    auto* grid = new QGridLayout(page);

    // Frame "マンホール名称": the grid, its editor, the type choice and buttons.
    auto* nameFrame = frame(QStringLiteral("マンホール名称"), page);
    auto* nameLayout = new QVBoxLayout(nameFrame);
    // The :: picks the file's helper grid(), which is otherwise hidden inside this function by the
    // local QGridLayout also named grid.
    f.Mグリッド = ::grid(QStringLiteral("Mグリッド"), nameFrame, 280, 220);
    nameLayout->addWidget(f.Mグリッド, 1);
    auto* typeFrame = frame(QStringLiteral("ﾏﾝﾎｰﾙ種類選択"), nameFrame);
    auto* typeLayout = new QVBoxLayout(typeFrame);
    const char* typeCaptions[] = {"０号マンホール", "１号マンホール", "小口径塩ビﾏﾝﾎｰﾙ"};
    // The three type options are named 種類オプション(0) to 種類オプション(2), in the order of the captions
    // above.
    for (int i = 0; i < 3; ++i) {
        f.種類オプション[static_cast<std::size_t>(i)] =
            option("種類オプション", i, QString::fromUtf8(typeCaptions[i]), typeFrame);
        typeLayout->addWidget(f.種類オプション[static_cast<std::size_t>(i)]);
    }
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(typeFrame);
    auto* typeButtons = new QVBoxLayout;
    auto* all = new QPushButton(QStringLiteral("一括表書込"), nameFrame);
    all->setObjectName(QStringLiteral("一括"));
    auto* one = new QPushButton(QStringLiteral("個々の設定"), nameFrame);
    one->setObjectName(QStringLiteral("個々"));
    typeButtons->addWidget(all);
    typeButtons->addWidget(one);
    typeButtons->addStretch(1);
    typeRow->addLayout(typeButtons);
    nameLayout->addLayout(typeRow);
    QObject::connect(all, &QPushButton::clicked, &f, [&f] { f.guarded([&f] { f.一括_Click(); }); });
    QObject::connect(one, &QPushButton::clicked, &f, [&f] { f.guarded([&f] { f.個々_Click(); }); });
    // The name frame spans rows 0 to 2 of column 0. Column 1 holds, from top to bottom, the pipe
    // boxes, the junction grid and the buried grids.
    grid->addWidget(nameFrame, 0, 0, 3, 1);

    // The inflow and outflow boxes.
    auto pipeFrame = [page](const QString& caption, const char* array, std::array<QLineEdit*, 4>& boxes) {
        auto* fr = frame(caption, page);
        auto* l = new QGridLayout(fr);
        const char* captions[] = {"管底高", "勾　　配", "管　　径", "路線番号"};
        const char* units[] = {"m", "‰", "mm", ""};
        // In index order, the four rows are 管底高 in m, 勾配 in ‰, 管径 in mm and 路線番号 with no unit. For
        // example, 流入管データ(2) is the inflow 管径 box. The last unit is empty, so its label shows
        // nothing.
        for (int k = 0; k < 4; ++k) {
            l->addWidget(label(QString::fromUtf8(captions[k]), fr), k, 0);
            boxes[static_cast<std::size_t>(k)] = box(indexed(array, k), fr, 90);
            l->addWidget(boxes[static_cast<std::size_t>(k)], k, 1);
            l->addWidget(label(QString::fromUtf8(units[k]), fr), k, 2);
        }
        return fr;
    };
    auto* pipes = new QHBoxLayout;
    pipes->addWidget(pipeFrame(QStringLiteral("区間流入管調書"), "流入管データ", f.流入管データ));
    pipes->addWidget(pipeFrame(QStringLiteral("区間流出管調書"), "流出管データ", f.流出管データ));
    pipes->addStretch(1);
    grid->addLayout(pipes, 0, 1);

    auto gridFrame = [page](const QString& caption, forms::FlexGrid*& target, const QString& name, int w, int h) {
        auto* fr = frame(caption, page);
        auto* l = new QVBoxLayout(fr);
        target = ::grid(name, fr, w, h);
        l->addWidget(target);
        return fr;
    };
    grid->addWidget(gridFrame(QStringLiteral("合流管調書"), f.合流グリッド, QStringLiteral("合流グリッド"), 560, 150),
                    1, 1);
    auto* buried = new QHBoxLayout;
    buried->addWidget(
        gridFrame(QStringLiteral("埋設管(円形）"), f.埋設グリッド, QStringLiteral("埋設グリッド"), 300, 130));
    buried->addWidget(gridFrame(QStringLiteral("埋設管（矩形）"), f.埋設ボックスグリッド,
                                QStringLiteral("埋設ボックスグリッド"), 370, 130));
    grid->addLayout(buried, 2, 1);
    // Column 1 takes the spare width, so the grids widen with the dialog.
    grid->setColumnStretch(1, 1);

    // The editors Text1 to Text5 are numbered by grid, not by page. Text4 belongs to the names
    // page and is created in namesPage, so editors_[3] stays null until that page is built. The
    // third argument is true only for the two buried-pipe grids.
    f.editors_[0] = new mainwindow::CellEditor(QStringLiteral("Text1"), f.Mグリッド, false);
    f.editors_[1] = new mainwindow::CellEditor(QStringLiteral("Text2"), f.合流グリッド, false);
    f.editors_[2] = new mainwindow::CellEditor(QStringLiteral("Text3"), f.埋設グリッド, true);
    f.editors_[4] = new mainwindow::CellEditor(QStringLiteral("Text5"), f.埋設ボックスグリッド, true);
    return page;
}

QWidget* 設定画面Layout::namesPage(設定画面& f)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("絵(2)"));
    auto* layout = new QVBoxLayout(page);
    // An uncaptioned frame around the name grid. Stretch 1 gives it the page's spare height, and
    // the two Label1 lines sit under it.
    auto* fr = frame(QString(), page);
    auto* l = new QVBoxLayout(fr);
    f.グリッド = grid(QStringLiteral("グリッド"), fr, 520, 300);
    l->addWidget(f.グリッド);
    layout->addWidget(fr, 1);
    for (int i = 0; i < 2; ++i) {
        // Both labels start empty and are named Label1(0) and Label1(1). Nothing in this file sets
        // their text.
        f.Label1[static_cast<std::size_t>(i)] = label(QString(), page);
        f.Label1[static_cast<std::size_t>(i)]->setObjectName(indexed("Label1", i));
        layout->addWidget(f.Label1[static_cast<std::size_t>(i)]);
    }
    f.editors_[3] = new mainwindow::CellEditor(QStringLiteral("Text4"), f.グリッド, false);
    return page;
}

QWidget* 設定画面Layout::drawingPage(設定画面& f)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("絵(3)"));
    auto* grid = new QGridLayout(page);

    // Colour rows and the palette.
    auto* colour = frame(QStringLiteral("色設定"), page);
    auto* colourLayout = new QHBoxLayout(colour);
    auto* profile = frame(QStringLiteral("縦断図"), colour);
    auto* rows = new QGridLayout(profile);
    const char* rowCaptions[] = {"下 水  管", "地  　　盤", "流入出管", "縦　  　線", "補 助  線", "    表", "文      字"};
    for (int g = 0; g < 7; ++g) {
        rows->addWidget(label(QString::fromUtf8(rowCaptions[g]), profile), g, 0);
        // Each colour row is a clickable label with blank text and a box frame, and nothing here
        // sets its colour. A click calls ラベル色_Click with the row index through guarded.
        auto* sample = new mainwindow::ClickLabel(indexed("ラベル色", g), profile);
        sample->setText(QStringLiteral(" "));
        sample->setFixedSize(70, 18);
        sample->setFrameShape(QFrame::Box);
        sample->setAlignment(Qt::AlignCenter);
        // g is copied into the lambdas so that each label passes its own row. Capturing the loop
        // variable by reference would leave it dangling once the loop ends.
        sample->onClick = [&f, g] { f.guarded([&f, g] { f.ラベル色_Click(g); }); };
        f.ラベル色[static_cast<std::size_t>(g)] = sample;
        rows->addWidget(sample, g, 1);
    }
    colourLayout->addWidget(profile);
    auto* palette = frame(QStringLiteral("ﾊﾟﾚｯﾄ"), colour);
    // The palette frame is named 枠色 and starts hidden. f.枠色 points at it so that the form can show
    // it.
    palette->setObjectName(QStringLiteral("枠色"));
    auto* swatches = new QVBoxLayout(palette);
    for (int c = 0; c < 7; ++c) {
        auto* swatch = new mainwindow::ClickLabel(indexed("色見本", c), palette);
        swatch->setFixedSize(60, 18);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAlignment(Qt::AlignCenter);
        // Swatch c calls 色見本_Click(c). As with the rows, c is copied into the lambda.
        swatch->onClick = [&f, c] { f.guarded([&f, c] { f.色見本_Click(c); }); };
        f.色見本[static_cast<std::size_t>(c)] = swatch;
        swatches->addWidget(swatch);
    }
    palette->hide();
    f.枠色 = palette;
    colourLayout->addWidget(palette);
    grid->addWidget(colour, 0, 0, 2, 1);

    // The drawing switches, in five uncaptioned groups.
    struct Switch {
        const char* name;
        const char* caption;
        int group;
    };
    // Each entry gives the object name, the caption and the group (1 to 5) of one switch. Array
    // order becomes the order of switches_, so inserting an entry shifts every later index. The
    // groups hold four, two, three, five and one switch.
    const Switch switches[] = {
        {"測点", "測　　点", 1},     {"地盤折れ線", "地盤線", 1},  {"計画線", "計画線", 1},
        {"M名前", "ﾏﾝﾎｰﾙ名称", 1},  {"管厚", "管　　厚", 2},     {"基礎", "基　　礎", 2},
        {"区間外管", "区間外管", 3}, {"路線名", "路線名", 3},      {"合流管", "合流管", 3},
        {"DLライン", "DLライン", 4}, {"目盛", "目　　盛", 4},     {"縮尺", "縮　　尺", 4},
        {"タイトル", "タイトル", 4}, {"埋設管", "埋設管", 4},     {"測点枠", "測点枠", 5},
    };
    auto* choose = frame(QStringLiteral("作図選択"), page);
    auto* chooseLayout = new QHBoxLayout(choose);
    std::array<QVBoxLayout*, 5> groups{};
    for (int g = 0; g < 5; ++g) {
        auto* fr = frame(QString(), choose);
        groups[static_cast<std::size_t>(g)] = new QVBoxLayout(fr);
        chooseLayout->addWidget(fr, 0, Qt::AlignTop);
    }
    // The bound 15 must match both the entries above and the size of switches_. Groups are
    // numbered from one, hence group - 1.
    for (std::size_t i = 0; i < 15; ++i) {
        auto* check = new QCheckBox(QString::fromUtf8(switches[i].caption), choose);
        check->setObjectName(QString::fromUtf8(switches[i].name));
        groups[static_cast<std::size_t>(switches[i].group - 1)]->addWidget(check);
        f.switches_[i] = check;
    }
    // A stretch after the boxes of each group keeps the boxes at the top when the groups differ in
    // height.
    for (QVBoxLayout* g : groups)
        g->addStretch(1);
    grid->addWidget(choose, 0, 1);

    // Band layout: six boxes in an uncaptioned frame, the diameter in its own.
    auto* place = frame(QStringLiteral("表示位置"), page);
    auto* placeLayout = new QVBoxLayout(place);
    auto* inner = frame(QString(), place);
    auto* innerLayout = new QGridLayout(inner);
    struct LayoutBox {
        const char* name;
        const char* caption;
        const char* unit;
    };
    const LayoutBox boxes[] = {
        {"位置区間", "区間距離", "（ｃｍ）"},        {"位置番号", "路線番号", "（ｃｍ）"},
        {"位置帯", "帯 距 離", "（ｃｍ）"},          {"位置帯タイトル", "帯タイトル", "（ｃｍ）"},
        {"タイトル幅", "タイトル幅", "（ｃｍ）"},    {"間隔", "間　隔", "（mｍ）"},
    };
    // The six inner boxes fill layoutBoxes_[0] to layoutBoxes_[5] in table order. 間隔 is in mm and
    // the other five are in cm.
    for (int k = 0; k < 6; ++k) {
        innerLayout->addWidget(label(QString::fromUtf8(boxes[k].caption), inner), k, 0);
        f.layoutBoxes_[static_cast<std::size_t>(k)] = box(QString::fromUtf8(boxes[k].name), inner);
        innerLayout->addWidget(f.layoutBoxes_[static_cast<std::size_t>(k)], k, 1);
        innerLayout->addWidget(label(QString::fromUtf8(boxes[k].unit), inner), k, 2);
    }
    placeLayout->addWidget(inner, 0, Qt::AlignTop);
    auto* circle = frame(QStringLiteral("路線番号を囲む円"), place);
    auto* circleLayout = new QHBoxLayout(circle);
    circleLayout->addWidget(label(QStringLiteral("直径"), circle));
    // The diameter box sits in its own frame but is index 6 of layoutBoxes_, right after the six
    // inner boxes.
    f.layoutBoxes_[6] = box(QStringLiteral("直径"), circle);
    circleLayout->addWidget(f.layoutBoxes_[6]);
    circleLayout->addWidget(label(QStringLiteral("（ｃｍ）"), circle));
    placeLayout->addWidget(circle);
    placeLayout->addStretch(1);
    // The band layout and the band names side by side, so that the page fits
    // a laptop screen.
    auto* lower = new QHBoxLayout;
    lower->addWidget(place);
    grid->addLayout(lower, 1, 1);

    // Band names, heights and text sizes.
    auto* bands = frame(QStringLiteral("帯名の設定"), page);
    auto* bandLayout = new QGridLayout(bands);
    bandLayout->addWidget(label(QStringLiteral("帯　名"), bands), 0, 0);
    bandLayout->addWidget(label(QStringLiteral("高さ(cm)"), bands), 0, 1);
    // All eleven name labels and height boxes are created, so no element of 帯名 or 項目幅 is null.
    // Elements 0 to 5 go into grid rows 1 to 6, under the header in row 0.
    for (int k = 0; k < 11; ++k) {
        auto* name = label(QString(), bands);
        name->setObjectName(indexed("帯名", k));
        name->setMinimumWidth(70);
        auto* height = box(indexed("項目幅", k), bands);
        f.帯名[static_cast<std::size_t>(k)] = name;
        f.項目幅[static_cast<std::size_t>(k)] = height;
        if (k < 6) {
            bandLayout->addWidget(name, k + 1, 0);
            bandLayout->addWidget(height, k + 1, 1);
        } else {
            // Spare rows of the frame: never shown, filled or read.
            name->hide();
            height->hide();
        }
    }
    // Puts a caption, a size box and the unit mm in columns 2 to 4 of a row, beside the band rows.
    // Rows 1 to 3 hold the text, number and title sizes.
    auto sizeRow = [bands, bandLayout](int row, const QString& caption, QLineEdit* target) {
        bandLayout->addWidget(label(caption, bands), row, 2);
        bandLayout->addWidget(target, row, 3);
        bandLayout->addWidget(label(QStringLiteral("mm"), bands), row, 4);
    };
    f.文字サイズ[0] = box(indexed("文字サイズ", 0), bands);
    f.文字サイズ[1] = box(indexed("文字サイズ", 1), bands);
    f.大きさタイトル = box(QStringLiteral("大きさタイトル"), bands);
    sizeRow(1, QStringLiteral("文字の大きさ"), f.文字サイズ[0]);
    sizeRow(2, QStringLiteral("数字の大きさ"), f.文字サイズ[1]);
    sizeRow(3, QStringLiteral("タイトル文字の大きさ"), f.大きさタイトル);
    // Column 5 and row 7, which lies past the last band row 6, take the spare space, so the rows
    // stay packed at the top left.
    bandLayout->setColumnStretch(5, 1);
    bandLayout->setRowStretch(7, 1);
    lower->addWidget(bands, 1);
    // Row 1 holds the band layout and band names, and it takes the spare height. The colour frame
    // spans both rows of column 0.
    grid->setRowStretch(1, 1);
    return page;
}
