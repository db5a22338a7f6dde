/*
 * Runs a Python script over a DXF path through a shell pipe and turns its tab-separated printout
 * into a File of plain records. Read builds one command from the interpreter, the quoted script
 * path and the quoted DXF path, and captures stdout and stderr together. On a failed run that text
 * becomes the error. Each printed line is split on tabs. Its first field names either a header
 * record or an entity type, which is followed by a colour and numbers.
 */
#include "dxf_reader.h"

#include <sys/wait.h>

#include <charconv>
#include <cstdio>
#include <sstream>

namespace dxfread {

namespace {

constexpr const char* Python = "/usr/bin/python3";

// Runs a shell command; its output, and whether it exited with 0.
bool Run(const std::string& command, std::string& output)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buf[4096];
    std::size_t n;
    // Reads until fread returns 0, so all output is collected before pclose waits for the process.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    const int status = ::pclose(pipe);
    // A run killed by a signal, or one that exits nonzero, counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quoted(const std::string& s)
{
    std::string out = "'";
    // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // Running i up to size() emits the last field, so an empty line still yields one empty field.
    // Callers may therefore read f[0] unchecked.
    for (std::size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == '\t') {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

double Number(const std::string& s)
{
    double v = 0;
    // If parsing fails, v is left unchanged, so a field that is not a number reads as 0.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string FromHex(const std::string& hex)
{
    std::string out;
    // Each pair of hex digits becomes one byte, for example "41" becomes 0x41. A lone trailing
    // digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        unsigned v = 0;
        std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        out += static_cast<char>(v);
    }
    return out;
}

}  // namespace

std::vector<Entity> File::of(const std::string& type) const
{
    std::vector<Entity> out;
    for (const Entity& e : entities)
        if (e.type == type)
            out.push_back(e);
    return out;
}

std::string Unavailable()
{
    std::string output;
    if (!Run(std::string(Python) + " -c 'import ezdxf' 2>&1", output))
        return std::string(Python) + " with python3-ezdxf is not installed (scripts/setup.sh installs it): " + output;
    return {};
}

std::optional<File> Read(const std::string& path, std::string* error)
{
    std::string output;
    const std::string command = std::string(Python) + " " + Quoted(KVT_READ_DXF_SCRIPT) + " " + Quoted(path) + " 2>&1";
    if (!Run(command, output)) {
        if (error)
            *error = output;
        return std::nullopt;
    }
    File file;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const auto f = Fields(line);
        if (f[0] == "VERSION") {
            file.version = f.at(1);
        } else if (f[0] == "AUDIT") {
            file.auditErrors = static_cast<int>(Number(f.at(1)));
            file.auditFixes = static_cast<int>(Number(f.at(2)));
        } else if (f[0] == "EXTENTS" || f[0] == "VIEW") {
            // Both records append, so a repeated line extends the vector rather than replacing it.
            std::vector<double>& to = f[0] == "VIEW" ? file.view : file.extents;
            for (std::size_t k = 1; k < f.size(); ++k)
                to.push_back(Number(f[k]));
        } else if (f[0] == "HANDSEED") {
            file.handleSeed = static_cast<long>(Number(f.at(1)));
        } else if (f[0] == "HANDLES") {
            for (std::size_t k = 1; k < f.size(); ++k)
                file.handles.push_back(static_cast<long>(Number(f[k])));
        } else if (f.size() >= 2) {
            Entity e;
            e.type = f[0];
            e.colour = static_cast<int>(Number(f[1]));
            std::size_t numbers = f.size();
            // The last two TEXT fields are the style and the hex-encoded text, so the numbers stop
            // before them.
            if (e.type == "TEXT") {
                numbers = f.size() - 2;
                e.style = f[f.size() - 2];
                e.text = FromHex(f.back());
            }
            for (std::size_t k = 2; k < numbers; ++k)
                e.numbers.push_back(Number(f[k]));
            file.entities.push_back(std::move(e));
        }
    }
    return file;
}

}  // namespace dxfread
