// Files of the simulated machine: Windows paths mapped to a host folder,
// attributes, the temporary folder, version resources and the local time.

#include "win/files.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio/read.h"
#include "fileio/replace.h"
#include "runtime/cp932.h"
#include "win/machine_state.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/text_bytes.h"

namespace win {

namespace fs = std::filesystem;
using detail::Machine;

namespace detail {

// A function-local static, so the one machine is built on first use; every free function below
// reaches the shared root, attributes, registry and local-time base through it.
Machine& Machine::instance()
{
    static Machine machine;
    return machine;
}

Machine::~Machine() = default;

const fs::path& Machine::root()
{
    // The root is resolved once and cached: KVT_MACHINE_ROOT wins, then a folder under HOME, then
    // one under the host temp folder. Later changes to the environment are not seen until setRoot
    // replaces the cached path.
    if (root_.empty()) {
        if (const char* env = std::getenv("KVT_MACHINE_ROOT"); env && *env)
            root_ = env;
        else if (const char* home = std::getenv("HOME"); home && *home)
            root_ = fs::path(home) / ".local/share/kvt107/machine";
        else
            root_ = fs::temp_directory_path() / "kvt107-machine";
    }
    return root_;
}

void Machine::setRoot(const fs::path& root)
{
    // The registry and the attribute map both belong to the old root. Dropping the registry makes
    // the next registry() call open the file under the new root. Clearing the attributes stops old
    // keys from applying to files of another machine.
    registry_.reset();
    attributes.clear();
    root_ = root;
}

Registry& Machine::registry()
{
    // Made lazily, so that setting a root before the first registry access is enough to point the
    // registry at it.
    if (!registry_)
        registry_ = std::make_unique<Registry>(root() / "registry.kvtreg");
    return *registry_;
}

}  // namespace detail

namespace {

// A parsed path: a relative path keeps drive C, and components hold CP932 bytes with "." and ".."
// already resolved.
struct ParsedPath {
    char drive = 'C';
    std::vector<std::string> components;
};

bool isReservedName(std::string_view component)
{
    // Only the part before the first dot counts, so "con.txt" and "Nul.dat" are refused just as
    // "CON" is. The part is folded by FoldCp932 before it is compared with the upper-case names.
    std::string base = detail::FoldCp932(component.substr(0, component.find('.')));
    static const char* names[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* n : names)
        if (base == n)
            return true;
    // COM1 to COM9 and LPT1 to LPT9 are reserved; "COM0" and "COM10" are not, because the check
    // needs exactly four characters ending in a digit from 1 to 9.
    if (base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
        base[3] <= '9')
        return true;
    return false;
}

std::optional<ParsedPath> parse(std::string_view path)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    ParsedPath out;
    std::string_view rest = path;
    // "d:foo" and "d:\foo" both take drive D, with the rest read from the drive's root. A path
    // starting with two separators of either kind is refused before splitting.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        rest = path.substr(2);
    } else if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) {
        return std::nullopt;  // a network path or a device path
    }
    // Splitting is done by SplitCp932 rather than by bytes, because a CP932 trail byte can equal
    // "\", and a plain byte split would cut a two-byte character in half.
    std::optional<std::vector<std::string>> parts = detail::SplitCp932(rest, "\\/");
    if (!parts)
        return std::nullopt;
    for (std::string part : *parts) {
        if (part.empty() || part == ".")
            continue;
        // ".." at the drive's root pops nothing, so "C:\..\..\WINDOWS" resolves to "C:\WINDOWS"
        // and never leaves the drive.
        if (part == "..") {
            if (!out.components.empty())
                out.components.pop_back();
            continue;
        }
        // Windows drops trailing dots and blanks of a name.
        while (!part.empty() && (part.back() == '.' || part.back() == ' '))
            part.pop_back();
        if (part.empty())
            continue;
        for (std::size_t i = 0; i < part.size(); ++i) {
            auto c = static_cast<unsigned char>(part[i]);
            // The byte after a lead byte is a trail byte. It is skipped so that a trail byte equal
            // to an ASCII character such as "|" does not count as forbidden.
            if (detail::IsCp932Lead(c)) {
                ++i;
                continue;
            }
            if (c < 0x20 || std::strchr("<>:\"|?*", static_cast<char>(c)))
                return std::nullopt;
        }
        // The 255 limit counts CP932 bytes of one component, not characters.
        if (part.size() > 255 || isReservedName(part))
            return std::nullopt;
        out.components.push_back(std::move(part));
    }
    return out;
}

