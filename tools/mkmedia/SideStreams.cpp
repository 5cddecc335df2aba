#include "SideStreams.h"

#include "Synth.h"

#include <cstring>

extern "C"
{
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace mkmedia
{
namespace
{
const char kFontName[] = "RwCaption.ttf";
const char kFontMime[] = "application/x-truetype-font";
constexpr int kFontBytes = 2048;
constexpr uint32_t kFontSeed = 0x52574654;

// What a font file starts with (the TrueType version and an empty table directory), then bytes
// that are the same on every run: enough for a demuxer to take it for an attached font.
std::vector<uint8_t> FontBytes()
{
    std::vector<uint8_t> bytes = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    Lcg lcg(kFontSeed);
    while (bytes.size() < kFontBytes)
        bytes.push_back(lcg.NextByte());
    return bytes;
}

bool AddFont(AVFormatContext* out, std::string& error)
{
    AVStream* stream = avformat_new_stream(out, nullptr);
    if (!stream)
    {
        error = "cannot add the font stream";
        return false;
    }
    stream->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
    stream->codecpar->codec_id = AV_CODEC_ID_TTF;
    const std::vector<uint8_t> bytes = FontBytes();
    stream->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!stream->codecpar->extradata)
    {
        error = "out of memory";
        return false;
    }
    memcpy(stream->codecpar->extradata, bytes.data(), bytes.size());
    stream->codecpar->extradata_size = static_cast<int>(bytes.size());
    av_dict_set(&stream->metadata, "filename", kFontName, 0);
    av_dict_set(&stream->metadata, "mimetype", kFontMime, 0);
    return true;
}

// The muxer writes a timecode track for a picture stream that names its first timecode.
bool AddTimecode(AVFormatContext* out, const char* timecode, std::string& error)
{
    for (unsigned i = 0; i < out->nb_streams; ++i)
        if (out->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return av_dict_set(&out->streams[i]->metadata, "timecode", timecode, 0) >= 0;
    error = "a timecode track needs a picture stream";
    return false;
}

const SideStreams kTimecodeTrack = {"01:00:00:00", false};
const SideStreams kAttachedFont = {nullptr, true};

SideClip WithSide(const ClipSpec& clip, const SideStreams& side)
{
    SideClip made{clip, ClipLayout()};
    made.layout.side = &side;
    return made;
}

// Small two-second clips: MPEG-4 pictures at 160x120 and 25 fps, no black at their edges, beside
// stereo PCM at the rate named.
ClipSpec AtRate(const char* name, int sampleRate)
{
    return {name,  "matroska", {"mpeg4", 160, 120, 25, 0}, {"pcm_s16le", sampleRate, 2}, 1, false, 2.0, 0.0,
            false, true};
}
} // namespace

bool AddSideStreams(const SideStreams& side, AVFormatContext* out, std::string& error)
{
    if (side.timecode && !AddTimecode(out, side.timecode, error))
        return false;
    if (side.font && !AddFont(out, error))
        return false;
    return true;
}

const std::vector<SideClip>& SideStreamClips()
{
    static const std::vector<SideClip> clips = [] {
        std::vector<SideClip> made = {
            // A camera's QuickTime file: H.264 and AAC with a timecode track, two seconds at 4:3.
            WithSide({"timecode.mov",
                      "mov",
                      {"libx264", 320, 240, 25, 0},
                      {"aac", 48000, 2},
                      1,
                      false,
                      2.0,
                      0.0,
                      false,
                      true},
                     kTimecodeTrack),
            // A Matroska file with text subtitles and the font they are drawn in, attached.
            WithSide({"attached_font.mkv",
                      "matroska",
                      {"mpeg4", 320, 240, 25, 0},
                      {"aac", 48000, 2},
                      1,
                      false,
                      2.0,
                      0.0,
                      true,
                      true},
                     kAttachedFont),
        };
        // A phone's time-lapse: a picture every half second for three seconds, beside its sound.
        made.push_back(
            {{"timelapse.mp4", "mp4", {"libx264", 320, 240, 2, 0}, {"aac", 48000, 2}, 1, false, 3.0, 0.0, false, true},
             ClipLayout()});
        // A photo: one JPEG picture, which is no media source.
        made.push_back({{"photo.jpg", "mjpeg", {"mjpeg", 160, 120, 25, 0, "yuvj420p"}, {nullptr, 0, 0}, 0, false, 0.04},
                        ClipLayout()});
        for (const ClipSpec& clip :
             {AtRate("rate8k.mkv", 8000), AtRate("rate11k.mkv", 11025), AtRate("rate22k.mkv", 22050),
              AtRate("rate44k.mkv", 44100), AtRate("rate48k.mkv", 48000), AtRate("rate96k.mkv", 96000),
              AtRate("rate192k.mkv", 192000)})
            made.push_back({clip, ClipLayout()});
        return made;
    }();
    return clips;
}
} // namespace mkmedia
