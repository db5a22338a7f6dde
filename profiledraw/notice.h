#pragma once
// What a drawing run has to tell the user, one message at a time, in the
// order the screen shows them.

#include <string>

namespace profiledraw {

struct Notice {
    enum class Kind {
        Plain,    // a message without a sign (the run is done)
        Warning,  // something was refused or left out
        Error,    // the run failed
    };
    Kind kind = Kind::Plain;
    std::string text;
};

}  // namespace profiledraw
