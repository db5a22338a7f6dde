#include "jww/ui/出力先選択画面.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "forms/services.h"
#include "jww/jwwpath.h"
#include "jww/messages.h"
#include "mainwindow/mainframe.h"
#include "profiledraw/ui/作図画面.h"
#include "route/model.h"
#include "program/acad_control.h"
#include "program/program.h"

namespace {

// Each button gets an object name matching its member, so it can be found by that name.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

}  // namespace

出力先選択画面::出力先選択画面() : forms::Form(QStringLiteral("出力先選択画面"))
{
    setWindowTitle(QStringLiteral("出力先選択画面"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    left_ = left;
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(Frame1);
    const char* captions[] = {"AutoCad　LT", "JWW　座標データ"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(captions[i]), Frame1);
        option->setObjectName(QStringLiteral("出力先オプション(%1)").arg(i));
        frameLayout->addWidget(option);
        出力先オプション[static_cast<std::size_t>(i)] = option;
    }
    left->addWidget(Frame1);
    Command1 = makeButton(this, "Command1", "実　行");
    Command2 = makeButton(this, "Command2", "戻る");
    left->addWidget(Command1);
    left->addWidget(Command2);
    layout->addLayout(left);

    JWW枠 = new QGroupBox(QStringLiteral("ﾌｧｲﾙ名"), this);
    JWW枠->setObjectName(QStringLiteral("JWW枠"));
    auto* panel = new QVBoxLayout(JWW枠);
    Label1 = new QLabel(QStringLiteral("JWW座標ﾌｧｲﾙデータの書き込み先及びﾌｧｲﾙ名の設定をします。"), JWW枠);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Wide enough that the explanation wraps into a few whole lines.
    Label1->setMinimumWidth(Label1->fontMetrics().horizontalAdvance(Label1->text()) / 3 + 8);
    jwwtext1 = new QLineEdit(JWW枠);
    jwwtext1->setObjectName(QStringLiteral("jwwtext1"));
    Command3 = makeButton(JWW枠, "Command3", "設　定");
    jww実行ボタン = makeButton(JWW枠, "jww実行ボタン", "実行");
    jww戻るボタン = makeButton(JWW枠, "jww戻るボタン", "戻る");
    panel->addWidget(Label1);
    panel->addWidget(jwwtext1);
    panel->addWidget(Command3);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(jww実行ボタン);
    panelButtons->addWidget(jww戻るボタン);
    panel->addLayout(panelButtons);
    layout->addWidget(JWW枠);
    // The panel starts hidden and counts toward the width only in wideWidth, after setWide shows
    // it.
    JWW枠->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(jww実行ボタン, &QPushButton::clicked, this, [this] { jww実行ボタン_Click(); });
    connect(jww戻るボタン, &QPushButton::clicked, this, [this] { jww戻るボタン_Click(); });
}

void 出力先選択画面::Load() { setNarrow(); }

int 出力先選択画面::narrowWidth() const
{
    // Wide enough for the options and buttons, and for the caption in the
    // title bar.
    const QMargins margins = layout()->contentsMargins();
    // The largest of three widths wins: the designed width, the left column with the layout
    // margins, and the title caption.
    return std::max({NarrowWidth, margins.left() + left_->minimumSize().width() + margins.right(),
                     forms::CaptionWidth(windowTitle())});
}

int 出力先選択画面::wideWidth() const
{
    // The panel sits to the right of the narrow part, one layout spacing apart. The designed wide
    // width is the lower bound.
    return std::max(WideWidth, narrowWidth() + layout()->spacing() + JWW枠->minimumSizeHint().width());
}

void 出力先選択画面::setNarrow()
{
    setFixedWidth(narrowWidth());
    adjustSize();
}

void 出力先選択画面::setWide()
{
    // The panel is shown before the width is fixed, so the layout includes it when it is
    // activated.
    JWW枠->show();
    setFixedWidth(wideWidth());
    // As tall as the wrapped explanation needs at that width.
    layout()->activate();
    // The height only grows: the larger of the height needed at the new width and the minimum
    // height is compared with the current height.
    const int needed = std::max(layout()->totalHeightForWidth(width()), layout()->totalMinimumSize().height());
    resize(width(), std::max(height(), needed));
}

void 出力先選択画面::Command1_Click()
{
    if (出力先オプション[0]->isChecked()) {
        // The shared control of the AutoCAD choice form answers whether an
        // AutoCAD runs; reaching it loads that form.
        acadhost::Control* control = kvt::SharedAcadControl();
        if (!control) {
            forms::MsgBox(kvt::AcadUnavailableMessage(), forms::Buttons::Ok, forms::Icon::Exclamation);
            return;
        }
        std::int32_t running = 0;
        try {
            running = control->GetExecutMax();
        } catch (const acadhost::ControlError& error) {
            forms::MsgBox(kvt::AcadFailureMessage(error), forms::Buttons::Ok, forms::Icon::Exclamation);
            return;
        }
        // OutputTarget is set only after the AutoCAD query succeeded. A failure above leaves it
        // unchanged.
        kvt::program().model().OutputTarget = 0;
        // A nonzero count opens the drawing screen at once and minimises the main frame; zero
        // opens the AutoCAD choice form by name instead. In both cases this dialog is unloaded.
        if (running != 0) {
            forms::show<作図画面>();
            mainwindow::mainFrame().minimise();
        } else {
            forms::showNamed(QString::fromUtf8(kvt::AcadChoiceFormName));
        }
        forms::unload<出力先選択画面>();
        return;
    }
    // Neither option is checked, so the user is asked to choose. The JWW option only widens the
    // dialog; nothing is stored yet.
    if (!出力先オプション[1]->isChecked()) {
        forms::MsgBox(jww::ChooseTargetMessage, forms::Buttons::Ok, forms::Icon::Exclamation);
        return;
    }
    setWide();
}

void 出力先選択画面::Command2_Click() { forms::unload<出力先選択画面>(); }

void 出力先選択画面::Command3_Click()
{
    forms::FileDialogRequest request;
    request.kind = forms::FileDialogRequest::Kind::Save;
    request.title = "JWW座標ファイルの保存先";
    request.filter = "JWW座標ファイル (*.txt);;すべてのファイル (*)";
    request.fileName = jwwtext1->text().toStdString();
    // The dialog asks about the name typed there; ".txt" may still be added,
    // so the question is asked here, against the name that will be written.
    request.confirmOverwrite = false;
    const std::optional<std::string> chosen = forms::FileDialog(request);
    // Cancelling or an empty answer leaves the typed name and confirmedPath_ as they were.
    if (!chosen || chosen->empty()) return;
    const std::string finalPath = jww::JwwFinalPath(*chosen);
    // The check uses the name after ".txt" is added: choosing "plan" asks about "plan.txt".
    if (!mayReplace(finalPath)) return;
    confirmedPath_ = finalPath;
    jwwtext1->setText(QString::fromStdString(finalPath));
}

bool 出力先選択画面::mayReplace(const std::string& finalPath)
{
    if (const std::string refused = jww::JwwTargetRefusal(finalPath); !refused.empty()) {
        forms::MsgBox(refused, forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    std::error_code ec;
    // A failed existence check (ec set) counts as no file, so no question is asked.
    if (!std::filesystem::exists(std::filesystem::path(finalPath), ec)) return true;
    const std::string question = finalPath + " は既に存在します。\n置き換えますか？";
    return forms::MsgBox(question, forms::Buttons::YesNo, forms::Icon::Question) == forms::Answer::Yes;
}

void 出力先選択画面::jww実行ボタン_Click()
{
    const std::string typed = jwwtext1->text().toStdString();
    // Only blanks count as empty here; any other character lets the name through.
    if (typed.find_first_not_of(' ') == std::string::npos) {
        forms::MsgBox(jww::EmptyNameMessage);
        return;
    }
    const std::string finalPath = jww::JwwFinalPath(typed);
    // A name already confirmed in the file dialog is not asked about again; a typed or edited name
    // goes through mayReplace.
    if (finalPath != confirmedPath_ && !mayReplace(finalPath)) return;
    confirmedPath_ = finalPath;
    route::Model& m = kvt::program().model();
    m.JwwPath = finalPath;
    m.OutputTarget = 1;
    JWW枠->hide();
    setNarrow();
    forms::show<作図画面>();
    // The dialog is hidden, not unloaded, so the typed name and confirmedPath_ remain for the next
    // visit.
    forms::hide<出力先選択画面>();
}

void 出力先選択画面::jww戻るボタン_Click()
{
    // Goes back to the narrow layout. The option choice and the typed name are kept.
    JWW枠->hide();
    setNarrow();
}
