// The About box: its captions, texts and places as the form gives them, how
// it closes, and the box a host brings up through the control's interface.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "com/server.h"
#include "control/ui/plotvanex_about.h"
#include "win/sim.h"

using control::TPlotvaneXAbout;

namespace {

// Looks up a child of type T by object name anywhere below parent; a miss adds a non-fatal failure
// naming the child and still returns null, so the caller decides whether to stop.
template <class T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Sends only a key press, with no release, straight to the target, whether or not it has focus; if
// the widget ignores the key, Qt passes it up to its parents, so the dialog gets to handle Return
// and Escape pressed on a child.
void press(QWidget* target, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
}

// Runs `action` on the modal box once it shows; closes the box after a few
// seconds should the action not have, and says so. Both timers end with it.
struct WhenShown {
    // Both timers start here but fire only once an event loop runs, so the object must exist
    // before exec() or the call that opens the modal box: the 0 ms timer then fires from inside
    // that loop, when the box is the active modal widget.
    explicit WhenShown(std::function<void(QDialog*)> action)
    {
        act.setSingleShot(true);
        // The action is captured by value, so the caller's std::function may go; ASSERT_NE here
        // returns from this lambda alone, and the action is skipped.
        QObject::connect(&act, &QTimer::timeout, [action] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            action(box);
        });
        guard.setSingleShot(true);
        // Fires after 5000 ms and acts only if a modal dialog is still up; the result 99 matches
        // none of the expected results, so a stuck box also fails the result check.
        QObject::connect(&guard, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                timedOut = true;
                box->done(99);
            }
        });
        act.start(0);
        guard.start(5000);
    }
    // Single-shot timer that runs the action.
    QTimer act;
    // Single-shot timer that closes a box left open.
    QTimer guard;
    // Set only by the guard, read by the tests after the box has closed.
    bool timedOut = false;
};

}  // namespace

TEST(PlotvaneXAbout, HasTheFormsCaptionsTextsAndPlaces)
{
    TPlotvaneXAbout box;
    EXPECT_EQ(box.objectName(), "PlotvaneXAbout");
    EXPECT_EQ(box.windowTitle(), "About PlotvaneX");
    EXPECT_EQ(box.size(), QSize(360, 140));
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.font().family(), "Century");
    EXPECT_EQ(box.font().pixelSize(), 13);

    struct Label {
        const char* name;
        QString text;
        QRect place;
        int pixels;
        bool bold;
    };
    // The two title labels share the same checks: text, exact geometry, centred alignment, pixel
    // size and weight.
    for (const Label& l : {Label{"lblTitle", "Pltvn16X", {3, 3, 145, 26}, 19, true},
                           Label{"lblVersion", "PlotvaneX Ver1.60", {151, 2, 205, 26}, 15, true}}) {
        QLabel* label = child<QLabel>(&box, l.name);
        // A missing title label ends the whole test here; child has already recorded which name
        // was missing.
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), l.text);
        EXPECT_EQ(label->geometry(), l.place);
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        EXPECT_EQ(label->font().pixelSize(), l.pixels);
        EXPECT_EQ(label->font().bold(), l.bold);
    }
    QLabel* series = child<QLabel>(&box, "lblSerise");
    EXPECT_EQ(series->text(), "Plotvane Library");
    EXPECT_EQ(series->pos(), QPoint(60, 42));
    EXPECT_TRUE(series->font().bold());
    EXPECT_EQ(series->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));
    QLabel* program = child<QLabel>(&box, "lblProgram");
    // Only the start of the program text is fixed; the full text is printed when it differs.
    EXPECT_TRUE(program->text().startsWith("Drafli15.ocx")) << program->text().toStdString();
    EXPECT_EQ(program->pos(), QPoint(60, 83));
    QLabel* notice = child<QLabel>(&box, "lblNotice");
    EXPECT_EQ(notice->pos(), QPoint(60, 64));
    EXPECT_FALSE(notice->text().isEmpty());
    // The notice must fit on one line.
    EXPECT_FALSE(notice->text().contains('\n'));
    QLabel* icon = child<QLabel>(&box, "ImageIcon");
    EXPECT_EQ(icon->geometry(), QRect(16, 61, 24, 24));
    EXPECT_EQ(icon->pixmap().size(), QSize(24, 24));
    EXPECT_EQ(child<QWidget>(&box, "Bevel")->geometry(), QRect(0, 0, 360, 35));

    QPushButton* ok = child<QPushButton>(&box, "btnOK");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(270, 109, 70, 23));
    EXPECT_TRUE(ok->isDefault());
    QLineEdit* url = child<QLineEdit>(&box, "UrlBox");
    EXPECT_EQ(url->geometry(), QRect(8, 109, 230, 24));
    EXPECT_TRUE(url->isReadOnly());
    EXPECT_FALSE(url->text().isEmpty());
    // The read-only address is painted with the button colour as its base, the same colour as the
    // window, so it blends into the box.
    EXPECT_EQ(url->palette().color(QPalette::Base), box.palette().color(QPalette::Button));
    EXPECT_EQ(box.palette().color(QPalette::Window), box.palette().color(QPalette::Button));
    // Every text shows whole inside the box.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        // geometry().right() is inclusive, so a label reaching the last column has right() equal
        // to width() - 1; a width below sizeHint would clip the text.
        EXPECT_LE(label->geometry().right(), box.width() - 1) << label->objectName().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    }
    // OK first in the tab order, the address second.
    EXPECT_EQ(ok->nextInFocusChain(), url);
}

