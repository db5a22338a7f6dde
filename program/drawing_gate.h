#pragma once
// Whether a drawing may go to AutoCAD LT now. AutoCAD LT takes what the
// program sends as typed on its command line, so a drawing sent while it
// waits for something else answers that: a point prompt takes the pieces
// for points, a command the user has begun takes them as its input, and
// the drawing is lost or mangled. So a drawing is refused, before anything
// is sent, while a pick form of the program (program/pick_controls.h) waits
// for a point, and while the program's shared AutoCAD control reads AutoCAD
// LT's command line as not being at its idle prompt. Nor is it sent to an
// AutoCAD LT that has stopped answering (it would take nothing of it).

#include <string>
#include <string_view>
#include <vector>

namespace kvt {

// Why `what` (the drawing, as the status line names it) cannot be sent now,
// as the user is told; empty when it can. The shared control is asked only
// when its form is loaded, and a command line it cannot read (no AutoCAD
// attached, a control without the member) keeps no drawing back; an AutoCAD
// LT that has stopped answering does.
std::string DrawingRefusal(std::string_view what);

// The names of the loaded pick forms whose pick waits, in the order they
// were loaded.
std::vector<std::string> WaitingPickForms();

// What the user is told when `forms` wait for a point ...
std::string PickWaitsMessage(const std::vector<std::string>& forms, std::string_view what);
// ... and when AutoCAD LT's command line shows `line`, not the idle prompt.
std::string CommandLineBusyMessage(std::string_view line, std::string_view what);
// ... and when AutoCAD LT does not answer.
std::string NotAnsweringMessage(std::string_view what);

}  // namespace kvt
