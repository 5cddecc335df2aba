#include "engine/converter/CopiedSoundChange.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace
{
// A packet that lies on a part's start belongs to the part: times of the job's clock that differ
// by less are one time.
const double kSameTime = 1e-6;
} // namespace

void CopiedSoundChange::Note(double at, double seconds, bool copied)
{
    if (changedAt >= 0)
    {
        if (copied && backAt < 0 && at > changedAt)
            backAt = at;
        return;
    }
    if (copied)
    {
        lastKept = std::max(lastKept, at);
        keptEnd = std::max(keptEnd, at + std::max(0.0, seconds));
    }
    else
        changedAt = at;
}

bool CopiedSoundChange::LiesAfter(double partStart) const
{
    return changedAt >= 0 && lastKept < partStart - kSameTime && backAt < 0;
}

bool CopiedSoundChange::LeavesSoundOut(double partStart) const
{
    return LiesAfter(partStart) && !keepsEmptyTrack;
}

std::string CopiedSoundChange::ChangeNote(double from, bool part) const
{
    char text[1024];
    snprintf(text, sizeof(text),
             "The sound of stream #%d.%d changes from %s to %s at %.2f s%s: a copied stream keeps its one "
             "codec, so the sound in %s is left out; convert the sound instead of copying it to keep it",
             fileIndex, streamIndex, copiedCodec.c_str(), otherCodec.c_str(),
             std::max(0.0, (keptEnd >= 0 ? keptEnd : changedAt) - from), part ? " of this part" : "",
             otherCodec.c_str());
    return text;
}

std::string CopiedSoundChange::BackNote(double from, bool part) const
{
    char text[1024];
    snprintf(text, sizeof(text),
             "The sound of stream #%d.%d changes back from %s to %s at %.2f s%s: the copied sound goes on from there",
             fileIndex, streamIndex, otherCodec.c_str(), copiedCodec.c_str(), std::max(0.0, backAt - from),
             part ? " of this part" : "");
    return text;
}

std::string CopiedSoundChange::LeftOutNote(const char* url, const char* formatName) const
{
    char text[1024];
    snprintf(text, sizeof(text),
             "%s: this part and the parts after it hold no sound track: their copied sound is all in %s, "
             "which is left out, and this target (%s) keeps no empty sound track",
             url, otherCodec.c_str(), formatName);
    return text;
}

std::string CopiedSoundChange::EndNote(int parts) const
{
    char text[512];
    snprintf(text, sizeof(text),
             "The output ends with part %d: the copied sound after it is all in %s, which is left out, and the "
             "parts would hold nothing",
             parts, otherCodec.c_str());
    return text;
}

bool KeepsEmptySoundTrack(const char* formatName)
{
    static const char* const kKeeping[] = {"matroska", "webm", "avi"};
    for (const char* name : kKeeping)
        if (!strcmp(formatName, name))
            return true;
    return false;
}
