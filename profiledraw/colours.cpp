#include "profiledraw/colours.h"

namespace profiledraw {

const char* ColourName(int marked)
{
    static constexpr const char* names[] = {"Bylayer", "Red", "Yellow", "Green", "Cyan", "Blue", "White"};
    if (marked < 0 || marked > 6)
        return "Bylayer";
    return names[marked];
}

}  // namespace profiledraw
