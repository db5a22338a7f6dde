// A library that misbehaves while it is being loaded, as the name of its
// file says: "crash.so" ends its process by SIGSEGV, "ends.so" ends it with
// status 7, "hang.so" never returns, and "inspect.so" says on its standard
// error which descriptors and environment its process got, then ends it
// with status 5. Under any other name it loads quietly.

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

// "fds:0 1 2 3 env:NAME=value ...": the open descriptors and the environment.
void inspect()
{
    std::string line = "fds:";
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.' || std::atoi(e->d_name) == ::dirfd(dir))
                continue;
            line += std::string(e->d_name) + " ";
        }
        ::closedir(dir);
    }
    line += "env:";
    for (char** e = environ; e && *e; ++e)
        line += std::string(*e) + " ";
    line += "\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

__attribute__((constructor)) void misbehave()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&misbehave), &info) || !info.dli_fname)
        return;
    const char* slash = std::strrchr(info.dli_fname, '/');
    const std::string name = slash ? slash + 1 : info.dli_fname;
    if (name == "crash.so")
        std::raise(SIGSEGV);
    if (name == "ends.so")
        ::_exit(7);
    if (name == "hang.so")
        for (;;)
            ::pause();
    if (name == "inspect.so") {
        inspect();
        ::_exit(5);
    }
}

}  // namespace
