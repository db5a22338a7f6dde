#pragma once
// Inserting, deleting and emptying rows of the profile table. A row moves
// whole (route/profilerows.h): its texts and numbers and every per-row value
// beside them, so that no value ends up beside another manhole.

namespace route {

struct Model;

// Inserts an empty row before row r (clamped to 1..ProfileRowCount + 1): rows
// r and below move one row down and ProfileRowCount grows by one. The new row
// takes the sand bed of the whole route (SandBedThick), as every row read from
// a workbook does. Does nothing at 50 rows; the caller tells the user.
void InsertRowAt(Model& m, int r);

// Adds an empty row after the last one, with the route's sand bed as above.
// Does nothing at 50 rows.
void AppendRow(Model& m);

// Deletes row r (clamped to 1..ProfileRowCount): the rows below move one row
// up, ProfileRowCount shrinks by one and the freed row is emptied.
void DeleteRowAt(Model& m, int r);

// Empties row r (1..50) in every per-row table.
void ClearRow(Model& m, int r);

// The number of rows from row 1 whose manhole name is not empty, counting up
// to the first empty one (at most 50).
int CountNamedRows(const Model& m);

}  // namespace route
