/*
 * Records where a copied sound stream leaves its codec and returns to it, and decides from that
 * which parts hold none of the copied sound. Note gathers the times packet by packet; LiesAfter
 * compares them with a part's bounds and, through ComesBackFrom, reads ahead in the source for the
 * return. The source fields must therefore be set before a part is asked about. The remaining
 * methods only format log lines from the recorded times and codec names.
 */
#include "engine/converter/CopiedSoundChange.h"

#include "engine/converter/ParserSwitch.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace
{
// Seconds: copied sound that comes back within this of a part's cut is the next part's. The
// source's parser times the returning frames a little before their packets, and a run that ends
// at its pictures' cut may not have read them; the next part writes those it finds before its
// start.
const double kBackBeforeTheEnd = 0.1;
} // namespace

void CopiedSoundChange::Note(double at, double seconds, bool copied)
{
    // From the first packet in the other codec on, lastKept and keptEnd stay frozen; only the
    // first copied packet later than the change is still recorded, as backAt.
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

double CopiedSoundChange::ComesBackFrom(double from)
{
    // An earlier look ahead still answers when it began no later than `from` and its return is not
    // yet behind: looked from 10 s with a return at 50 s, it serves 30 s, but 60 s reads the
    // source again. A result of -1 holds for every later start.
    if (lookedFrom >= 0 && lookedFrom <= from + kSameJobTime && (comesBackAt < 0 || comesBackAt >= from - kSameJobTime))
        return comesBackAt;
    lookedFrom = from;
    comesBackAt = SoundFamilyFrom(sourceName.c_str(), formatName.c_str(), streamId, sourceStart,
                                  static_cast<AVCodecID>(copiedCodecId), from);
    return comesBackAt;
}

double CopiedSoundChange::PartEnd(int part) const
{
    // With a limit of 60 s and two cuts skipped, part 3 ends at (3 + 2) * 60 = 300 s.
    return partLimit > 0 ? (part + cutsSkipped) * partLimit : -1;
}

bool CopiedSoundChange::LiesAfter(int part, double partStart)
{
    // Copied sound read at or after the part's start already belongs to it, so the source need not
    // be read ahead.
    if (changedAt < 0 || lastKept >= partStart - kSameJobTime)
        return false;
    // A part whose end is not known (split by size) holds the copied sound only where it is there
    // at the part's start.
    const double end = PartEnd(part) > partStart ? PartEnd(part) : partStart + 2 * kBackBeforeTheEnd;
    const double back = ComesBackFrom(partStart);
    // A return in the part's last 0.1 s counts for the next part. With no known end, the window of
    // 0.2 s leaves only a return within 0.1 s of the start.
    return back < 0 || back >= end - kBackBeforeTheEnd;
}

int CopiedSoundChange::CutOfReturn(double back) const
{
    // Uses the same margin as LiesAfter, so both agree on the part: with a limit of 60 s, a return
    // at 119.95 s gives cut 2, not 1.
    return partLimit > 0 ? static_cast<int>(floor((back + kBackBeforeTheEnd) / partLimit)) : 0;
}

bool CopiedSoundChange::LeavesSoundOut(int part, double partStart)
{
    // The target is tested first, so one that keeps empty tracks never causes a read ahead.
    return !keepsEmptyTrack && LiesAfter(part, partStart);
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

std::string CopiedSoundChange::LeftOutNote(const char* url, const char* formatName, bool comesBack) const
{
    char text[1024];
    if (comesBack)
        snprintf(text, sizeof(text),
                 "%s: this part holds no sound track: its copied sound is all in %s, which is left out, and this "
                 "target (%s) keeps no empty sound track",
                 url, otherCodec.c_str(), formatName);
    else
        snprintf(text, sizeof(text),
                 "%s: this part and the parts after it hold no sound track: their copied sound is all in %s, "
                 "which is left out, and this target (%s) keeps no empty sound track",
                 url, otherCodec.c_str(), formatName);
    return text;
}

std::string CopiedSoundChange::NoPartNote(double from, double to) const
{
    char text[512];
    snprintf(text, sizeof(text),
             "The output has no part from %.2f s to %.2f s: the copied sound there is all in %s, which is left "
             "out, and such a part would hold nothing",
             from, to, otherCodec.c_str());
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
