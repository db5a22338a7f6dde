#pragma once
// The main window: toolbar, menu bar and the area the program's windows open
// in. Toolbar buttons are QActions named by their key (新規, 開く, ...); menu
// items by their control name (f1(0) ... f1(5), 各種設定, 簡単設定, 行追加,
// lt, V, felp, co).

#include "forms/form.h"

#include <functional>

class QAction;
class QMenuBar;
class QToolBar;

class 親画面 : public forms::Form {
public:
    親画面();

    // The toolbar button with this key (Toolbar1.Buttons(key)).
    QAction* button(const QString& key) const;
    // The menu item or menu with this control name.
    QAction* menuItem(const QString& name) const;

    QToolBar* toolbar() const { return toolbar_; }
    QMenuBar* menuBar() const { return menuBar_; }

    // The keys of the toolbar, left to right.
    static const QStringList& keys();

    // Called with the key of a toolbar button the user pressed.
    std::function<void(const QString&)> onButton;
    // Called with the control name of a menu item the user chose.
    std::function<void(const QString&)> onMenu;

private:
    QToolBar* toolbar_;
    QMenuBar* menuBar_;
};
