#include "mainwindow/色設定画面.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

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
        option->setObjectName(QStringLiteral("%1(%2)").arg(arrayName).arg(group * 7 + c));
        exclusive->addButton(option);
        frameLayout->addWidget(option);
        options[c] = option;
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    return page;
}

}  // namespace

色設定画面::色設定画面() : forms::Form(QStringLiteral("色設定画面"))
{
    setWindowTitle(QStringLiteral("色設定画面"));
    auto* layout = new QVBoxLayout(this);
    auto* profile = new QStackedWidget(this);
    for (int g = 0; g < ProfileGroups; ++g)
        profile->addWidget(makeGroupPage(profile, QStringLiteral("絵iro(%1)").arg(g), QStringLiteral("OC"), g,
                                         &OC[static_cast<std::size_t>(g * Colours)]));
    auto* plan = new QStackedWidget(this);
    for (int g = 0; g < PlanGroups; ++g)
        plan->addWidget(makeGroupPage(plan, QStringLiteral("絵iro1(%1)").arg(g), QStringLiteral("OC1"), g,
                                      &OC1[static_cast<std::size_t>(g * Colours)]));
    layout->addWidget(profile);
    layout->addWidget(plan);
}

int 色設定画面::markedProfileColour(int group) const
{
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

const char* 色設定画面::colourCaption(int colour) { return kCaptions[colour]; }
