// One output stream of a transcode run: its encoder or the copy's times, the scaler and the target
// pictures, the resampler and the sample FIFO, and what copied sound has had put in or left out.
#pragma once

#include "engine/converter/PictureSizeProbe.h"
#include "engine/converter/TranscodeContext.h"
#include "engine/media/ShownShapeFit.h"

#include <stdint.h>
#include <stdio.h>

#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

struct InputStreamRecord;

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
    // What the first pictures take, learnt before the encoder gives them out (a size split's first
    // part).
    PictureSizeProbe sizeProbe;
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
    // The colour the scaler writes: the matrix of the output's codes (that of the output's size)
    // and whether they span the full range (only where the output's stream says so).
    AVColorSpace targetMatrix = AVCOL_SPC_UNSPECIFIED;
    bool targetFull = false;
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
