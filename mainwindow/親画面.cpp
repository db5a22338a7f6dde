/*
 * Builds the main window from the main window's actions in the program's action table. Each table
 * entry becomes a toolbar button, a submenu, a menu item, a separator or a top-level menu-bar
 * action, with the action's name as its object name. That naming lets button, menuItem and the
 * table's enable listener find the QAction again. Every toolbar or menu click goes through
 * runAction, which commits any pending grid edit and then runs the named action inside RunGuarded.
 * Closing the frame is routed to ExitProgram, and the listener registered in the constructor is
 * removed in the destructor.
 */
#include "mainwindow/親画面.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <map>

#include "mainwindow/actions.h"
#include "mainwindow/guard.h"
#include "mainwindow/startup.h"
#include "mainwindow/入出力画面.h"
#include "program/program.h"

namespace {

using Place = kvt::Action::Place;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Runs an action of the main window: a value still in the edit box of the
// grid belongs to the route first.
void runAction(const QString& name)
{
    mainwindow::RunGuarded([&] {
        // The commit comes first, so the action sees the value still typed in the grid's edit box.
        mainwindow::CommitPendingEdit();
        kvt::program().actions().run(name.toStdString());
    });
}

}  // namespace

QStringList 親画面::keys()
{
    kvt::ActionTable& table = kvt::program().actions();
    // The actions are defined in the table itself, so keys() can list the toolbar before any
    // window is built.
    mainwindow::DefineMainWindowActions(table);
    QStringList list;
    for (const kvt::Action& a : table.actions())
        if (a.place == Place::Toolbar)
            list << q(a.name);
    return list;
}

親画面::親画面() : forms::Form(QStringLiteral("親画面"))
{
    setWindowTitle(QStringLiteral("KVT -ヴェルダ"));
    // Wide enough for the whole input grid, small enough for a laptop screen.
    resize(1100, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    layout->setMenuBar(menuBar_);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar_);

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    layout->addWidget(mdiArea_, 1);

    kvt::ActionTable& table = kvt::program().actions();
    mainwindow::DefineMainWindowActions(table);
    // Menu and Separator entries look up their submenu with at(). So a Submenu entry has to come
    // before any entry that names it.
    std::map<std::string, QMenu*> menus;
    for (const kvt::Action& a : table.actions()) {
        const QString name = q(a.name);
        QAction* action = nullptr;
        switch (a.place) {
        case Place::Toolbar:
            action = new QAction(q(a.caption), this);
            action->setToolTip(q(a.tooltip));
            connect(action, &QAction::triggered, this, [this, name] { Toolbar1_ButtonClick(name); });
            toolbar_->addAction(action);
            break;
        case Place::Submenu: {
            QMenu* menu = menuBar_->addMenu(q(a.caption));
            menu->menuAction()->setObjectName(name);
            menus[a.name] = menu;
            // continue skips the naming and enabling after the switch. The submenu's own
            // menuAction has already been named above.
            continue;
        }
        case Place::Menu:
            action = menus.at(a.menu)->addAction(q(a.caption));
            // The menu action is reparented to the window, like the toolbar and menu-bar actions.
            action->setParent(this);
            connect(action, &QAction::triggered, this, [this, name] { Menu_Click(name); });
            break;
        case Place::Separator:
            menus.at(a.menu)->addSeparator()->setObjectName(name);
            continue;
        case Place::MenuBar:
            // A menu that is a command by itself: a top-level action.
            action = new QAction(q(a.caption), this);
            connect(action, &QAction::triggered, this, [this, name] { Menu_Click(name); });
            menuBar_->addAction(action);
            break;
        }
        // Naming each action lets button, menuItem and the listener below find it. The enabled
        // state is taken from the table at build time.
        action->setObjectName(name);
        action->setEnabled(table.isEnabled(a.name));
    }
    // Later changes of an action's enabled state reach its QAction by name, and a name without a
    // QAction is ignored. The returned id is kept for stopListening in the destructor.
    listening_ = table.listen([this](const std::string& name, bool enabled) {
        if (QAction* action = findChild<QAction*>(q(name)))
            action->setEnabled(enabled);
    });
}

親画面::~親画面() { kvt::program().actions().stopListening(listening_); }

QAction* 親画面::button(const QString& key) const
{
    // Searches only the toolbar, while menuItem searches every QAction under the window.
    for (QAction* a : toolbar_->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QAction* 親画面::menuItem(const QString& name) const { return findChild<QAction*>(name); }

void 親画面::centre(QWidget& dialog) const
{
    // adjustSize comes first, so the size used for centring is the final one. For example, with a
    // 1100x700 frame at (0,0) the centre is (549,349), and a 400x300 dialog moves to (349,199).
    dialog.adjustSize();
    const QRect area = frameGeometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

void 親画面::open() { forms::show(*this); }

// The minimised flag is added to the current state, so other state flags are kept.
void 親画面::minimise() { setWindowState(windowState() | Qt::WindowMinimized); }

void 親画面::restore() { showNormal(); }

QPoint 親画面::position() const { return pos(); }

void 親画面::bringToFront() { raise(); }

void 親画面::Toolbar1_ButtonClick(const QString& key) { runAction(key); }

void 親画面::Menu_Click(const QString& name) { runAction(name); }

void 親画面::closeEvent(QCloseEvent* e)
{
    // The frame's close asks about unsaved edits and ends the program through
    // ExitProgram; when the user stays, the window stays.
    e->ignore();
    // ExitProgram runs inside RunGuarded, like the toolbar and menu actions.
    mainwindow::RunGuarded([] { mainwindow::ExitProgram(); });
}

namespace mainwindow {

MainFrame& mainFrame() { return forms::get<親画面>(); }

// ifLoaded can give null, while mainFrame always returns a reference.
MainFrame* loadedMainFrame() { return forms::ifLoaded<親画面>(); }

}  // namespace mainwindow
