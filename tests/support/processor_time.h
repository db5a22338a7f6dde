#pragma once
// The processor time the whole process has used, for the tests and the
// benchmarks of how much of a core a wait keeps busy, and for the tests of
// work that must not take long: processor time, unlike real time, does not
// grow when a busy machine runs the test slowly.

#include <sys/resource.h>

namespace processortime {

inline double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; }

// User and system time of the process so far, in milliseconds.
inline double ProcessorMs()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return Ms(use.ru_utime) + Ms(use.ru_stime);
}

// The same with that of the child processes that have ended and been waited
// for (the reader of legacy workbooks runs in one).
inline double ProcessorMsWithChildren()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return ProcessorMs() + Ms(children.ru_utime) + Ms(children.ru_stime);
}

}  // namespace processortime
