// The per-packet path of the transcode loop: decoding, the frame decorations, cropping, scaling,
// padding and resampling, encoding and writing, and stream copy. Works on the stream records
// that TranscodeMain builds for one run of one job.
#pragma once

#include "engine/converter/ClockMarks.h"
#include "engine/converter/EditListCut.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/StreamClock.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/media/ShownShapeFit.h"

#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

extern "C"
{
#include <libavcodec/bsf.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

class CFFMpegEncoder;
class TranscodePipeline;

// Seconds: the shortest gap in copied sound that is a pause to fill. A frame or a few between
// parts, where the cut fell, or a damaged frame left out, are no pause.
const double kShortestCopiedPause = 0.5;

class HdrToSdr;

struct InputStreamRecord
{
    int fileIndex = 0;
    int streamIndex = 0;
    AVStream* stream = nullptr;
    AVCodecContext* decoder = nullptr; // owned
    AVFrame* frame = nullptr;          // owned, decoding scratch
    int decodingNeeded = 0;
    bool pictureHandedOn = false;     // a decoded picture went to its stage (or was prepared here)
    bool pictureDrawn = false;        // a picture was decorated
    int64_t nextPts = AV_NOPTS_VALUE; // microseconds
    int64_t pts = 0;                  // microseconds
    StreamClock clock;                // follows the steps of the stream's times (RetimePacket)
    // The time of the last frame the decoder gave out (microseconds): every frame before it has
    // come out too, since decoders give frames out in the order they are shown.
    int64_t decodedPts = AV_NOPTS_VALUE;
    int isStart = 1;
    int discard = 1;
    int turn = 0; // degrees the stream's pictures are turned clockwise to be shown (its display matrix)
    // Pictures (or sound) a segment's end kept out while it waited for the other streams to reach
    // it: they belong to this segment after all when the source ends first (owned; at most
    // kMostHeldPictures pictures, kMostHeldSoundFrames sound frames).
    struct HeldPicture
    {
        AVFrame* frame;
        int64_t pts, nextPts;
    };
    std::vector<HeldPicture> heldPictures;
    // Copied packets read past a time split's limit before the cut is known (sound stored ahead of
    // its pictures): they go into the segment where they fall before its end, else to the next
    // segment alone, which reads them again by its seek (owned; at most kMostHeldSoundFrames).
    std::vector<AVPacket*> heldCopies;
    // The last picture handed on to the outputs and the time it shows until (owned): at the end of
    // the input it is repeated to that time (HoldLastPicture).
    AVFrame* lastPicture = nullptr;
    int64_t lastPicturePts = 0, lastPictureEnd = 0;
    // The last picture decoded in the segment, taken or not (owned): it shows until the next one,
    // so in an output of constant rate it fills a gap before the next one.
    AVFrame* shownPicture = nullptr;
    int64_t shownPicturePts = 0;
    // A picture of the segment has been read (decoded or not: one that does not decode from where
    // the seek landed gives nothing).
    bool pictureRead = false;
    // Shows the stream's HDR pictures as SDR ones, made at its first HDR picture (owned).
    std::unique_ptr<HdrToSdr> toSdr;
    // What a copy leaves out of the start of a stream trimmed by an edit list.
    EditListCut editCut;

    InputStreamRecord() = default;
    InputStreamRecord(const InputStreamRecord&) = delete;
    InputStreamRecord& operator=(const InputStreamRecord&) = delete;
    ~InputStreamRecord();
};

struct OutputStreamRecord
{
    int fileIndex = 0;
    int index = 0;
    int sourceIndex = 0;
    InputStreamRecord* syncStream = nullptr;
    AVStream* stream = nullptr;
    OutputStreamSetup* setup = nullptr;
    AVCodecContext* encoder = nullptr; // the setup's; owned by the transcode context
    int encodingNeeded = 0;
    int frameNumber = 0;
    // Encoded pictures: those handed to the encoder, and the packets it gave back, key pictures and
    // the others, with their bytes (its stage writes them, a size split's cut reads them: atomic
    // access).
    int64_t picturesSent = 0, keyPackets = 0, keyPacketBytes = 0, otherPackets = 0, otherPacketBytes = 0;
    int64_t syncOpts = 0; // output clock in encoder time-base units
    bool firstPacketWritten = false;
    double copiedSeconds = 0.0; // output time of a copied stream
    // The decoding and shown times of the last packet copied (the output stream's time base): each
    // one after it comes later, also where the source's clock goes back a little (two captures
    // joined).
    int64_t copiedDts = AV_NOPTS_VALUE, copiedPts = AV_NOPTS_VALUE;
    int64_t firstCopiedDts = AV_NOPTS_VALUE; // of the first packet copied, in the stream's time base
    // The last packet copied lasts this long, and the packets copied come this much later than
    // their own times since one went back (the output stream's time base).
    int64_t copiedDuration = 0, copiedLag = 0;
    // How far the last copied picture with both times was shown after it was decoded (ticks).
    int64_t copiedShownAfter = 0;
    // Copied sound: the source's sound is in another codec than the stream copied (its codec changed
    // on its stream), and is left out until it comes back to the stream's codec.
    bool copiedCodecLost = false;
    // Copied sound: one frame of silence in its codec, made when a gap is first filled (empty: none
    // made yet, or none can be).
    std::vector<uint8_t> silentFrame;
    bool silentFrameMade = false;
    // Copied sound: the first bytes of the last packet copied, whose frame header the silence
    // follows (empty: none copied yet).
    std::vector<uint8_t> copiedHeader;
    // Copied AAC carried in ADTS frames (a broadcast's): the fixed part of the stream's frame header
    // (-1: not known yet), and the damaged frames left out, the first at `firstDamaged` (seconds of
    // the output). Frames filled with silence in a target that keeps no times for its sound, where
    // the source's frames were lost or left out, and their seconds; the source stream's name.
    int adtsFixedHeader = -1;
    int damagedFrames = 0;
    double firstDamaged = 0.0;
    int64_t lostFramesFilled = 0;
    double lostSecondsFilled = 0.0;
    int sourceFile = 0, sourceStream = 0;
    int gotKeyFrame = 0;
    int timeStarted = 0;
    // Pictures at their own times: the source time (microseconds) of the last picture planned, and
    // the frames the pictures come late since one had the same time as the picture before it.
    int64_t plannedPictureTime = AV_NOPTS_VALUE;
    int64_t pictureLag = 0;

    // Video: crop bands of the source, pad bands of the target, the scaler and the target picture.
    int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    int convertPicture = 0;
    SwsContext* scaler = nullptr; // owned
    AVFrame* picture = nullptr;   // owned, the encoder's size and format with the pad bands filled
    // Owned target pictures the encoders may still hold, taken again once they release them.
    std::vector<AVFrame*> sparePictures;
    int sourceWidth = 0, sourceHeight = 0, sourceFormat = -1;
    // The source pictures' shown shape followed into the frame's pad bands.
    media::ShownShapeFit shapeFit;

    // Audio: the resampler (also converts sample format and channel layout) and the sample FIFO.
    SwrContext* resampler = nullptr; // owned
    AVChannelLayout resamplerLayout = {};
    int resamplerRate = 0, resamplerFormat = -1;
    AVAudioFifo* fifo = nullptr;       // owned
    AVFrame* convertedFrame = nullptr; // owned
    // Sound whose time steps forward past where the sound before it ends (a pause, or a damaged
    // time) is held until the sound after it shows which (owned): sound that carries on from the
    // new time is a pause, filled with silence; sound that comes back to the old time shows
    // damaged times, and the held sound goes on where it was.
    struct SteppedSound
    {
        AVFrame* frame;
        int64_t pts, end; // source microseconds
    };
    std::vector<SteppedSound> steppedSound;
    int64_t soundEnd = AV_NOPTS_VALUE; // source time where the last sound taken ends (microseconds)
    // How much later (microseconds) the last sound frame taken lies in the source than in the
    // segment's output, from the segment's sound start (AV_NOPTS_VALUE: none taken).
    int64_t soundLag = AV_NOPTS_VALUE;
    // Where the silence put in while the sound pauses began (samples; -1: none), in a size split,
    // which fills a pause as the pictures go on (FillSoundPauseAsRead): the sound after the pause
    // fills the rest up to its time, and the log says where the whole silence lies.
    int64_t pauseFilledFrom = -1;

    FILE* passLogFile = nullptr; // owned
    std::vector<AVBSFContext*> filters;
    AVPacket* packet = nullptr; // owned

    OutputStreamRecord() = default;
    OutputStreamRecord(const OutputStreamRecord&) = delete;
    OutputStreamRecord& operator=(const OutputStreamRecord&) = delete;
    ~OutputStreamRecord();
};

struct InputFileRecord
{
    int atEnd = 0;
    int tryAgain = 0;
    // Streams the run has records of. A demuxer may add streams while it reads (a transport
    // stream whose program gains a stream part-way): their packets are not the run's.
    int streamCount = 0;
    // The file's sound streams whose codec changes on the way get a parser for the new codec.
    ParserSwitch parsers;
};

// Everything one run works on.
struct TranscodeRun
{
    CFFMpegEncoder* job = nullptr;
    TranscodeContext* context = nullptr;
    std::vector<InputFileRecord> files;
    std::vector<InputStreamRecord*> inputStreams;   // owned
    std::vector<OutputStreamRecord*> outputStreams; // owned
    std::vector<int> inputStreamBase;               // index of each input file's first stream record
    TranscodePipeline* pipeline = nullptr;          // set while the stages run on threads of their own
    int64_t endTime = INT64_MAX; // microseconds: source times from here on belong to the next segment
    // The copied stream whose key frames a split cuts at (SegmentCut); null where nothing is copied.
    const InputStreamRecord* copyCut = nullptr;
    // Output seconds: before the segment's end is known, sound that an output has taken this much
    // of waits for it (the time limit of a segment of encoded streams alone, whose end falls there
    // or later); 0: none waits.
    double soundWaitsFrom = 0;
    // Microseconds of source time: before the segment's end is known, encoded pictures from here on
    // wait for it (copied sound beside them, cut at the limit, may pause there); INT64_MAX: none wait.
    int64_t picturesWaitFrom = INT64_MAX;
    // A part of sound alone split by size reached its size inside silence put in (SilenceWithinTheSize):
    // the sound after it is left to the next part.
    bool soundPartFull = false;
    // The source time of the last picture the first encoded video stream took in this run.
    int64_t lastPictureTaken = INT64_MIN;
    int64_t lastPictureTakenPos = -1; // the byte position of its packet (-1: not known)
    // The source time of the first picture this run left to the next for showing, on the whole
    // output's frames, past the end it comes before by its own time (INT64_MIN: none).
    int64_t latePictureLeft = INT64_MIN;
    // The places a next segment can read on from where a stream's clock stepped (RetimePacket).
    ClockMarks clockMarks;
    // The codecs' thread count: the job's -threads count, or when it left them automatic its share
    // of the cores beside the other running conversions.
    int codecThreads = 0;
    std::mutex statsLock; // the statistics file, written by each video encoder
    // Written by the muxer alone (the job's thread, or the muxer's while the stages run).
    int64_t packetsMuxed = 0;
    int64_t bytesSinceRoomCheck = 0; // the disk's room is asked for when this reaches 0

    TranscodeRun() = default;
    TranscodeRun(const TranscodeRun&) = delete;
    TranscodeRun& operator=(const TranscodeRun&) = delete;
    ~TranscodeRun();
};

// Writes the message, releases the job's context and ends the run by an exception. While the
// stages run on threads of their own, it ends only the calling stage (StageFailure) and the
// pipeline ends the others before the context is released.
// The source ended before the segment's end was reached: the segment has no end after all, and
// takes the pictures and sound its end had kept out.
void TakeHeldPictures(TranscodeRun* run);
// Whether a picture stream holds as many pictures past a segment's end as it can: the next would
// be lost.
bool PicturesHeldToTheBrim(const TranscodeRun* run);
// The sound held back before the segment's end was known goes on: what comes before the end
// (INT64_MAX: no end) into the segment, the rest is held for the next.
void ReleaseHeldSound(TranscodeRun* run);
// Encoded pictures from `from` on (source microseconds) wait for the segment's end to be known.
void HoldPicturesFrom(TranscodeRun* run, int64_t from);
// The pictures held back before the segment's end was known go on: what comes before the end into
// the segment, the rest is held for the next.
void ReleaseHeldPictures(TranscodeRun* run);
// Sound of an output whose own time has reached outputSeconds waits for the segment's end to be
// known (a size split: the end falls where the pictures are when the size is reached); what was
// held before it and falls before the new time goes on.
void HoldSoundFrom(TranscodeRun* run, double outputSeconds);
// A size split, after a picture packet of source time readTime (microseconds, decoding time; a
// left-out picture stream's too) is read: encoded sound that pauses while the pictures go on is
// filled with silence up to a little behind them. Written only where the sound resumes, the pause
// would write nothing while the muxer held the pictures back waiting for sound, so the part's size
// would show only then, far past its limit.
void FillSoundPauseAsRead(TranscodeRun* run, int64_t readTime);
// Copied packets held past the time limit go on once the segment's end is known (or the source
// ended, INT64_MAX): those before the end are written, the rest are left to the next segment.
void ReleaseHeldCopies(TranscodeRun* run);
// The segment ends: each picture stream's output of constant rate shows the last picture decoded
// before the end up to it (a still stretch that spans the end fills the segment).
void FillToSegmentEnd(TranscodeRun* run);
// The segment ends: notes the frame of the whole output's grid its picture stream of constant rate
// has reached with the pictures it planned, before FillToSegmentEnd repeats the last up to the end.
void NoteSegmentPlanEnd(TranscodeRun* run);
// The segment ends: notes the frame of the whole output's grid its picture stream of constant rate
// ended at, where the next segment's frames begin.
void NoteSegmentGridEnd(TranscodeRun* run);
// A size split's part ends at outputSeconds of its own: sound taken past it (a frame taken whole
// before the end was known), as far as it is not encoded yet, is left out, for the next part starts
// there with it.
void TrimSoundToSegmentEnd(TranscodeRun* run, double outputSeconds);
// Bytes of the silent frames that copied sound paused up to outputSeconds of the part will take
// where the target keeps no times for its sound (FillCopiedSoundGap writes them when the sound
// resumes, or at the part's end): a size split counts them before they are written, or a long pause
// carried the part past its size by as much.
int64_t CopiedPauseFillBytes(const TranscodeRun* run, double outputSeconds);
// The samples in each frame of a copied sound stream (0: not known). A demuxer that stores AAC in
// packets of its own (MP4, M4A) leaves the frame size out: an AAC frame holds 1024.
int CopiedFrameSamples(const AVCodecParameters* par);
// Whether a pause of the copied sound stream `ost` is filled with silent frames of its codec: the
// target keeps no times for its sound, and such a frame can be made.
bool CopiedPauseFilled(const TranscodeRun* run, OutputStreamRecord* ost);
// Says in the log, at the end of a run, what was done to copied sound that a weak signal damaged:
// the damaged frames left out, and the silence put where frames were lost or left out.
void NoteDamagedCopiedSound(TranscodeRun* run);
// The segment ends at outputSeconds of its own: an encoded sound stream whose sound falls short of
// it (the source's sound pauses for longer than the end can wait, or it stopped) is filled with
// silence up to it, and the log says where. With onlyEmpty, only a sound stream that has nothing
// yet (a part that lies wholly after the source's sound stopped) is filled. With cutInAPause, the
// segment was cut inside a pause of its copied sound: the gap up to the end is filled however short.
void FillSoundToSegmentEnd(TranscodeRun* run, double outputSeconds, bool onlyEmpty, bool cutInAPause = false);
// The source has ended: a picture stream that took no picture of its own in this segment (it
// starts in a still that lasts to the source's end) shows the picture that showed at the
// segment's start for as long as the sound goes on, so that the segment has its picture.
void ShowStillToSoundEnd(TranscodeRun* run);
// The segment ends: the job keeps the picture that shows at its end (the first picture stream's).
// The next segment's stream of that index takes it (TakeSegmentStill) where the source ends with
// no picture decoded in that segment, not even one before its start (its seek landed past the
// still's picture: a last packet that decodes to no picture), and shows it for the sound's length.
void KeepSegmentStill(TranscodeRun* run);
void TakeSegmentStill(TranscodeRun* run, InputStreamRecord* ist, int index);

[[noreturn]] void TranscodeFail(TranscodeRun* run, const char* format, ...) __attribute__((format(printf, 2, 3)));
struct StageFailure
{
};

struct FrameFree
{
    void operator()(AVFrame* frame) const
    {
        av_frame_free(&frame);
    }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// Packets written while a collector is set on the calling thread go into it instead of the files:
// the pipeline's muxer writes them later, in the order of the one-thread run.
struct PacketCollector
{
    std::vector<std::pair<int, AVPacket*>> packets; // output file, owned packet
    PacketCollector() = default;
    PacketCollector(const PacketCollector&) = delete;
    PacketCollector& operator=(const PacketCollector&) = delete;
    ~PacketCollector();
};
void SetThreadPacketCollector(PacketCollector* collector);
// Writes a finished packet into its output file; failures end the run.
void MuxPacket(TranscodeRun* run, int fileIndex, AVPacket* packet);

// One frame for an encoder, with the frame number and output clock its statistics line shows.
struct EncodeFrame
{
    FramePtr frame;
    int frameNumber = 0;
};
// What one encoder is given in one go: frames, and with flush set, the end of its input.
struct EncodeWork
{
    std::vector<EncodeFrame> frames;
    bool flush = false;
    int flushFrameNumber = 0;
    int64_t flushClock = 0;
    PacketCollector* collector = nullptr; // where the packets go; null: into the files
};
// What one output stream does with a decoded picture: frameCount copies from firstPts on (after
// previousCount copies of the picture before it, where it comes after a gap).
struct VideoPlanEntry
{
    OutputStreamRecord* ost = nullptr;
    int frameCount = 0;
    int previousCount = 0;
    bool cut = false; // the segment's end took frames from it
    int64_t firstPts = 0;
    int firstFrameNumber = 0;
    PacketCollector* collector = nullptr;
};
// A decoded picture and its output streams' plans; without a picture, the end of the streams
// (each entry's first frame number and pts are then the encoder's final ones).
struct VideoWork
{
    FramePtr picture;
    int64_t pts = 0; // microseconds
    std::vector<VideoPlanEntry> entries;
};

// 0, or negative when decoding failed (the loop drops the packet). packet null: flush the decoder.
int ProcessInputPacket(TranscodeRun* run, InputStreamRecord* ist, AVPacket* packet);
// Decorates (and deinterlaces) a decoded picture in place, in buffers of its own.
void PrepareVideoFrame(TranscodeRun* run, AVFrame* picture, int64_t pts, int turn);
// The picture part of a video frame: decorations, then cropping, scaling and padding for each
// output stream, whose encoders get the results.
void RunVideoWork(TranscodeRun* run, InputStreamRecord* ist, VideoWork& work);
// The encoder part: sends the frames (and the end) to the output stream's encoder and writes
// what it gives out.
void RunEncodeWork(TranscodeRun* run, OutputStreamRecord* ost, EncodeWork& work);
// What the encoder reported of the last frame it gave out.
struct EncodedFrameStats
{
    int quality = 0;
    int pictureType = 0;
    bool hasError = false;
    uint64_t error = 0; // sum of squared errors of the luma plane
};
void WriteVideoStats(TranscodeRun* run, OutputStreamRecord* ost, int frameNumber, double seconds, int frameSize,
                     const EncodedFrameStats& stats);
void EncodeAudio(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVFrame* samples);
void EncodeSubtitle(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVSubtitle* subtitle,
                    int64_t pts);
void WritePacket(TranscodeRun* run, OutputStreamRecord* ost, AVPacket* packet);
// Gives out what the encoders still hold (audio left in the FIFO and delayed pictures).
void FlushEncoders(TranscodeRun* run);
// The target picture of a scaled or padded video stream: the encoder's size and format, filled
// with the pad colour when the stream has pad bands.
void AllocateTargetPicture(TranscodeRun* run, OutputStreamRecord* ost);
// Fills a whole picture with the pad colour (Y, U, V); pictures that are not YUV become black.
void FillPadColor(AVFrame* picture, const int color[3]);
// Fills luma columns [fromX, toX) of a planar 8-bit YUV picture with the pad colour.
void FillPadColumns(AVFrame* picture, const int color[3], int fromX, int toX);
// Output time of a stream in seconds.
double OutputStreamSeconds(const OutputStreamRecord* ost);
// How far (in frames) a stream's first frame in the segment starts before the segment: a part of a
// split cut between two frames lies on the whole output's frames, the first being the one its cut
// falls in (0 elsewhere).
double SegmentFrameShift(const TranscodeRun* run, const OutputStreamRecord* ost);
// Whether an encoded picture stream lays its pictures on frames of constant rate.
bool OnOutputGrid(const TranscodeRun* run, const OutputStreamRecord* ost);
// Whether the output stream keeps the pictures at their own times (a container of variable rate,
// no rate asked), on frames of its encoder's rate all the same.
bool KeepsPictureTimes(const TranscodeRun* run, const OutputStreamRecord* ost);
// Seconds of sound an encoded sound stream has taken, encoded or not yet (what its FIFO and its
// resampler hold); other streams' output seconds.
double SoundTakenSeconds(const OutputStreamRecord* ost);
// Where a part of the encoded sound stream's own that ends at `seconds` can end: at the encoder's
// next frame (PCM: at the sample), so that the part is whole frames and the next part's sound
// follows on without padding between them.
double SoundCutSeconds(const OutputStreamRecord* ost, double seconds);
// The bytes the segment's output holds, all that the muxer was given written where it is near the
// size limit.
int64_t SegmentOutputSize(TranscodeRun* run);
// SegmentOutputSize and what the picture encoders hold besides (SegmentEncoderHeldBytes): the bytes
// the segment will hold when it ends with the pictures handed on so far.
int64_t SegmentSizeToCome(TranscodeRun* run);
