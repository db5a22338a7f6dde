/*
 * Lets the user pick which installed AutoCAD to drive, launches it through the host control and
 * then opens the drawing screen. Load creates the control and hooks its three events through a
 * QPointer, so an event arriving after the form is destroyed does nothing; Unload clears those
 * handlers and drops the control. Command1_Click checks the chosen product and launches it with
 * SDI mode forced on. Only on success does it swap this form for the drawing screen.
 * Command2_Click closes any running AutoCAD and returns to the input form. Refusals beep and put
 * their text in the status line.
 */
#include "plan/ui/AutoCad設定画面.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/services.h"
#include "mainwindow/入出力画面.h"
#include "profiledraw/ui/作図画面.h"
#include "program/program.h"
#include "route/model.h"
#include "runtime/cp932.h"
#include "win/files.h"

namespace {

QPushButton* pushButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

}  // namespace

AutoCad設定画面::AutoCad設定画面() : forms::Form(QString::fromUtf8(kvt::AcadChoiceFormName))
{
    setWindowTitle(QStringLiteral("AutoCad設定画面"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    msgbar = new QLabel(this);
    msgbar->setObjectName(QStringLiteral("msgbar"));
    msgbar->setWordWrap(true);
    msgbar->setFrameShape(QFrame::Panel);
    msgbar->setFrameShadow(QFrame::Sunken);
    // Two text lines plus the frame's margin, so a two-line message shows without the form
    // growing.
    msgbar->setMinimumHeight(msgbar->fontMetrics().height() * 2 + 8);
    Command1 = pushButton(this, "Command1", "選択完了");
    Command2 = pushButton(this, "Command2", "戻る");
    // The form is the connection's context, so the lambdas are disconnected when it is destroyed.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(msgbar);
    layout->addLayout(buttons);
    resize(320, 280);
}

void AutoCad設定画面::Load()
{
    // Without a control the list stays empty, and Command1_Click refuses with the unavailable
    // message.
    PlotvaneX1 = kvt::program().createAcadControl(acadhost::AcadChoiceControl());
    if (!PlotvaneX1)
        return;
    // The control may fire after the form is gone; the guard turns such events into no-ops.
    QPointer<AutoCad設定画面> self(this);
    acadhost::ControlEvents& e = PlotvaneX1->events();
    e.OnAcadClose = [self] {
        if (self)
            self->PlotvaneX1_OnAcadClose();
    };
    e.OnAcadDialog = [self](std::int32_t wnd, const std::string& caption, const std::string& text, bool& close) {
        if (self)
            self->PlotvaneX1_OnAcadDialog(wnd, caption, text, close);
    };
    e.OnAcadLoaded = [self] {
        if (self)
            self->PlotvaneX1_OnAcadLoaded();
    };
    try {
        // When GetExecutMax is nonzero the input form is shown instead, and the product list stays
        // empty.
        if (PlotvaneX1->GetExecutMax() != 0)
            showInputForm();
        else
            FillProductList();
    } catch (const acadhost::ControlError& error) {
        // The touch that loads the form asks the control again and tells the
        // user; the status line keeps what failed here.
        msgbar->setText(QString::fromStdString(kvt::AcadFailureMessage(error)));
    }
}

void AutoCad設定画面::Unload()
{
    if (PlotvaneX1)
        PlotvaneX1->events() = {};
    PlotvaneX1.reset();
}

void AutoCad設定画面::showInputForm()
{
    route::Model& m = kvt::program().model();
    入出力画面& input = forms::get<入出力画面>();
    // DataSet 1 picks caption 1; any other value picks caption 0.
    input.setWindowTitle(QString::fromStdString(m.DataSetCaption[static_cast<std::size_t>(m.DataSet == 1)]));
    forms::show(input);
}

void AutoCad設定画面::refuse(const std::string& text)
{
    forms::Beep();
    msgbar->setText(QString::fromStdString(text));
}

void AutoCad設定画面::FillProductList()
{
    acadhost::Control& c = *PlotvaneX1;
    c.setVisible(false);
    c.setInterval(200);
    const std::int32_t a = c.AcadType();
    ListBox1->clear();
    // NOACAD is row 0, and it is the selection when no type matches.
    ListBox1->addItem(QStringLiteral("NOACAD"));
    int selected = 0;
    for (std::int32_t t = 0; t <= acadhost::LastAcadType; ++t) {
        c.setAcadType(t);
        const std::string name = c.GetAutoCADName();
        if (!name.empty())
            ListBox1->addItem(QString::fromStdString(name));
        // When the current type has no name, the row added last (NOACAD at first) is selected.
        if (t == a)
            selected = ListBox1->count() - 1;
    }
    // The loop changed the type to probe names, so the one in use before is restored.
    c.setAcadType(a);
    ListBox1->setCurrentRow(selected);
}

void AutoCad設定画面::Command1_Click()
{
    if (!PlotvaneX1) {
        refuse(kvt::AcadUnavailableMessage());
        return;
    }
    const QListWidgetItem* item = ListBox1->currentItem();
    // With no current item an empty name is passed, and its type decides the refusal.
    const std::string name = item ? item->text().toStdString() : std::string();
    QPointer<AutoCad設定画面> self(this);
    // The control lives through the launch, whatever the user does meanwhile.
    std::shared_ptr<acadhost::Control> control = PlotvaneX1;
    bool launched = false;
    try {
        const std::int32_t type = control->GetACADNameType(name);
        if (type < 1) {
            refuse(plan::ui::NoProductMessage);
            return;
        }
        control->setAcadType(type);
        if (!control->IsInstall()) {
            refuse(plan::ui::NotInstalledMessage);
            // A machine whose registry was found damaged is why: the user is
            // told what happened and how to set the machine up again.
            if (const std::string notice = kvt::program().acadMachineNotice(); !notice.empty())
                forms::MsgBox(notice, forms::Buttons::Ok, forms::Icon::Exclamation);
            return;
        }
        launched = LaunchAcad();
    } catch (const acadhost::ControlError& error) {
        // After an exception the form may have been destroyed while the control ran, so it is
        // touched only if it still exists.
        if (self)
            refuse(kvt::AcadFailureMessage(error));
        return;
    }
    // This compares with the loaded instance, so a form unloaded and loaded again meanwhile does
    // not receive this result.
    if (!self || forms::ifLoaded<AutoCad設定画面>() != self)
        return;  // the form was left while AutoCAD started
    // The drawing screen only for an AutoCAD that has started.
    if (!launched) {
        std::string why;
        try {
            // The reason lookup may itself fail; it is then left empty.
            why = plan::ui::LaunchFailureReason(control->GetExeFile(), name);
        } catch (const acadhost::ControlError&) {
            // The launch's failure is told all the same.
        }
        refuse(why.empty() ? std::string(plan::ui::LaunchFailedMessage)
                           : std::string(plan::ui::LaunchFailedMessage) + "\n" + why);
        return;
    }
    msgbar->clear();
    forms::show<作図画面>();
    // The drawing screen is shown before this form is hidden.
    forms::hide<AutoCad設定画面>();
}

bool AutoCad設定画面::LaunchAcad()
{
    // A local copy keeps the control alive even if Unload resets the member during Shell.
    std::shared_ptr<acadhost::Control> control = PlotvaneX1;
    const bool sdi = control->IsSDIMode();
    // SDI mode is forced for the launch and restored on both paths. The exception is rethrown for
    // Command1_Click's handler.
    control->SetSDIMode(true);
    bool started = false;
    try {
        started = control->Shell();
    } catch (...) {
        control->SetSDIMode(sdi);
        throw;
    }
    control->SetSDIMode(sdi);
    return started;
}

void AutoCad設定画面::Command2_Click()
{
    if (PlotvaneX1) {
        try {
            // Close is sent only while AutoCAD runs; the control is disabled either way.
            if (PlotvaneX1->IsExecut())
                PlotvaneX1->Close("");
            PlotvaneX1->setEnabled(false);
        } catch (const acadhost::ControlError& error) {
            forms::MsgBox(kvt::AcadFailureMessage(error), forms::Buttons::Ok, forms::Icon::Exclamation);
        }
    }
    // This runs even when closing failed: the user always returns to the input form.
    showInputForm();
    forms::unload<AutoCad設定画面>();
}

void AutoCad設定画面::PlotvaneX1_OnAcadClose()
{
    try {
        // A failure is swallowed because the control may already be unusable after AutoCAD ended.
        PlotvaneX1->setEnabled(false);
    } catch (const acadhost::ControlError&) {
        // AutoCAD has gone; the line below says so all the same.
    }
    msgbar->setText(QString::fromUtf8(plan::ui::AcadEndedMessage));
}

void AutoCad設定画面::PlotvaneX1_OnAcadDialog(std::int32_t, const std::string& caption, const std::string&,
                                            bool& dialogClose)
{
    // Only the dialog with this caption is closed automatically; others stay for the user.
    if (caption == plan::ui::StartupDialogCaption)
        dialogClose = true;
}

void AutoCad設定画面::PlotvaneX1_OnAcadLoaded()
{
    try {
        // The host is sized and enabled only once AutoCAD reports it has loaded.
        PlotvaneX1->AcReSize(0, 0, 640, 480);
        PlotvaneX1->setEnabled(true);
    } catch (const acadhost::ControlError& error) {
        msgbar->setText(QString::fromStdString(kvt::AcadFailureMessage(error)));
    }
}

namespace plan::ui {

std::string LaunchFailureReason(const std::string& exeFile, const std::string& product)
{
    // An empty path means the registry gave no program file.
    if (exeFile.empty())
        return product + " のプログラムのファイルがレジストリに見つかりません（インストールされていません）。";
    std::string path;
    try {
        // The path is converted for the Windows file call. A name that cannot be converted gives
        // an empty reason, so the caller shows only the general failure.
        path = rt::ToCp932(exeFile);
    } catch (const rt::EncodingError&) {
        return {};
    }
    // A file that exists points to a start that failed or ended early, rather than a missing
    // installation.
    if (win::GetFileAttributes(path) == win::INVALID_FILE_ATTRIBUTES)
        return product + " のプログラムのファイル " + exeFile + " がありません。" + product + " をインストールし直してください。";
    return exeFile + " を実行できなかったか、起動した " + product + " がウィンドウを開く前に終了しました。";
}

}  // namespace plan::ui
