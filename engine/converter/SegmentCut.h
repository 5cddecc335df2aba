// Where a part of a time or size split ends: the cut of one run of the transcode loop, which
// watches the packets read and the output written and says when every stream has reached the end
// of the part, and where the next part starts; and what the loop asks of it each turn: whether the
// segment's limits begin the cut before a read, whether a packet read ends the segment, and each
// later part's own limit, on its cut.
#pragma once

#include "engine/converter/LeadingPictures.h"

#include <stdint.h>

extern "C"
{
#include <libavutil/avutil.h>
}

struct AVPacket;
struct InputStreamRecord;
struct OutputStreamRecord;
struct TranscodeRun;

// What the cut asks of the packet path's hold before a read (SegmentCut::HoldPastTheLimit): the loop
// holds and releases so, in this order, and the cut itself holds nothing.
struct HoldAsked
{
    bool holdSound = false; // sound an output has taken past soundFrom (output seconds) waits
    double soundFrom = 0;
    bool soundWaitsAtTheLimit = false; // sound from soundFrom on waits, what was held staying held
    bool releaseSound = false;         // the sound held goes on
    bool holdPictures = false;         // encoded pictures from picturesFrom (source microseconds) wait
    int64_t picturesFrom = INT64_MAX;
    bool releasePictures = false; // the pictures held go on
};

// A copied stream can only be cut before one of its key frames. A segment that reaches its limit
// with copied streams goes on to the next key frame of the cut stream (a copied video stream, else
// the first copied stream): that frame's time ends the segment for every stream, and the next
// segment starts there, so each source packet lands in exactly one segment.
class SegmentCut
{
  public:
    explicit SegmentCut(TranscodeRun* run);

    // The whole output's frame (of a picture stream of constant rate, frame seconds long) nearest to a
    // time (seconds): one that falls halfway between two frames takes the later, in every split alike.
    static int64_t NearestWholeFrame(double seconds, double frame);

    // Whether the cut begins when the first output stream reaches the time limit, not the last:
    // nothing is copied, and each encoded picture stream has a picture that shows up to the cut (a
    // picture stream that starts after the sound has none yet: its first picture fills the gap
    // before it when it comes, and the cut waits for it). Sound that has not begun yet (it starts
    // late, or the part lies inside a pause of it) does not hold the cut back: the cut waits for
    // it as long as the pictures past the end can be held, and silence fills the part to its end.
    bool BeginsAtTheFirst() const;

    // Copied sound that is not there at the limit gives no packet to cut at before it comes. Sound
    // that has not begun in this part (a stream the programme adds mid-capture, or sound that
    // starts late): once the encoded pictures reach the time limit, the part is cut on their
    // frames as with encoded streams alone, or it ran on to the sound's first packet past the
    // limit (2.96 s for a 2 s limit). Copied pictures are cut at their own key frames.
    void LeaveSoundNotThereAt(double limitSeconds);

    // A size split's cut that waits for a packet of copied sound beside encoded pictures: where the
    // sound pauses (or has not begun in the part), the part is cut on the pictures' frames, or it
    // ran on past its size to where the sound resumed (493 KB where 232 KB were allowed). True
    // when it is.
    bool LeaveSoundNotThereForTheSize();

  private:
    // Copied sound that pauses across the cut gives no packet to cut at until it resumes: the part
    // ran on to there (17.5 s for a 4 s limit). Once the pictures read lie a pause's length past
    // the sound's last packet, the part is cut on their frames; the end still waits for the sound
    // up to it (LagsPastWaiting), for a muxer that gathers sound frames writes the last before a
    // pause where the sound resumes. True when the cut was left to the pictures.
    bool LeaveSoundNotThere();

  public:
    // Whether the part ends inside a pause of its copied sound: it was cut in the pause
    // (CutInACopiedPause), or it holds none of the sound, which had not begun in it. Asked before
    // the part's end is filled.
    bool EndsInACopiedPause() const;