std::string join(const ParsedPath& p)
{
    // Each result starts with the drive and ":\", so a path with no components joins to "C:\".
    std::string out(1, p.drive);
    out += ":\\";
    for (std::size_t i = 0; i < p.components.size(); ++i) {
        if (i)
            out += '\\';
        out += p.components[i];
    }
    return out;
}

std::string foldAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The entry of `folder` named `name` without regard to ASCII case: the exact
// spelling when it exists, else the first match in name order.
std::optional<std::string> findEntry(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    // The exact name is tried first so that an entry spelled exactly as asked is always preferred
    // over other case variants.
    if (fs::exists(folder / name, ec)) {
        // Make sure the exact spelling is really on disk (a case-folding file
        // system would say yes to any spelling).
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().filename().string() == name)
                return name;
    }
    // Only ASCII letters are folded here, so names that differ in non-ASCII letters never match
    // each other.
    std::string wanted = foldAscii(name);
    std::vector<std::string> matches;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string n = e.path().filename().string();
        if (foldAscii(n) == wanted)
            matches.push_back(n);
    }
    if (matches.empty())
        return std::nullopt;
    // Sorting makes the choice stable when several spellings exist. For example, with "README" and
    // "readme" on disk and "Readme" asked for, "README" is picked because upper-case letters sort
    // first.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

DWORD storedAttributes(std::string_view path)
{
    // A file the machine has no entry for reports ARCHIVE, the same value it would have after
    // being written.
    std::optional<std::string> key = WindowsPathKey(path);
    if (!key)
        return FILE_ATTRIBUTE_ARCHIVE;
    auto& attrs = Machine::instance().attributes;
    auto it = attrs.find(*key);
    return it == attrs.end() ? FILE_ATTRIBUTE_ARCHIVE : it->second;
}

void forgetAttributes(std::string_view path)
{
    if (std::optional<std::string> key = WindowsPathKey(path))
        Machine::instance().attributes.erase(*key);
}

bool isReadOnly(std::string_view path) { return (storedAttributes(path) & FILE_ATTRIBUTE_READONLY) != 0; }

// The first line an executable of this machine must carry, exactly, once any trailing CR is
// removed.
constexpr std::string_view kExeHeader = "KVT-EXE 1";
constexpr char kVersionMagic[4] = {'V', 'S', 'V', 'I'};
// The block handed out by GetFileVersionInfo is the four magic bytes followed directly by one
// FixedFileInfo.
constexpr DWORD kVersionBlockSize = sizeof(kVersionMagic) + sizeof(FixedFileInfo);

std::optional<Version> parseVersion(std::string_view text)
{
    Version v;
    std::uint16_t* parts[4] = {&v.major, &v.minor, &v.build, &v.revision};
    for (int i = 0; i < 4; ++i) {
        // The first three parts must end at a dot, and the last part runs to the end of the text.
        // So "1.2.3" fails at its third part, and "1.2.3.4.5" fails because "4.5" does not parse
        // fully as a number.
        std::size_t dot = i < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        std::string_view part = text.substr(0, dot);
        // With at most five digits, from_chars cannot overflow an unsigned, and the 0xFFFF test
        // that follows rejects values such as 70000.
        if (part.empty() || part.size() > 5)
            return std::nullopt;
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || ptr != part.data() + part.size() || value > 0xFFFF)
            return std::nullopt;
        *parts[i] = static_cast<std::uint16_t>(value);
        text.remove_prefix(i < 3 ? dot + 1 : dot);
    }
    return v;
}

std::string versionText(Version v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." +
           std::to_string(v.revision);
}

// Days since 1970-01-01 of a civil date, and back.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // The year is counted from March, so the leap day falls last. Trace for 1970-01-01: y becomes
    // 1969, era 4, yoe 369, doy 306, doe 135080. Then 4*146097 + 135080 = 719468, and subtracting
    // 719468 gives day 0.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long* y, unsigned* m, unsigned* d)
{
    // This is the inverse of daysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306, mp
    // 10, so d is 1, m is 1 and y is 369 + 1600 + 1 = 1970.
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<long long>(yoe) + era * 400 + (*m <= 2);
}

