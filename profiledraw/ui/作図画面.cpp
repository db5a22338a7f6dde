/*
 * The drawing screen has three pages, 縦断図, 平面図 and 公共桝, switched by a tab bar over a stacked
 * widget, with a message bar and a back button below. Load fills the boxes from the shared route
 * model and, for output target 0, opens the AutoCAD DDE channel. The profile button collects the
 * boxes, the colour marks and the stored heights, then runs the profile drawing either into a JWW
 * file or through the channel. The station plot builds a piece list and hands it to deliver, which
 * rejects an empty list, asks the drawing gate again, sends the list and reports the saved
 * drawing. Exceptions from either run end in drawingFailed.
 */
#include "profiledraw/ui/作図画面.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "acadcmd/commands.h"
#include "dde/server.h"
#include "forms/services.h"
#include "jww/export.h"
#include "mainwindow/mainframe.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/色設定画面.h"
#include "mainwindow/設定画面.h"
#include "plan/station_plot.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/colours.h"
#include "profiledraw/drawing_run.h"
#include "route/model.h"
#include "runtime/numtext.h"
#include "program/drawing_gate.h"
#include "program/program.h"

namespace {

// Both conversions go through UTF-8, so the model's Japanese texts survive the round trip.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// Each box's object name is the name of the member that holds it.
QLineEdit* box(QWidget* parent, const char* name, int width = 80)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setFixedWidth(width);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setMinimumHeight(32);
    return b;
}

// One row of a page: a caption, the box and an optional unit.
void row(QGridLayout* grid, int r, const char* caption, QLineEdit* edit, const char* unit = nullptr)
{
    // Column 0 holds the caption, column 1 the box and column 2 the unit; the labels get their
    // parent when the layout is installed on a widget.
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), r, 0);
    grid->addWidget(edit, r, 1);
    if (unit)
        grid->addWidget(new QLabel(QString::fromUtf8(unit)), r, 2);
}

// The colours of the profile groups as the colour dialog marks them now
// (loading the dialog, unshown, when it is not loaded yet).
profiledraw::ProfileColours profileColours()
{
    // Seven groups, 0 to 6, fill the seven slots of ProfileColours, read at call time, so a run
    // uses the latest marks.
    const 色設定画面& dialog = forms::get<色設定画面>();
    profiledraw::ProfileColours colours{};
    for (int g = 0; g < 7; ++g)
        colours[static_cast<std::size_t>(g)] = dialog.markedProfileColour(g);
    return colours;
}

forms::Icon iconOf(profiledraw::Notice::Kind kind)
{
    // Every kind is handled; the return after the switch only covers a value outside the enum.
    switch (kind) {
    case profiledraw::Notice::Kind::Plain: return forms::Icon::None;
    case profiledraw::Notice::Kind::Warning: return forms::Icon::Exclamation;
    case profiledraw::Notice::Kind::Error: return forms::Icon::Critical;
    }
    return forms::Icon::None;
}

// Tells the user what a run has to say, in order.
void tell(const std::vector<profiledraw::Notice>& notices)
{
    // Each notice is a separate modal box, so the user acknowledges them one at a time in the
    // given order.
    for (const profiledraw::Notice& n : notices)
        forms::MsgBox(n.text, forms::Buttons::Ok, iconOf(n.kind));
}

// Shown when a page other than 縦断図 is chosen while the output is JWW.
const char* const kJwwPagesMessage = "現在のﾊﾞｰｼﾞｮﾝではJWWへの出力は縦断図のみです。";
// Shown when the 柱状図 menu is used while the output target is not 0.
const char* const kJwwBoreholeMessage = "現在のﾊﾞｰｼﾞｮﾝではJWWへの柱状図の出力は出来ません。";

}  // namespace

