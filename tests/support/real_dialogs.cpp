/*
 * Clears the UI service for the object's life and restores the saved one in the destructor, while
 * a 20 ms timer closes whatever modal message box or file dialog is active.
 */
#include "support/real_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include "forms/services.h"

RealDialogs::RealDialogs(MessageClosed how) : saved_(&forms::uiService()), how_(how)
{
    forms::setUiService(nullptr);
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { closeOpenDialog(); });
    timer_.start();
}

RealDialogs::~RealDialogs()
{
    timer_.stop();
    forms::setUiService(saved_);
}

void RealDialogs::closeOpenDialog()
{
    // Only the active modal widget is handled; a message box without buttons stays open, and each
    // file dialog is rejected and counted.
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages_.push_back(box->text());
        if (how_ == MessageClosed::ByEnter) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            return;
        }
        const QList<QAbstractButton*> buttons = box->buttons();
        if (!buttons.isEmpty())
            buttons.first()->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        ++fileDialogs_;
        dialog->reject();
    }
}
