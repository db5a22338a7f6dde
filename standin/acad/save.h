#pragma once
// Puts the stand-in's drawing on disk: the DXF file, and beside it the script
// of the answers received (same name, extension ".scr").

#include <string>

namespace acad {

class CommandLine;

// The script's path for a DXF path: its extension replaced by ".scr".
std::string ScriptPathFor(const std::string& dxfPath);

// Writes the DXF file, then the script; each is replaced whole or not at all,
// so a failure leaves the older file as it was. Returns the error to tell the
// user, empty when both were written.
std::string SaveDrawing(const CommandLine& line, const std::string& dxfPath);

}  // namespace acad
