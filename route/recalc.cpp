#include "route/recalc.h"

#include <cmath>

#include "route/format.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace route {

double RoundProfile(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return rt::Int(x * scale + 0.51) / scale;
}

namespace {

using F = ProfileRow;

// Decimals each numeric field is rounded to when it is read from its text.
constexpr int kReadDecimals[14] = {0, 0, 2, 3, 2, 2, 2, 3, 3, 3, 3, 2, 2, 2};

// The gradient in per mille, one decimal, from a slope in metres per metre.
double gradientOf(double slope) { return rt::Int(std::fabs(slope * 10000) + 0.51) / 10; }

// The reference points of one call: the rows with a station text and a
// reference height, in row order.
struct RefPoints {
    int count = 0;
    int stationRows = 0;
    Table<Single, 50> station{}, up{}, down{}, drop{};
};

class Computation {
public:
    explicit Computation(Model& m) : m_(m), n_(std::min<int>(m.ProfileRowCount, MaxProfileRows)) {}

    int unheld() const { return unheld_; }

    void run()
    {
        readNumbers();
        computeSpans();
        if (countRowsWithReference() >= 2) {
            RefPoints refs = findReferencePoints();
            // Fewer than two of them with a station: nothing to lay the pipe
            // along, so the inverts stay as they are, as with fewer than two
            // reference heights.
            if (refs.count >= 2 && !computeInverts(refs))
                return;  // a diameter the pipe table lacks ends the call
        }
        finish();
    }

private:
    // Single storage of a computed value; a value beyond the Single range is
    // kept as 0 and counted.
    Single keep(double x)
    {
        if (rt::FitsSingle(x))
            return rt::ToSingle(x);
        ++unheld_;
        return 0;
    }

    Single& V(int i, int k) { return m_.Rows[i].ProfileValue[k]; }
    std::string& T(int i, int k) { return m_.Rows[i].ProfileText[k]; }

    void readNumbers()
    {
        for (int i = 1; i <= n_; ++i)
            for (int k = 2; k <= 13; ++k) {
                V(i, k) = keep(rt::Val(T(i, k)));
                V(i, k) = keep(RoundProfile(V(i, k), kReadDecimals[k]));
            }
    }

    void computeSpans()
    {
        for (int i = 2; i <= n_; ++i) {
            if (V(i, F::Station) != 0)
                V(i, F::Span) = keep(
                    rt::Int((static_cast<double>(V(i, F::Station)) - V(i - 1, F::Station)) * 100 + 0.5) / 100);
            else
                T(i, F::Span).clear();
        }
    }

    int countRowsWithReference()
    {
        int count = 0;
        for (int i = 1; i <= n_; ++i)
            if (V(i, F::RefHeightUp) != 0 || V(i, F::RefHeightDown) != 0)
                ++count;
        return count;
    }

    RefPoints findReferencePoints()
    {
        RefPoints refs;
        for (int i = 1; i <= n_; ++i) {
            if (T(i, F::Station).empty())
                continue;
            ++refs.stationRows;
            if (V(i, F::RefHeightUp) != 0 || V(i, F::RefHeightDown) != 0) {
                int r = ++refs.count;
                refs.station[r] = V(i, F::Station);
                refs.up[r] = V(i, F::RefHeightUp);
                refs.down[r] = V(i, F::RefHeightDown);
                refs.drop[r] = V(i, F::Drop);
            }
        }
        return refs;
    }

    // Steps from the inner reference points to the rows; false when a row's
    // diameter is not in the pipe table (the call then ends at once).
    bool computeInverts(const RefPoints& refs)
    {
        const int R = refs.count;
        m_.StationRowCount = static_cast<Integer>(refs.stationRows);
        m_.RefPointCount = static_cast<Integer>(R);
        for (int k = 1; k <= R; ++k) {
            m_.RefStation[k] = refs.station[k];
            m_.RefPointUp[k] = refs.up[k];
            m_.RefPointDown[k] = refs.down[k];
        }
        auto& RS = m_.RefStation;
        auto& RU = m_.RefPointUp;
        auto& RD = m_.RefPointDown;
        auto& S = m_.SectionSlope;

        // Inner reference points fall by their drop as typed.
        for (int k = 2; k <= R - 1; ++k)
            RD[k] = keep(static_cast<double>(RU[k]) - refs.drop[k]);

        // No drop at the ends of the route.
        V(1, F::Drop) = 0;
        V(n_, F::Drop) = 0;
        T(1, F::Drop).clear();
        T(n_, F::Drop).clear();

        settleDropsOrHeights();
        m_.SectionPointCount = static_cast<Integer>(R);

        // Slope of each section: from its start's downstream height to its
        // end's upstream height, with the drops inside the section added back.
        Table<Single, 50> DS{};
        for (int row = 1; row <= m_.StationRowCount; ++row)
            for (int k = 1; k <= R - 1; ++k)
                if (RS[k] < V(row, F::Station) && V(row, F::Station) < RS[k + 1])
                    DS[k] = keep(static_cast<double>(DS[k]) + V(row, F::Drop));
        for (int k = 1; k <= R - 1; ++k)
            if (RS[k + 1] != RS[k])
                S[k] = keep((static_cast<double>(RU[k + 1]) + DS[k] - RD[k]) /
                                    (static_cast<double>(RS[k + 1]) - RS[k]));
        DS.fill(0);

        m_.PipeSizeError = 0;
        int c = 0;
        for (int u = 1; u <= n_; ++u) {
            if (!computePipeSection(u)) {
                m_.PipeSizeError = 1;
                return false;
            }
            ++c;
            if (c <= m_.StationRowCount)
                computeRowInverts(u, R, DS);
            computeDigDepths(u);
        }

        roundHeights();
        return true;
    }

