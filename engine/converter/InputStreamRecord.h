// One input stream of a transcode run: its decoder, the times of the frames it gave, and the
// pictures, sound and copied packets kept for a segment's start or end.
#pragma once

#include "engine/converter/EditListCut.h"
#include "engine/converter/StreamClock.h"

#include <stdint.h>

#include <memory>
#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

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
