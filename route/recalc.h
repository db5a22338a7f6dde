#pragma once
// The profile computation: from the table as typed to every derived value.

namespace route {

struct Model;

// Recomputes the profile of the model: numbers from the texts, spans, the
// reference points and the slopes of their sections, the pipe section, inverts,
// covers, gradient and excavation depths of every row, and then the texts of
// fields 4..13 and the section gradients. Shows no message: a nominal diameter
// the pipe table lacks sets PipeSizeError and ends the computation at that row;
// with fewer than two reference points nothing of the inverts is computed.
// A value that comes out beyond what a Single holds (a span between stations
// of ±3E+38) is kept as 0, with an empty text, so that no infinity reaches a
// text, a drawing or a saved cell; the result counts them (0 for every route
// of real sizes) for callers that tell the user.
int RecalcProfile(Model& m);

// Round_d(x) = Int(x * 10^d + 0.51) / 10^d, the rounding of the profile.
double RoundProfile(double x, int decimals);

}  // namespace route
