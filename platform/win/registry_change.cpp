/*
 * Ties a RegistryChange's lifetime to the store's change of many calls: the constructor begins it,
 * commit() ends it keeping its edits, and the destructor ends it discarding them unless commit()
 * came first.
 */
#include "win/registry_change.h"

#include "win/machine_state.h"
#include "win/registry.h"

namespace win {

RegistryChange::RegistryChange() : RegistryChange(detail::Machine::instance().registry()) {}

RegistryChange::RegistryChange(Registry& store) : store_(store)
{
    status_ = store_.beginChange();
    busy_ = status_ != ERROR_SUCCESS && store_.busy();
}

RegistryChange::~RegistryChange()
{
    if (!ended_)
        store_.endChange(false);
}

LONG RegistryChange::commit()
{
    if (ended_)
        return ERROR_INVALID_PARAMETER;
    ended_ = true;
    return store_.endChange(true);
}

}  // namespace win
