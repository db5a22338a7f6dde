#include "script_writer.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "runtime/cp932.h"

namespace acad {

namespace {

// Where the first byte of 0x80 or more lies in `text` from `from` on; npos
// when all are ASCII.
std::size_t FirstNonAscii(std::string_view text, std::size_t from)
{
    // Eight bytes at a time while no top bit is set in them (the script is
    // nearly all ASCII, and this is its only pass over every byte).
    constexpr std::uint64_t TopBits = 0x8080808080808080;
    for (std::uint64_t word; from + 8 <= text.size(); from += 8) {
        std::memcpy(&word, text.data() + from, 8);
        if (word & TopBits)
            break;
    }
    for (; from < text.size(); ++from)
        if (static_cast<unsigned char>(text[from]) >= 0x80)
            return from;
    return std::string_view::npos;
}

}  // namespace

void ScriptWriter::write(std::string_view text)
{
    // The lines of plain ASCII, most of them, read the same in CP932 and are
    // written as they are. The others are converted together, in one call,
    // and put back in their places: a conversion call costs far more than a
    // short line, and CP932 keeps no state from one character to the next,
    // so lines converted together convert as they would alone. (A line feed
    // never occurs inside a CP932 character: the converted lines are found
    // again at their line feeds.)
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // where the others begin and end
    std::string others;
    for (std::size_t at = 0; (at = FirstNonAscii(text, at)) != std::string_view::npos;) {
        const std::size_t feedBefore = text.rfind('\n', at);
        const std::size_t begin = feedBefore == std::string_view::npos ? 0 : feedBefore + 1;
        const std::size_t feed = text.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        lines.emplace_back(begin, end);
        others += text.substr(begin, end - begin);
        if (others.back() != '\n')
            others += '\n';  // the last line, ended here only to find it again below
        at = end;
    }
    // Converted before anything is written: a character CP932 lacks leaves
    // the stream as it was.
    const std::string converted = others.empty() ? std::string() : rt::ToCp932(others);

    std::size_t written = 0;  // in text
    std::size_t next = 0;     // the next converted line in converted
    for (const auto& [begin, end] : lines) {
        out_.write(text.data() + written, static_cast<std::streamsize>(begin - written));
        const std::size_t feed = converted.find('\n', next);
        const std::size_t size = (text[end - 1] == '\n' ? feed + 1 : feed) - next;
        out_.write(converted.data() + next, static_cast<std::streamsize>(size));
        next = feed + 1;
        written = end;
    }
    out_.write(text.data() + written, static_cast<std::streamsize>(text.size() - written));
}

}  // namespace acad
