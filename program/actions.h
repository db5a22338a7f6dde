#pragma once
// The actions of the main window as data: every toolbar button and menu item
// by its name (the toolbar key, the menu item's control name), with where it
// sits, its caption and tooltip, what it does, and whether it is enabled.
//
// The main window builds its toolbar and menus from the table and follows the
// enabled states it holds; any screen enables an action, or runs one, by its
// name without knowing the main window.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

struct Action {
    enum class Place {
        Toolbar,    // a button of the toolbar
        Submenu,    // a menu of the menu bar; its items name it as their `menu`
        Menu,       // an item of the menu named by `menu`
        Separator,  // a separator line of the menu named by `menu`
        MenuBar,    // a command on the menu bar itself
    };

    std::string name;        // the key or control name: "新規", "f1(0)", "lt"
    Place place = Place::Toolbar;
    std::string menu;        // Menu and Separator: the menu's control name
    std::string caption;
    std::string tooltip;
    bool enabledAtStart = true;
    std::function<void()> handler;  // what the action does; empty: nothing
};

class ActionTable {
public:
    using Listener = std::function<void(const std::string& name, bool enabled)>;

    // Adds an action; an action of the same name is left as it is, so that
    // defining the table again changes nothing.
    void define(Action action);
    // The actions in the order they were defined.
    const std::vector<Action>& actions() const { return actions_; }
    const Action* find(std::string_view name) const;

    // Runs the action's handler, enabled or not (the controls that show an
    // action run it only while it is enabled). False when it has none.
    bool run(std::string_view name) const;

    // Enables or disables an action, defined yet or not.
    void setEnabled(std::string_view name, bool enabled);
    void enable(std::initializer_list<const char*> names);
    // The state set last, else the start state; false for an unknown name.
    bool isEnabled(std::string_view name) const;
    // Every action back to its start state.
    void resetEnabled();

    // `listener` hears of every change of an enabled state until
    // stopListening(id).
    int listen(Listener listener);
    void stopListening(int id);

private:
    void notify(const std::string& name, bool enabled) const;

    std::vector<Action> actions_;
    std::map<std::string, bool, std::less<>> enabled_;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace kvt
