#pragma once
// The main window: toolbar, menu bar and the area the program's windows open
// in. Toolbar buttons are QActions named by their key (新規, 開く, ...); menu
// items by their control name (f1(0) ... f1(5), 各種設定, 簡単設定, 行追加,
// lt, V, felp, co). Every file action, the row editing and the dialogs of the
// program are reached from here.

#include "forms/form.h"

class QAction;
class QMdiArea;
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
    // The area the input grid opens in.
    QMdiArea* mdiArea() const { return mdiArea_; }

    // Places a dialog of the program over the middle of the main window.
    void centre(QWidget& dialog) const;

    // The keys of the toolbar, left to right.
    static const QStringList& keys();

    // The toolbar's ButtonClick, dispatched on the button's key.
    void Toolbar1_ButtonClick(const QString& key);
    // The Click of a menu item, by its control name.
    void Menu_Click(const QString& name);

protected:
    // Closing the window through its frame ends the program as 終了 does.
    void closeEvent(QCloseEvent* e) override;

private:
    QToolBar* toolbar_;
    QMenuBar* menuBar_;
    QMdiArea* mdiArea_;
};
