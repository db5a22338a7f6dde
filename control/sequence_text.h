#pragma once
// Reading what AutoCAD shows during a command sequence (a variable's current
// value in its prompt, a read-only variable's line in the history, a point's
// coordinates), and checking what a caller gives before it is spliced into
// command text. Texts are byte strings in code page 932.

#include <string>
#include <string_view>

namespace control {

// The text between the first " <" and the first ">:" of a prompt line, when
// both occur in that order ("Enter new value for CLAYER <0>: " gives "0");
// otherwise empty.
std::string ExtractCurrentValue(std::string_view line);

// The value a read-only variable shows in the history echo: the echo begins
// with the name twice and " =" (letter case ignored: "DWGTITLEDDWGTITLED =
// 1 (read only)"), and what follows ends with ")"; the value is the part
// before its last "(", blanks trimmed. False when the echo is not such a line.
bool ParseReadOnlyEcho(std::string_view name, std::string_view echo, std::string* value);

// Two or three numbers of a text ("X = 10.5  Y = -3  Z = 0", "1,2"): the
// runs of number characters (digits, ".", "E", "e", "+", "-", '"' and "'");
// each run must be a whole decimal number. Z is 0 for two. False for fewer
// than two or more than three runs, or a run that is no number; a
// coordinate is written as soon as its run is read, so a failing parse may
// have changed earlier ones.
bool ParsePointText(std::string_view text, double* x, double* y, double* z);

// What a caller may splice into command text. A variable name (blanks
// around it are dropped) holds only letters, digits and "_"; a new value
// holds no control byte and no blank; a file name no control byte and no
// double quote. Each is also not empty.
bool IsVariableName(std::string_view name);
bool IsCommandValue(std::string_view value);
bool IsCommandFileName(std::string_view file);

// Whether two Windows paths name the same file: their normal forms (drive,
// separators, "." and "..", letter case) are equal; for a text that is no
// path, the texts are equal ignoring letter case.
bool SameFilePath(std::string_view a, std::string_view b);

}  // namespace control
