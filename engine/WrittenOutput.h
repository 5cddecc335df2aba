// A file a job wrote, with the bytes its writer left in it. A job checks each of its files this
// way before it calls itself done: a folder removed under a running job, or a file replaced by a
// folder, must not end "done" with no file anywhere. Call on a Win32 thread.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

struct WrittenOutput
{
    std::string unixPath;
    int64_t bytes = -1;    // -1: not known (yet)
    std::string shownName; // as the user gave it; empty: the Unix path
    // A file that was at the path before the job (priorBytes -1: none): its size, and when it was
    // last changed (nanoseconds). A failed job that never opened it leaves it as it was.
    int64_t priorBytes = -1, priorChanged = 0;
};

// True when a regular file of exactly output.bytes bytes is at the path. Otherwise false, and
// *reason says in words what is there instead.
bool WrittenOutputInPlace(const WrittenOutput& output, std::string* reason);

// Keeps in *outputs the files that are in place and drops the others (they are no longer the job's
// to remove), each with a line "<path>: <reason>; the conversion failed" to log. True when all were.
bool KeepWrittenOutputsInPlace(std::vector<WrittenOutput>* outputs, const std::function<void(const std::string&)>& log);
