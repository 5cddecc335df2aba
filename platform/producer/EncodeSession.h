// One run of an encoding job: pulls every stream of the input plug-in to its end, encodes the
// chosen video and audio stream (RealVideo 1.0/2.0 with AC-3, or RealAudio 1.0 for 8 kHz mono) into
// a spool file in a first phase, and writes the spool into RealMedia files in a second one. The
// spool and each file being written carry the session's own name ("out.rm.<process>-<session>..."),
// and each finished file is put in place whole: sessions on one output path never share a file.
#pragma once

#include "common/ProducerSdk.h"

#include <stdint.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CInput;

// Silence put where the source's sound pauses: from and to in seconds of the output's sound, or of
// the part's own sound in a rolled output (part from 1; 0: the whole output).
struct PauseSilence
{
    double from;
    double to;
    int part;
};

struct EncodeSettings
{
    CInput* input;
    IUnknown* outputTarget; // what the plug-in's outputs are connected to
    std::string outputPath; // Win32 or Unix path of the first output file
    int64_t rollSize;       // bytes; 0: no size limit
    int64_t rollTimeMs;     // 0: no time limit
    bool audioOnly;         // ".ra"
    bool withoutAudio;      // the media profile asks to leave the audio out
    std::string videoCodec; // "rv10" or "rv20"; empty: no video in the audience
    int videoBitRate;       // bits per second
    double keyFrameSeconds; // largest key-frame distance
    std::string audioCodec; // "ac3" or "real_144"; empty: no audio in the audience
    int audioBitRate;       // bits per second
    // Every file the session creates (the spool, each output file) is noted here, as a Unix path,
    // before it is created: the job removes them when the session ends without its result.
    std::vector<std::string>* madeFiles;
    // Each output file put in place, as a Unix path, with the bytes written into it.
    std::vector<std::pair<std::string, int64_t>>* writtenFiles;
    // The output file being written and not yet put in place, as Unix paths: the session's own
    // name for it and the name it is put in place under; empty when none is.
    std::pair<std::string, std::string>* beingWritten = nullptr;
    // Each stretch of silence put where the source's sound pauses (not before sound that starts
    // late): in a rolled output, in the times of the part it lies in, a stretch that a cut divides
    // in a piece for each part.
    std::vector<PauseSilence>* pauseSilences;
};

class CEncodeSession
{
  public:
    // progress(event type, percent) is called on the session's thread.
    CEncodeSession(const EncodeSettings& settings, std::atomic<bool>* cancel,
                   std::function<void(UINT32, UINT32)> progress);
    ~CEncodeSession();

    HX_RESULT Run();
    // Why Run failed, for the job's "errorText".
    const std::string& Error() const
    {
        return m_error;
    }

    // A picture side the RealVideo encoder takes: the nearest multiple of its step (16 for RealVideo
    // 1.0, 4 for 2.0), at least one step.
    static int EncodableSize(int size, int step);
    // The channels AC-3 sound of a source with that many channels gets at the audience's bit rate
    // (0: no rate asked).
    static int Ac3Channels(int sourceChannels, int bitRate);

  private:
    struct Impl;
    Impl* m_impl;
    std::string m_error;
};
