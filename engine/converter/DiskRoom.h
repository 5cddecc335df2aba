// The room left on the disk that a conversion writes to: the muxer asks after every few megabytes
// it wrote, and a job whose disk is nearly full stops with a clear failure before the disk fills
// (a damaged source can make a job write gigabytes). Tests replace the query.
#pragma once

#include <atomic>
#include <stdint.h>

// Bytes an ordinary writer may still put on the file system that holds the Unix path; -1 when
// that cannot be told (the check then passes).
typedef int64_t (*DiskRoomQuery)(const char* unixPath);
int64_t QueryDiskRoom(const char* unixPath);
extern std::atomic<DiskRoomQuery> g_diskRoomQuery;

// A job stops when less than this is left.
const int64_t kLeastDiskRoom = 16 * 1024 * 1024;
// The muxer asks again after writing this much.
const int64_t kDiskRoomCheckBytes = 2 * 1024 * 1024;

// True when the disk of the path has room (or its room cannot be told).
bool DiskHasRoom(const char* unixPath, int64_t* room);
