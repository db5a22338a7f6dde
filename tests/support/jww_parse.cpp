/*
 * Reads JWW coordinate text strictly: ParseJww cuts the bytes into CR LF lines, classify decides
 * each line's kind from its first characters and its count of blanks, and the number helpers check
 * the exact written form before converting with std::from_chars. Every failure becomes a
 * JwwParseError whose message starts with the 1-based line number and ends with the raw bytes in
 * brackets. ParseJww also carries the pen of the latest pen record onto each following record.
 */
#include "support/jww_parse.h"

#include <charconv>

#include "runtime/cp932.h"

namespace jwwtest {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Marked noreturn so a caller can end a branch with it without returning a value.
[[noreturn]] void fail(int line, const std::string& why, std::string_view raw)
{
    throw JwwParseError("line " + std::to_string(line) + ": " + why + ": [" + std::string(raw) + "]");
}

// from_chars must consume the whole view, so "1.5x" or an empty view throws.
double toDouble(std::string_view text)
{
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size())
        throw JwwParseError("not a number: [" + std::string(text) + "]");
    return v;
}

// Digits of a decimal body without sign: "0", "12", "1.5", ".5" (when
// `leadingZero` is false a magnitude below 1 has no 0 before the point).
bool decimalBody(std::string_view s, bool leadingZero)
{
    // Without a point the body is an integer: "0" or digits not starting with 0, so "007" fails.
    // With a point the fraction must be non-empty and not end in 0, so "1.50" and "1." fail;
    // leadingZero true demands a whole part ("0.5"), false forbids a lone "0" there (".5"), and a
    // whole part of two or more digits may not start with 0.
    std::size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    if (point == std::string_view::npos) {
        if (whole.empty()) return false;
        for (char c : whole)
            if (!isDigit(c)) return false;
        return whole == "0" || whole[0] != '0';
    }
    std::string_view frac = s.substr(point + 1);
    if (frac.empty() || frac.back() == '0') return false;
    for (char c : frac)
        if (!isDigit(c)) return false;
    if (leadingZero) {
        if (whole.empty()) return false;
    } else {
        if (whole == "0") return false;
    }
    for (char c : whole)
        if (!isDigit(c)) return false;
    return whole.size() <= 1 || whole[0] != '0';
}

// Accepts one nonzero digit, optionally a point and at least one more digit not ending in 0, then
// E, a sign and at least two digits: "1E+07" and "1.25E-10" pass, while "10E+07", "1.E+07" and
// "1E+7" fail.
bool exponentForm(std::string_view s)
{
    std::size_t e = s.find('E');
    if (e == std::string_view::npos) return false;
    std::string_view mant = s.substr(0, e), exp = s.substr(e + 1);
    if (mant.empty() || !isDigit(mant[0]) || mant[0] == '0') return false;
    if (mant.size() > 1) {
        if (mant[1] != '.' || mant.size() < 3 || mant.back() == '0') return false;
        for (char c : mant.substr(2))
            if (!isDigit(c)) return false;
    }
    if (exp.size() < 3 || (exp[0] != '+' && exp[0] != '-')) return false;
    for (char c : exp.substr(1))
        if (!isDigit(c)) return false;
    return true;
}

// Counts digits of the mantissa from the first nonzero one, so the leading zeros of "0.00123" are
// skipped and it gives 3; a body of "0" gives 0.
int significantDigits(std::string_view s)
{
    int n = 0;
    bool started = false;
    for (char c : s) {
        if (c == 'E') break;
        if (!isDigit(c)) continue;
        if (c != '0') started = true;
        if (started) ++n;
    }
    // Trailing zeros of a whole number are not significant digits written.
    if (s.find('.') == std::string_view::npos && s.find('E') == std::string_view::npos) {
        // For "1200" the loop counted 4 and this drops the two trailing zeros to give 2; n never
        // falls below 1 here, so "1000" gives 1.
        for (auto it = s.rbegin(); it != s.rend() && *it == '0' && n > 1; ++it) --n;
    }
    return n;
}

