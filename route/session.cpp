#include "route/session.h"

#include <memory>

#include "route/model.h"

namespace route {

void CopySessionAndSettings(const Model& from, Model& to)
{
    to.session() = from.session();
    to.drawing() = from.drawing();
}

void ClearRouteData(Model& m)
{
    m.route() = RouteData{};
    m.raw() = RawSheetCopy{};
    m.plan() = PlanTable{};
    m.alignmentValues() = AlignmentValues{};
    m.planViewSizes() = PlanViewSizes{};
    m.IpCount = -2;
}

namespace {

// The raw copy of the other case is written back as it is; of the current
// case only the pipe names are, the rest being the tables' own values. The
// case may just have been switched: a case current in either model counts as
// current.
bool sameRawCopy(const RawSheetCopy& a, int caseA, const RawSheetCopy& b, int caseB)
{
    if (a.RawRowCount != b.RawRowCount)
        return false;
    for (int d = 0; d <= 1; ++d) {
        const auto& ta = a.RawSheetText[static_cast<std::size_t>(d)];
        const auto& tb = b.RawSheetText[static_cast<std::size_t>(d)];
        if (d != caseA && d != caseB) {
            if (ta != tb)
                return false;
            continue;
        }
        for (std::size_t i = 0; i <= MaxProfileRows; ++i)
            if (ta[i][ProfileRow::PipeName] != tb[i][ProfileRow::PipeName])
                return false;
    }
    return true;
}

}  // namespace

bool SameRoute(const Model& a, const Model& b)
{
    return a.route() == b.route() && sameRawCopy(a.raw(), a.DataSet, b.raw(), b.DataSet);
}

void MarkRouteSaved(Model& m)
{
    m.Modified = false;
    m.SavedRoute = std::make_shared<RouteSnapshot>(RouteSnapshot{m.route(), m.raw(), m.DataSet});
}

bool HasUnsavedEdits(const Model& m)
{
    if (m.Modified)
        return true;
    if (!m.SavedRoute)
        return false;
    const RouteSnapshot& saved = *m.SavedRoute;
    return saved.Route != m.route() || !sameRawCopy(saved.Raw, saved.DataSet, m.raw(), m.DataSet);
}

}  // namespace route
