#pragma once
// Where a running stand-in keeps what it drew for the user to open: under a
// base folder it is given (the program gives "KVT図面" in the user's
// documents folder), a folder of its own, made at its first save and named
// by the local time then ("2024-05-01_12-30-05", "2024-05-01_12-30-05-2"
// when that name is taken), and made anew when the user removed it. The
// folder never existed before, so every file
// in it is the stand-in's: the drawing as "Drawing1.dxf" and the commands it
// received as "Drawing1.scr", each replaced whole at every save (save.h).
//
// Nothing is written through a folder of its own that has become a link
// since (it would lead the files out of the user's documents): its own
// folder, or the base folder when that was no link at the first save. A base
// folder that was a link from the start is the user's choice and is
// followed, as is a link anywhere above it (the documents folder).

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

namespace acad {

class CommandLine;

// A save that did not happen; what() is the message for the user.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DrawingStore {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit DrawingStore(std::filesystem::path base, Clock clock = std::chrono::system_clock::now);

    struct Saved {
        std::filesystem::path dxf;
        std::filesystem::path script;
    };
    // Writes the command line's drawing and script when it has received
    // something since the last save (or was never saved, or the files have
    // gone since), and says where they are. Throws SaveError, leaving the files of an earlier save as
    // they were, when the folder cannot be made or a file cannot be written.
    Saved save(const CommandLine& line);

    // The stand-in's folder; empty until the first save made it.
    const std::filesystem::path& folder() const { return folder_; }

    static constexpr const char* DrawingName = "Drawing1.dxf";

private:
    std::filesystem::path makeFolder() const;

    // Refuses (SaveError) a folder of its own that has become a link.
    void refuseLinks() const;

    std::filesystem::path base_;
    Clock clock_;
    std::optional<bool> baseWasLink_;  // the base folder at the first save
    std::filesystem::path folder_;
    int savedTransactions_ = -1;  // what the command line had received at the last save
};

// The name of the folder for a save at `time`, in local time.
std::string FolderNameAt(std::chrono::system_clock::time_point time);

}  // namespace acad