long long realLocalNow()
{
    // Read only on the first call: every later call returns the same local seconds. Time moves on
    // only through sim::Now in GetLocalTime. tm_gmtoff shifts UTC to the host's local zone.
    static const long long startedAt = [] {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return static_cast<long long>(t) + local.tm_gmtoff;
    }();
    return startedAt;
}

}  // namespace

std::optional<std::string> NormalizeWindowsPath(std::string_view path)
{
    std::optional<ParsedPath> p = parse(path);
    if (!p)
        return std::nullopt;
    return join(*p);
}

// This key is what indexes the machine's attribute map, so all spellings of one file share one
// entry.
std::optional<std::string> WindowsPathKey(std::string_view path)
{
    std::optional<std::string> n = NormalizeWindowsPath(path);
    if (!n)
        return std::nullopt;
    return detail::FoldCp932(*n);
}

std::optional<fs::path> HostPath(std::string_view path)
{
    std::optional<ParsedPath> p = parse(path);
    if (!p)
        return std::nullopt;
    // Each drive is a single-letter folder under the machine root; for example "D:\x" maps to
    // <root>/D/x.
    fs::path host = Machine::instance().root() / std::string(1, p->drive);
    std::error_code ec;
    // The folder for C is created on demand. Other drives exist only if their folder is already
    // there.
    if (p->drive == 'C' && !fs::is_directory(host, ec))
        fs::create_directories(host, ec);  // drive C is always there
    bool onDisk = true;
    for (const std::string& component : p->components) {
        std::string utf8;
        try {
            utf8 = rt::FromCp932(component);
        } catch (const rt::EncodingError&) {
            return std::nullopt;
        }
        // Once a component is not found, nothing below it can exist, so lookups stop. For example,
        // with only "Program Files" on disk, "c:\program files\new\a.txt" maps to <root>/C/Program
        // Files/new/a.txt.
        if (onDisk && fs::is_directory(host, ec)) {
            if (std::optional<std::string> found = findEntry(host, utf8)) {
                host /= *found;
                continue;
            }
        }
        onDisk = false;
        host /= utf8;
    }
    return host;
}

std::optional<std::string> WindowsPathOf(const fs::path& host)
{
    // A host path outside the root becomes relative with a leading "..". It then fails the
    // single-letter drive test, just as the root itself does (".").
    fs::path relative = host.lexically_normal().lexically_relative(Machine::instance().root().lexically_normal());
    auto it = relative.begin();
    if (relative.empty() || it == relative.end())
        return std::nullopt;
    std::string drive = it->string();
    if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0])))
        return std::nullopt;
    // The drive letter keeps the case of its folder name. A path naming only the drive folder
    // yields "C:\".
    std::string out = drive + ":\\";
    bool first = true;
    for (++it; it != relative.end(); ++it) {
        std::string part = it->string();
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return std::nullopt;
        try {
            if (!first)
                out += '\\';
            out += rt::ToCp932(part);
        } catch (const rt::EncodingError&) {
            return std::nullopt;
        }
        first = false;
    }
    return out;
}

// "C:\TEMP\" goes through HostPath, so an existing folder spelled "temp" on disk is used rather
// than a second one being created.
DWORD GetTempPath(DWORD size, char* buffer)
{
    static const std::string temp = "C:\\TEMP\\";
    std::optional<fs::path> host = HostPath(temp);
    std::error_code ec;
    if (!host || (!fs::is_directory(*host, ec) && !fs::create_directories(*host, ec))) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // The string has 8 characters. A size of 8 or less returns 9, the size needed with its
    // terminating zero. A size of 9 or more copies the 9 bytes and returns 8.
    if (!buffer || size <= temp.size())
        return static_cast<DWORD>(temp.size() + 1);
    std::memcpy(buffer, temp.c_str(), temp.size() + 1);
    return static_cast<DWORD>(temp.size());
}

