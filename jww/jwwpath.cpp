#include "jww/jwwpath.h"

namespace jww {

std::string JwwFinalPath(std::string_view path)
{
    if (path.size() >= 4) {
        std::string_view end = path.substr(path.size() - 4);
        bool txt = end[0] == '.';
        for (std::size_t i = 1; i < 4 && txt; ++i) {
            const char c = static_cast<char>(end[i] | 0x20);
            txt = c == ".txt"[i];
        }
        if (txt) return std::string(path);
    }
    return std::string(path) + ".txt";
}

}  // namespace jww
