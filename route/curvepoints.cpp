#include "route/curvepoints.h"

#include <cmath>
#include <optional>
#include <vector>

#include "route/model.h"
#include "route/profilerows.h"
#include "route/recalc.h"
#include "runtime/numtext.h"

namespace route {

const char* const TooManyCurveRowsMessage =
    "曲線の変化点を加えると測点が50行を超えるため、曲線の変化点を追加できません。";

namespace {

using F = ProfileRow;

struct Row {
    ProfileRowData data;
    bool added = false;   // a curve point of this call
};

double stationOf(const ProfileRowData& d) { return rt::Val(d.ProfileText[F::Station]); }

// A stored station in millimetres as metres to the centimetre.
std::string centimetreText(Single millimetres)
{
    const float v = static_cast<float>(rt::Int(millimetres / 10.0f + 0.501f)) / 100.0f;
    return rt::GeneralText(v);
}

// A height or drop that holds nothing: empty, or the "0" that reading a
// workbook gives an empty cell (and saving writes for one).
bool noValue(const std::string& text)
{
    if (text.empty())
        return true;
    const std::optional<double> v = rt::StrictVal(text);
    return v && *v == 0;
}

// Nothing typed apart from the station and, perhaps, the pipe and ground that
// this procedure gives its rows. A row saved to a workbook and read again
// comes back with "0" for its empty drop and heights; that is no typing.
bool looksLikeCurveRow(const ProfileRowData& d)
{
    if (rt::IsBlank(d.ProfileText[F::Station]))
        return false;
    if (!d.ProfileText[F::ManholeNo].empty())
        return false;
    for (int k : {F::Drop, F::RefHeightUp, F::RefHeightDown})
        if (!noValue(d.ProfileText[k]))
            return false;
    if (!d.ManholeType.empty())
        return false;
    for (int k = 1; k <= 8; ++k)
        if (!d.JunctionPipe[k].empty())
            return false;
    return true;
}

// The pipe and ground an added row at station s gets from the user's rows
// (given in station order).
struct Derived {
    const ProfileRowData* pipeFrom = nullptr;
    std::string dia;
    std::string ground;
};

Derived derive(const std::vector<const ProfileRowData*>& userRows, double s)
{
    Derived out;
    // The pipe: the nearest row upstream that has a diameter (else the nearest
    // upstream row), and before every row the nearest one downstream.
    const ProfileRowData* up = nullptr;
    const ProfileRowData* upWithDia = nullptr;
    const ProfileRowData* down = nullptr;
    const ProfileRowData* downWithDia = nullptr;
    const ProfileRowData* groundUp = nullptr;
    const ProfileRowData* groundDown = nullptr;
    for (const ProfileRowData* r : userRows) {
        const double rs = stationOf(*r);
        const bool hasGround = !rt::IsBlank(r->ProfileText[F::GroundHeight]);
        const bool hasDia = !rt::IsBlank(r->ProfileText[F::PipeDia]);
        if (rs <= s) {
            up = r;
            if (hasDia)
                upWithDia = r;
            if (hasGround)
                groundUp = r;
        } else {
            if (!down)
                down = r;
            if (hasDia && !downWithDia)
                downWithDia = r;
            if (hasGround && !groundDown)
                groundDown = r;
        }
    }
    out.pipeFrom = upWithDia ? upWithDia : up ? up : downWithDia ? downWithDia : down;
    if (out.pipeFrom)
        out.dia = out.pipeFrom->ProfileText[F::PipeDia];

    double g = 0;
    if (groundUp && groundDown) {
        const double s0 = stationOf(*groundUp), s1 = stationOf(*groundDown);
        const double g0 = rt::Val(groundUp->ProfileText[F::GroundHeight]);
        const double g1 = rt::Val(groundDown->ProfileText[F::GroundHeight]);
        g = s1 > s0 ? g0 + (g1 - g0) * (s - s0) / (s1 - s0) : g0;
    } else if (groundUp || groundDown) {
        g = rt::Val((groundUp ? groundUp : groundDown)->ProfileText[F::GroundHeight]);
    } else {
        return out;
    }
    out.ground = rt::GeneralText(rt::ToSingle(RoundProfile(g, 2)));
    return out;
}

// A row an earlier call added and nobody has changed since: its diameter and
// ground are empty, what that call wrote, or what this call would write.
bool isOwnCurveRow(const ProfileRowData& d, const std::vector<const ProfileRowData*>& userRows)
{
    if (!looksLikeCurveRow(d))
        return false;
    const Derived now = derive(userRows, stationOf(d));
    auto ours = [&](int field, int written, const std::string& derived) {
        const std::string& t = d.ProfileText[field];
        return noValue(t) || t == d.CurveRowText[written] || t == derived;
    };
    return ours(F::PipeDia, 1, now.dia) && ours(F::GroundHeight, 2, now.ground);
}

Row stationOnly(std::string station)
{
    Row r;
    r.added = true;
    r.data.ProfileText[F::Station] = std::move(station);
    return r;
}

}  // namespace

CurvePointsResult InsertProfileCurvePoints(Model& m)
{
    CurvePointsResult result;
    // Without an end point (after a project clear, or with fewer than two
    // alignment points) there is nothing to add.
    if (m.IpCount < 0 || m.IpCount + 1 > MaxProfileRows)
        return result;
    const int n = std::min<int>(std::max<int>(m.ProfileRowCount, 0), MaxProfileRows);

    // The rows as they are, without the curve points of an earlier call.
    std::vector<ProfileRowData> old;
    for (int i = 1; i <= n; ++i)
        old.push_back(TakeProfileRow(m, i));
    std::vector<const ProfileRowData*> userRows;
    for (const ProfileRowData& d : old)
        if (!looksLikeCurveRow(d) && !rt::IsBlank(d.ProfileText[F::Station]))
            userRows.push_back(&d);
    std::vector<Row> w;
    for (const ProfileRowData& d : old)
        if (!isOwnCurveRow(d, userRows))
            w.push_back(Row{d, false});

    // Beginning, middle and end of every curve; the start and end of the route.
    for (int j = 1; j <= m.IpCount; ++j) {
        Row start = stationOnly(centimetreText(m.CurveStartStation[j]));
        Row end = stationOnly(centimetreText(m.CurveEndStation[j]));
        const double a = rt::Val(start.data.ProfileText[F::Station]);
        const double b = rt::Val(end.data.ProfileText[F::Station]);
        Row middle = stationOnly(rt::GeneralText(rt::Int((a + b) * 0.5 * 10 + 0.501) / 10));
        w.push_back(std::move(start));
        w.push_back(std::move(middle));
        w.push_back(std::move(end));
    }
    w.push_back(stationOnly("0"));
    w.push_back(stationOnly(centimetreText(m.AlignStation[m.IpCount + 1])));

    // Selection sort by station; of equal stations the one met first is taken.
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        size_t best = i;
        for (size_t k = i + 1; k < w.size(); ++k)
            if (stationOf(w[k].data) < stationOf(w[best].data))
                best = k;
        if (best != i)
            std::swap(w[i], w[best]);
    }

