// Encodes and muxes one generated clip from a ClipSpec: the test pattern, the tone on each audio
// stream and, where asked, a small data stream. Used by the media generator's main table.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mkmedia
{
struct ShownShape;
struct SideStreams;

// Pictures only ever refer to earlier ones, as live recorders and browsers write them.
const int kNoBFrames = -1;

struct VideoSpec
{
    const char* codec; // encoder name, or nullptr for no video
    int width;
    int height;
    int fps;
    uint32_t tag;                      // container tag to force (0: the muxer's default)
    const char* pixelFormat = nullptr; // the encoder's pixel format (nullptr: yuv420p)
    const ShownShape* shown = nullptr; // turned, non-square or interlaced pictures with marked corners (nullptr: none)
    int bFrames = 0;      // pictures between two anchor pictures, in open groups (as DVD encoders write them);
                          // 0: the encoder's own choice, kNoBFrames: none
    int keyInterval = 0;  // pictures from one key picture to the next (0: a second's)
    bool hdCodes = false; // the bars in BT.709's codes, as HD cameras write them, not BT.601's (untagged all the same)
    int bitRate = 0;      // bits per second (0: 400 kbit/s)
};

struct AudioSpec
{
    const char* codec; // encoder name, or nullptr for no audio
    int sampleRate;
    int channels;
    int bitRate = 0; // bits per second (0: 128 kbit/s, 384 kbit/s for more than two channels)
};

struct ClipSpec
{
    const char* name;   // file name in the media folder
    const char* format; // muxer name
    VideoSpec video;
    AudioSpec audio;
    int audioStreams; // copies of the audio stream, each with its own pitch
    bool dataStream;  // adds a stream of small timed data packets
    double seconds;
    double audioDelay = 0;            // seconds of the video before the sound starts
    bool subtitleBeforeAudio = false; // a text subtitle stream between the video and the sound
    bool litEdges = false;            // no black at the picture's edges, so that bands added later can be told apart
    double timeOffset = 0;            // seconds added to every written time (a part that continues another)
    int coverSide = 0;                // a square JPEG cover picture of this side, attached to the file (0: none)
};

// Writes the clip to `path`; on failure returns false with the cause in `error`.
bool WriteClip(const ClipSpec& spec, const std::string& path, std::string& error);

// How the streams of a clip lie beside each other, as phones, cameras and taggers write them.
struct ClipLayout
{
    bool pngCover = false; // the cover (ClipSpec::coverSide) is a PNG picture, not a JPEG one
    int secondWidth = 0;   // a second picture stream of this size after the first (0: none)
    int secondHeight = 0;  //
    // The picture times vary as a phone's do (give the video 1000 fps, a millisecond clock): 40
    // pictures in 2.3 s, 50 ms apart with two 0.4 s gaps and a burst of ten pictures 5 ms apart.
    bool phoneRate = false;
    double videoDelay = 0; // seconds of the sound before the picture starts
    // Seconds the sound is stored ahead of the pictures of its time, as a capture program's muxer
    // writes each stream as its encoder gives it out (packets go to the muxer as they are made).
    double soundAhead = 0;
    double soundEnd = 0; // seconds at which the sound stops while the pictures go on (0: with them)
    // Seconds at which the sound pauses (at the end of the sound frame that reaches it) and
    // resumes, its times jumping the pause, as a muted microphone's recording has it (0: no pause).
    double soundPause = 0;
    double soundResume = 0;
    const SideStreams* side = nullptr; // a timecode track or an attached font beside the streams (nullptr: none)
    // Each picture's time in the video's time base where they are not evenly spaced (give the
    // video 1000 fps: milliseconds); empty: evenly spaced, or phoneRate's.
    std::vector<int64_t> pictureTimes;
    // Written as a live stream (Matroska and WebM): no duration and no index in the file, as
    // screen recorders and browsers write them.
    bool live = false;
    // Written through a pipe, as a recorder writing to its standard output does: the muxer can only
    // append, never go back to fill in what it learns later.
    bool piped = false;
    // The sound streams are declared and hold no packet (a muted camera, a recorder without a microphone).
    bool emptySound = false;
    // MP4 written in fragments after an empty header, as cameras and live streams write it.
    bool fragmented = false;
    // The first of several sound streams is silence (a camera's unused microphone input).
    bool firstSoundSilent = false;
    // An MPEG TS clock set back (two captures spliced in one recording, a recorder restarted): each
    // stream's times from clockBackAt seconds of its own on are clockBack seconds earlier, written
    // where that stream's packets are (with soundAhead, the sound crosses first). With
    // clockBackOnce only the first picture from clockBackAt on is (a damaged time). Times that fall
    // below zero wrap to the clock's top, as the 33-bit clock does.
    double clockBackAt = 0; // 0: none
    double clockBack = 0;
    bool clockBackOnce = false;
    // A DVB subtitle stream after the sound, as broadcasts carry: a small picture of text each
    // second, shown for half of it.
    bool pictureSubtitles = false;
    // The text subtitle stream (ClipSpec::subtitleBeforeAudio) is ASS, as subtitle editors write
    // it: a header with two styles, "Default" and "Sign" (yellow, at the top), its lines taking
    // them in turn.
    bool assSubtitles = false;
    // Seconds at which the text subtitle lines stop while the pictures go on, as a clip whose only
    // lines are its title's (0: a line each second to the end).
    double subtitleEnd = 0;
    // One sound packet in this many is left out, its neighbours keeping their times, as a
    // broadcast capture that lost transport packets loses sound frames (0: none).
    int soundPacketLostEvery = 0;
    // Seconds that an edit list cuts from the start of the sound and of the pictures, as a phone's
    // or an editor's trim leaves the media behind it in the file: the stream's packets are written
    // that much earlier, and MOV and MP4 start the stream's edit there (0: no cut).
    double soundTrim = 0;
    double pictureTrim = 0;
    // The level the tone's beeps reach on every channel at once, as a fraction of full scale (the
    // tone between them in proportion; 0: the usual levels).
    double soundPeak = 0;
    // The one channel that carries the tone, the others silent (-1: every channel).
    int soundOnlyChannel = -1;
    // AAC sound carried in LATM, as DVB-T2 broadcasts carry it (MPEG TS).
    bool latm = false;
    // Seconds at which the moment of a clip made to time its sound against its pictures begins:
    // black pictures and a quiet hiss, but for white pictures and the tone for flashSeconds from
    // here (0: the usual pattern and tone throughout), and again every flashAgain seconds (0: once).
    double flashAt = 0;
    double flashSeconds = 0;
    double flashAgain = 0;
    // Whether `seconds` of the clip, as generated, lie in one of its moments.
    bool InFlash(double seconds) const
    {
        if (seconds < flashAt)
            return false;
        const double since = flashAgain > 0 ? fmod(seconds - flashAt, flashAgain) : seconds - flashAt;
        return since < flashSeconds;
    }
};

// WriteClip with the streams laid out as given.
bool WriteClip(const ClipSpec& spec, const ClipLayout& layout, const std::string& path, std::string& error);
} // namespace mkmedia