// One number of the padded form at `pos`: a blank or "-", the Str digits and
// one blank behind. Advances pos past the trailing blank.
double paddedNumber(std::string_view raw, std::size_t& pos, int line)
{
    // The sign slot is one character, a blank for positive, and the body runs to the next blank,
    // so " 1.5 " and "-.5 " are valid; bodies use the form without a 0 before the point, or the
    // exponent form.
    if (pos >= raw.size() || (raw[pos] != ' ' && raw[pos] != '-')) fail(line, "padded number must begin with a blank or -", raw);
    const bool negative = raw[pos] == '-';
    std::size_t start = ++pos;
    while (pos < raw.size() && raw[pos] != ' ') ++pos;
    std::string_view body = raw.substr(start, pos - start);
    if (!(decimalBody(body, false) || exponentForm(body))) fail(line, "bad padded digits", raw);
    // Only the exact body "0" can mean zero here, since ".0" and "0.0" already fail for their
    // trailing 0.
    if (negative && body == "0") fail(line, "negative zero", raw);
    if (pos >= raw.size()) fail(line, "padded number lacks its trailing blank", raw);
    ++pos;
    // The sign is applied after conversion because the body excludes the sign slot.
    const double v = toDouble(body[0] == '.' ? "0" + std::string(body) : std::string(body));
    return negative ? -v : v;
}

}  // namespace

double ParseGeneral(std::string_view text)
{
    std::string_view body = text;
    // Unlike the padded form there is no sign slot: only a leading "-" is allowed, and a magnitude
    // below 1 needs its 0 ("0.5", not ".5").
    const bool negative = !body.empty() && body[0] == '-';
    if (negative) body.remove_prefix(1);
    if (!(decimalBody(body, true) || exponentForm(body)))
        throw JwwParseError("not a general-form number: [" + std::string(text) + "]");
    if (negative && body == "0") throw JwwParseError("negative zero: [" + std::string(text) + "]");
    // Rejects numbers from_chars could read but that carry more digits than the form allows, e.g.
    // "1.2345678901234567" with 17.
    if (significantDigits(body) > 15)
        throw JwwParseError("more than 15 significant digits: [" + std::string(text) + "]");
    return toDouble(text);
}

