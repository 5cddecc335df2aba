#include "engine/media/SourceFileState.h"

#include <sys/stat.h>

extern "C"
{
#include <libavformat/avformat.h>
}

SourceFileState ReadSourceFileState(const char* unixPath)
{
    SourceFileState state = {-1, 0};
    struct stat info;
    if (!unixPath || ::stat(unixPath, &info) != 0 || !S_ISREG(info.st_mode))
        return state;
    state.size = static_cast<int64_t>(info.st_size);
    state.changed = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return state;
}

bool SourceFileChanged(const SourceFileState& before, const SourceFileState& now)
{
    return before.size >= 0 && (now.size != before.size || now.changed != before.changed);
}

bool ReadReachedEnd(AVFormatContext* file, int readResult)
{
    return readResult == AVERROR_EOF || (file->pb && avio_feof(file->pb) && !file->pb->error);
}