    void settleDropsOrHeights()
    {
        const int R = m_.RefPointCount;
        auto isInnerReference = [&](int i) {
            for (int k = 2; k <= R - 1; ++k)
                if (V(i, F::Station) == m_.RefStation[k])
                    return true;
            return false;
        };
        if (m_.DropPriority == 0) {
            for (int i = 1; i <= n_; ++i)
                if (isInnerReference(i))
                    V(i, F::RefHeightDown) =
                        keep(static_cast<double>(V(i, F::RefHeightUp)) - V(i, F::Drop));
        } else {
            for (int i = 2; i <= n_ - 1; ++i)
                if (isInnerReference(i)) {
                    V(i, F::Drop) = keep(
                        RoundProfile(static_cast<double>(V(i, F::RefHeightUp)) - V(i, F::RefHeightDown), 3));
                    T(i, F::Drop) = rt::GeneralText(V(i, F::Drop));
                }
        }
    }

    bool computePipeSection(int u)
    {
        if (m_.PipeDimMode != 0) {
            m_.Rows[u].PipeOuterHeight =
                keep(RoundProfile(static_cast<double>(m_.Rows[u].InnerHeight) + m_.Rows[u].TopThick, 3));
            m_.Rows[u].PipeWallThick = m_.Rows[u].BottomThick;
            m_.Rows[u].RowFoundation = m_.Rows[u].FoundationThick;
            return true;
        }
        const PipeSize* size = FindPipeSize(V(u, F::PipeDia));
        if (!size)
            return false;
        m_.PipeOuterDia = size->outer;
        m_.Rows[u].PipeOuterCode = size->code;
        const double dia = static_cast<double>(V(u, F::PipeDia)) / 1000;
        const double wall = (static_cast<double>(m_.PipeOuterDia) - dia) * 0.5;
        m_.Rows[u].PipeOuterHeight = keep(RoundProfile(wall + dia, 3));
        m_.Rows[u].PipeWallThick = keep(RoundProfile(wall, 3));
        m_.Rows[u].RowFoundation = keep(static_cast<double>(m_.Rows[u].RowSandBedThick) / 1000);
        m_.Rows[u].TopThick = m_.Rows[u].PipeWallThick;
        m_.Rows[u].BottomThick = m_.Rows[u].PipeWallThick;
        return true;
    }

    void setCoverUp(int u)
    {
        V(u, F::CoverUp) = keep(RoundProfile(
            static_cast<double>(V(u, F::GroundHeight)) - V(u, F::InvertUp) - m_.Rows[u - 1].PipeOuterHeight, 2));
    }
    void setCoverDown(int u)
    {
        V(u, F::CoverDown) = keep(RoundProfile(
            static_cast<double>(V(u, F::GroundHeight)) - V(u, F::InvertDown) - m_.Rows[u].PipeOuterHeight, 2));
    }
    void setInvertDownFromUp(int u)
    {
        V(u, F::InvertDown) =
            keep(RoundProfile(static_cast<double>(V(u, F::InvertUp)) - V(u, F::Drop), 3));
    }

