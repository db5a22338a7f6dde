#pragma once
// A watchdog for a call that must never wait on a file, so that a call that
// does wait fails its test instead of hanging the test run. While it lives,
// an alarm is set, far beyond what any machine, however busy, needs for the
// call: it bounds nothing but a hang. When it goes off, the named pipe the
// call may wait on is opened and closed for writing (which frees an open or
// a read waiting on the pipe: the read then finds its end), the watchdog
// remembers that it went off, and the alarm is set again; should the call
// still not return by then, the test program ends with a message.
//
// The call runs on the test's own thread, as the program runs it (the
// simulated desktop is bound to its threads).

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace testwatch {

class Watchdog {
public:
    // `pipe`: the path the call may wait on (anything may be there; only a
    // named pipe is freed by the opening).
    explicit Watchdog(const std::filesystem::path& pipe, unsigned seconds = 300)
    {
        const std::string name = pipe.string();
        std::strncpy(path(), name.c_str(), kPathSize - 1);
        path()[kPathSize - 1] = '\0';
        fired() = 0;
        again() = seconds;
        struct sigaction action {};
        action.sa_handler = &Watchdog::onAlarm;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // a waiting open or read is interrupted
        ::sigaction(SIGALRM, &action, &old_);
        ::alarm(seconds);
    }
    ~Watchdog()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &old_, nullptr);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Whether the call waited until the alarm went off.
    bool wentOff() const { return fired() != 0; }

private:
    static constexpr std::size_t kPathSize = 4096;
    static char* path()
    {
        static char p[kPathSize];
        return p;
    }
    static volatile sig_atomic_t& fired()
    {
        static volatile sig_atomic_t f = 0;
        return f;
    }
    // The time from the first alarm to the second.
    static unsigned& again()
    {
        static unsigned s = 0;
        return s;
    }

    static void onAlarm(int)
    {
        if (fired()) {
            static const char text[] = "\nwatchdog: a call still waits on a file after its second alarm\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
            ::_exit(3);
        }
        fired() = 1;
        const int fd = ::open(path(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        ::alarm(again());
    }

    struct sigaction old_ {};
};

}  // namespace testwatch
