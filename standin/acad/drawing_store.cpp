/*
 * Saves a command line's drawing into a folder of its own under the base folder, made on first use
 * with a name from the clock. Each save first refuses a folder that has turned into a link, then
 * makes the folder again if it has gone, and rewrites the files only when the command line's
 * transaction count differs from the last save or a file is missing. makeFolder tries numbered
 * variants of the time name until create_directory reports a new folder.
 */
#include "drawing_store.h"

#include <ctime>
#include <system_error>

#include "commandline.h"
#include "save.h"

namespace acad {

namespace {

// Names tried for one moment before giving up: far more stand-ins than
// start within one second.
constexpr int kNamesPerMoment = 100;

std::string FolderError(const std::filesystem::path& path, const std::error_code& ec)
{
    return "図面を保存するフォルダを作れませんでした。\n" + path.string() + "\n" + ec.message();
}

std::string LinkError(const std::filesystem::path& path)
{
    return "図面を保存するフォルダがリンク（別の場所への参照）に置き換えられているため、図面を保存しませんでした。\n" +
           path.string() + "\nこのリンクを取り除いてから、もう一度作図してください。";
}

bool isLink(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_symlink(path, ec);
}

}  // namespace

DrawingStore::DrawingStore(std::filesystem::path base, Clock clock) : base_(std::move(base)), clock_(std::move(clock))
{
}

std::string FolderNameAt(std::chrono::system_clock::time_point time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // Converts to the local time zone, so the folder name matches the user's clock.
    localtime_r(&t, &local);
    char name[32];
    std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local);
    return name;
}

std::filesystem::path DrawingStore::makeFolder() const
{
    if (base_.empty())
        throw SaveError("図面の保存先のフォルダが決められていません。");
    std::error_code ec;
    std::filesystem::create_directories(base_, ec);
    if (ec)
        throw SaveError(FolderError(base_, ec));
    // The time is read once, and every numbered name below shares it.
    const std::string name = FolderNameAt(clock_());
    for (int n = 1; n <= kNamesPerMoment; ++n) {
        // The first try is the bare name, then the name with "-2" up to "-100".
        const std::filesystem::path folder = base_ / (n == 1 ? name : name + "-" + std::to_string(n));
        // Made here and now, or taken: a folder that was there is never used.
        if (std::filesystem::create_directory(folder, ec))
            return folder;
        if (ec)
            throw SaveError(FolderError(folder, ec));
    }
    // All names for this moment were taken, so the error is reported as an existing file under the
    // bare name.
    throw SaveError(FolderError(base_ / name, std::make_error_code(std::errc::file_exists)));
}

void DrawingStore::refuseLinks() const
{
    // The base folder is checked only when it was no link at the first save.
    if (baseWasLink_ && !*baseWasLink_ && isLink(base_))
        throw SaveError(LinkError(base_));
    if (!folder_.empty() && isLink(folder_))
        throw SaveError(LinkError(folder_));
}

DrawingStore::Saved DrawingStore::save(const CommandLine& line)
{
    // Recorded once; with an empty base, makeFolder throws below.
    if (!baseWasLink_ && !base_.empty())
        baseWasLink_ = isLink(base_);
    refuseLinks();
    std::error_code ec;
    if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) {
        folder_ = makeFolder();  // the first save, or the user removed the folder
        // Forgets the last count so the new folder gets its files written.
        savedTransactions_ = -1;
    }
    const std::filesystem::path dxf = folder_ / DrawingName;
    const Saved saved{dxf, ScriptPathFor(dxf.string())};
    if (savedTransactions_ == line.transactions() && std::filesystem::is_regular_file(saved.dxf, ec) &&
        std::filesystem::is_regular_file(saved.script, ec))
        return saved;  // nothing new, and the user kept the files
    // SaveDrawing reports failure as a non-empty message, and success as an empty one.
    if (const std::string error = SaveDrawing(line, dxf.string()); !error.empty())
        throw SaveError(error);
    savedTransactions_ = line.transactions();
    return saved;
}

}  // namespace acad
