#pragma once
// The simulated machine of the process: its host folder, its registry and
// the file attributes it keeps. Not part of the API.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "win/registry.h"

namespace win::detail {

class Machine {
public:
    static Machine& instance();
    ~Machine();

    const std::filesystem::path& root();
    void setRoot(const std::filesystem::path& root);
    Registry& registry();

    // Attributes set on files, by their folded Windows path.
    std::map<std::string, unsigned> attributes;
    // Local time at clock 0, in seconds since 1970 read as local wall time.
    std::optional<long long> localBase;

private:
    std::filesystem::path root_;
    std::unique_ptr<Registry> registry_;
};

}  // namespace win::detail
