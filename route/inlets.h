#pragma once
// The geometry of the public inlets' connection pipes.

#include <string>
#include <vector>

namespace route {

struct Model;

struct InletGeometryResult {
    std::vector<std::string> messages;   // for the user, in order; empty when all went well
    std::vector<int> skippedInlets;      // inlets whose connection pipe could not be laid out
};

// Shown when inlets need main-pipe inverts but the profile has fewer than two stations.
extern const char* const NoStationsMessage;

// Inlet i's station along the route (InletStation): the station of plan row
// j = InletSection(i) plus the straight distance from alignment point j - 1
// to the inlet's connection point, cut to the centimetre. False, and the
// station left as it was, when j is no row of the plan table.
bool ComputeInletStation(Model& m, int i);

// The main pipe's invert at each inlet's station, from the downstream invert
// and gradient of the span the station lies in; an inlet outside every span
// keeps its value. With inlets but fewer than two stations in the profile it
// computes nothing and returns NoStationsMessage (else an empty text).
std::string ComputeInletMainInverts(Model& m);

// For every inlet: its station along the route (from its plan section, cut to
// the centimetre), the main pipe's invert there, and the six points of its
// connection pipe: down the inlet, a level run of InletJoinLength(1), a bend
// falling at 15 degrees, a last bend of InletJoinLength(2) falling at 30
// degrees, and down to the main pipe's invert. An inlet that lies on its
// connection point, or nearer to it than the two runs together, gets no pipe
// points: InletPipeSkipped is set for it and one message names all of them.
InletGeometryResult ComputeInletGeometry(Model& m);

}  // namespace route
