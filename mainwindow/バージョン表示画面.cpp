/*
 * Builds the about dialog: a picture drawn in code, the program's name in large bold type, text
 * labels and an OK button. Load centres it on the main frame. OK unloads the form, so it is built
 * again each time it is opened.
 */
#include "mainwindow/バージョン表示画面.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/mainframe.h"

namespace {

// The program's picture: a manhole over a sloping pipe.
QPixmap programPicture()
{
    // The picture is drawn at run time on a 72-pixel square: two parallel sloping lines form the
    // pipe, and a grey rectangle over them forms the manhole.
    QPixmap pix(72, 72);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 140), 3));
    p.drawLine(6, 30, 66, 50);
    p.drawLine(6, 40, 66, 60);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(28, 8, 16, 36);
    return pix;
}

// Gives each label an object name, so the form's controls can be looked up by name.
QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

バージョン表示画面::バージョン表示画面() : forms::Form(QStringLiteral("バージョン表示画面"))
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowFlag(Qt::Dialog);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* picture = label(frame, QStringLiteral("Picture1"), QString());
    picture->setPixmap(programPicture());
    auto* name = label(frame, QStringLiteral("Label1"), QStringLiteral("KVT"));
    QFont big = name->font();
    // The name is shown at twice the form's default point size and in bold.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(label(frame, QStringLiteral("Label2"), QStringLiteral("version 1.07")));
    texts->addWidget(label(frame, QStringLiteral("Label3"), QStringLiteral("初版 1999年4月　現版 2026年12月")));
    texts->addWidget(label(frame, QStringLiteral("Label4"), QStringLiteral("下水道縦断計算・作図プログラム")));
    texts->addWidget(label(frame, QStringLiteral("Label5"), QStringLiteral("お問い合わせ：KVT 開発チーム")));
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(picture, 0, Qt::AlignTop);
    frameLayout->addLayout(texts, 1);

    Command1 = new QPushButton(QStringLiteral("O　K"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // As the default button, OK also answers the Enter key.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(Command1, 0, Qt::AlignRight);
}

void バージョン表示画面::Load() { mainwindow::mainFrame().centre(*this); }

// Unloading, rather than hiding, lets the form go, so it is built again when next opened.
void バージョン表示画面::Command1_Click() { forms::unload<バージョン表示画面>(); }
