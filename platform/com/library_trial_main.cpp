// kvt-library-trial: loads one server library in a process of its own, so
// that a library damaged past what its headers show, which would end the
// process that loads it, ends this small one and not the program. The
// program reads how it ended (com::TryLibrary).
//
//   kvt-library-trial LIBRARY ENTRY...
//
// Loads LIBRARY as the program loads a server library (dlopen, RTLD_NOW |
// RTLD_LOCAL), looks up each ENTRY, and says on its standard output:
//   status 0: a line "missing ENTRY" for each entry it lacks, then "loaded";
//   status 3: "not-loaded " and the loader's reason, on one line;
//   status 2: wrong arguments.
// What the library itself writes goes to the standard error. It ends with
// _exit, so nothing of the library (its destructors, exit handlers) runs
// after the trial. No library of the project is linked here.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <string>

namespace {

constexpr int kLoaded = 0;
constexpr int kUsage = 2;
constexpr int kNotLoaded = 3;

void writeAll(int fd, const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || !*argv[1]) {
        writeAll(STDERR_FILENO, "使い方: kvt-library-trial LIBRARY ENTRY...\n");
        ::_exit(kUsage);
    }
    // A crash while loading ends the trial at once by its signal, as it would
    // end the program, whatever handlers were set up before main.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP})
        std::signal(signal, SIG_DFL);
    // The report keeps a descriptor of its own; what the library writes on
    // the standard output joins its standard error.
    const int report = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (report < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        ::_exit(kUsage);

    void* handle = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        std::string line = "not-loaded " + std::string(why ? why : "");
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        writeAll(report, line + "\n");
        ::_exit(kNotLoaded);
    }
    std::string out;
    for (int i = 2; i < argc; ++i) {
        ::dlerror();
        if (!::dlsym(handle, argv[i]))
            out += "missing " + std::string(argv[i]) + "\n";
    }
    writeAll(report, out + "loaded\n");
    ::_exit(kLoaded);
}
