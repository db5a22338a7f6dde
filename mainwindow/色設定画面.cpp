/*
 * Builds the colour dialog: a two-page stack chosen by 元タブ, and under each page a stack of group
 * pages, each with seven exclusive colour options. makeGroupPage writes each group's options into
 * seven consecutive slots of OC or OC1, so option index = group * 7 + colour. Load adds the
 * remaining tabs, Activate brings the page named by the model forward, and the query methods read
 * which option is marked. 設定画面 reads and sets these marks, so the dialog must stay loaded for them
 * to last.
 */
#include "mainwindow/色設定画面.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "route/model.h"
#include "program/program.h"

namespace {

// The index in this array is the colour index used by OC and OC1 and returned by colourCaption. It
// has seven entries, matching Colours.
constexpr const char* kCaptions[] = {"layer", "赤", "黄", "緑", "水色", "青", "黒"};

// One page per group, each with the frame "ペンの色" and its seven options.
QWidget* makeGroupPage(QWidget* parent, const QString& name, const QString& arrayName, int group,
                       QRadioButton** options)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* frame = new QGroupBox(QStringLiteral("ペンの色"), page);
    auto* frameLayout = new QVBoxLayout(frame);
    // Options of a group exclude each other, and only each other.
    auto* exclusive = new QButtonGroup(page);
    for (int c = 0; c < 色設定画面::Colours; ++c) {
        auto* option = new QRadioButton(QString::fromUtf8(kCaptions[c]), frame);
        // The object name carries the same global index as the array. For example, group 2, colour
        // 3 becomes "OC(17)", the button stored at OC[17].
        option->setObjectName(QStringLiteral("%1(%2)").arg(arrayName).arg(group * 7 + c));
        exclusive->addButton(option);
        frameLayout->addWidget(option);
        // options points at the group's first slot in OC or OC1, so this fills slots g * 7 through
        // g * 7 + 6.
        options[c] = option;
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch(1);
    return page;
}

QTabBar* makeTabBar(QWidget* parent, const QString& name, const QString& firstCaption)
{
    auto* bar = new QTabBar(parent);
    bar->setObjectName(name);
    bar->setExpanding(false);
    // Each bar starts with one tab, and Load adds the others. Tab k then matches page k because
    // the pages are added in the same order.
    bar->addTab(firstCaption);
    return bar;
}

// A click on the bar (or a change by keyboard) brings the page of the tab now
// selected to the front.
void bindPages(QTabBar* bar, QStackedWidget* pages)
{
    auto front = [pages](int index) {
        // tabBarClicked reports -1 for a click outside any tab, and this check drops it.
        if (index >= 0 && index < pages->count())
            pages->setCurrentIndex(index);
    };
    // tabBarClicked also fires when the tab clicked is already current. That brings its page back
    // to the front even after Activate changed the stack without touching the bar.
    QObject::connect(bar, &QTabBar::tabBarClicked, pages, front);
    QObject::connect(bar, &QTabBar::currentChanged, pages, front);
}

}  // namespace

