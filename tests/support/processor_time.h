#pragma once
// The processor time the whole process has used, for the tests and the
// benchmarks of how much of a core a wait keeps busy.

#include <sys/resource.h>

namespace processortime {

// User and system time of the process so far, in milliseconds.
inline double ProcessorMs()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return ms(use.ru_utime) + ms(use.ru_stime);
}

}  // namespace processortime
