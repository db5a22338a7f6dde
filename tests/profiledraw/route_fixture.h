#pragma once
// Small routes for the drawing tests, and a reader of built pieces.

#include <string>

#include "profiledraw/context.h"
#include "profiledraw/drawing_run.h"
#include "route/model.h"
#include "support/acad_checker.h"

namespace fixture {

// A route of `rows` manholes (1..50), start values applied, every switch on:
// stations 100, 120, 140, ... m; ground 15.2, 15.3, ... m; the pipe leaves
// each row at 12.0, 11.9, ... m and arrives at the next 0.05 m lower than it
// left the row before; 200 mm pipes with 0.02 m bottom, 0.03 m top and 0.1 m
// foundation; manholes "No.1", "No.2", ...
route::Model Route(int rows);

// Sets a profile field of a row as text.
void SetText(route::Model& m, int row, int field, const std::string& text);

// The screen values DL 10, SV 100, SH 500 unless given.
profiledraw::ScreenValues Screen(const std::string& dl = "10", const std::string& sv = "100",
                                 const std::string& sh = "500");

// What a drawing run takes from the screen: the screen values as Screen()
// gives them, and a highest ground of 15.5 m.
profiledraw::RunInputs Inputs(const std::string& dl = "10", const std::string& sv = "100",
                              const std::string& sh = "500");

// The context of a run over the model, with distinct colours per element
// (0 Red, 1 Yellow, 2 Green, 3 Cyan, 4 Blue, 5 White, 6 Bylayer).
profiledraw::DrawContext Context(const route::Model& m, const profiledraw::ScreenValues& screen = Screen());

// The pieces read back by the command checker.
acadcheck::Checker Read(const acadcmd::PieceList& pieces);

}  // namespace fixture
