#pragma once
// Files of the simulated machine, named by Windows paths.
//
// A Windows path ("C:\Program Files\ACLT.EXE", CP932 bytes, "\" or "/" as
// separator) maps to a folder of the host: drive C is <machine root>/C, and
// every component is matched to what is on disk without regard to letter
// case. "." and ".." are resolved inside the path and never climb above the
// drive's root; device names, wildcards and network paths map to nothing.
// File attributes and version resources are kept the way the simulation can
// keep them: attributes by the machine (for the files it knows), a version
// in the executable's own bytes (see WriteExecutable).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

namespace win {

// Attributes (GetFileAttributes).
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x0004;
constexpr DWORD FILE_ATTRIBUTE_VOLUME_LABEL = 0x0008;  // faVolumeID: never on a file of this machine
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x0020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// The normal form of a Windows path: drive letter in upper case, "\" as
// separator, "." and ".." resolved, trailing dots and blanks of components
// dropped; a relative path is taken from "C:\". nullopt when it is not a
// path of a drive (a network path, a device, a forbidden character, bytes
// that are not CP932).
std::optional<std::string> NormalizeWindowsPath(std::string_view path);
// The same, folded so that two spellings of one path compare equal.
std::optional<std::string> WindowsPathKey(std::string_view path);
// The host path the Windows path names (components found on disk in their
// on-disk spelling, the rest as given, in UTF-8); nullopt when unmappable.
std::optional<std::filesystem::path> HostPath(std::string_view path);
// The Windows path of a host path inside the machine root; nullopt outside.
std::optional<std::string> WindowsPathOf(const std::filesystem::path& host);

// The temporary folder with its trailing "\" ("C:\TEMP\"), created when
// missing: into a buffer of `size` bytes; returns its length, or the size
// needed when the buffer is too small, or 0 on failure.
DWORD GetTempPath(DWORD size, char* buffer);

DWORD GetFileAttributes(std::string_view path);
bool SetFileAttributes(std::string_view path, DWORD attributes);
// Fails for a missing file, a folder (or a named pipe or a device), a
// read-only file or an executable in use.
bool DeleteFile(std::string_view path);
bool CreateDirectory(std::string_view path);
// A folder only the machine's user may enter (owner-only access on the
// host), made when missing; an existing one must be a folder (not a link)
// of that user, and is made owner-only. False otherwise.
bool CreatePrivateDirectory(std::string_view path);
// Size in bytes, -1 when missing or not a file.
std::int64_t GetFileSize(std::string_view path);
// The on-disk spelling of the path's last component (what FindFirstFile
// reports as the file name); nullopt when nothing is there.
std::optional<std::string> FindFileName(std::string_view path);
// Whether the file could be opened for reading and writing with no sharing:
// false when it is missing, a folder, read-only, or a running program's
// executable (error in GetLastError).
bool CanOpenExclusive(std::string_view path);

// Whole-file reads and writes of bytes. A write replaces the file in one step
// (a failed write leaves the old file) and clears read-only only if asked by
// the caller beforehand: a read-only file is not written. A name that
// stands for a named pipe, a folder or a device is neither read nor written
// over, and nothing waits on it (ERROR_ACCESS_DENIED).
bool ReadFileBytes(std::string_view path, std::string* bytes);
bool WriteFileBytes(std::string_view path, std::string_view bytes);
// Creates a new file with the bytes, exclusively: false when anything (a
// file, a folder, a link) already has the name, and no byte is written
// then. A failed write leaves no file.
bool CreateNewFile(std::string_view path, std::string_view bytes);

// Version resources.
struct FixedFileInfo {
    DWORD signature = 0xFEEF04BDu;
    DWORD structVersion = 0x00010000u;
    DWORD fileVersionMS = 0;
    DWORD fileVersionLS = 0;
    DWORD productVersionMS = 0;
    DWORD productVersionLS = 0;
};
// The four 16-bit parts of a version.
struct Version {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t revision = 0;
};
// Size of the version block of an executable, 0 when it has none.
DWORD GetFileVersionInfoSize(std::string_view path, DWORD* handle);
bool GetFileVersionInfo(std::string_view path, DWORD handle, DWORD size, void* data);
// The root block "\" gives the FixedFileInfo inside `block`.
bool VerQueryValue(const void* block, std::string_view subBlock, const void** value, UINT* length);

// The executable format of this machine: a small text file naming its
// product and file versions. What a setup of a simulated program writes.
bool WriteExecutable(std::string_view path, Version productVersion, Version fileVersion);
// The versions read from an executable's bytes; nullopt when there are none.
struct ExecutableVersions {
    Version product;
    Version file;
};
std::optional<ExecutableVersions> ParseExecutable(std::string_view bytes);

struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;  // 0 = Sunday
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};
// The machine's local time: the base set for clock 0 plus the virtual clock.
void GetLocalTime(SystemTime* time);

}  // namespace win
