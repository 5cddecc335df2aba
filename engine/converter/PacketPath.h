// The per-packet path of the transcode loop: decoding, the frame decorations, cropping, scaling,
// padding and resampling, encoding and writing, and stream copy. Works on the stream records
// that TranscodeMain builds for one run of one job.
#pragma once

#include "engine/converter/ClockMarks.h"
#include "engine/converter/EditListCut.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/ParserSwitch.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/SegmentSize.h"
#include "engine/converter/SoundPath.h"
#include "engine/converter/StreamCopy.h"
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
// What the encoder reported of the last frame it gave out.
struct EncodedFrameStats
{
    int quality = 0;
    int pictureType = 0;
    bool hasError = false;
    uint64_t error = 0; // sum of squared errors of the luma plane
};
void EncodeSubtitle(TranscodeRun* run, OutputStreamRecord* ost, InputStreamRecord* ist, AVSubtitle* subtitle,
                    int64_t pts);
// Gives out what the encoders still hold (audio left in the FIFO and delayed pictures).
void FlushEncoders(TranscodeRun* run);
// Output time of a stream in seconds.
double OutputStreamSeconds(const OutputStreamRecord* ost);

const double kPacketMicroseconds = 1000000.0;

void FreeFrame(AVFrame*& frame);

// Whether a source time (microseconds) belongs to this run's segment.
bool InSegment(const TranscodeRun* run, int64_t pts);

// The source time (microseconds) where this segment's sound starts: its start, moved to where the
// sound of the segments before ended in the source (CFFMpegEncoder::m_segmentSoundShift).
int64_t SoundStartTime(const TranscodeRun* run);

int64_t StartTimeIn(const TranscodeRun* run, AVRational timeBase);
