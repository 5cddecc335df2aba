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

// The name of the folder a prefix's Wine server works in: "server-DEV-INO", the prefix folder's
// device and inode in hexadecimal. Wine keeps that folder under /tmp/.wine-UID; Debian's Wine under a
// folder of its own in TMPDIR (/tmp/wine-XXXXXX, named in the prefix's file "wineserver"). Empty
// where the prefix is not there.
inline void BenchServerFolderName(const char* prefix, char* name, size_t size)
{
    struct stat info;
    if (size)
        name[0] = 0;
    if (prefix && stat(prefix, &info) == 0)
        snprintf(name, size, "server-%llx-%llx", (unsigned long long)info.st_dev, (unsigned long long)info.st_ino);
}

// The prefix the benches run in: WINEPREFIX, else Wine's default ~/.wine.
inline const char* BenchPrefix()
{
    static char prefix[1024];
    if (!prefix[0])
    {
        const char* given = getenv("WINEPREFIX");
        const char* home = getenv("HOME");
        if (given && *given)
            snprintf(prefix, sizeof prefix, "%s", given);
        else
            snprintf(prefix, sizeof prefix, "%s/.wine", home ? home : "");
    }
    return prefix;
}

// The process id of the Wine server of PREFIX, or 0: the process named wineserver (or wineserver64)
// that works in the prefix's server folder, wherever Wine keeps that folder.
inline int BenchFindServerPid(const char* prefix)
{
    char folder[64];
    BenchServerFolderName(prefix, folder, sizeof folder);
    if (!folder[0])
        return 0;
    const size_t folderLength = strlen(folder);
    int found = 0;
    DIR* proc = opendir("/proc");
    for (struct dirent* entry = proc ? readdir(proc) : nullptr; entry && !found; entry = readdir(proc))
    {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[64], target[1024] = {}, command[64] = {};
        snprintf(path, sizeof path, "/proc/%.20s/cwd", entry->d_name);
        const ssize_t length = readlink(path, target, sizeof target - 1);
        if (length <= ssize_t(folderLength) || target[length - folderLength - 1] != '/' ||
            strcmp(target + length - folderLength, folder) != 0)
            continue;
        snprintf(path, sizeof path, "/proc/%.20s/comm", entry->d_name);
        if (FILE* file = fopen(path, "r"))
        {
            if (!fgets(command, sizeof command, file))
                command[0] = 0;
            fclose(file);
        }
        if (strncmp(command, "wineserver", 10) == 0)
            found = atoi(entry->d_name);
    }
    if (proc)
        closedir(proc);
    return found;
}

// The process id of the Wine server of the benches' prefix. A bench whose CPU figures would leave
// the server out ends here, saying so: its figures would be the thread's alone.
inline int BenchServerPid()
{
    static int pid = 0;
    if (!pid)
        pid = BenchFindServerPid(BenchPrefix());
    if (!pid)
    {
        char folder[64];
        BenchServerFolderName(BenchPrefix(), folder, sizeof folder);
        fprintf(stderr, "bench: no Wine server works in a folder %s of the prefix %s: its CPU cannot be counted\n",
                folder[0] ? folder : "(no prefix)", BenchPrefix());
        fflush(stderr);
        _exit(70);
    }
    return pid;
}

// The CPU seconds process PID has used, or -1 where it is gone.
inline double BenchProcessCpu(int pid)
{
    char path[64], text[1024] = {};
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    const size_t got = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[got] = 0;
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th, stime the 15th.
    const char* after = strrchr(text, ')');
    unsigned long long user = 0, system = 0;
    if (!after || sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The CPU seconds the Wine server has used.
inline double BenchServerCpu()
{
    const double cpu = BenchProcessCpu(BenchServerPid());
    if (cpu < 0)
    {
        fprintf(stderr, "bench: the Wine server (process %d) is gone: its CPU cannot be counted\n", BenchServerPid());
        fflush(stderr);
        _exit(70);
    }
    return cpu;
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
