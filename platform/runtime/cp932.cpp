#include "runtime/cp932.h"

#include <cerrno>
#include <iconv.h>

namespace rt {

namespace {

// A conversion descriptor. Opening one costs more than converting a short
// text, so each thread keeps one per direction (`toCp932`, `fromCp932`), reset to its
// initial shift state for every text.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EncodingError(std::string("文字コード変換を準備できません: ") + from + " -> " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Back to the initial shift state, for a new text.
    Converter& fresh()
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return *this;
    }

    // Converts as much of `in` as possible into `out`; returns false at an
    // unconvertible or invalid sequence, leaving `in` pointing at it.
    bool convert(std::string_view& in, std::string& out)
    {
        char buffer[256];
        while (!in.empty()) {
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            in.remove_prefix(in.size() - inLeft);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

Converter& toCp932()
{
    thread_local Converter converter("CP932", "UTF-8");
    return converter.fresh();
}

Converter& fromCp932()
{
    thread_local Converter converter("UTF-8", "CP932");
    return converter.fresh();
}

std::size_t utf8SequenceLength(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

std::string describeCharacter(std::string_view rest)
{
    std::size_t n = utf8SequenceLength(static_cast<unsigned char>(rest[0]));
    return std::string(rest.substr(0, n < rest.size() ? n : rest.size()));
}

// Text of 7-bit bytes only reads the same in CP932 and in UTF-8: it needs no
// conversion (most command texts and answers are such).
bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

std::string ToCp932(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    Converter& converter = toCp932();
    std::string out;
    if (!converter.convert(utf8, out))
        throw EncodingError("CP932 で表せない文字があります: 「" + describeCharacter(utf8) + "」");
    return out;
}

std::string ToCp932Lossy(std::string_view utf8, int* replaced)
{
    if (IsAscii(utf8)) {
        if (replaced)
            *replaced = 0;
        return std::string(utf8);
    }
    Converter& converter = toCp932();
    std::string out;
    int count = 0;
    while (!converter.convert(utf8, out)) {
        out += '?';
        ++count;
        std::size_t n = utf8SequenceLength(static_cast<unsigned char>(utf8[0]));
        utf8.remove_prefix(n < utf8.size() ? n : utf8.size());
    }
    if (replaced)
        *replaced = count;
    return out;
}

std::string FromCp932(std::string_view cp932)
{
    if (IsAscii(cp932))
        return std::string(cp932);
    Converter& converter = fromCp932();
    std::string out;
    if (!converter.convert(cp932, out))
        throw EncodingError("CP932 として読めないバイト列があります。");
    return out;
}

}  // namespace rt