    // Merge rows within half a metre; a named row replaces the row before it.
    std::vector<Row> out;
    out.push_back(std::move(w[0]));
    for (size_t i = 1; i < w.size(); ++i) {
        if (std::fabs(stationOf(w[i].data) - stationOf(out.back().data)) > 0.5)
            out.push_back(std::move(w[i]));
        else if (!w[i].data.ProfileText[F::ManholeNo].empty())
            out.back() = std::move(w[i]);
    }
    if (out.size() > static_cast<size_t>(MaxProfileRows)) {
        result.message = TooManyCurveRowsMessage;
        return result;
    }

    // The added rows take their pipe and ground from the user's rows around them.
    std::vector<const ProfileRowData*> kept;
    for (const Row& r : out)
        if (!r.added)
            kept.push_back(&r.data);
    for (Row& r : out) {
        if (!r.added)
            continue;
        const Derived d = derive(kept, stationOf(r.data));
        ProfileRowData& row = r.data;
        row.ProfileText[F::PipeDia] = d.dia;
        row.ProfileText[F::GroundHeight] = d.ground;
        if (d.pipeFrom) {
            row.InnerHeight = d.pipeFrom->InnerHeight;
            row.BottomThick = d.pipeFrom->BottomThick;
            row.TopThick = d.pipeFrom->TopThick;
            row.FoundationThick = d.pipeFrom->FoundationThick;
            row.RowSandBedThick = d.pipeFrom->RowSandBedThick;
        }
        row.CurveRowText[1] = d.dia;
        row.CurveRowText[2] = d.ground;
    }

    for (size_t i = 0; i < out.size(); ++i)
        PutProfileRow(m, static_cast<int>(i) + 1, out[i].data);
    m.ProfileRowCount = static_cast<Integer>(out.size());
    result.changed = true;
    return result;
}

}  // namespace route
