#include "plan/borehole.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "acadcmd/commands.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

using acadcmd::Num;
using acadcmd::Pt;

constexpr int GridRows = 15;

int countRows(const route::Table2<std::string, 15, 2>& grid)
{
    int n = 0;
    while (n < GridRows && !grid[n + 1][1].empty())
        ++n;
    return n;
}

}  // namespace

Single BoreholeInsertHeight(std::string_view glText, Single datumLevel, Single scaleH, Single scaleV)
{
    return rt::ToSingle((rt::Val(glText) - datumLevel) * 1000 * scaleH / scaleV);
}

int BoreholeLayerCount(const route::BoreholeInputs& texts) { return countRows(texts.Layers); }

int BoreholeNPointCount(const route::BoreholeInputs& texts) { return countRows(texts.NValues); }

namespace {

// A depth of the grids in drawing units, refused (named with its row) when
// AutoCAD would not take it.
Single depthOf(const std::string& text, Single S, Single V, const char* grid, int row)
{
    const Single depth = rt::ToSingle(rt::Val(text) * S / V * 1000);
    if (!std::isfinite(depth))
        throw acadcmd::NumberRefused(acadcmd::NumberRefused::Kind::Coordinate, {},
                                     std::string(grid) + "の " + std::to_string(row) + " 行目の深度「" + text + "」");
    return depth;
}

void drawColumn(const BoreholeColumnInputs& in, acadcmd::PieceList& out)
{
    const Single X0 = in.X0, Y0 = in.Y0, S = in.S, V = in.V, T = in.T;
    const double s = S, t = T;
    const route::BoreholeInputs& texts = in.texts;

    const Single W = 10.0f * S;
    const double G = rt::Val(texts.Inputs[0]);
    const int n = BoreholeLayerCount(texts);
    const int m = BoreholeNPointCount(texts);
    std::array<Single, GridRows + 1> layerDepth{}, nDepth{}, nValue{};
    for (int k = 1; k <= n; ++k)
        layerDepth[k] = depthOf(texts.Layers[k][1], S, V, "層グリッド", k);
    for (int k = 1; k <= m; ++k) {
        nDepth[k] = depthOf(texts.NValues[k][1], S, V, "N値グリッド", k);
        nValue[k] = rt::ToSingle(std::min(rt::Val(texts.NValues[k][2]), 50.0));
    }

    const Single right = X0 + W;  // the column's right edge, where N = 0
    const double rightD = right;
    const Single bottom = Y0 - layerDepth[n];

    // The column: ground line and layer boundaries, its two edges.
    for (int k = 0; k <= n; ++k)
        out.line({Pt(X0, Y0 - layerDepth[k]), Pt(right, Y0 - layerDepth[k])});
    out.line({Pt(X0, Y0), Pt(X0, bottom)});
    out.line({Pt(right, Y0), Pt(right, bottom)});
    // The N graph: grid lines at N = 10 .. 50, its top and bottom.
    for (int h = 1; h <= 5; ++h) {
        const double x = rightD + 5.0 * h * s;
        out.line({Pt(x, Y0), Pt(x, bottom)});
    }
    out.line({Pt(right, Y0), Pt(rightD + 25.0 * s, Y0)});
    out.line({Pt(right, bottom), Pt(rightD + 25.0 * s, bottom)});
    // The N values, 0.5 paper mm per unit of N.
    for (int k = 1; k <= m - 1; ++k)
        out.line({Pt(rightD + 0.5 * s * nValue[k], Y0 - nDepth[k]),
                  Pt(rightD + 0.5 * s * nValue[k + 1], Y0 - nDepth[k + 1])});
    // The groundwater mark: five strokes, shorter downwards, 20 real mm apart.
    for (int u = 1; u <= 5; ++u) {
        const Single y = rt::ToSingle(Y0 - s * (1000 * G + 20 * (u - 1)) / V);
        out.sendWithTwoReturns("LINE " + Pt(rightD + 0.3 * s * (2 * u + 8), y) + " " +
                               Pt(rightD + 0.3 * s * (32 - 2 * u), y));
    }
    // The leader.
    out.line({Pt(right, Y0), Pt(right, Y0 + 20.0f * S)});
    out.line({Pt(right, Y0 + 20.0f * S), Pt(right + 75.0f * S, Y0 + 50.0f * S)});

    out.textBlockStart();
    // The N scale: 0, 10, .. 50 above the graph.
    for (int f = 0; f <= 5; ++f)
        out.text(Pt(rightD + 5.0 * f * s - t * s / 4, Y0 + 1.0f), acadcmd::Size(0.3 * t * s), "0",
                 std::to_string(10 * f));
    // Each N value beside its point, as typed.
    for (int f = 1; f <= m; ++f)
        out.text(Pt(rightD + (0.5 * nValue[f] + 2) * s, Y0 - nDepth[f]), acadcmd::Size(0.5 * t * s), "0",
                 texts.NValues[f][2]);
    // Each soil name centred in its layer.
    for (int a = 1; a <= n; ++a) {
        const std::string& name = texts.Layers[a][2];
        const double y = Y0 - static_cast<double>(layerDepth[a - 1] + layerDepth[a]) / 2;
        out.text(Pt(static_cast<double>(X0) + W / 2.0 - 0.25 * t * s * rt::Len(name), y), acadcmd::Size(0.5 * t * s),
                 "0", name);
    }
    // The name and ground level on the leader. Its text closes the command,
    // and an empty answer (a blank) starts it once more.
    out.send(Pt(right + 3.0f * S, Y0 + 23.0f * S));
    out.send(acadcmd::Size(T * S));
    out.send("22");
    out.sendWithTwoReturns(acadcmd::CleanTextPiece(texts.Inputs[3] + "  G.L= " + texts.Inputs[2] + "m"));
    out.sendWithTwoReturns(" ");
}

}  // namespace

void DrawBoreholeColumn(const BoreholeColumnInputs& in, acadcmd::PieceList& out)
{
    acadcmd::Naming(
        [&] {
            return "柱状図の値（挿入点、地下水位「" + in.texts.Inputs[0] + "」、縮尺 SH「" + rt::GeneralText(in.S) +
                   "」と SV「" + rt::GeneralText(in.V) + "」、文字の大きさ「" + rt::GeneralText(in.T) + "」）";
        },
        [&] { drawColumn(in, out); });
}

}  // namespace plan
