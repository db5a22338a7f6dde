// What a trial load's process left (how it ended, its report, its standard
// error), read by the program: any bytes are read without a fault, and what
// comes out is fit for a message: the words one line of valid UTF-8 within
// their bound, the missing entries names without line ends, and a refused
// library described in words while a loaded one is not.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "com/base.h"
#include "com/library_trial.h"

namespace {

bool oneLineOfUtf8(const std::string& text)
{
    if (text.find_first_of("\n\r") != std::string::npos)
        return false;
    return com::ToUtf8(com::FromUtf8(text)) == text;
}

}  // namespace

// The input: four bytes of wait status, then the report and the words,
// parted by the first NUL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    int status = 0;
    std::memcpy(&status, data, 4);
    std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::size_t cut = rest.find('\0');
    const std::string_view report = rest.substr(0, cut);
    const std::string_view words = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

    const com::LibraryTrial trial = com::ReadLibraryTrial(status, report, words);
    if (!oneLineOfUtf8(trial.words) || trial.words.size() > 300 + std::strlen("…"))
        std::abort();
    for (const std::string& entry : trial.missing)
        if (entry.find('\n') != std::string::npos)
            std::abort();
    if (!trial.loaded() && !trial.missing.empty())
        std::abort();
    if (com::DescribeLibraryTrial(trial, "/lib/x.so").empty() != trial.loaded())
        std::abort();
    return 0;
}
