#pragma once
// The route procedures that may have something to tell the user, run on the
// program's route model with their messages shown in message boxes.

#include <functional>

namespace mainwindow {

// Refills the input grid of 入出力画面 from the model, through what the input
// grid has installed with setInputGridRefresh (nothing until then).
void RefreshInputGrid();
void setInputGridRefresh(std::function<void()> refresh);

// route::ComputeInletGeometry on route::model(); shows its messages.
void ComputeInletGeometry();

// route::InsertProfileCurvePoints on route::model(); shows its message.
// True when the profile table was rewritten.
bool InsertProfileCurvePoints();

}  // namespace mainwindow