    // Whether the part was cut inside a pause of its copied sound (LeaveSoundNotThereAt): the sound
    // read first past the end lies a pause's length after where it had reached, or none came. Sound
    // that was only stored behind its pictures comes right after its end.
    bool CutInACopiedPause() const;

    // False when the run can end at once (nothing is copied).
    bool Begin();
    bool Pending() const;

    // Before a packet is processed: a key frame of the cut stream after the segment's start ends
    // the segment once its limit was reached, or when the frame lies at or past the time limit
    // (timeLimitApplies: the rest of the input is long enough for a segment of its own).
    void SeePacket(InputStreamRecord* ist, const AVPacket* packet, bool timeLimitApplies);

    // Encoded streams alone: a picture of the first encoded video stream that shows on the last
    // output frame before the time limit or later begins the cut before it is decoded. A picture
    // that comes after a still stretch is written at once with the still's frames up to it: were
    // the cut to begin only after it, those frames would run past the limit into this segment.
    // True when it ends the segment there (EndEncodedAt): the loop then releases what was held.
    bool SeePicture(const InputStreamRecord* ist, const AVPacket* packet, bool timeLimitApplies, double minOutput);

    // Encoded streams alone: the segment ends at a time of the first encoded video stream's
    // output frames (or, without one, where the streams' output has reached; sound alone split by
    // time, at the sound encoder's first frame at or past the limit), so that the next segment's
    // pictures fall on the frames a whole output would have: the first frame at or past the time
    // limit (limitSeconds; 0 for the size limit), or the frame the video has reached when that is
    // later. The streams that have not yet reached that time go on to it: the video of a still
    // stretch that spans the limit waits for the picture after it and repeats the still's picture
    // up to the end. Once the end is known, the loop releases what the packet path held for it.
    void EndEncodedAt(double outputSeconds, double limitSeconds);

    // Encoded streams alone, before the cut begins: sound an output has taken up to the time limit
    // (for a size limit, up to where the pictures are) waits until the segment's end is known, for the end falls at the
    // limit or after it. A picture stream that lags (stored after the sound in the file, or with no picture decoded
    // yet, so that the cut cannot begin) would else let the sound run on into this segment past
    // its end. The loop holds and releases as asked.
    HoldAsked HoldPastTheLimit(bool timeLimitApplies) const;

    // After a packet, encoded streams alone: whether the cut began at the first stream and its end
    // is known, so that it waits only for sound that lags (it pauses, or it stopped, short of the
    // end). Where the pictures past the end then fill what the packet path can hold
    // (PicturesHeldToTheBrim), and the next would be lost, the part ends at its end all the same,
    // its sound filled with silence up to it (EndSegment): a pause longer than the hold, or sound
    // that stopped, does not carry the part past its limit.
    bool WaitsForLaggingSound() const;

    // At the source's end with the end not reached, encoded streams alone (or beside copied sound
    // whose cut was left to them): true when a sound stream has not reached the end (it stopped)
    // while the pictures go on past it for long enough to make a part of their own
    // (kShortestSegmentSeconds). The part ends at its end, its sound filled with silence up to it.
    bool SoundStopsBeforeTheEnd() const;

    // After a packet: true once every output stream's source has read past the end (an encoded
    // stream's decoder has given out a frame past it, or its output has reached it).
    bool Reached() const;

    // At the source's end with the end not reached, copied streams: true once the cut came (what
    // the cut stream read from it on was left to the next segment), though a copied stream never
    // reached it: sound that stopped, or pauses up to the source's end.
    bool CopiedPastTheCut() const;

    // At the source's end with the cut begun and not come: copied pictures whose next key frame
    // never came ran on to the end, past the part's limit, which the log says.
    void TellNoKeyPictureCame();

    // At the source's end with the end not reached: true when every picture stream that has not
    // reached it shows a still (FillToSegmentEnd repeats it up to the end) and the sound goes on
    // past the end for long enough to make a segment of its own (kShortestSegmentSeconds).
    bool StillLastsPastTheEnd() const;

