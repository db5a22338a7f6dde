#pragma once
// The elements of the longitudinal profile, each a pure function that appends
// its command pieces to a PieceList. Each tests its own drawing switch and
// case, and sends its own colour commands, so a caller only puts them in order.

#include <string>
#include <vector>

#include "profiledraw/context.h"

namespace profiledraw {

// Ground line (colour 地盤) and the station verticals (colour 縦線).
void DrawGroundLine(const DrawContext& ctx, PieceList& out);

// Manhole leaders and drop-pipe leaders (colour 補助線), 当初 only. Returns
// the drawing y of the highest ground (MaxGroundY).
float DrawManholeLeaders(const DrawContext& ctx, PieceList& out);

// The drawing y of the highest ground, as the leaders use it.
float MaxGroundY(const DrawContext& ctx);

// The section base line (no colour of its own), 当初 only.
void DrawSectionBaseLine(const DrawContext& ctx, PieceList& out);

// The section ticks at the reference points (colour 縦線), 当初 only.
void DrawSectionTicks(const DrawContext& ctx, PieceList& out);

// The number line of the section band (colour 補助線), 当初 only.
void DrawNumberLine(const DrawContext& ctx, PieceList& out);

// Pipe invert and crown lines, then the pipe wall and the foundation
// (colour 下水管).
void DrawPipeLines(const DrawContext& ctx, PieceList& out);

// Inflow and outflow pipes beyond the section: lines, leaders, label lines
// and circles (colours 流入出管, then 補助線).
void DrawOuterPipes(const DrawContext& ctx, PieceList& out);
// Their label texts, inside the band table's text block (no colour).
void DrawOuterPipeTexts(const DrawContext& ctx, PieceList& out);

// Junction pipes: leaders, label lines, sections and circles (colour 流入出管).
void DrawJunctionPipes(const DrawContext& ctx, PieceList& out);
// Their label texts, inside the band table's text block (no colour).
void DrawJunctionTexts(const DrawContext& ctx, PieceList& out);

// Buried utilities: leaders, label lines and outlines (no colour of their own).
void DrawBuriedUtilities(const DrawContext& ctx, PieceList& out);
// The rectangular utilities whose outline has no size in the drawing (its
// corners coincide): AutoCAD refuses such a rectangle and would take what
// follows as its corners, so DrawBuriedUtilities leaves it out; one line
// each, in the words the run tells the user.
std::vector<std::string> LeftOutBoxes(const DrawContext& ctx);
// Their name and invert texts, inside the band table's text block (no colour).
void DrawBuriedTexts(const DrawContext& ctx, PieceList& out);

}  // namespace profiledraw