色設定画面::色設定画面() : forms::Form(QStringLiteral("色設定画面"))
{
    setWindowTitle(QStringLiteral("色設定画面"));
    auto* layout = new QVBoxLayout(this);

    元タブ = makeTabBar(this, QStringLiteral("元タブ"), QStringLiteral("縦断図"));
    layout->addWidget(元タブ);
    図 = new QStackedWidget(this);
    図->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(図, 1);

    auto* profilePage = new QWidget(図);
    profilePage->setObjectName(QStringLiteral("図(0)"));
    auto* profileLayout = new QVBoxLayout(profilePage);
    タブ図面 = makeTabBar(profilePage, QStringLiteral("タブ図面"), QStringLiteral("下水管"));
    絵iro = new QStackedWidget(profilePage);
    // The group pages go in group order, so stack index g is group g and tab g.
    for (int g = 0; g < ProfileGroups; ++g)
        絵iro->addWidget(makeGroupPage(絵iro, QStringLiteral("絵iro(%1)").arg(g), QStringLiteral("OC"), g,
                                       &OC[static_cast<std::size_t>(g * Colours)]));
    profileLayout->addWidget(タブ図面);
    profileLayout->addWidget(絵iro, 1);
    図->addWidget(profilePage);

    auto* planPage = new QWidget(図);
    planPage->setObjectName(QStringLiteral("図(1)"));
    auto* planLayout = new QVBoxLayout(planPage);
    タブ = makeTabBar(planPage, QStringLiteral("タブ"), QStringLiteral("下水管"));
    絵iro1 = new QStackedWidget(planPage);
    for (int g = 0; g < PlanGroups; ++g)
        絵iro1->addWidget(makeGroupPage(絵iro1, QStringLiteral("絵iro1(%1)").arg(g), QStringLiteral("OC1"), g,
                                        &OC1[static_cast<std::size_t>(g * Colours)]));
    planLayout->addWidget(タブ);
    planLayout->addWidget(絵iro1, 1);
    図->addWidget(planPage);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* back = new QPushButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("戻る"));
    buttons->addWidget(back);
    layout->addLayout(buttons);
    // The dialog is hidden, not unloaded, so the marks survive.
    connect(back, &QPushButton::clicked, this, [] { forms::hide<色設定画面>(); });

    bindPages(元タブ, 図);
    bindPages(タブ図面, 絵iro);
    bindPages(タブ, 絵iro1);
    resize(460, 420);
}

void 色設定画面::Load()
{
    元タブ->setTabText(0, QStringLiteral("縦断図"));
    元タブ->addTab(QStringLiteral("平面"));
    // The clamp keeps ColorStartTab within the two pages. For example, 5 shows the plan page and
    // -1 shows the profile page.
    図->setCurrentIndex(std::clamp<int>(kvt::program().model().ColorStartTab, 0, 1));
    タブ図面->setTabText(0, QStringLiteral("下水管"));
    for (const char* caption : {"地盤", "流入出管", "縦線", "補助線", "表", "文字"})
        タブ図面->addTab(QString::fromUtf8(caption));
    絵iro->setCurrentIndex(0);
    タブ->setTabText(0, QStringLiteral("下水管"));
    for (const char* caption : {"地盤", "公共桝", "補助線"})
        タブ->addTab(QString::fromUtf8(caption));
    絵iro1->setCurrentIndex(0);
}

void 色設定画面::Activate() { 図->setCurrentIndex(std::clamp<int>(kvt::program().model().ColorStartTab, 0, 1)); }

void 色設定画面::closeEvent(QCloseEvent* e)
{
    // The marks are the only store of the colours: closing keeps them.
    e->ignore();
    // Ignoring the event and hiding leaves the form loaded instead of letting the close go on.
    hide();
}

// These report the stack indices, which need not match the tabs the bars show as selected.
int 色設定画面::frontPage() const { return 図->currentIndex(); }
int 色設定画面::frontProfileGroup() const { return 絵iro->currentIndex(); }
int 色設定画面::frontPlanGroup() const { return 絵iro1->currentIndex(); }

int 色設定画面::markedProfileColour(int group) const
{
    // Scans from colour 0 and returns the first marked option. The button group allows at most
    // one, and none is marked until the user or 設定画面 sets one.
    for (int c = 0; c < Colours; ++c)
        if (OC[static_cast<std::size_t>(group * Colours + c)]->isChecked())
            return c;
    return -1;
}

int 色設定画面::markedPlanColour(int group) const
{
    for (int c = 0; c < Colours; ++c)
        if (OC1[static_cast<std::size_t>(group * Colours + c)]->isChecked())
            return c;
    return -1;
}

// The index must be 0..6, a colour index as in kCaptions.
const char* 色設定画面::colourCaption(int colour) { return kCaptions[colour]; }
