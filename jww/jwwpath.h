#pragma once
// The name of the JWW coordinate file: the chosen name with ".txt" added when
// it does not already end in ".txt" (in any mix of capitals and small letters,
// so "a.TXT" stays "a.TXT"); and whether a file may be written under it.

#include <string>
#include <string_view>

namespace jww {

std::string JwwFinalPath(std::string_view path);

// Why the file at `finalPath` cannot be written, when the name stands for
// something that is no regular file (a named pipe, a folder, a device, or a
// link to one), which a written file would take the place of; empty when
// it may be written. Opens nothing.
std::string JwwTargetRefusal(const std::string& finalPath);

}  // namespace jww
