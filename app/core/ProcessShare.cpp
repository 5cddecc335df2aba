#include "app/core/ProcessShare.h"

#include <windows.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdlib>

bool SetProcessNice(int nice)
{
    ::SetPriorityClass(::GetCurrentProcess(), nice < 0 ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    // On Linux a nice value is each thread's own: every thread of /proc/self/task is set.
    DIR* threads = opendir("/proc/self/task");
    if (!threads)
        return false;
    bool set = false;
    while (const dirent* entry = readdir(threads))
    {
        const int id = atoi(entry->d_name);
        if (id > 0 && setpriority(PRIO_PROCESS, id_t(id), nice) == 0)
            set = true;
    }
    closedir(threads);
    return set;
}

bool StartOwnSession()
{
    if (getsid(0) == getpid())
        return true;
    return setsid() != pid_t(-1);
}