// The form name matches the one RegisterScreens registers.
作図画面::作図画面() : forms::Form(QStringLiteral("作図画面"))
{
    setWindowTitle(QStringLiteral("作図"));
    auto* layout = new QVBoxLayout(this);

    // Each menu action is named after its caption.
    menuBar_ = new QMenuBar(this);
    QMenu* menu = menuBar_->addMenu(QStringLiteral("ﾒﾆｭｰ"));
    menu->setObjectName(QStringLiteral("ﾒﾆｭｰ"));
    auto item = [&](const char* name) {
        QAction* a = menu->addAction(QString::fromUtf8(name));
        a->setObjectName(QString::fromUtf8(name));
        return a;
    };
    路線名 = item("路線名");
    色設定 = item("色設定");
    柱状図 = item("柱状図");
    layout->setMenuBar(menuBar_);

    // The tabs are added in Load, not here; setExpanding(false) keeps each tab as wide as its
    // text.
    タブ図面 = new QTabBar(this);
    タブ図面->setObjectName(QStringLiteral("タブ図面"));
    タブ図面->setExpanding(false);
    layout->addWidget(タブ図面);

    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);
    // Page k of the stack matches tab k, which タブ図面_Click relies on.
    for (int k = 0; k < 3; ++k) {
        絵[static_cast<std::size_t>(k)] = new QWidget(pages_);
        絵[static_cast<std::size_t>(k)]->setObjectName(QStringLiteral("絵(%1)").arg(k));
        pages_->addWidget(絵[static_cast<std::size_t>(k)]);
    }

    // Page 縦断図: scales, datum level and the drawing button.
    {
        QWidget* page = 絵[0];
        auto* v = new QVBoxLayout(page);
        auto* scales = new QGroupBox(QStringLiteral("縮尺"), page);
        auto* g = new QGridLayout(scales);
        SH = box(scales, "SH");
        SV = box(scales, "SV");
        row(g, 0, "Ｘ軸 　Ｓ  ＝１：", SH);
        row(g, 1, "Ｙ軸 　Ｓ  ＝１：", SV);
        auto* datum = new QGroupBox(QStringLiteral("基準高"), page);
        auto* d = new QGridLayout(datum);
        DL = box(datum, "DL");
        row(d, 0, "ＤＬ＝", DL, "ｍ");
        auto* top = new QHBoxLayout;
        top->addWidget(scales);
        top->addWidget(datum);
        v->addLayout(top);
        auto* buttons = new QHBoxLayout;
        作図開始ボタン = button(page, "作図開始ボタン", "　作 図　");
        設定ボタン = button(page, "設定ボタン", "条件設定");
        Command5 = button(page, "Command5", "色設定");
        buttons->addWidget(作図開始ボタン);
        buttons->addWidget(設定ボタン);
        buttons->addWidget(Command5);
        v->addLayout(buttons);
        v->addStretch(1);
    }
    // Page 平面図: plan texts and the plan, IP and 3D buttons.
    {
        QWidget* page = 絵[1];
        auto* v = new QVBoxLayout(page);
        auto* g = new QGridLayout;
        縮尺 = box(page, "縮尺");
        文字サイズ = box(page, "文字サイズ");
        文字位置 = box(page, "文字位置");
        文字位置->setToolTip(QStringLiteral("測点表示からの離れ"));
        径 = box(page, "径");
        row(g, 0, "縮尺　Ｓ＝１：", 縮尺);
        row(g, 1, "文字サイズ", 文字サイズ, "mm");
        row(g, 2, "文字の位置", 文字位置, "mm");
        row(g, 3, "測点表示円の半径", 径, "mm");
        g->setColumnStretch(3, 1);
        v->addLayout(g);
        auto* buttons = new QHBoxLayout;
        IP入力ボタン = button(page, "IP入力ボタン", "ＩＰ入力");
        作図平面 = button(page, "作図平面", "作 図");
        D3ボタン = button(page, "D3ボタン", "３Ｄ作図");
        // These two start disabled; IP入力ボタン_Click enables them.
        作図平面->setEnabled(false);
        D3ボタン->setEnabled(false);
        buttons->addWidget(IP入力ボタン);
        buttons->addWidget(作図平面);
        buttons->addWidget(D3ボタン);
        v->addLayout(buttons);
        // The station plot: its button, and the frame it shows.
        auto* plot = new QHBoxLayout;
        測点プロットボタン = button(page, "測点プロットボタン", "測点ﾌﾟﾛｯﾄ");
        plot->addWidget(測点プロットボタン, 0, Qt::AlignTop);
        // The station frame stays hidden until 測点プロットボタン shows it; キャンセル hides it again.
        窓 = new QGroupBox(page);
        窓->setObjectName(QStringLiteral("窓"));
        auto* f = new QHBoxLayout(窓);
        Label10 = new QLabel(QStringLiteral("測点"), 窓);
        Label10->setObjectName(QStringLiteral("Label10"));
        測点 = box(窓, "測点");
        測点プロット = button(窓, "測点プロット", "作　図");
        キャンセル = button(窓, "キャンセル", "ｷｬﾝｾﾙ");
        f->addWidget(Label10);
        f->addWidget(測点);
        f->addWidget(測点プロット);
        f->addWidget(キャンセル);
        窓->setVisible(false);
        plot->addWidget(窓);
        plot->addStretch(1);
        v->addLayout(plot);
        v->addStretch(1);
    }
    // Page 公共桝: inlet circle size and the inlet buttons.
    {
        QWidget* page = 絵[2];
        auto* v = new QVBoxLayout(page);
        auto* g = new QGridLayout;
        桝径 = box(page, "桝径");
        row(g, 0, "桝表示円の大きさ", 桝径, "mm");
        g->setColumnStretch(3, 1);
        v->addLayout(g);
        auto* buttons = new QHBoxLayout;
        桝IP入力ボタン = button(page, "桝IP入力ボタン", "条件入力");
        桝作図ボタン = button(page, "桝作図ボタン", "作 図");
        桝3D作図ボタン = button(page, "桝3D作図ボタン", "３Ｄ作図");
        桝作図ボタン->setEnabled(false);
        桝3D作図ボタン->setEnabled(false);
        buttons->addWidget(桝IP入力ボタン);
        buttons->addWidget(桝作図ボタン);
        buttons->addWidget(桝3D作図ボタン);
        v->addLayout(buttons);
        v->addStretch(1);
    }

    auto* bottom = new QHBoxLayout;
    msgbar = new QLabel(this);
    msgbar->setObjectName(QStringLiteral("msgbar"));
    msgbar->setWordWrap(true);
    // A long path does not widen the screen; the user copies it from here.
    msgbar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Selectable, so a path shown here can be copied.
    msgbar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bottom->addWidget(msgbar, 1);
    取り消し = button(this, "取り消し", "戻　る");
    bottom->addWidget(取り消し, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    // A hidden box with the initial text Text6.
    acadtext = new QLineEdit(QStringLiteral("Text6"), this);
    acadtext->setObjectName(QStringLiteral("acadtext"));
    acadtext->setVisible(false);

    // The tab index passed by the signal is dropped; タブ図面_Click reads the current index itself.
    connect(タブ図面, &QTabBar::currentChanged, this, [this](int) { タブ図面_Click(); });
    connect(作図開始ボタン, &QPushButton::clicked, this, [this] { 作図開始ボタン_Click(); });
    connect(設定ボタン, &QPushButton::clicked, this, [this] { 設定ボタン_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(取り消し, &QPushButton::clicked, this, [this] { 取り消し_Click(); });
    connect(色設定, &QAction::triggered, this, [this] { 色設定_Click(); });
    connect(路線名, &QAction::triggered, this, [this] { 路線名_Click(); });
    connect(柱状図, &QAction::triggered, this, [this] { 柱状図_Click(); });
    connect(D3ボタン, &QPushButton::clicked, this, [this] { D3ボタン_Click(); });
    connect(桝IP入力ボタン, &QPushButton::clicked, this, [this] { 桝IP入力ボタン_Click(); });
    connect(桝作図ボタン, &QPushButton::clicked, this, [this] { 桝作図ボタン_Click(); });
    connect(桝3D作図ボタン, &QPushButton::clicked, this, [this] { 桝3D作図ボタン_Click(); });
    connect(IP入力ボタン, &QPushButton::clicked, this, [this] { IP入力ボタン_Click(); });
    connect(作図平面, &QPushButton::clicked, this, [this] { 作図平面_Click(); });
    connect(測点プロットボタン, &QPushButton::clicked, this, [this] { 測点プロットボタン_Click(); });
    connect(キャンセル, &QPushButton::clicked, this, [this] { キャンセル_Click(); });
    connect(測点プロット, &QPushButton::clicked, this, [this] { 測点プロット_Click(); });

    resize(520, 320);
}

void 作図画面::Load()
{
    // All reads and writes go to the program's single shared model.
    route::Model& m = kvt::program().model();
    {
        // With signals blocked, rebuilding the tabs does not run タブ図面_Click, which could raise the
        // JWW message during Load. Clearing first keeps exactly three tabs when Load runs again.
        const QSignalBlocker quiet(タブ図面);
        while (タブ図面->count() > 0)
            タブ図面->removeTab(0);
        タブ図面->addTab(QStringLiteral("縦断図"));
        タブ図面->addTab(QStringLiteral("平面図"));
        タブ図面->addTab(QStringLiteral("公共桝"));
        タブ図面->setCurrentIndex(0);
    }
    // The page is set by hand because the blocked tab bar sent no signal.
    pages_->setCurrentIndex(0);
    // Only output target 0 uses the link; with JWW (1) nothing is sent over it.
    if (m.OutputTarget == 0)
        OpenDdeLink(acadcmd::AcadDdeChannel::Service, acadcmd::AcadDdeChannel::Topic);
    // This recomputes the datum level from the model, writing the DL box and the model's
    // DatumLevel.
    DefaultDatumLevel();
    SV->setText(q(rt::GeneralText(m.ScaleV)));
    SH->setText(q(rt::GeneralText(m.ScaleH)));
    縮尺->setText(q(m.PlanScaleText));
    文字サイズ->setText(q(m.PlanTextSizeText));
    文字位置->setText(q(m.PlanTextPosText));
    径->setText(q(m.PlanCircleText));
    桝径->setText(q(m.InletCircleText));
    // The title text is reset to the default on every Load.
    TitleText = profiledraw::DefaultTitleText;
    if (m.DataSet == 1) {
        // In the 変更 case pipes, ground, side pipes, verticals and texts are red.
        auto& colours = forms::get<色設定画面>();
        for (int option : {1, 8, 15, 22, 43})
            colours.OC[static_cast<std::size_t>(option)]->setChecked(true);
    }
}

// Every activation recomputes the datum level, so a value typed into DL is replaced when the
// screen comes back into focus.
void 作図画面::Activate() { DefaultDatumLevel(); }

void 作図画面::setStatus(const std::string& text)
{
    msgbar->setText(q(text));
    msgbar->setToolTip(q(text));  // the whole of it, when the screen is narrow
}

void 作図画面::OpenDdeLink(std::string_view service, std::string_view topic)
{
    // A failed open is swallowed here; DdeLinked is set from the channel's real state either way.
    try {
        channel_.OpenDdeLink(service, topic);
    } catch (const dde::Error&) {
        // Left closed: the next drawing run opens it and reports a failure.
    }
    kvt::program().model().DdeLinked = channel_.isOpen() ? 1 : 0;
}

void 作図画面::DefaultDatumLevel()
{
    // MaxGroundHeight is kept on the screen and passed to each profile run as part of RunInputs.
    const profiledraw::DatumDefault d = profiledraw::DefaultDatumLevel(kvt::program().model());
    MinInvertDown = d.MinInvertDown;
    MaxGroundHeight = d.MaxGroundHeight;
    DL->setText(q(d.dlText));
    kvt::program().model().DatumLevel = d.DatumLevel;
}

profiledraw::ScreenValues 作図画面::screenValues() const
{
    // Aggregate order DL, SV, SH must match the field order of ScreenValues.
    return {s(DL->text()), s(SV->text()), s(SH->text())};
}

void 作図画面::タブ図面_Click()
{
    // Example: no tab selected (-1) gives index 0, which clamps to page 0 and skips the JWW check.
    // With JWW output, choosing 平面図 (index 2) shows the message and moves only the page, not the
    // tab, back to 縦断図.
    const int index = タブ図面->currentIndex() + 1;  // the selected tab, counted from 1
    pages_->setCurrentIndex(std::clamp(index - 1, 0, 2));
    if (index >= 2 && kvt::program().model().OutputTarget == 1) {
        forms::MsgBox(kJwwPagesMessage, forms::Buttons::Ok);
        pages_->setCurrentIndex(0);
    }
}

// An empty refusal means drawing may go ahead; any other text is shown as a warning.
bool 作図画面::beginDrawing(std::string_view what)
{
    setStatus({});
    const std::string refusal = kvt::DrawingRefusal(what);
    if (refusal.empty())
        return true;
    forms::MsgBox(refusal, forms::Buttons::Ok, forms::Icon::Exclamation);
    return false;
}

bool 作図画面::deliver(const acadcmd::PieceList& pieces, std::string_view what)
{
    setStatus({});
    // An empty list is refused before the gate is asked.
    if (pieces.drawsNothing()) {
        forms::MsgBox(profiledraw::NothingToDrawMessage(what), forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    // Building the drawing can let events run: ask again just before sending.
    if (!beginDrawing(what))
        return false;
    // DeliverPieces returns a notice only when sending failed.
    const std::optional<profiledraw::Notice> problem =
        profiledraw::DeliverPieces(channel_, pieces, kvt::program().model());
    if (problem) {
        tell({*problem});
        return false;
    }
    const profiledraw::SavedDrawing saved =
        profiledraw::AskSavedDrawing(channel_, kvt::program().drawingsFolder(), what);
    // DdeLinked is refreshed after sending and saving because either can change whether the
    // channel is open.
    kvt::program().model().DdeLinked = channel_.isOpen() ? 1 : 0;
    setStatus(saved.status);
    if (saved.problem)
        tell({*saved.problem});
    // A problem with the saved drawing is reported, but the pieces were sent, so this still counts
    // as success.
    return true;
}

void 作図画面::作図開始ボタン_Click()
{
    try {
        route::Model& m = kvt::program().model();
        setStatus({});
        // Only AutoCAD output asks the drawing gate; JWW output writes a file and never touches
        // the channel.
        if (m.OutputTarget != 1 && !beginDrawing(profiledraw::drawn::Profile))
            return;
        const profiledraw::RunInputs in{screenValues(), MaxGroundHeight, TitleText, profileColours()};
        profiledraw::RunResult run;
        if (m.OutputTarget == 1) {
            // The JWW file instead of AutoCAD LT; nothing is sent over the link.
            jww::JwwFileOutput file;
            run = profiledraw::RunProfileDrawing(m, in, file);
        } else {
            profiledraw::AcadOutput acad(channel_, kvt::program().drawingsFolder());
            run = profiledraw::RunProfileDrawing(m, in, acad);
        }
        // Earlier values are kept when a run gives no points or a MaxGroundY of 0, which it does
        // when the leaders did not run.
        if (run.points)
            ProfilePoints = *run.points;
        if (run.maxGroundY != 0)
            MaxGroundY = run.maxGroundY;
        setStatus(run.status);
        tell(run.told);
    } catch (const std::exception& e) {
        // Any std::exception, including a refused number, ends the run here with one message box.
        drawingFailed(e);
    }
}

void 作図画面::設定ボタン_Click()
{
    // The settings screen opens at start tab 3 from here and at start tab 2 from the 路線名 menu.
    kvt::program().model().SettingsStartTab = 3;
    forms::show<設定画面>();
}

void 作図画面::Command5_Click() { forms::show<色設定画面>(); }

void 作図画面::色設定_Click()
{
    // The colour dialog starts at tab 0 from the 縦断図 page and at tab 1 from any other page.
    kvt::program().model().ColorStartTab = タブ図面->currentIndex() == 0 ? 0 : 1;
    forms::show<色設定画面>();
}

void 作図画面::路線名_Click()
{
    kvt::program().model().SettingsStartTab = 2;
    forms::show<設定画面>();
}

void 作図画面::柱状図_Click()
{
    route::Model& m = kvt::program().model();
    if (m.OutputTarget != 0) {
        forms::MsgBox(kJwwBoreholeMessage, forms::Buttons::Ok);
        return;
    }
    // The boxes' scales are stored in the model before the 柱状図作成画面 screen is opened by name.
    profiledraw::CommitScreenScales(m, screenValues());
    forms::showNamed(QStringLiteral("柱状図作成画面"));
}

void 作図画面::closeEvent(QCloseEvent* e)
{
    // Closing the window takes the same path as the back button, so the main frame is restored and
    // the screen is only hidden.
    e->ignore();
    取り消し_Click();
}

void 作図画面::取り消し_Click()
{
    mainwindow::mainFrame().restore();
    mainwindow::RefreshInputGrid();
    forms::hide<作図画面>();
}

void 作図画面::IP入力ボタン_Click()
{
    // The IP form fills rows 1 to IpCount+2 of its grid (at most 50 points)
    // from the model whenever it is shown, unless it holds rows not yet
    // stored; the plan and 3D drawings are open from now on.
    forms::showNamed(QStringLiteral("IP入力画面"));
    作図平面->setEnabled(true);
    D3ボタン->setEnabled(true);
}

void 作図画面::作図平面_Click()
{
    route::Model& m = kvt::program().model();
    // The plan boxes are stored as texts in the model before the 作図選択画面 screen opens.
    m.PlanScaleText = s(縮尺->text());
    m.PlanTextSizeText = s(文字サイズ->text());
    m.PlanTextPosText = s(文字位置->text());
    m.PlanCircleText = s(径->text());
    forms::showNamed(QStringLiteral("作図選択画面"));
}

void 作図画面::測点プロットボタン_Click() { 窓->setVisible(true); }

void 作図画面::drawingFailed(const std::exception& e)
{
    // A refused number shows its own message as a warning; any other exception is shown as
    // critical with its what() text appended.
    if (const auto* refused = dynamic_cast<const acadcmd::NumberRefused*>(&e)) {
        forms::MsgBox(refused->message(), forms::Buttons::Ok, forms::Icon::Exclamation);
        return;
    }
    forms::MsgBox(std::string("作図できませんでした。\n") + e.what(), forms::Buttons::Ok, forms::Icon::Critical);
}

void 作図画面::キャンセル_Click() { 窓->setVisible(false); }

void 作図画面::測点プロット_Click()
{
    try {
        // The gate is asked before the plot is built, and deliver asks it again just before
        // sending.
        if (!beginDrawing(profiledraw::drawn::StationPlot))
            return;
        acadcmd::PieceList pieces;
        // A non-empty result is the reason the plot was refused, and nothing is sent.
        const std::string refused = plan::DrawStationPlot(kvt::program().model(), s(測点->text()), pieces);
        if (!refused.empty()) {
            forms::MsgBox(refused, forms::Buttons::Ok, forms::Icon::Exclamation);
            return;
        }
        deliver(pieces, profiledraw::drawn::StationPlot);
    } catch (const std::exception& e) {
        drawingFailed(e);
    }
}
