#include "route/session.h"

#include <algorithm>
#include <memory>
#include <string>

#include "route/model.h"
#include "runtime/numtext.h"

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

// A number field holds nothing: empty, or the 0 that reading a workbook gives
// an empty cell and the computation writes for an empty value.
bool noNumber(const std::string& text)
{
    return text.empty() || (rt::StrictVal(text) && *rt::StrictVal(text) == 0);
}

// True when row r holds nothing the user typed or read from a workbook.
bool emptyRow(const ProfileRowRecord& row)
{
    if (!row.ProfileText[ProfileRow::ManholeNo].empty() || !row.ManholeType.empty())
        return false;
    for (int k = ProfileRow::PipeDia; k <= ProfileRow::RefHeightDown; ++k)
        if (!noNumber(row.ProfileText[static_cast<std::size_t>(k)]))
            return false;
    for (const std::string& t : row.JunctionPipe)
        if (!t.empty())
            return false;
    return row.InnerHeight == 0 && row.BottomThick == 0 && row.TopThick == 0 && row.FoundationThick == 0;
}

// The route as far as a file holds it: the rows up to the last one that holds
// anything, with what they hold and without what the profile computation
// derives from it (a save writes the derived values, a read computes them
// again). So recounting the rows of a new route, or computing its profile,
// edits nothing. The section gradients are derived too: every computation,
// that of a read included, makes them anew from the section slopes, and no
// screen takes them from the user. Where the planned heights decide the
// drops, a computation that replaces a typed drop moves the slopes only on
// the next one, and that next one edits nothing either.
RouteData asAFileHoldsIt(const RouteData& route)
{
    RouteData r = route;
    int n = std::clamp<int>(r.ProfileRowCount, 0, MaxProfileRows);
    while (n > 0 && emptyRow(r.Rows[static_cast<std::size_t>(n)]))
        --n;
    for (int i = 1; i <= MaxProfileRows; ++i) {
        ProfileRowRecord& row = r.Rows[static_cast<std::size_t>(i)];
        if (i > n) {
            row = ProfileRowRecord{};
            continue;
        }
        for (int k = ProfileRow::InvertUp; k <= ProfileRow::Gradient; ++k)
            row.ProfileText[static_cast<std::size_t>(k)].clear();
        row.ProfileValue = {};
        row.DigDepthText = {};
        row.PipeOuterCode = 0;
        row.PipeOuterHeight = 0;
        row.PipeWallThick = 0;
        row.RowFoundation = 0;
        row.CurveRowText = {};
    }
    r.ProfileRowCount = static_cast<Integer>(n);
    r.StationRowCount = 0;
    r.RefPointCount = 0;
    r.RefStation = {};
    r.RefPointUp = {};
    r.RefPointDown = {};
    r.SectionSlope = {};
    r.SectionGrade = {};
    r.PipeSizeError = 0;
    r.PipeOuterDia = 0;
    return r;
}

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
    return asAFileHoldsIt(a.route()) == asAFileHoldsIt(b.route()) &&
           sameRawCopy(a.raw(), a.DataSet, b.raw(), b.DataSet);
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
    return asAFileHoldsIt(saved.Route) != asAFileHoldsIt(m.route()) ||
           !sameRawCopy(saved.Raw, saved.DataSet, m.raw(), m.DataSet);
}

}  // namespace route
