#include "profiledraw/colours.h"

#include "forms/form.h"
#include "mainwindow/色設定画面.h"
#include "profiledraw/commands.h"
#include "route/model.h"

namespace profiledraw {

const char* ColourName(int marked)
{
    static constexpr const char* names[] = {"Bylayer", "Red", "Yellow", "Green", "Cyan", "Blue", "White"};
    if (marked < 0 || marked > 6)
        return "Bylayer";
    return names[marked];
}

ProfileColours ReadProfileColours()
{
    auto& dialog = forms::get<色設定画面>();
    ProfileColours colours;
    for (int g = 0; g < 7; ++g)
        colours[static_cast<std::size_t>(g)] = ColourName(dialog.markedProfileColour(g));
    return colours;
}

PlanColours ReadPlanColours()
{
    auto& dialog = forms::get<色設定画面>();
    PlanColours colours;
    for (int g = 0; g < 4; ++g)
        colours[static_cast<std::size_t>(g)] = ColourName(dialog.markedPlanColour(g));
    return colours;
}

void SendProfileColor(int g, PieceList& out)
{
    const char* name = ColourName(forms::get<色設定画面>().markedProfileColour(g));
    route::model().LastColorName = name;
    out.colour(name);
}

void SendPlanColor(int g, PieceList& out)
{
    const char* name = ColourName(forms::get<色設定画面>().markedPlanColour(g));
    route::model().LastColorName = name;
    out.colour(name);
}

}  // namespace profiledraw
