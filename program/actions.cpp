/*
 * Holds the actions in definition order, found by a linear search on name, and keeps enabled
 * states in a separate map, so a state can be set before its action is defined. Listeners hear
 * only of changes in the effective state.
 */
#include "program/actions.h"

#include <algorithm>

namespace kvt {

void ActionTable::define(Action action)
{
    // The first definition of a name wins.
    if (find(action.name))
        return;
    actions_.push_back(std::move(action));
}

const Action* ActionTable::find(std::string_view name) const
{
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const Action& a) { return a.name == name; });
    // The pointer points into actions_; a later define may reallocate the vector and invalidate
    // it, which is why run copies the handler.
    return it == actions_.end() ? nullptr : &*it;
}

bool ActionTable::run(std::string_view name) const
{
    const Action* action = find(name);
    if (!action || !action->handler)
        return false;
    // A copy: the handler may define actions or change the table.
    const std::function<void()> handler = action->handler;
    handler();
    return true;
}

void ActionTable::setEnabled(std::string_view name, bool enabled)
{
    // Setting a start-enabled action to true for the first time stores the state but notifies
    // nobody, since before is already true.
    const bool before = isEnabled(name);
    enabled_.insert_or_assign(std::string(name), enabled);
    if (before != enabled)
        notify(std::string(name), enabled);
}

void ActionTable::enable(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        setEnabled(name, true);
}

bool ActionTable::isEnabled(std::string_view name) const
{
    if (auto it = enabled_.find(name); it != enabled_.end())
        return it->second;
    const Action* action = find(name);
    return action && action->enabledAtStart;
}

void ActionTable::resetEnabled()
{
    // Changes are collected before clearing and told afterwards, so a listener asking isEnabled
    // already sees the start state.
    std::vector<std::pair<std::string, bool>> changed;
    for (const auto& [name, enabled] : enabled_) {
        const Action* action = find(name);
        const bool start = action && action->enabledAtStart;
        if (enabled != start)
            changed.emplace_back(name, start);
    }
    enabled_.clear();
    for (const auto& [name, enabled] : changed)
        notify(name, enabled);
}

int ActionTable::listen(Listener listener)
{
    // Ids start at 1 and are never reused.
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void ActionTable::stopListening(int id) { listeners_.erase(id); }

void ActionTable::notify(const std::string& name, bool enabled) const
{
    // A copy: a listener may stop listening while it is told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        listener(name, enabled);
}

}  // namespace kvt
