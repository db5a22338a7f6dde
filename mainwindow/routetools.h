#pragma once
// The route procedures that may have something to tell the user, run on the
// program's route model with their messages shown in message boxes.

// RefreshInputGrid, which the tools run after changing the table.
#include "mainwindow/入出力画面.h"
#include "program/program.h"

namespace mainwindow {

// route::ComputeInletGeometry on kvt::program().model(); shows its messages.
void ComputeInletGeometry();

// route::InsertProfileCurvePoints on kvt::program().model(); shows its message.
// True when the profile table was rewritten.
bool InsertProfileCurvePoints();

}  // namespace mainwindow