    // Seconds from the segment's start to its end: for encoded streams alone the output's own
    // time, so that segment starts add up to frame times without rounding to microseconds.
    double Seconds() const;

  private:
    // Where copied sound beside encoded pictures of constant rate is cut (microseconds from the
    // segment's start): at the whole output's frame nearest to the part's whole limits from the
    // start (NearestWholeFrame), so that the sound packet nearest to it ends the part, and the
    // pictures, cut on the frame that packet falls in, are cut there. Cut at the packet nearest to
    // the limit itself, a limit that fell between two frames rounded either way (parts of 1.3 s at
    // 25 pictures a second held 33, 32, 32, 33), and the part's sound started up to half a frame
    // off its pictures. Elsewhere the time limit: a container that keeps the pictures' own times
    // shows them, and plays the sound, at those in every part.
    int64_t CopiedSoundCutTime() const;

    // The segment's time (seconds) where the encoded video's first frame at or past the time limit
    // starts, on the whole output's frames.
    double LimitFrameSeconds(const OutputStreamRecord* video, double limitSeconds) const;

    // Whether a packet of the cut stream is copied sound in another codec than its output's (its
    // codec changed on its stream), beside encoded pictures: the copy leaves it out, so no cut can
    // fall on it, nor on the packets after it.
    bool LeavesTheCopiedCodec(const AVPacket* packet) const;

    // The copied sound's codec changed: it ends there, as sound that stops does, and the segment is
    // cut on the encoded pictures' frames as with encoded streams alone. Cut at the other codec's
    // packets, the part would end off the pictures' frames, before the copied sound's end (its
    // last packet then written again in the next part) or a few pictures past the limit.
    void DropCopiedSoundCut();

    // The log's line on a key picture where the part was not cut: the pictures that lead it are
    // stored after it and decode only with the pictures before it (an open GOP), so that a part
    // beginning there would lose them and the part before would not hold them. Said once a part.
    void TellLeadingPicturesKept(int64_t shown, int leading);

    // Copied pictures end the part at the key picture that comes at or after its limit (`time`,
    // showing at `shown`; INT64_MIN where none came before the source's end): where it comes more
    // than a frame past the time limit, or past the size limit and its reserve, the part runs over
    // because the key pictures lie far apart, which the log says once in the job.
    void TellKeyPictureCut(int64_t time, int64_t shown);

    // The time (microseconds) at which a frame of the cut stream shows in the segment, from its
    // key frame at the start on: two captures joined with their clocks carried on can give the
    // first frame after the join the decoding time of the last one before it (or one a little
    // before), so it goes right after that one and the frames after it as much later, by the rule
    // the copy writes them by (JoinLag). A cut judged by the frames' own times would take the key
    // frame at the join for one before the limit and slip a whole group of frames past it.
    int64_t ShownInSegment(const AVPacket* packet, int64_t time);

    // A copied stream that has not reached the end is not waited for once the cut stream has read
    // kMostCopyLag past it: sound that pauses or has stopped, or sparse subtitles, would make each
    // part read on to where they resume, or to the source's end.
    bool LagsPastWaiting(const InputStreamRecord* ist) const;

    // Whether the output holds pictures.
    bool PicturesOut() const;

    bool StreamsCopied() const;

    const OutputStreamRecord* FirstEncodedVideo() const;
    const OutputStreamRecord* FirstEncodedSound() const;
    const OutputStreamRecord* FirstEncoded(AVMediaType type) const;

