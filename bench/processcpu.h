// What a running program costs, as the kernel counts it in /proc: the CPU
// time of the whole process or of one of its threads, and its memory.
#pragma once

#include <sys/types.h>

#include <string>

namespace brevanto::bench {

// utime + stime of all the process's threads, in seconds; counted in clock
// ticks, so the figure moves in steps of 10 ms.
double processCpuSeconds(pid_t pid);

// utime + stime of one thread, in seconds. The main thread's id is the
// process's own.
double threadCpuSeconds(pid_t pid, pid_t thread);

// A kB figure of /proc/<pid>/status ("VmRSS", "VmHWM"); -1 when absent.
long statusKb(pid_t pid, const std::string& key);

}  // namespace brevanto::bench
