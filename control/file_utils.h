#pragma once
// The small file functions of the control library: the temporary folder, a
// delete that clears the attributes in its way, writing a text file with
// CR LF line breaks, a file's size, and the product version of an
// executable. Paths are Windows paths (code page 932) of the machine.

#include <cstdint>
#include <string>
#include <string_view>

namespace control {

// The temporary folder, ending with "\"; empty when the system cannot say.
std::string GetTempDir();
// True when no such file exists afterwards: a missing file is true at once,
// a folder false; otherwise read-only, hidden and system are cleared and the
// file deleted.
bool ForceDeleteFile(std::string_view path);
// Writes the text with every line break made CR LF (a lone CR or LF becomes
// CR LF), nothing appended; the old file is replaced whole or left as it
// was. False on any error.
bool WriteTextFile(std::string_view path, std::string_view text);
// The text with every line break made CR LF.
std::string NormalizeLineBreaks(std::string_view text);
// Size in bytes; -1 when missing or not measurable in 31 bits.
std::int32_t TextFileSize(std::string_view path);
// The product version of an executable: "a.bc" from its four parts a.b.c.d,
// with `full` "a.bc.d"; empty (false) when there is none.
bool GetFileVersionText(std::string_view path, bool full, std::string* text);

}  // namespace control
