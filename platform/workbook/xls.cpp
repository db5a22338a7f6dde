// Legacy .xls workbooks, read for their values through libfreexl.
//
// libfreexl is not safe against damaged files: it can read out of bounds or
// crash. So the file is read in a child process, which sends the sheets back
// over a pipe; the child's crash, hang or greed for memory becomes a message,
// and the program goes on as it was.

#include <freexl.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <set>

#include "workbook/package.h"

namespace wb::detail {

namespace {

// What the child sends, one record after another: a sheet, a number cell, a
// text cell, the end, or why it could not read the file.
enum Record : char { SheetRecord = 'S', NumberRecord = 'N', TextRecord = 'T', EndRecord = 'Z', ErrorRecord = 'E' };

// Everything the child sends goes through a buffer to the pipe.
class RecordWriter {
public:
    explicit RecordWriter(int fd) : fd_(fd) {}
    void put(const void* data, std::size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        buffer_.append(bytes, size);
        if (buffer_.size() >= 1 << 16)
            flush();
    }
    void putText(const std::string& text)
    {
        std::uint32_t size = static_cast<std::uint32_t>(text.size());
        put(&size, sizeof size);
        put(text.data(), text.size());
    }
    void flush()
    {
        const char* p = buffer_.data();
        std::size_t left = buffer_.size();
        while (left > 0) {
            ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }

private:
    int fd_;
    std::string buffer_;
};

struct XlsHandle {
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

// The child's work: reads the file and sends its cells. The file is the one
// the parent opened (`source` names its descriptor), so that what is read is
// what was checked; `path` names it in messages.
void sendWorkbook(const std::filesystem::path& path, const std::string& source, RecordWriter& out)
{
    XlsHandle xls;
    int status = freexl_open(source.c_str(), &xls.handle);
    if (status != FREEXL_OK)
        throw FileError("ブックを開けません: " + path.string() + "（Excel 97-2003 のブックとして読めません。コード " +
                        std::to_string(status) + "）");
    unsigned int count = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw FileError("ブックのシートを数えられません: " + path.string());
    if (count > 0xFFFF)
        throw FileError("ブックのシートが多すぎます: " + path.string());
    for (unsigned int index = 0; index < count; ++index) {
        const char* name = nullptr;
        const auto sheet = static_cast<unsigned short>(index);
        if (freexl_get_worksheet_name(xls.handle, sheet, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.handle, sheet) != FREEXL_OK)
            throw FileError("ブックのシートを読めません: " + path.string());
        const std::string sheetName = name ? name : "Sheet" + std::to_string(index + 1);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(xls.handle, &rows, &cols) != FREEXL_OK)
            throw FileError("シート「" + sheetName + "」を読めません: " + path.string());
        if (rows > static_cast<unsigned>(MaxRows) || cols > MaxColumns)
            throw FileError("シート「" + sheetName + "」の大きさ（" + std::to_string(rows) + " 行 " +
                            std::to_string(cols) + " 列）はワークシートのものではありません。");
        out.put("S", 1);
        out.putText(sheetName);
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint16_t c = 0; c < cols; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                    continue;
                switch (value.type) {
                case FREEXL_CELL_INT:
                case FREEXL_CELL_DOUBLE: {
                    double number = value.type == FREEXL_CELL_INT ? value.value.int_value : value.value.double_value;
                    out.put("N", 1);
                    out.put(&r, sizeof r);
                    out.put(&c, sizeof c);
                    out.put(&number, sizeof number);
                    break;
                }
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (value.value.text_value && *value.value.text_value) {
                        out.put("T", 1);
                        out.put(&r, sizeof r);
                        out.put(&c, sizeof c);
                        out.putText(value.value.text_value);
                    }
                    break;
                default:
                    break;
                }
            }
    }
    out.put("Z", 1);
}

[[noreturn]] void runChild(const std::filesystem::path& path, int sourceFd, int fd)
{
    // Bounds of its own, besides the parent's watch: processor time, and
    // address space beyond what it has now.
    struct rlimit cpu {};
    cpu.rlim_cur = cpu.rlim_max = XlsReadSeconds;
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long pages = 0;
        if (std::fscanf(statm, "%lu", &pages) == 1) {
            struct rlimit memory {};
            memory.rlim_cur = memory.rlim_max =
                static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + XlsReadMemoryBytes;
            ::setrlimit(RLIMIT_AS, &memory);
        }
        std::fclose(statm);
    }
    // A crash ends the child at once, whatever handlers the parent had set.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, SIG_DFL);
    // What goes wrong in the library is told by the parent, not on the terminal.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0)
        ::dup2(quiet, STDERR_FILENO);
    RecordWriter out(fd);
    int status = 0;
    // The open descriptor by its name in /proc; the path itself, which the
    // parent has just found to be a regular file, where /proc is not there.
    std::string source = "/proc/self/fd/" + std::to_string(sourceFd);
    if (::access(source.c_str(), R_OK) != 0)
        source = path.string();
    try {
        sendWorkbook(path, source, out);
    } catch (const std::exception& e) {
        out.put("E", 1);
        out.putText(e.what());
        status = 1;
    }
    out.flush();
    ::_exit(status);
}

// Reads the records the child sends, refusing anything out of bounds.
class RecordReader {
public:
    explicit RecordReader(const std::string& bytes) : bytes_(bytes) {}

