/*
 * Fills RunInputs with the given screen texts and with the maximum ground height taken from the
 * model's default datum level.
 */
#include "support/run_inputs.h"

#include "profiledraw/coords.h"

namespace routetest {

profiledraw::RunInputs RunInputsFor(const route::Model& m, std::string dl, std::string sv, std::string sh)
{
    profiledraw::RunInputs in;
    in.screen.dlText = std::move(dl);
    in.screen.svText = std::move(sv);
    in.screen.shText = std::move(sh);
    in.maxGroundHeight = profiledraw::DefaultDatumLevel(m).MaxGroundHeight;
    return in;
}

}  // namespace routetest
