#pragma once
// The main window: toolbar, menu bar and the area the program's windows open
// in. Toolbar buttons are QActions named by their key (新規, 開く, ...); menu
// items by their control name (f1(0) ... f1(5), 各種設定, 簡単設定, 行追加,
// lt, V, felp, co). Both are built from the main window's actions in the
// program's action table, which says what each does and whether it is
// enabled; the window follows the table.

#include "forms/form.h"
#include "mainwindow/mainframe.h"

class QAction;
class QMdiArea;
class QMenuBar;
class QToolBar;

class 親画面 : public forms::Form, public mainwindow::MainFrame {
public:
    親画面();
    ~親画面() override;

    // The toolbar button with this key (Toolbar1.Buttons(key)).
    QAction* button(const QString& key) const;
    // The menu item or menu with this control name.
    QAction* menuItem(const QString& name) const;

    QToolBar* toolbar() const { return toolbar_; }
    QMenuBar* menuBar() const { return menuBar_; }
    // The area the input grid opens in.
    QMdiArea* mdiArea() const { return mdiArea_; }

    // The keys of the toolbar, left to right.
    static QStringList keys();

    // The toolbar's ButtonClick, dispatched on the button's key.
    void Toolbar1_ButtonClick(const QString& key);
    // The Click of a menu item, by its control name.
    void Menu_Click(const QString& name);

    // --- MainFrame ----------------------------------------------------------
    void open() override;
    void centre(QWidget& dialog) const override;
    void minimise() override;
    void restore() override;
    QMdiArea* documentArea() const override { return mdiArea_; }
    QPoint position() const override;
    void bringToFront() override;

protected:
    // Closing the window through its frame ends the program as 終了 does.
    void closeEvent(QCloseEvent* e) override;

private:
    QToolBar* toolbar_;
    QMenuBar* menuBar_;
    QMdiArea* mdiArea_;
    int listening_ = 0;
};
