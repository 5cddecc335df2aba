// Where a copied sound stream's codec changes on its stream (MP2, then AC-3, as a channel's
// programme after an advert), as the runs of one job read it: the copy keeps its one codec and
// leaves the other's sound out. The job tells of the change once, in the part it falls in, and a
// part that lies wholly after it holds no sound track where the target keeps no empty one (a
// transport stream's would be read back as a track of no rate). The transcode loop notes it, the
// job decides each part's sound track by it.
#pragma once

#include <stdint.h>

#include <string>

// A packet that lies on a part's start belongs to the part: times of the job's clock that differ
// by less are one time.
const double kSameJobTime = 1e-6;

struct CopiedSoundChange
{
    // Seconds of the job's clock (a run's start is JobRecord::segmentStartOffset): the last
    // packet read in the copied codec before the change, and the first read in the other; -1: none.
    double lastKept = -1;
    double changedAt = -1;
    // Where the last packet read in the copied codec before the change ends (the job's clock): where
    // the copied sound ends; -1: not known.
    double keptEnd = -1;
    // Seconds of the job's clock: the first packet read in the copied codec after the change, where
    // the copied sound comes back (an advert's AC-3, then the programme's MP2 again); -1: none yet.
    double backAt = -1;
    // Seconds of the job's clock: the last copied packet that a part wrote; -1: none yet. A part that
    // starts after the sound came back writes those before its start that no part wrote.
    double lastWritten = -1;
    int fileIndex = 0, streamIndex = 0;
    int copiedCodecId = 0; // the copied codec's AVCodecID
    // The source as the runs opened it (a Unix path, its format's name, its start in microseconds)
    // and the stream's id there, from which a part that starts after the change reads ahead.
    std::string sourceName, formatName;
    int64_t sourceStart = 0;
    int streamId = 0;
    // Seconds: each part's limit, whole parts from the job's start (-1: the parts are not split by
    // time).
    double partLimit = -1;
    // Cuts that sound alone passed over with no part, where it would hold nothing: the parts after
    // them end that many limits further on.
    int cutsSkipped = 0;
    // What the source read ahead showed: from `lookedFrom` on (the job's clock), the copied codec
    // comes back at `comesBackAt` (-1: not before the source's end); `lookedFrom` -1: not read.
    double lookedFrom = -1;
    double comesBackAt = -1;
    std::string copiedCodec, otherCodec;
    bool keepsEmptyTrack = true; // the target writes an empty sound track with its rate and channels
    bool withPictures = true;    // the output holds pictures beside the sound
    bool told = false;           // the log told of the change
    bool leftOutTold = false;    // the log told that the parts after it hold no sound track
    bool backTold = false;       // the log told that the copied codec came back

    // Notes a copied sound packet read at `at` (the job's clock) that lasts `seconds`, in the copied
    // codec or not.
    void Note(double at, double seconds, bool copied);
    // Seconds of the job's clock: where the copied codec is read again at `from` or after (the
    // source read ahead once for each stretch in the other codec); -1 where it does not come back.
    double ComesBackFrom(double from);
    // Where the part numbered `part` (from 1) ends on the job's clock, as its cut lies a whole
    // number of limits from the start; -1 where that is not known.
    double PartEnd(int part) const;
    // Whether the part numbered `part` that starts at `partStart` holds none of the copied sound:
    // it starts after the change, and the copied codec does not come back before its end; and
    // whether it leaves its sound track out for that.
    bool LiesAfter(int part, double partStart);
    bool LeavesSoundOut(int part, double partStart);
    // The cut (whole limits from the start) that starts the part the copied codec's return at
    // `back` (the job's clock) falls in.
    int CutOfReturn(double back) const;
    // The log line of the change (no line end), seen from `from` (the job's clock): where the copied
    // sound ends, from there, "of this part" where the output is split.
    std::string ChangeNote(double from, bool part) const;
    // The log line of the copied codec's return (no line end), seen from `from` (the job's clock).
    std::string BackNote(double from, bool part) const;
    // The log line (no line end) of the part `url` that leaves its sound track out: of it and the
    // parts after it, the first of them, or, where the copied codec comes back after it
    // (`comesBack`), of that part alone.
    std::string LeftOutNote(const char* url, const char* formatName, bool comesBack) const;
    // The log line (no line end) of sound alone that has no part from `from` to `to` (seconds of
    // the output), where its copied sound is all in the other codec.
    std::string NoPartNote(double from, double to) const;
    // The log line (no line end) of an output of sound alone that ends with its part `parts`, where
    // the parts after it would hold nothing.
    std::string EndNote(int parts) const;
};

// Whether a container keeps a sound track that holds no packet readable (its rate and channels in
// its header), by its muxer's name.
bool KeepsEmptySoundTrack(const char* formatName);