    void computeRowInverts(int u, int R, Table<Single, 50>& DS)
    {
        auto& RS = m_.RefStation;
        auto& RU = m_.RefPointUp;
        auto& RD = m_.RefPointDown;
        auto& S = m_.SectionSlope;
        const Single station = V(u, F::Station);

        // (a) Upstream of the first reference point: back up the first section's
        // line, adding the drops between the row and the point.
        if (station < RS[1]) {
            double t = 0;
            for (int v = u + 1; v <= n_ && V(v, F::Station) < RS[1]; ++v)
                t += V(v, F::Drop);
            V(u, F::InvertDown) = keep(RoundProfile(
                std::fabs(static_cast<double>(S[1])) * (static_cast<double>(RS[1]) - station) + RU[1] + t, 3));
            V(u, F::InvertUp) =
                keep(RoundProfile(static_cast<double>(V(u, F::InvertDown)) + V(u, F::Drop), 3));
            setCoverUp(u);
            setCoverDown(u);
            V(u, F::Gradient) = keep(gradientOf(S[1]));
        }

        // (b) Downstream of the last reference point: carry on the last section's
        // line, less the drops already passed beyond the point.
        if (station > RS[R]) {
            double t = 0;
            for (int k = 1; k <= u - 1; ++k)
                if (V(k, F::Station) > RS[R])
                    t += V(k, F::Drop);
            V(u, F::InvertUp) = keep(RoundProfile(
                (static_cast<double>(station) - RS[R]) * S[R - 1] + RD[R] - t, 3));
            setInvertDownFromUp(u);
            setCoverUp(u);
            setCoverDown(u);
            V(u, F::Gradient) = keep(gradientOf(S[R - 1]));
        }

        // (c) Inside a section, or on one of its starting reference points.
        for (int k = 1; k <= R - 1; ++k) {
            if (RS[k] < station && station < RS[k + 1]) {
                DS[k] = keep(static_cast<double>(DS[k]) + V(u, F::Drop));
                V(u, F::Gradient) = keep(gradientOf(S[k]));
                V(u, F::InvertUp) = keep(RoundProfile(
                    (static_cast<double>(station) - RS[k]) * S[k] + RD[k] -
                        (static_cast<double>(DS[k]) - V(u, F::Drop)),
                    3));
                setInvertDownFromUp(u);
                setCoverUp(u);
                setCoverDown(u);
                return;  // (d) does not apply
            }
            if (RS[k] == station) {
                V(u, F::InvertUp) = V(u, F::RefHeightUp);
                V(u, F::InvertDown) = V(u, F::RefHeightDown);
                if (u == 1)
                    V(u, F::CoverUp) = 0;
                else
                    setCoverUp(u);
                setCoverDown(u);
                V(u, F::Gradient) = keep(gradientOf(S[k]));
            }
        }

        // (d) The last reference point.
        if (RS[R] == station) {
            V(u, F::InvertUp) = V(u, F::RefHeightUp);
            V(u, F::InvertDown) = V(u, F::RefHeightDown);
            setCoverUp(u);
            V(u, F::CoverDown) = 0;
            V(u, F::Gradient) = keep(gradientOf(S[R - 1]));
        }
    }

    void computeDigDepths(int u)
    {
        auto depth = [this](double d) {
            const double rounded = rt::Int(d * 100 + 0.51) / 100;
            if (!rt::FitsSingle(rounded)) {
                ++unheld_;
                return std::string();
            }
            return FormatFixed2(rounded);
        };
        m_.Rows[u].DigDepthText[1] = depth(static_cast<double>(V(u, F::GroundHeight)) - V(u, F::InvertUp) +
                                      m_.Rows[u - 1].PipeWallThick + m_.Rows[u - 1].RowFoundation);
        m_.Rows[u].DigDepthText[2] = depth(static_cast<double>(V(u, F::GroundHeight)) - V(u, F::InvertDown) +
                                      m_.Rows[u].PipeWallThick + m_.Rows[u].RowFoundation);
    }

    void roundHeights()
    {
        for (int i = 1; i <= n_; ++i) {
            if (m_.HeightDecimals == 2) {
                for (int k = 7; k <= 10; ++k)
                    V(i, k) = keep(RoundProfile(V(i, k), 2));
            } else {
                for (int k = 9; k <= 10; ++k)
                    V(i, k) = keep(RoundProfile(V(i, k), 3));
            }
        }
    }

    // The steps that run in every call: no gradient in the last row, the texts
    // of fields 4..13, and the section gradients.
    void finish()
    {
        if (n_ >= 1)
            V(n_, F::Gradient) = 0;
        for (int i = 1; i <= n_; ++i)
            for (int k = 4; k <= 13; ++k) {
                const Single v = V(i, k);
                const bool alwaysWritten = i == 1 && k <= 6;
                T(i, k) = (v == 0 && !alwaysWritten) ? std::string() : rt::GeneralText(v);
            }
        for (int k = 1; k <= m_.SectionPointCount - 1 && k <= 50; ++k)
            m_.SectionGrade[k] = keep(gradientOf(m_.SectionSlope[k]));
    }

    Model& m_;
    const int n_;
    int unheld_ = 0;
};

}  // namespace

int RecalcProfile(Model& m)
{
    Computation computation(m);
    computation.run();
    return computation.unheld();
}

}  // namespace route
