/*
 * Turns codec names into words for a user by searching a fixed table, with fallbacks for
 * uncompressed sound and for names the table lacks. The video and audio phrases are built on that
 * same lookup, so a changed row shows in them too. No state is kept between calls.
 */
#include "engine/media/CodecNames.h"

#include <cstring>

namespace
{
struct CodecName
{
    const char* codec; // the decoder's or codec's name as MediaInfo holds it
    const char* name;  // what a user reads
};

// One codec may need several rows, as a decoder's name can differ from the codec's ("dca" and
// "dts"). The first match wins, so a second row with the same key would never be reached.
const CodecName kCodecNames[] = {
    {"h264", "H.264"},
    {"hevc", "H.265"},
    {"mpeg4", "MPEG-4"},
    {"msmpeg4v1", "Microsoft MPEG-4 v1"},
    {"msmpeg4v2", "Microsoft MPEG-4 v2"},
    {"msmpeg4", "Microsoft MPEG-4 v3"},
    {"msmpeg4v3", "Microsoft MPEG-4 v3"},
    {"wmv1", "Windows Media Video 7"},
    {"wmv2", "Windows Media Video 8"},
    {"wmv3", "Windows Media Video 9"},
    {"vc1", "VC-1"},
    {"mpeg1video", "MPEG-1"},
    {"mpeg2video", "MPEG-2"},
    {"h263", "H.263"},
    {"h263p", "H.263+"},
    {"flv", "Flash Video (Sorenson H.263)"},
    {"flv1", "Flash Video (Sorenson H.263)"},
    {"rv10", "RealVideo 1"},
    {"rv20", "RealVideo 2"},
    {"rv30", "RealVideo 3"},
    {"rv40", "RealVideo 4"},
    {"vp6", "VP6"},
    {"vp6f", "VP6"},
    {"vp8", "VP8"},
    {"vp9", "VP9"},
    {"av1", "AV1"},
    {"theora", "Theora"},
    {"mjpeg", "Motion JPEG"},
    {"rawvideo", "uncompressed"},
    {"bmp", "BMP pictures"},
    {"png", "PNG pictures"},
    {"aac", "AAC"},
    {"mp3", "MP3"},
    {"mp3float", "MP3"},
    {"mp2", "MPEG audio layer 2"},
    {"mp2float", "MPEG audio layer 2"},
    {"ac3", "AC-3"},
    {"ac3_fixed", "AC-3"},
    {"eac3", "E-AC-3"},
    {"dts", "DTS"},
    {"dca", "DTS"},
    {"wmav1", "Windows Media Audio 1"},
    {"wmav2", "Windows Media Audio 2"},
    {"wmapro", "Windows Media Audio Pro"},
    {"vorbis", "Vorbis"},
    {"libvorbis", "Vorbis"},
    {"opus", "Opus"},
    {"flac", "FLAC"},
    {"alac", "Apple Lossless"},
    {"amrnb", "AMR"},
    {"amrwb", "AMR-WB"},
    {"real_144", "RealAudio 14.4"},
    {"real_288", "RealAudio 28.8"},
    {"cook", "RealAudio Cook"},
};
} // namespace

std::string CodecUserName(const char* codec)
{
    // Has to come first: strcmp and std::string must not be given a null pointer.
    if (!codec || !*codec)
        return "unknown";
    // Whole names are compared and case counts: "H264" matches no row and comes back unchanged.
    for (const CodecName& entry : kCodecNames)
        if (!std::strcmp(entry.codec, codec))
            return entry.name;
    // Uncompressed sound of any sample layout ("pcm_s16le", "pcm_f32le").
    if (!std::strncmp(codec, "pcm_", 4))
        return "uncompressed PCM";
    return codec;
}

std::string VideoStreamText(const char* codec)
{
    return CodecUserName(codec) + " video";
}

std::string AudioStreamText(const char* codec, int channels)
{
    // "mp2float" with 2 channels gives "MPEG audio layer 2 sound, 2 channels"; a null codec still
    // gives "unknown sound".
    std::string text = CodecUserName(codec) + " sound";
    if (channels == 1)
        text += ", 1 channel";
    else if (channels > 1)
        text += ", " + std::to_string(channels) + " channels";
    return text;
}
