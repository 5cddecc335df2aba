/*
 * Tells a source that ended from one whose reading broke off or whose file was altered meanwhile,
 * by comparing its state at opening with its state now.
 */
#include "engine/media/SourceFileState.h"

#include <stdio.h>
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
    // An unknown state at opening (-1) counts as unchanged, but a file that has since vanished
    // reads as -1 in `now` and counts as changed.
    return before.size >= 0 && (now.size != before.size || now.changed != before.changed);
}

bool ReadReachedEnd(AVFormatContext* file, int readResult, const SourceFileState& opened)
{
    // FFmpeg raises the end flag after a failed read too, hence the look at `error`.
    if (readResult == AVERROR_EOF || (file->pb && avio_feof(file->pb) && !file->pb->error))
        return true;
    // pos: how far into the file the reads have come (the end of what the buffer holds).
    return file->pb && opened.size >= 0 && file->pb->pos >= opened.size &&
           !SourceFileChanged(opened, ReadSourceFileState(file->url));
}

std::string ShortSourceLine(const char* url, int64_t reached, int64_t claimed)
{
    // Exactly one second short still yields no line: 2.0 s reached of 3.0 s.
    if (claimed <= 0 || claimed - reached <= kShortSourceMargin)
        return std::string();
    char line[1024];
    snprintf(line, sizeof(line),
             "%s: the source ends at %.1f s of the %.1f s its header claims (%d%%); what it holds was converted\n",
             url ? url : "", reached / 1000000.0, claimed / 1000000.0, static_cast<int>(reached * 100 / claimed));
    return line;
}
