#pragma once
// Small helpers to drive real forms headless: find controls by objectName,
// click, type key by key, click a tab of a tab bar.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace testdrive {

// The control with this objectName inside the form; fails the test when absent.
template <class T>
T* find(const QWidget& form, const QString& name)
{
    T* w = form.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

inline void mouseClick(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

inline void mouseClick(QWidget* w) { mouseClick(w, w->rect().center()); }

inline void clickTab(QTabBar* bar, int index) { mouseClick(bar, bar->tabRect(index).center()); }

// Types the text into the box one key at a time, as a user does.
inline void type(QWidget* box, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &release);
    }
}

// Replaces the box's text as a user does: select everything, then type.
inline void retype(QLineEdit* box, const QString& text)
{
    box->selectAll();
    box->del();
    type(box, text);
}

}  // namespace testdrive