// One way of closing the box: the name labels the test, the action runs on the shown box, and
// result is what exec() must return.
struct Closing {
    const char* name;
    std::function<void(QDialog*)> action;
    int result;
    // Lets gtest print a case by its name rather than as raw bytes.
    friend void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }
};

class PlotvaneXAboutCloses : public ::testing::TestWithParam<Closing> {};

TEST_P(PlotvaneXAboutCloses, AndReturnsItsResult)
{
    // Built before exec() so that its timers are waiting when the modal loop starts.
    WhenShown shown(GetParam().action);
    TPlotvaneXAbout box;
    int result = box.exec();
    // timedOut means the guard closed the box with 99, not the action.
    EXPECT_FALSE(shown.timedOut) << "the box did not close";
    EXPECT_EQ(result, GetParam().result);
}

// Enter sent to OK and Return sent to the address both end in Accepted because OK is the default
// button; only close() gives Rejected.
INSTANTIATE_TEST_SUITE_P(
    Ways, PlotvaneXAboutCloses,
    ::testing::Values(
        Closing{"ClickOk", [](QDialog* box) { box->findChild<QPushButton*>("btnOK")->click(); }, QDialog::Accepted},
        Closing{"EnterOnOk", [](QDialog* box) { press(box->findChild<QPushButton*>("btnOK"), Qt::Key_Enter); },
                QDialog::Accepted},
        Closing{"ReturnInTheAddress", [](QDialog* box) { press(box->findChild<QLineEdit*>("UrlBox"), Qt::Key_Return); },
                QDialog::Accepted},
        // OK is the cancel button too: Escape presses it.
        Closing{"Escape", [](QDialog* box) { press(box->findChild<QPushButton*>("btnOK"), Qt::Key_Escape); },
                QDialog::Accepted},
        Closing{"CloseTheWindow", [](QDialog* box) { box->close(); }, QDialog::Rejected}),
    [](const auto& info) { return std::string(info.param.name); });

// Measures the box from inside its own modal loop and accepts it, so ShowAboutBox returns.
TEST(PlotvaneXAbout, ShowsCentredOnTheScreen)
{
    QPoint centre;
    QPoint screenCentre;
    WhenShown shown([&](QDialog* box) {
        centre = box->geometry().center();
        screenCentre = box->screen()->geometry().center();
        box->accept();
    });
    control::ShowAboutBox();
    EXPECT_FALSE(shown.timedOut);
    // Allows a few pixels for rounding: being 1 pixel off in x and 2 in y gives 3, which passes.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
}

TEST(PlotvaneXAbout, AHostShowsItThroughTheInterface)
{
    // A scratch registry for this test, so the registration below does not outlive it.
    win::sim::TemporaryMachine machine;
    ASSERT_EQ(com::RegisterServer(KVT_DRAFLI16), com::S_OK);
    {
        com::Ptr<com::IDispatch> control;
        ASSERT_EQ(com::CreateObject(u"Drafli16.PlotvaneX", com::IID_IDispatch, control.putVoid()), com::S_OK);
        std::u16string name = u"AboutBox";
        com::DispId id = 0;
        // The method's ID is looked up by name, the way a host does, and the ID it answers is then
        // compared with a fixed value.
        ASSERT_EQ(control->GetIDsOfNames(&name, 1, &id), com::S_OK);
        EXPECT_EQ(id, -552);
        QString title;
        QString program;
        WhenShown shown([&](QDialog* box) {
            title = box->windowTitle();
            program = box->findChild<QLabel*>("lblProgram")->text();
            // Escape pressed on OK closes the box, which ends the modal loop inside Invoke.
            press(box->findChild<QPushButton*>("btnOK"), Qt::Key_Escape);
        });
        com::DispParams none;
        // Invoke returns only after the box has closed, so WhenShown's timers fire inside the
        // modal loop this call runs.
        EXPECT_EQ(control->Invoke(id, com::DISPATCH_METHOD, none, nullptr, nullptr), com::S_OK);
        EXPECT_FALSE(shown.timedOut);
        EXPECT_EQ(title, "About PlotvaneX");
        EXPECT_TRUE(program.startsWith("Drafli15.ocx"));
        // No modal widget may be left open after the call.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The inner scope has released the object, so freeing unused libraries must unload the server.
    com::CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerCount(), 0);
}
