#pragma once
// The program-wide state of kvt107, in one place: everything that lives for
// the whole run and that the screens share.

#include "program/actions.h"

namespace kvt {

class Program {
public:
    // The actions of the main window, with their enabled states.
    ActionTable& actions() { return actions_; }

    // Back to the state before the program starts (for tests).
    void reset();

private:
    ActionTable actions_;
};

// The program's one instance.
Program& program();

}  // namespace kvt