namespace {

// Splits on single blanks, so two blanks in a row, or one at either end, give an empty field that
// ParseGeneral rejects; its error is rethrown with the line and the raw record, and the count is
// checked only after every field parsed.
std::vector<double> generalFields(std::string_view raw, std::string_view fields, std::size_t count, int line)
{
    std::vector<double> out;
    std::size_t pos = 0;
    while (true) {
        std::size_t blank = fields.find(' ', pos);
        std::string_view field = fields.substr(pos, blank == std::string_view::npos ? std::string_view::npos : blank - pos);
        try {
            out.push_back(ParseGeneral(field));
        } catch (const JwwParseError& e) {
            fail(line, e.what(), raw);
        }
        if (blank == std::string_view::npos) break;
        pos = blank + 1;
    }
    if (out.size() != count) fail(line, "expected " + std::to_string(count) + " numbers", raw);
    return out;
}

Record classify(std::string_view raw, int line)
{
    Record r;
    r.line = line;
    r.raw = std::string(raw);
    // Bytes from 0x80 up pass, which lets CP932 texts through.
    if (raw.empty()) fail(line, "empty line", raw);
    for (unsigned char c : raw)
        if (c < 0x20 || c == 0x7F) fail(line, "control character in a record", raw);

    if (raw.substr(0, 2) == "lc") {
        // A pen record is exactly "lc" and one digit from 1, 2, 3, 4, 6 or 8.
        if (raw.size() != 3 || std::string_view("123468").find(raw[2]) == std::string_view::npos)
            fail(line, "bad pen record", raw);
        r.kind = Kind::Pen;
        r.pen = raw[2] - '0';
        return r;
    }
    if (raw.substr(0, 3) == "ci ") {
        std::string_view rest = raw.substr(3);
        constexpr std::string_view ellipseZeros = " 0 0 ";
        std::size_t blanks = 0;
        // Two blanks after "ci " mean a plain circle x y r; any other count must be the
        // seven-field ellipse form.
        for (char c : rest) blanks += c == ' ';
        if (blanks == 2) {
            r.kind = Kind::Circle;
            r.numbers = generalFields(raw, rest, 3, line);
            return r;
        }
        // x y r 0 0 f 0
        if (blanks != 6 || rest.size() < 2 || rest.substr(rest.size() - 2) != " 0") fail(line, "bad circle record", raw);
        std::size_t p = 0;
        // Steps past the first three blanks, so p - 1 is the blank after r: for "10 20 5 0 0 0.5
        // 0" the numbers are "10 20 5", the zeros " 0 0 " follow, and f is "0.5" once the final "
        // 0" is removed.
        for (int i = 0; i < 3; ++i) p = rest.find(' ', p) + 1;
        std::string_view xyr = rest.substr(0, p - 1);
        if (rest.substr(p - 1, ellipseZeros.size()) != ellipseZeros) fail(line, "bad ellipse zeros", raw);
        std::string_view f = rest.substr(p - 1 + ellipseZeros.size());
        f.remove_suffix(2);
        r.kind = Kind::Ellipse;
        r.numbers = generalFields(raw, xyr, 3, line);
        r.numbers.push_back(generalFields(raw, f, 1, line)[0]);
        return r;
    }
    if (raw.substr(0, 3) == "ch ") {
        std::string_view rest = raw.substr(3);
        std::size_t b1 = rest.find(' ');
        if (b1 == std::string_view::npos) fail(line, "bad text record", raw);
        std::size_t b2 = rest.find(' ', b1 + 1);
        if (b2 == std::string_view::npos) fail(line, "bad text record", raw);
        // The first two fields are x and y; tail keeps the blank after them, so each table entry
        // begins with a blank.
        r.numbers = generalFields(raw, rest.substr(0, b2), 2, line);
        std::string_view tail = rest.substr(b2);
        struct T { std::string_view text; TextTail tail; };
        // RowTitle has no blank before the quote, which keeps it apart from Up; the first matching
        // prefix wins, and everything after the opening quote to the end of the line is decoded as
        // the text, with no closing quote looked for.
        static constexpr T tails[] = {{" 0 0 \"", TextTail::Horizontal},
                                      {" 0 1 \"", TextTail::Up},
                                      {" 0 1\"", TextTail::RowTitle},
                                      {" 37.5 15 \"", TextTail::Leader}};
        bool found = false;
        for (const T& t : tails)
            if (tail.substr(0, t.text.size()) == t.text) {
                r.tail = t.tail;
                try {
                    r.text = rt::FromCp932(tail.substr(t.text.size()));
                } catch (const std::exception& e) {
                    fail(line, e.what(), raw);
                }
                found = true;
                break;
            }
        if (!found) fail(line, "unknown text tail", raw);
        r.kind = Kind::Text;
        return r;
    }
    // A plain line has exactly three blanks and begins with a digit or "-";
    // everything else must be a padded line.
    if (raw[0] != ' ') {
        std::size_t blanks = 0;
        for (char c : raw) blanks += c == ' ';
        if (blanks == 3) {
            r.kind = Kind::Line;
            r.numbers = generalFields(raw, raw, 4, line);
            return r;
        }
    }
    std::size_t pos = 0;
    r.kind = Kind::PaddedLine;
    // Each number consumes its trailing blank and one more blank joins it to the next sign slot,
    // so " 1 ", " 2 ", " 3 " and "-4 " join as " 1   2   3  -4 ", and the record must end right
    // after the last trailing blank.
    for (int i = 0; i < 4; ++i) {
        r.numbers.push_back(paddedNumber(raw, pos, line));
        if (i < 3) {
            if (pos >= raw.size() || raw[pos] != ' ') fail(line, "padded numbers must be joined by one blank", raw);
            ++pos;
        }
    }
    if (pos != raw.size()) fail(line, "trailing characters after a padded line", raw);
    return r;
}

}  // namespace

std::vector<Record> ParseJww(std::string_view bytes)
{
    std::vector<Record> records;
    int line = 0;
    int pen = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        ++line;
        // Each line must end in a CR directly followed by LF; a missing CR, an LF found first, or
        // a last line without CR LF fails, showing at most 60 bytes of what is left.
        std::size_t cr = bytes.find('\r', pos);
        std::size_t lf = bytes.find('\n', pos);
        if (cr == std::string_view::npos || lf != cr + 1 || (lf != std::string_view::npos && lf < cr))
            fail(line, "line not ended by CR LF", bytes.substr(pos, std::min<std::size_t>(60, bytes.size() - pos)));
        Record r = classify(bytes.substr(pos, cr - pos), line);
        // Records before the first pen record keep pen 0.
        if (r.kind == Kind::Pen) pen = r.pen;
        else r.pen = pen;
        records.push_back(std::move(r));
        // lf is cr + 1 here, so the next line starts right after the LF.
        pos = lf + 1;
    }
    return records;
}

std::vector<Record> OfKind(const std::vector<Record>& records, Kind kind)
{
    std::vector<Record> out;
    for (const Record& r : records)
        if (r.kind == kind) out.push_back(r);
    return out;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Pen: return "pen";
    case Kind::Line: return "line";
    case Kind::PaddedLine: return "padded line";
    case Kind::Circle: return "circle";
    case Kind::Ellipse: return "ellipse";
    case Kind::Text: return "text";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

}  // namespace jwwtest
