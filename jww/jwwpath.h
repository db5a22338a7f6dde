#pragma once
// The name of the JWW coordinate file: the chosen name with ".txt" added when
// it does not already end in ".txt" (in any mix of capitals and small letters,
// so "a.TXT" stays "a.TXT").

#include <string>
#include <string_view>

namespace jww {

std::string JwwFinalPath(std::string_view path);

}  // namespace jww
