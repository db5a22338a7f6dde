#include "runtime/cp932.h"

#include <cerrno>
#include <iconv.h>

namespace rt {

namespace {

std::size_t utf8SequenceLength(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

// A conversion descriptor. Opening one costs more than converting a short
// text, so each thread keeps one per direction (`toCp932`, `fromCp932`), reset to its
// initial shift state for every text.
class Converter {
public:
    // `growth`: the most bytes one input byte can become.
    Converter(const char* to, const char* from, std::size_t growth) : cd_(iconv_open(to, from)), growth_(growth)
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

    // Converts `in` into `out` in one pass, into a buffer that holds all it
    // can become (iconv converts in steps of its own, and handing it a small
    // buffer makes it convert much of the text again for every fill). At an
    // unconvertible or invalid sequence it stops with `in` pointing at it,
    // and returns false, unless `replaced` is given: the character then
    // becomes "?" and is counted there.
    bool convert(std::string_view& in, std::string& out, int* replaced = nullptr)
    {
        out.assign(in.size() * growth_, '\0');
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        bool whole = true;
        while (!in.empty()) {
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            in.remove_prefix(in.size() - inLeft);
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                // Never with the room above; grown all the same, to be safe.
                const std::size_t used = static_cast<std::size_t>(outPtr - out.data());
                out.resize(out.size() + in.size() * growth_ + 16);
                outPtr = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            if (!replaced) {
                whole = false;
                break;
            }
            // The character's own bytes had room for at least one byte.
            *outPtr++ = '?';
            --outLeft;
            ++*replaced;
            const std::size_t n = utf8SequenceLength(static_cast<unsigned char>(in[0]));
            in.remove_prefix(n < in.size() ? n : in.size());
        }
        out.resize(static_cast<std::size_t>(outPtr - out.data()));
        return whole;
    }

private:
    iconv_t cd_;
    std::size_t growth_;
};

Converter& toCp932()
{
    // A UTF-8 character of n bytes becomes at most n bytes of CP932.
    thread_local Converter converter("CP932", "UTF-8", 1);
    return converter.fresh();
}

Converter& fromCp932()
{
    // One CP932 byte becomes at most three of UTF-8 (a half-width katakana).
    thread_local Converter converter("UTF-8", "CP932", 3);
    return converter.fresh();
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
    int count = 0;
    std::string out;
    if (IsAscii(utf8))
        out = std::string(utf8);
    else
        toCp932().convert(utf8, out, &count);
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