    TranscodeRun* m_run;
    InputStreamRecord* m_stream = nullptr;
    // Copied sound that had not begun when the pictures reached the limit (LeaveSoundNotThereAt).
    const InputStreamRecord* m_notBegun = nullptr;
    // Copied sound that paused across the limit (LeaveSoundNotThereAt): the part is cut on the
    // pictures' frames and waits for the sound up to its end.
    const InputStreamRecord* m_paused = nullptr;
    int64_t m_pausedFrom = INT64_MIN; // microseconds: where its packets read had reached then
    bool m_pending = false;
    double m_encodedSeconds = -1.0;
    // The cut stream's frames from the segment's first key frame on (ShownInSegment): the last
    // one's decoding time and length, and the microseconds the frames show later than their times.
    int64_t m_lastDts = INT64_MIN, m_lastDuration = 0;
    int64_t m_shownLag = 0;
    // The decoding time of the cut stream's last key frame before the cut (INT64_MIN: none yet),
    // and the time its first key frame in the segment shows at.
    int64_t m_lastKey = INT64_MIN, m_firstKeyShown = 0;
    // Where the cut stream's frames read so far end, as they show in the segment.
    int64_t m_shownEnd = INT64_MIN;
    // The cut stream's pictures that lead its key pictures, and the time (as it shows in the
    // segment) of the first key picture the cut passed over for them (INT64_MIN: none).
    LeadingPictures m_leading;
    int64_t m_leadingKept = INT64_MIN;
};

// The input file to read next: the one whose stream is furthest behind (in input or output time),
// among the files that are neither at their end nor waiting to be tried again (the loop's choice,
// whose output times the segment's limits judge).
struct StreamChoice
{
    int file = -1;
    double minInput = 1e300;
    double minOutput = 1e300;
    double maxOutput = 0;
    bool limitReached = false; // an output stream has all the frames its limit allows
};

// Before a read, at an input of the duration given (microseconds): whether the time limit judges
// what is read next (the rest of the input is long enough for a part of its own), and in
// *limitsApply whether the segment's limits apply at the output's time at all.
bool TimeLimitAppliesAtThisTurn(TranscodeRun* run, const StreamChoice& choice, int64_t duration, bool* limitsApply);

// Before a read, once the hold the cut asked is in place: once the output reaches the segment's time
// or size limit, the cut begins. True when it fixes the segment's end there (SegmentCut::EndEncodedAt:
// encoded streams alone, or a size split's copied sound left to the pictures); the loop then
// releases what was held and asks whether every stream has reached it.
bool SegmentEndFixedBeforeRead(TranscodeRun* run, SegmentCut* cut, const StreamChoice& choice, bool limitsApply,
                               bool timeLimitApplies);

// The decoding time of a picture packet read (microseconds), which the sound of a size split is
// filled up to behind while it pauses; AV_NOPTS_VALUE for other packets.
int64_t PictureReadTime(const InputStreamRecord* ist, const AVPacket* packet);

// Copied sound alone split by time, in a target that keeps times for its sound (or that no silent
// frame of its codec can fill): a part that lies wholly where the source's sound pauses would hold
// nothing, and the job would fail for it. When such a part's first sound packet lies past its cut,
// the part starts at the cut before that packet instead, the cuts between passed over, and the log
// names the stretch that no part holds, as where the copied codec changes for a while. Nothing
// was written in the part yet: its times begin at the new start.
void PassOverAPausedPart(TranscodeRun* run, const InputStreamRecord* ist, const AVPacket* packet);

// Sound alone split by time: each part ends at the sound encoder's first frame at or past its cut
// (SegmentCut::EndEncodedAt), so a part may end up to a frame past it; copied sound (beside encoded
// pictures or alone) ends a part at its first packet at or past the cut, up to a packet past it.
// The cuts lie a whole number of limits from the start: a later part's own limit is what is left
// from its start to its cut, or every part would start later than its cut by what the parts before
// ran past theirs. Copied pictures are cut at their key frames, which may lie far apart: their
// parts keep the limit each.
void KeepSoundPartOnItsCut(TranscodeRun* run);

// Encoded pictures of constant rate, nothing copied: cut k of a time split falls on the whole
// output's frame nearest to k limits from the start, so the parts hold its frames and never drift
// from their cuts. A part's own limit is what is left from its start to that frame. Counted from
// each part's own start to the first frame at or past its limit, every part of 0.3 s at 25
// pictures a second held 8 (0.32 s): the cuts drifted 0.02 s a part.
void KeepPicturePartOnItsFrame(TranscodeRun* run);
