// The benchmarks' clocks: seconds from the performance counter (wall time), and the CPU seconds of
// the calling thread and of the prefix's Wine server (the window system's share of a window call),
// which a busy machine leaves as they are where it stretches the wall time.
#pragma once

#include <windows.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

inline double BenchNow()
{
    LARGE_INTEGER count, frequency;
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}

// The process id of the Wine server of this prefix (it works in its server folder), or 0.
inline int BenchServerPid()
{
    static int pid = -1;
    if (pid >= 0)
        return pid;
    pid = 0;
    const char* prefix = getenv("WINEPREFIX");
    struct stat info;
    if (!prefix || stat(prefix, &info) != 0)
        return pid;
    char folder[256];
    snprintf(folder, sizeof folder, "/tmp/.wine-%u/server-%llx-%llx", unsigned(getuid()),
             (unsigned long long)info.st_dev, (unsigned long long)info.st_ino);
    DIR* proc = opendir("/proc");
    for (struct dirent* entry = proc ? readdir(proc) : nullptr; entry && !pid; entry = readdir(proc))
    {
        char link[64], target[256] = {};
        snprintf(link, sizeof link, "/proc/%.20s/cwd", entry->d_name);
        const ssize_t length = readlink(link, target, sizeof target - 1);
        if (length > 0 && strcmp(target, folder) == 0)
            pid = atoi(entry->d_name);
    }
    if (proc)
        closedir(proc);
    return pid;
}

// The CPU seconds the Wine server has used (0 where it is not found).
inline double BenchServerCpu()
{
    const int pid = BenchServerPid();
    if (!pid)
        return 0;
    char path[64], text[1024] = {};
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return 0;
    const size_t got = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[got] = 0;
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th, stime the 15th.
    const char* after = strrchr(text, ')');
    unsigned long long user = 0, system = 0;
    if (!after || sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return 0;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The CPU seconds of the calling thread and of the Wine server.
inline double BenchCpuNow()
{
    struct timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 + BenchServerCpu();
}

// A span's CPU seconds (as BenchCpuNow counts them) and wall seconds.
struct BenchTime
{
    double cpu;
    double wall;
};

inline BenchTime BenchTimeNow()
{
    return BenchTime{BenchCpuNow(), BenchNow()};
}

inline BenchTime operator-(const BenchTime& end, const BenchTime& start)
{
    return BenchTime{end.cpu - start.cpu, end.wall - start.wall};
}
