#pragma once
// Many calls on a registry store made as one change: an installation, or a
// library's registration, which must be there whole or not at all.
//
// Made, it takes the store's lock once (waiting for another program that
// holds it as any change does) and reads the file again under it; the
// calls that change the store until it ends are made in memory, seen by
// every call of this process, and commit() writes the file once, whole,
// and lets the lock go. Nothing is written, and the store stays as the
// file had it before, when the lock cannot be had (every call inside then
// fails at once), when it ends without commit() (a step failed), or when
// the file cannot be written.
//
// A change made inside another joins it: only the outermost one writes,
// and nothing when one inside it ended without commit().

#include <filesystem>

#include "win/types.h"

namespace win {

class Registry;

class RegistryChange {
public:
    // A change of the machine's registry.
    RegistryChange();
    // A change of `store`, which outlives it.
    explicit RegistryChange(Registry& store);
    // Ends it without writing, unless it was committed.
    ~RegistryChange();
    RegistryChange(const RegistryChange&) = delete;
    RegistryChange& operator=(const RegistryChange&) = delete;

    // ERROR_SUCCESS while its calls are made; else what each of them fails
    // with (the reason is the store's writeError()).
    LONG status() const { return status_; }
    // The lock could not be had: another program held it all the wait.
    bool busy() const { return busy_; }

    // Writes what its calls changed (when there is anything) and ends it:
    // ERROR_SUCCESS when it is in the file (inside another change: when it
    // is joined to it), else the failure, nothing of it kept. Once.
    LONG commit();

private:
    Registry& store_;
    LONG status_ = ERROR_SUCCESS;
    bool busy_ = false;
    bool ended_ = false;
};

}  // namespace win
