/*
 * Builds the About dialog in code. It is a fixed 360×140 window in the button-face colour, with a
 * bevelled header holding the title and version, the library name, a drawn icon, two notice
 * labels, a read-only address field and a default OK button. keyPressEvent routes Escape to OK's
 * click, and Enter reaches OK as the default button, so both close the box through accept().
 * ShowAboutBox refuses to run without a QApplication and otherwise runs the dialog modally as a
 * local, so it is destroyed when exec() returns.
 */
#include "control/ui/plotvanex_about.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <stdexcept>

namespace control {

namespace {

// When place has a positive width, it is the label's exact geometry. Otherwise only its top-left
// counts and the label is sized to its text, as with {60, 64, 0, 0}.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (place.width() > 0)
        l->setGeometry(place);
    else {
        l->move(place.topLeft());
        l->adjustSize();
    }
    return l;
}

// Takes the font by value, so the dialog's base font stays at 13 pixels and regular weight.
QFont sized(QFont font, int pixels, bool bold)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The icon: a drawing sheet with a profile line across it, in the colours
// of a 16-colour picture.
QPixmap iconPicture()
{
    // 24×24 pixels, the size of the ImageIcon label it fills.
    QPixmap picture(24, 24);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // With a one-pixel pen, drawRect(0, 0, 23, 23) outlines pixels 0 through 23, the picture's
    // outermost ring.
    p.drawRect(0, 0, 23, 23);
    p.setPen(QColor(0x00, 0x00, 0x80));
    const QPoint line[] = {{3, 16}, {8, 12}, {13, 14}, {20, 6}};
    p.drawPolyline(line, 4);
    p.setPen(QColor(0x80, 0x00, 0x00));
    p.drawLine(3, 20, 20, 20);
    return picture;
}

}  // namespace

TPlotvaneXAbout::TPlotvaneXAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName("PlotvaneXAbout");
    setWindowTitle("About PlotvaneX");
    setFixedSize(360, 140);
    // The window colour is set to the button colour, and autoFillBackground makes the dialog
    // actually paint it.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    QFont century("Century");
    century.setPixelSize(13);
    // Child widgets inherit this 13-pixel font; the labels that need another size get a copy from
    // sized.
    setFont(century);

    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel");
    bevel->setGeometry(0, 0, 360, 35);
    auto* bottomLine = new QFrame(bevel);
    bottomLine->setFrameShape(QFrame::HLine);
    bottomLine->setFrameShadow(QFrame::Sunken);
    bottomLine->setGeometry(0, 33, 360, 2);

    QLabel* title = label(this, "lblTitle", "Pltvn16X", {3, 3, 145, 26});
    title->setAlignment(Qt::AlignCenter);
    title->setFont(sized(century, 19, true));
    QLabel* version = label(this, "lblVersion", "PlotvaneX Ver1.60", {151, 2, 205, 26});
    version->setAlignment(Qt::AlignCenter);
    version->setFont(sized(century, 15, true));
    QLabel* series = new QLabel("Plotvane Library", this);
    series->setObjectName("lblSerise");
    series->setFont(sized(century, 13, true));
    QPalette maroon = series->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    series->setPalette(maroon);
    series->move(60, 42);
    series->adjustSize();

    auto* icon = new QLabel(this);
    icon->setObjectName("ImageIcon");
    icon->setGeometry(16, 61, 24, 24);
    icon->setPixmap(iconPicture());

    label(this, "lblNotice", "Drives AutoCAD and AutoCAD LT for its host.", {60, 64, 0, 0});
    label(this, "lblProgram", "Drafli15.ocx  for the KVT route planner", {60, 83, 0, 0});

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    ok->setGeometry(270, 109, 70, 23);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // An address short enough to show whole in the box; shown from its start.
    auto* url = new QLineEdit("https://example.com/plotvane/", this);
    url->setObjectName("UrlBox");
    url->setGeometry(8, 109, 230, 24);
    url->setReadOnly(true);
    url->setCursorPosition(0);
    QPalette field = url->palette();
    // The field's base takes the same button colour as the dialog face.
    field.setColor(QPalette::Base, face.color(QPalette::Button));
    url->setPalette(field);

    // OK takes focus first and the address field comes after it in tab order, so Enter presses OK
    // at once.
    setTabOrder(ok, url);
    ok->setFocus();
}

void TPlotvaneXAbout::keyPressEvent(QKeyEvent* event)
{
    // OK is also the cancel button: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Looks OK up by its object name, so renaming "btnOK" would leave this pointer null.
        findChild<QPushButton*>("btnOK")->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowAboutBox()
{
    // qobject_cast gives null when there is no application instance or only a QCoreApplication
    // without widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("The About box cannot be shown: the host runs no application window system");
    TPlotvaneXAbout box;
    box.exec();
}

}  // namespace control
