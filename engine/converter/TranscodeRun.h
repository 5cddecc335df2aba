// Everything one transcode run works on: the job, its context, the stream records, the segment's
// end and what waits for it, the clock marks and the counts the muxer keeps.
#pragma once

#include "engine/converter/ClockMarks.h"
#include "engine/converter/InputFileRecord.h"
#include "engine/converter/JobRecord.h"
#include "engine/converter/TranscodeContext.h"

#include <stdint.h>

#include <mutex>
#include <string>
#include <vector>

class CFFMpegEncoder;
class PipelineSubmit;
struct AVFrame;
class TranscodePipeline;
struct InputStreamRecord;
struct OutputStreamRecord;

struct TranscodeRun
{
    CFFMpegEncoder* job = nullptr;
    JobRecord* record = nullptr; // the job's record (null where no job runs): what its parts carry on
    TranscodeContext* context = nullptr;
    std::vector<InputFileRecord> files;
    std::vector<InputStreamRecord*> inputStreams;   // owned
    std::vector<OutputStreamRecord*> outputStreams; // owned
    std::vector<int> inputStreamBase;               // index of each input file's first stream record
    TranscodePipeline* pipeline = nullptr;          // set while the stages run on threads of their own
    PipelineSubmit* submit = nullptr;               // the same pipeline as the paths see it: their work goes there
    // Drains a stream's decoder through the packet path (DrainDecoder, set by the loop): the sound
    // path, below the packet path, takes the frames a decoder still holds through here.
    void (*drainDecoder)(TranscodeRun* run, InputStreamRecord* ist) = nullptr;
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
    // Of them, of the first output file: packets, pictures stored out of their order (of a stream
    // with B-pictures) and key pictures, each an entry of the index its muxer writes at the file's
    // end (SegmentIndexBytes). Read by the job's thread.
    int64_t indexPackets = 0, indexReorderedPictures = 0, indexKeyPictures = 0;
    int64_t bytesSinceRoomCheck = 0; // the disk's room is asked for when this reaches 0
    // Per output file, the streams (bit i: stream i) the muxer was given a packet of, while a size
    // split's muxer waits for every stream's first packet (InterleaveCloselyForTheSize).
    uint64_t streamsMuxed[kMaxConverterFiles] = {};

    TranscodeRun() = default;
    TranscodeRun(const TranscodeRun&) = delete;
    TranscodeRun& operator=(const TranscodeRun&) = delete;
    ~TranscodeRun();
};

// The output file being written as the user gave it (the part, where the output is split), or its
// Unix name where no job runs: its own, not the name it is written under until it is finished.
std::string OutputName(const TranscodeRun* run, int fileIndex);

// The name of the part being written, as the user gave the output (CFFMpegEncoder::PartName), where
// the output is split into parts; empty otherwise.
std::string SplitPartName(const TranscodeRun* run);

// The start of a line that tells of something "of this part" of a split: the part's name as the
// user gave the output, as the line of a part that leaves its sound track out has it; nothing for a
// whole output.
std::string SplitPartLineStart(const TranscodeRun* run);

// The job's decorations (text watermark, logo, subtitles, or a line saying why one was left out)
// are drawn into each decoded picture.
bool DecoratesPictures(const TranscodeRun* run);

// Draws the job's decorations into a decoded picture (frameTime in microseconds).
void DecoratePicture(TranscodeRun* run, AVFrame* picture, int64_t frameTime);
