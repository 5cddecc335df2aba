// What a source file looked like when it was opened: its size and last change. The converter's
// read loop and the RealMedia reader compare them at the source's end, so that a file cut short or
// rewritten under a running job fails it instead of passing for a file that ended.
#pragma once

#include <stdint.h>

struct AVFormatContext;

struct SourceFileState
{
    int64_t size;    // bytes; -1 when the path is not a plain file (a pipe, a device, a URL)
    int64_t changed; // nanoseconds since 1970
};

SourceFileState ReadSourceFileState(const char* unixPath);

// True when both describe plain files and the file's size or time differs.
bool SourceFileChanged(const SourceFileState& before, const SourceFileState& now);

// Whether a read of the file that gave no packet (readResult < 0) stopped at the file's end rather
// than at a read error.
bool ReadReachedEnd(AVFormatContext* file, int readResult);