DWORD GetFileAttributes(std::string_view path)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host || !fs::exists(*host, ec)) {
        SetLastError(host ? ERROR_FILE_NOT_FOUND : ERROR_BAD_PATHNAME);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD stored = storedAttributes(path);
    // A folder always reports DIRECTORY. ARCHIVE and NORMAL are removed, so an unknown folder
    // reports just 0x10, while read-only, hidden and system set on it are kept.
    if (fs::is_directory(*host, ec))
        return FILE_ATTRIBUTE_DIRECTORY | (stored & ~FILE_ATTRIBUTE_ARCHIVE & ~FILE_ATTRIBUTE_NORMAL);
    // An entry of 0 reads back as NORMAL. For example, SetFileAttributes with NORMAL (0x80) keeps
    // 0, and the next read gives 0x80.
    return stored == 0 ? FILE_ATTRIBUTE_NORMAL : stored;
}

bool SetFileAttributes(std::string_view path, DWORD attributes)
{
    std::optional<fs::path> host = HostPath(path);
    std::optional<std::string> key = WindowsPathKey(path);
    std::error_code ec;
    if (!host || !key || !fs::exists(*host, ec)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // Only these four bits are stored. DIRECTORY and NORMAL passed in are dropped, and a folder
    // may get an entry like a file.
    DWORD kept = attributes &
                 (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    Machine::instance().attributes[*key] = kept;
    return true;
}

bool DeleteFile(std::string_view path)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host || !fs::exists(*host, ec)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // A folder, and a named pipe or a device, is not a file to delete.
    if (!fileio::SpecialFileType(*host).empty() || isReadOnly(path) || sim::IsExecutableInUse(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!fs::remove(*host, ec)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The entry is dropped only after the host file is gone, so a file later made under the same
    // name starts again from the ARCHIVE default.
    forgetAttributes(path);
    return true;
}

bool CreateDirectory(std::string_view path)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host) {
        SetLastError(ERROR_BAD_PATHNAME);
        return false;
    }
    if (fs::exists(*host, ec)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    // The parent must already exist, so create_directories makes exactly one folder here, matching
    // CreateDirectory's refusal of a missing parent.
    if (!fs::is_directory(host->parent_path(), ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!fs::create_directories(*host, ec)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool CreatePrivateDirectory(std::string_view path)
{
    std::optional<fs::path> host = HostPath(path);
    if (!host) {
        SetLastError(ERROR_BAD_PATHNAME);
        return false;
    }
    const std::string name = host->string();
    // An existing name is not an error here; what it names is checked next.
    if (::mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    // Whatever has the name now must be our own folder, not a link to one.
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. The chmod puts an
    // existing folder, or one narrowed by the umask, to exactly 0700.
    if (::lstat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ::chmod(name.c_str(), 0700) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

std::int64_t GetFileSize(std::string_view path)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host || !fs::is_regular_file(*host, ec))
        return -1;
    auto size = fs::file_size(*host, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::optional<std::string> FindFileName(std::string_view path)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host || !fs::exists(*host, ec))
        return std::nullopt;
    try {
        // The file name comes from HostPath, which uses the on-disk spelling for each component it
        // found, so "c:\temp" reports "TEMP" when that is the spelling on disk.
        return rt::ToCp932(host->filename().string());
    } catch (const rt::EncodingError&) {
        return std::nullopt;
    }
}

bool CanOpenExclusive(std::string_view path)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host || !fs::is_regular_file(*host, ec)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // The order of checks decides the error: a read-only file reports ACCESS_DENIED even when its
    // executable is also in use.
    if (isReadOnly(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (sim::IsExecutableInUse(path)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    return true;
}

bool ReadFileBytes(std::string_view path, std::string* bytes)
{
    std::optional<fs::path> host = HostPath(path);
    if (!host || !bytes) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // A named pipe, a folder or a device is refused at once, as Windows
    // refuses to open a folder as a file.
    fileio::ReadProblem why;
    std::string read;
    // The largest uintmax_t as a limit means the file is read whatever its size. Only a missing
    // file maps to FILE_NOT_FOUND; every other read problem becomes ACCESS_DENIED.
    if (!fileio::ReadWholeFile(*host, std::numeric_limits<std::uintmax_t>::max(), &read, &why)) {
        SetLastError(why.kind == fileio::ReadProblem::Kind::Missing ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    *bytes = std::move(read);
    return true;
}

bool WriteFileBytes(std::string_view path, std::string_view bytes)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host) {
        SetLastError(ERROR_BAD_PATHNAME);
        return false;
    }
    if (!fs::is_directory(host->parent_path(), ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // The read-only test is made only for a name that exists, so a new file is never refused by a
    // stale attribute entry.
    if (!fileio::SpecialFileType(*host).empty() || (fs::exists(*host, ec) && isReadOnly(path))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (sim::IsExecutableInUse(path)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    try {
        fileio::ReplaceFile(*host, bytes);
    } catch (const fileio::WriteError&) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Writing sets the archive flag, as Windows does.
    if (std::optional<std::string> key = WindowsPathKey(path)) {
        // Only an existing entry is touched. A file without one already reports ARCHIVE through
        // storedAttributes.
        auto& attrs = Machine::instance().attributes;
        if (auto it = attrs.find(*key); it != attrs.end())
            it->second |= FILE_ATTRIBUTE_ARCHIVE;
    }
    return true;
}

bool CreateNewFile(std::string_view path, std::string_view bytes)
{
    std::optional<fs::path> host = HostPath(path);
    if (!host) {
        SetLastError(ERROR_BAD_PATHNAME);
        return false;
    }
    const std::string name = host->string();
    // O_EXCL fails on any existing name, and O_NOFOLLOW with it refuses a link, so nothing is
    // written through a link. Mode 0600 leaves the new file to its owner.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    bool ok = true;
    // An empty byte string skips the loop and still creates an empty file.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 or fails for a reason other than EINTR ends the loop; otherwise a
        // zero return could repeat forever.
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // fsync and close both run even after a failed write, and either failing counts as failure.
    // The unlink then leaves no partial file.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(name.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

std::optional<ExecutableVersions> ParseExecutable(std::string_view bytes)
{
    // Only the head of a file is looked at; a version block sits at the start.
    bytes = bytes.substr(0, 64 * 1024);
    std::size_t pos = 0;
    bool first = true;
    std::optional<Version> product;
    std::optional<Version> file;
    // Lines end at LF, and a CR before it is dropped. Lines without "=" and unknown keys are
    // skipped, and a repeated key keeps its last value.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::string_view line = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            // Only the first line is checked for the header, so empty bytes, or text with another
            // first line, give nullopt.
            if (line != kExeHeader)
                return std::nullopt;
            first = false;
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        if (key == "ProductVersion") {
            product = parseVersion(value);
            if (!product)
                return std::nullopt;
        } else if (key == "FileVersion") {
            file = parseVersion(value);
            if (!file)
                return std::nullopt;
        }
    }
    if (first || !product)
        return std::nullopt;
    return ExecutableVersions{*product, file.value_or(*product)};
}

bool WriteExecutable(std::string_view path, Version productVersion, Version fileVersion)
{
    std::optional<fs::path> host = HostPath(path);
    std::error_code ec;
    if (!host)
        return false;
    // Missing parent folders are made here. WriteFileBytes on its own would fail with
    // ERROR_PATH_NOT_FOUND.
    fs::create_directories(host->parent_path(), ec);
    std::string text = std::string(kExeHeader) + "\r\nProductVersion=" + versionText(productVersion) +
                       "\r\nFileVersion=" + versionText(fileVersion) + "\r\n";
    return WriteFileBytes(path, text);
}

DWORD GetFileVersionInfoSize(std::string_view path, DWORD* handle)
{
    if (handle)
        *handle = 0;
    std::string bytes;
    if (!ReadFileBytes(path, &bytes))
        return 0;
    if (!ParseExecutable(bytes)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // The size is constant; it is returned only after the file reads and parses as an executable
    // of this machine.
    return kVersionBlockSize;
}

bool GetFileVersionInfo(std::string_view path, DWORD handle, DWORD size, void* data)
{
    (void)handle;
    std::string bytes;
    // The file is read and parsed again, so the block reflects the file as it is now, not as it
    // was when the size was asked.
    if (!data || size < kVersionBlockSize || !ReadFileBytes(path, &bytes))
        return false;
    std::optional<ExecutableVersions> v = ParseExecutable(bytes);
    if (!v)
        return false;
    FixedFileInfo info;
    info.fileVersionMS = (static_cast<DWORD>(v->file.major) << 16) | v->file.minor;
    info.fileVersionLS = (static_cast<DWORD>(v->file.build) << 16) | v->file.revision;
    info.productVersionMS = (static_cast<DWORD>(v->product.major) << 16) | v->product.minor;
    info.productVersionLS = (static_cast<DWORD>(v->product.build) << 16) | v->product.revision;
    std::memcpy(data, kVersionMagic, sizeof kVersionMagic);
    std::memcpy(static_cast<char*>(data) + sizeof kVersionMagic, &info, sizeof info);
    return true;
}

bool VerQueryValue(const void* block, std::string_view subBlock, const void** value, UINT* length)
{
    // The magic must start the block, so only blocks filled by GetFileVersionInfo are accepted,
    // and only the root query "\" is answered.
    if (!block || !value || subBlock != "\\" || std::memcmp(block, kVersionMagic, sizeof kVersionMagic) != 0)
        return false;
    *value = static_cast<const char*>(block) + sizeof kVersionMagic;
    if (length)
        *length = sizeof(FixedFileInfo);
    return true;
}

void GetLocalTime(SystemTime* time)
{
    if (!time)
        return;
    Machine& m = Machine::instance();
    // A base set by SetLocalTimeBase replaces the host clock. Either way, sim::Now milliseconds
    // are added on top.
    long long base = m.localBase ? *m.localBase : realLocalNow();
    long long totalMs = base * 1000 + static_cast<long long>(sim::Now());
    long long seconds = totalMs / 1000;
    long long days = seconds / 86400;
    long long inDay = seconds % 86400;
    // Division truncates toward zero, so a time before 1970 gives a negative remainder. It is
    // moved into the previous day, making inDay lie in 0 to 86399.
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    long long y = 0;
    unsigned mo = 0;
    unsigned d = 0;
    civilFromDays(days, &y, &mo, &d);
    time->year = static_cast<std::uint16_t>(y);
    time->month = static_cast<std::uint16_t>(mo);
    time->day = static_cast<std::uint16_t>(d);
    time->dayOfWeek = static_cast<std::uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    time->hour = static_cast<std::uint16_t>(inDay / 3600);
    time->minute = static_cast<std::uint16_t>(inDay % 3600 / 60);
    time->second = static_cast<std::uint16_t>(inDay % 60);
    // For example, with a base of 2000-01-01 00:00:00 and sim::Now at 1500, the result is
    // 00:00:01.500 on day 10957. That day gives (2 + 11) % 7 = 6, a Saturday.
    time->milliseconds = static_cast<std::uint16_t>(totalMs % 1000);
}

namespace sim {

void SetMachineRoot(const fs::path& root) { Machine::instance().setRoot(root); }
fs::path MachineRoot() { return Machine::instance().root(); }
fs::path RegistryFile() { return Machine::instance().root() / "registry.kvtreg"; }

std::string RegistryLoadError()
{
    Registry& r = Machine::instance().registry();
    // Each registry query reloads the file first, so changes made on disk since the last access
    // are seen. RegistryWriteError does no refresh.
    r.refresh();
    return r.loadError();
}

fs::path RegistryDamagedCopy()
{
    Registry& r = Machine::instance().registry();
    r.refresh();
    return r.damagedCopy();
}

std::string RegistryNotRegularFile()
{
    Registry& r = Machine::instance().registry();
    r.refresh();
    return r.notRegularFile();
}

std::string RegistryWriteError() { return Machine::instance().registry().writeError(); }

void SetLocalTimeBase(int year, int month, int day, int hour, int minute, int second)
{
    // Worked case: 2000-01-01 gives 10957 days, so the base is 946684800 seconds of local time,
    // counted from the same origin as realLocalNow.
    long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    Machine::instance().localBase = days * 86400 + hour * 3600LL + minute * 60LL + second;
}

TemporaryMachine::TemporaryMachine()
{
    // mkdtemp replaces the XXXXXX in place, and pattern keeps the name of the folder it made.
    std::string pattern = (fs::temp_directory_path() / "kvt-machine-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot make a temporary machine folder.");
    root_ = pattern;
    // root() here resolves the default root if none was set yet, so the destructor restores a real
    // path. setRoot then clears the attributes and registry of the previous machine.
    previous_ = Machine::instance().root();
    Machine::instance().setRoot(root_);
    Machine::instance().localBase.reset();
    ResetDesktop();
}

TemporaryMachine::~TemporaryMachine()
{
    // ResetDesktop runs while the temporary root is still current. The old root is restored before
    // the folder and everything in it are removed.
    ResetDesktop();
    Machine::instance().setRoot(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

}  // namespace sim
}  // namespace win
