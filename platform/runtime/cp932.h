#pragma once
// CP932 (Shift_JIS as Windows writes it) at the program's boundaries: the JWW
// file, the DDE transactions and the byte strings of the AutoCAD control.
// Inside the program every text is UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

// Raised when a text holds a character that CP932 cannot hold, or bytes that
// are not valid in the source encoding. The message names the character.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 to CP932 bytes; throws EncodingError for a character CP932 lacks.
std::string ToCp932(std::string_view utf8);

// UTF-8 to CP932 bytes, writing "?" for every character CP932 lacks.
// `replaced` (when given) is set to the number of characters replaced.
std::string ToCp932Lossy(std::string_view utf8, int* replaced = nullptr);

// CP932 bytes to UTF-8; throws EncodingError for bytes that are not CP932.
std::string FromCp932(std::string_view cp932);

}  // namespace rt
