/*
 * Measures the free space of a path's file system and compares it with the least a job needs,
 * through a query that can be swapped.
 */
#include "engine/converter/DiskRoom.h"

#include <sys/statvfs.h>

std::atomic<DiskRoomQuery> g_diskRoomQuery{QueryDiskRoom};

int64_t QueryDiskRoom(const char* unixPath)
{
    struct statvfs info;
    if (!unixPath || statvfs(unixPath, &info) != 0)
        return -1;
    // Both factors are widened first, so the product is computed in 64 bits.
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

bool DiskHasRoom(const char* unixPath, int64_t* room)
{
    *room = g_diskRoomQuery.load()(unixPath);
    return *room < 0 || *room >= kLeastDiskRoom;
}
