/*
 * Computes planned inverts by walking the profile rows from one end. WalkPlannedInverts builds
 * each row's upstream and downstream inverts from a start height, the spans, the per-mille
 * gradients and the drops, reading the model only. WritePlannedInverts then puts the walk back
 * into the profile texts.
 */
#include "route/plannedinverts.h"

#include <algorithm>

#include "runtime/numtext.h"

namespace route {

namespace {

using F = ProfileRow;

double valAt(const std::vector<std::string>& texts, int i)
{
    // An index outside the texts reads as 0, so short input vectors give a zero gradient or drop.
    return i >= 0 && i < static_cast<int>(texts.size()) ? rt::Val(texts[static_cast<size_t>(i)]) : 0;
}

}  // namespace

// The threshold is 0.48 thousandths, not 0.5: 12.34548 gives Int(12345.48 + 0.52) / 1000 = 12.346.
double RoundPlanned(double v) { return rt::Int(v * 1000 + 0.52) / 1000; }

PlannedInverts WalkPlannedInverts(const Model& m, const PlannedInvertInputs& in)
{
    const int n = std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows);
    PlannedInverts w;
    w.rows = n;
    w.up.assign(static_cast<size_t>(n) + 1, 0);
    w.down.assign(static_cast<size_t>(n) + 1, 0);
    if (n < 1)
        return w;
    auto span = [&](int i) { return static_cast<double>(m.Rows[i].ProfileValue[F::Span]); };
    auto& U = w.up;
    auto& D = w.down;
    const Single start = rt::ToSingle(rt::Val(in.startHeight));

    if (in.direction == 0) {
        U[1] = start;
        D[1] = U[1];
        for (int c = 2; c <= n; ++c) {
            // The gradient typed at the nearest reference point at or above c - 1.
            int k = c - 1;
            // If none of rows 2..c-1 has an upstream reference height text, k ends at 1.
            while (k >= 2 && m.Rows[k].ProfileText[F::RefHeightUp].empty())
                --k;
            // For example, D = 10.000, a span of 20 and a gradient of 5 give 10 - 20 * 0.005 =
            // 9.900.
            U[c] = rt::ToSingle(RoundPlanned(D[c - 1] - span(c) * (valAt(in.gradient, k) * 0.001)));
            D[c] = rt::ToSingle(RoundPlanned(U[c] - valAt(in.drop, c)));
        }
    } else {
        U[n] = start;
        D[n] = U[n];
        for (int e = n - 1; e >= 1; --e) {
            int k = e;
            while (k > 1 && m.Rows[k].ProfileText[F::RefHeightDown].empty())
                --k;
            D[e] = rt::ToSingle(RoundPlanned(span(e + 1) * (valAt(in.gradient, k) * 0.001) + U[e + 1]));
            U[e] = rt::ToSingle(RoundPlanned(D[e] + valAt(in.drop, e)));
        }
    }
    return w;
}

void WritePlannedInverts(Model& m, const PlannedInvertInputs& in, const PlannedInverts& w)
{
    const int n = w.rows;
    if (n < 1)
        return;
    auto writeExisting = [&](int i) {
        auto& T = m.Rows[i].ProfileText;
        if (!T[F::RefHeightUp].empty())
            T[F::RefHeightUp] = rt::GeneralText(w.up[static_cast<size_t>(i)]);
        if (!T[F::RefHeightDown].empty())
            T[F::RefHeightDown] = rt::GeneralText(w.down[static_cast<size_t>(i)]);
    };
    if (in.direction == 0) {
        m.Rows[1].ProfileText[F::RefHeightDown] = rt::GeneralText(w.up[1]);
        for (int c = 2; c <= n; ++c) {
            m.Rows[c].ProfileText[F::Drop] =
                c < static_cast<int>(in.drop.size()) ? in.drop[static_cast<size_t>(c)] : std::string();
            writeExisting(c);
        }
    } else {
        m.Rows[n].ProfileText[F::RefHeightUp] = rt::GeneralText(w.up[static_cast<size_t>(n)]);
        for (int e = n - 1; e >= 1; --e) {
            // The drop is written as a number formatted from the typed text, whereas the upstream
            // branch copies the typed text unchanged.
            m.Rows[e].ProfileText[F::Drop] = rt::GeneralText(valAt(in.drop, e));
            writeExisting(e);
        }
    }
}

}  // namespace route