    enum class Outcome { Whole, Refused, Broken };

    // Whole: the sheets came whole. Refused: the child could not read the
    // file and said why (message). Broken: the records stop or make no sense.
    Outcome readAll(std::vector<std::unique_ptr<SheetData>>& sheets, std::string& message)
    {
        try {
            return read(sheets, message);
        } catch (Short) {
            return Outcome::Broken;
        }
    }

private:
    struct Short {};

    Outcome read(std::vector<std::unique_ptr<SheetData>>& sheets, std::string& message)
    {
        std::size_t cells = 0;
        for (;;) {
            char kind = 0;
            take(&kind, 1);
            if (kind == EndRecord)
                return pos_ == bytes_.size() ? Outcome::Whole : Outcome::Broken;
            if (kind == ErrorRecord) {
                message = text();
                return Outcome::Refused;
            }
            if (kind == SheetRecord) {
                sheets.push_back(NewSheet(text()));
                sheets.back()->cellsChanged = true;
                continue;
            }
            if ((kind != NumberRecord && kind != TextRecord) || sheets.empty())
                return Outcome::Broken;
            std::uint32_t r = 0;
            std::uint16_t c = 0;
            take(&r, sizeof r);
            take(&c, sizeof c);
            if (r >= static_cast<std::uint32_t>(MaxRows) || c >= MaxColumns || ++cells > MaxCells)
                return Outcome::Broken;
            Cell cell;
            cell.edited = true;
            if (kind == NumberRecord) {
                take(&cell.value, sizeof cell.value);
                cell.kind = Kind::Number;
            } else {
                cell.text = text();
                cell.kind = Kind::Text;
            }
            sheets.back()->cells.insert_or_assign(CellKey(static_cast<int>(r) + 1, c + 1), std::move(cell));
        }
    }

    void take(void* to, std::size_t size)
    {
        if (bytes_.size() - pos_ < size)
            throw Short{};
        std::memcpy(to, bytes_.data() + pos_, size);
        pos_ += size;
    }
    std::string text()
    {
        std::uint32_t size = 0;
        take(&size, sizeof size);
        if (bytes_.size() - pos_ < size)
            throw Short{};
        std::string out = bytes_.substr(pos_, size);
        pos_ += size;
        return out;
    }
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

void ReadXls(const std::filesystem::path& path, const fileio::InputFile& file,
            std::vector<std::unique_ptr<SheetData>>& sheets)
{
    // The child reads the file opened (and found a regular file) before it.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw FileError("ブックを読む準備ができません: " + std::string(std::strerror(errno)));
    const pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw FileError("ブックを読む準備ができません: " + std::string(std::strerror(error)));
    }
    if (child == 0) {
        ::close(fds[0]);
        runChild(path, file.fd(), fds[1]);
    }
    ::close(fds[1]);

    // What the child sends, within the time and size it may take.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(XlsReadSeconds);
    const std::size_t maxBytes = static_cast<std::size_t>(MaxReadBytes) * 4;
    std::string bytes;
    bool timedOut = false, tooLarge = false;
    char buffer[1 << 16];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd wait { fds[0], POLLIN, 0 };
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {
            tooLarge = true;
            break;
        }
    }
    ::close(fds[0]);
    if (timedOut || tooLarge)
        ::kill(child, SIGKILL);
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }

    const std::string name = path.string();
    if (timedOut)
        throw FileError("ブックを読めません: " + name + "（" + std::to_string(XlsReadSeconds) +
                        " 秒たっても読み終わりませんでした）");
    if (tooLarge)
        throw FileError("ブックを読めません: " + name + "（中身が大きすぎます）");
    std::vector<std::unique_ptr<SheetData>> read;
    std::string message;
    const RecordReader::Outcome outcome = RecordReader(bytes).readAll(read, message);
    if (outcome == RecordReader::Outcome::Refused)
        throw FileError(message);
    const bool exited = waited != child || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (outcome == RecordReader::Outcome::Broken || !exited)
        throw FileError("ブックを読めません: " + name + "（Excel 97-2003 のブックとして読む途中で止まりました。" +
                        "ファイルが壊れているようです）");
    // Names and texts as a damaged file may give them: each sheet's name once
    // and writable, each text valid UTF-8.
    std::set<std::string> names;
    for (auto& sheet : read) {
        if (!IsXmlText(sheet->name) || !names.insert(sheet->name).second)
            throw FileError("ブックを読めません: " + name + "（シート名「" + EncodeXstring(sheet->name) +
                            "」が正しくありません）");
        for (const auto& [key, cell] : sheet->cells)
            if (cell.kind == Kind::Text && !IsXmlText(EncodeXstring(cell.text)))
                throw FileError("ブックを読めません: " + name + "（シート「" + sheet->name + "」のセル " +
                                ColumnName(KeyCol(key)) + std::to_string(KeyRow(key)) + " の文字が読めません）");
    }
    for (auto& sheet : read)
        sheets.push_back(std::move(sheet));
}

}  // namespace wb::detail
