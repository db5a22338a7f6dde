#pragma once
// Files for the tests that write them: a folder of a test's own, removed
// after it; a file's bytes and a folder's names read back; and a disk that
// is full while it lasts.

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testfiles {

// The names in a folder, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A new folder in the temporary folder, named from `prefix`, removed with
// all it holds when the object goes.
class TempDir {
public:
    explicit TempDir(std::string_view prefix)
    {
        std::string name = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a temporary folder from " + name);
        path_ = name;
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` in the folder.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> files() const { return FileNames(path_); }

private:
    std::filesystem::path path_;
};

// Files may grow to `bytes` only while it lives: the disk is full. A write
// past it fails (SIGXFSZ ignored) instead of ending the test.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    void (*signal_)(int) = nullptr;
};

}  // namespace testfiles
