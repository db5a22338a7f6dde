/*
 * Makes the final file name and decides whether it may be written. The ".txt" test lowercases
 * letters with | 0x20: "a.Txt" is kept as is, "a.doc" becomes "a.doc.txt", and "ab" becomes
 * "ab.txt".
 */
#include "jww/jwwpath.h"

#include "fileio/read.h"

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

std::string JwwTargetRefusal(const std::string& finalPath)
{
    const std::string type = fileio::SpecialFileType(finalPath);
    if (type.empty())
        return {};
    return fileio::NotRegularFileMessage(finalPath, type) +
           "JWW座標ファイルとして書き出せません。別のファイル名を指定してください。";
}

}  // namespace jww
