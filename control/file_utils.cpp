/*
 * Wraps Win32 file calls with fixed-size buffers and range checks, so each function reports
 * failure as an empty string, false or -1 instead of throwing; WriteTextFile passes its text
 * through NormalizeLineBreaks before writing.
 */
#include "control/file_utils.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "control/cp932_scan.h"
#include "win/files.h"

namespace control {

using namespace win;

std::string GetTempDir()
{
    char buffer[260] = {};
    DWORD n = GetTempPath(sizeof buffer, buffer);
    // A result of zero is a failure, and one at or above the buffer size is the length the path
    // would need, so in both cases the folder is reported unknown.
    if (n == 0 || n >= sizeof buffer)
        return {};
    std::string folder(buffer, n);
    if (!EndsWithChar(folder, '\\'))
        folder += '\\';
    return folder;
}

bool ForceDeleteFile(std::string_view path)
{
    DWORD attributes = GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_VOLUME_LABEL))
        return false;
    // Setting only the archive attribute replaces read-only, hidden and system in one call;
    // success is judged by whether the file is gone afterwards, not by DeleteFile's result.
    SetFileAttributes(path, FILE_ATTRIBUTE_ARCHIVE);
    DeleteFile(path);
    return GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES;
}

std::string NormalizeLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // A CR followed by LF is one break and its LF is skipped, so "a CR b LF c CR LF"
            // becomes "a CR LF b CR LF c CR LF".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool WriteTextFile(std::string_view path, std::string_view text)
{
    try {
        return WriteFileBytes(path, NormalizeLineBreaks(text));
    } catch (...) {
        return false;
    }
}

std::int32_t TextFileSize(std::string_view path)
{
    std::int64_t size = GetFileSize(path);
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(size);
}

bool GetFileVersionText(std::string_view path, bool full, std::string* text)
{
    text->clear();
    if (path.empty())
        return false;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(path, &handle);
    // The upper bound keeps size + 1 within 31 bits for the allocation.
    if (size == 0 || size > 0x7FFFFFFEu)
        return false;
    std::unique_ptr<char[]> block(new (std::nothrow) char[size + 1]);
    if (!block || !GetFileVersionInfo(path, handle, size, block.get()))
        return false;
    const void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.get(), "\\", &value, &length) || !value || length < sizeof(FixedFileInfo))
        return false;
    FixedFileInfo info;
    std::memcpy(&info, value, sizeof info);
    // With productVersionMS 2<<16|5 and productVersionLS 1<<16|7 the text is "2.51", and with full
    // it is "2.51.7".
    std::string t = std::to_string(info.productVersionMS >> 16) + "." + std::to_string(info.productVersionMS & 0xFFFF) +
                    std::to_string(info.productVersionLS >> 16);
    if (full)
        t += "." + std::to_string(info.productVersionLS & 0xFFFF);
    *text = std::move(t);
    return true;
}

}  // namespace control
