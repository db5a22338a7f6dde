#include "forms/form.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "support/real_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace {

int loads = 0;
int activations = 0;
int unloads = 0;

class SampleForm : public forms::Form {
public:
    SampleForm() : forms::Form(QStringLiteral("見本画面"))
    {
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1"));
        option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("Option1"));
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ++optionClicks;
        });
    }
    void Load() override { ++loads; }
    void Activate() override { ++activations; }
    void Unload() override { ++unloads; }

    QLineEdit* box;
    QRadioButton* option;
    int optionClicks = 0;
};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override { loads = activations = unloads = 0; }
    void TearDown() override { forms::unloadAll(); }
};

TEST_F(FormsTest, TouchingAFormLoadsItOnce)
{
    EXPECT_FALSE(forms::isLoaded<SampleForm>());
    SampleForm& a = forms::get<SampleForm>();
    SampleForm& b = forms::get<SampleForm>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(a.objectName(), "見本画面");
    EXPECT_EQ(a.control<QLineEdit>("Text1"), a.box);
}

TEST_F(FormsTest, AFormRegisteredByNameIsTheSameInstanceAsByClass)
{
    forms::registerForm<SampleForm>(QStringLiteral("見本画面"));
    EXPECT_EQ(forms::getNamed(QStringLiteral("無い画面")), nullptr);
    EXPECT_EQ(forms::showNamed(QStringLiteral("無い画面")), nullptr);

    forms::Form* named = forms::showNamed(QStringLiteral("見本画面"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named, &forms::get<SampleForm>());
    EXPECT_TRUE(named->isVisible());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(activations, 1);

    // Unloaded, the next touch by name loads a fresh one.
    forms::unload<SampleForm>();
    forms::flushDeleted();
    EXPECT_FALSE(forms::isLoaded<SampleForm>());
    forms::getNamed(QStringLiteral("見本画面"));
    EXPECT_EQ(loads, 2);
}

TEST_F(FormsTest, ShowActivatesEveryTimeAndHideKeepsState)
{
    SampleForm& f = forms::show<SampleForm>();
    f.box->setText("kept");
    forms::hide<SampleForm>();
    EXPECT_FALSE(f.isVisible());
    forms::show<SampleForm>();
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(forms::get<SampleForm>().box->text(), "kept");
}

// Activation through the window system, as a window manager gives it: the
// user leaves for another window (of the program or of another program) and
// comes back.
class Activation : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        other.setWindowTitle(QStringLiteral("another window"));
        other.resize(100, 100);
    }
    void TearDown() override
    {
        other.hide();
        FormsTest::TearDown();
    }
    static void activate(QWidget& w)
    {
        w.activateWindow();
        forms::DoEvents();
    }
    // Away to the other window and back to the form.
    void leaveAndComeBack(QWidget& form)
    {
        other.show();
        activate(other);
        activate(form);
    }
    QWidget other;
};

TEST_F(Activation, ComingBackToAFormActivatesIt)
{
    SampleForm& f = forms::show<SampleForm>();
    forms::DoEvents();
    ASSERT_EQ(activations, 1);
    leaveAndComeBack(f);
    EXPECT_EQ(activations, 2);
}

// A form shown through the layer while it is the active window gets no
// activation from the window system; the user's next return still counts.
TEST_F(Activation, ShowingTheActiveFormAgainLeavesTheNextReturnCounted)
{
    SampleForm& f = forms::show<SampleForm>();
    forms::DoEvents();
    activate(f);
    forms::show<SampleForm>();
    forms::DoEvents();
    ASSERT_EQ(activations, 2);
    leaveAndComeBack(f);
    EXPECT_EQ(activations, 3);
}

// The window system gives the focus back to the form when a message box or
// file dialog of the program closes; the user never left the form.
TEST_F(Activation, ClosingTheProgramsOwnDialogsIsNoReturn)
{
    SampleForm& f = forms::show<SampleForm>();
    forms::DoEvents();
    activate(f);
    ASSERT_EQ(activations, 1);
    {
        RealDialogs dialogs;
        forms::MsgBox("縮尺の設定をしてください。");
        activate(f);
        forms::FileDialog(forms::FileDialogRequest{});
        activate(f);
        EXPECT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.fileDialogs(), 1);
    }
    EXPECT_EQ(activations, 1);
    // Going away and back afterwards is a return again.
    leaveAndComeBack(f);
    EXPECT_EQ(activations, 2);
}

TEST_F(FormsTest, UnloadDropsTheFormAndTheNextTouchLoadsAFreshOne)
{
    forms::get<SampleForm>().box->setText("old");
    forms::unload<SampleForm>();
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(forms::isLoaded<SampleForm>());
    forms::flushDeleted();
    EXPECT_EQ(forms::get<SampleForm>().box->text(), "");
    EXPECT_EQ(loads, 2);
}

