#pragma once
// A server library tried in a process of its own before it is loaded into
// this one. A library whose headers are sound may still be damaged further
// in (a copy cut off into a file made at full size, zeros where its code and
// tables should be): the loader then faults inside dlopen and ends the
// process. So the library is first loaded by kvt-library-trial, a small
// program of the project started with posix_spawn (a fork of a threaded
// program may not call dlopen), which loads it as the program would, looks
// up the server entries and ends; only a library it loaded is loaded here.
// The header check (library_file.h) stays the fast first gate.
//
// A trial costs a process start and a load of the library (about what the
// load itself costs here), once per process and version of the file.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace com {

// How long a trial may take before the library is refused and its process
// killed: many times what loading the control library takes on a busy
// machine under the sanitizers.
inline constexpr std::chrono::milliseconds LibraryTrialBound{15000};

struct LibraryTrial {
    enum class Outcome {
        Loaded,     // it loaded; `missing` names the server entries it lacks
        NotLoaded,  // the loader refused it; `words` holds the loader's reason
        Crashed,    // the trial ended by `signal` while loading it
        Ended,      // the trial ended with `status` before it had loaded it; `words`: its last words
        Hung,       // still loading after the bound: the trial was killed
        NotTried,   // the trial could not be started (`error` holds the errno)
    };
    Outcome outcome = Outcome::Loaded;
    int signal = 0;
    int status = 0;
    int error = 0;
    std::string words;
    std::vector<std::string> missing;

    bool loaded() const { return outcome == Outcome::Loaded; }
    bool lacks(std::string_view entry) const;
};

// The library at `path` tried once per process and version of the file (its
// device, inode, size, and modification and change times): the same file
// unchanged is answered from memory; a trial that hung or could not be
// started is not kept, so the next call tries again.
LibraryTrial TryLibrary(const std::filesystem::path& path);

// Tried now, whatever was tried before, waiting at most `bound`.
LibraryTrial TryLibraryNow(const std::filesystem::path& path,
                           std::chrono::milliseconds bound = LibraryTrialBound);

// How many trials this process has started (each a process).
int LibraryTrialsStarted();

// The program that runs a trial, built with the project.
std::filesystem::path LibraryTrialProgram();

// What a trial process left: how it ended (a wait status), what it reported
// on its standard output and what was written on its standard error.
LibraryTrial ReadLibraryTrial(int waitStatus, std::string_view report, std::string_view words);

// Why the library at `path` is refused after `trial`, in words for the
// user; empty when it loaded.
std::string DescribeLibraryTrial(const LibraryTrial& trial, const std::filesystem::path& path);

}  // namespace com