TEST_F(FormsTest, MarkingAnOptionFromCodeRunsItsClickOncePerChange)
{
    SampleForm& f = forms::get<SampleForm>();
    f.option->setChecked(true);
    f.option->setChecked(true);
    EXPECT_EQ(f.optionClicks, 1);
}

TEST(Services, ScriptedUiRecordsMessagesAndAnswersFileDialogs)
{
    forms::ScopedScriptedUi scripted;
    scripted.ui.answers.push_back(forms::Answer::No);
    scripted.ui.files.push_back(std::string("/tmp/route.xlsx"));
    EXPECT_EQ(forms::MsgBox("保存しますか？", forms::Buttons::YesNo), forms::Answer::No);
    forms::FileDialogRequest request;
    EXPECT_EQ(forms::FileDialog(request), std::optional<std::string>("/tmp/route.xlsx"));
    EXPECT_EQ(forms::FileDialog(request), std::nullopt);  // nothing queued: cancel
    EXPECT_EQ(scripted.ui.texts(), std::vector<std::string>{"保存しますか？"});
}

// Enter presses a message box's default button: the first unless another is
// named, as the real box shows it and as the scripted one answers without a
// queued answer.
TEST(Services, EnterPressesTheDefaultButton)
{
    struct Case {
        forms::Buttons buttons;
        forms::DefaultButton defaultButton;
        forms::Answer enter;
    };
    const Case cases[] = {
        {forms::Buttons::YesNo, forms::DefaultButton::First, forms::Answer::Yes},
        {forms::Buttons::YesNo, forms::DefaultButton::Second, forms::Answer::No},
        {forms::Buttons::YesNoCancel, forms::DefaultButton::Third, forms::Answer::Cancel},
        {forms::Buttons::OkCancel, forms::DefaultButton::Second, forms::Answer::Cancel},
        {forms::Buttons::Ok, forms::DefaultButton::Second, forms::Answer::Ok},  // no second button: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.defaultButton));
        {
            RealDialogs real(RealDialogs::MessageClosed::ByEnter);
            EXPECT_EQ(forms::MsgBox("?", c.buttons, forms::Icon::Question, "", c.defaultButton), c.enter);
            EXPECT_EQ(real.messages().size(), 1u);
        }
        forms::ScopedScriptedUi scripted;
        EXPECT_EQ(forms::MsgBox("?", c.buttons, forms::Icon::Question, "", c.defaultButton), c.enter);
        ASSERT_EQ(scripted.ui.messages.size(), 1u);
        EXPECT_EQ(scripted.ui.messages[0].defaultButton, c.defaultButton);
    }
}

// Qt's own buttons and dialogs speak Japanese once the program has installed
// Qt's Japanese translations (the setup installs them).
TEST(Services, QtsOwnButtonsSpeakJapanese)
{
    ASSERT_TRUE(forms::InstallJapaneseTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("KVT"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The texts carry their keyboard accelerators: "はい(&Y)".
    auto text = [&](QMessageBox::StandardButton b) { return box.button(b)->text().toStdString(); };
    EXPECT_EQ(text(QMessageBox::Yes).rfind("はい", 0), 0u) << text(QMessageBox::Yes);
    EXPECT_EQ(text(QMessageBox::No).rfind("いいえ", 0), 0u) << text(QMessageBox::No);
    EXPECT_EQ(text(QMessageBox::Cancel).rfind("キャンセル", 0), 0u) << text(QMessageBox::Cancel);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const std::string fileName = dialog.labelText(QFileDialog::FileName).toStdString();
    EXPECT_EQ(fileName.rfind("ファイル名", 0), 0u) << fileName;
}

TEST(FlexGrid, AddressesEveryCellFromZero)
{
    forms::FlexGrid grid(QStringLiteral("グリッド"));
    grid.setRows(3);
    grid.setCols(4);
    grid.setTextMatrix(0, 1, "測　点");
    grid.setTextMatrix(2, 3, "12.5");
    grid.setTextMatrix(5, 5, "ignored");
    EXPECT_EQ(grid.TextMatrix(0, 1), "測　点");
    EXPECT_EQ(grid.TextMatrix(2, 3), "12.5");
    int clickedRow = -1;
    grid.onClick = [&](int r, int) { clickedRow = r; };
    grid.click(2, 3);
    EXPECT_EQ(clickedRow, 2);
    EXPECT_EQ(grid.Row(), 2);
    grid.clearData();
    EXPECT_EQ(grid.TextMatrix(2, 3), "");
    EXPECT_EQ(grid.TextMatrix(0, 1), "測　点");
}

}  // namespace
