#include "engine/converter/ContainerCodecs.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string.h>

namespace
{
// The codecs a muxer names that says nothing of them itself, the list ended by AV_CODEC_ID_NONE.
// A transport stream's stream types (any other codec is written as private data no player reads),
// a program stream's stream ids, Ogg's mappings, and the MPEG audio a raw MPEG audio file holds.
const AVCodecID kTransportStream[] = {
    AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MPEG4, AV_CODEC_ID_H264, AV_CODEC_ID_HEVC,
    AV_CODEC_ID_CAVS,       AV_CODEC_ID_DIRAC,      AV_CODEC_ID_VC1,   AV_CODEC_ID_MP2,  AV_CODEC_ID_MP3,
    AV_CODEC_ID_AAC,        AV_CODEC_ID_AAC_LATM,   AV_CODEC_ID_AC3,   AV_CODEC_ID_EAC3, AV_CODEC_ID_DTS,
    AV_CODEC_ID_TRUEHD,     AV_CODEC_ID_OPUS,       AV_CODEC_ID_S302M, AV_CODEC_ID_NONE};
const AVCodecID kProgramStream[] = {
    AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MPEG4, AV_CODEC_ID_H264,   AV_CODEC_ID_HEVC,
    AV_CODEC_ID_MP1,        AV_CODEC_ID_MP2,        AV_CODEC_ID_MP3,   AV_CODEC_ID_AC3,    AV_CODEC_ID_DTS,
    AV_CODEC_ID_PCM_S16BE,  AV_CODEC_ID_PCM_DVD,    AV_CODEC_ID_MLP,   AV_CODEC_ID_TRUEHD, AV_CODEC_ID_NONE};
const AVCodecID kOgg[] = {AV_CODEC_ID_VORBIS, AV_CODEC_ID_FLAC, AV_CODEC_ID_OPUS, AV_CODEC_ID_SPEEX,
                          AV_CODEC_ID_THEORA, AV_CODEC_ID_VP8,  AV_CODEC_ID_NONE};
const AVCodecID kMpegAudio[] = {AV_CODEC_ID_MP1, AV_CODEC_ID_MP2, AV_CODEC_ID_MP3, AV_CODEC_ID_NONE};
// The muxers whose H.264 and HEVC are stored with start codes and that do not convert them.
const char* const kStartCodeMuxers[] = {"avi", "mpeg", "vob", "dvd", "svcd", "vcd"};
// The muxers whose readers find an MPEG-4 picture stream's configuration (its VOL header) only in
// the stream itself: they keep no header of their own for it.
const char* const kInBandConfigurationMuxers[] = {"mpegts", "mpeg", "vob", "dvd", "svcd", "vcd"};

bool Named(const char* const* names, size_t count, const char* name)
{
    for (size_t i = 0; i < count; ++i)
        if (!strcmp(names[i], name))
            return true;
    return false;
}

struct OwnList
{
    const char* muxer;
    const AVCodecID* codecs;
};
const OwnList kOwnLists[] = {
    {"mpegts", kTransportStream},
    {"mpeg", kProgramStream},
    {"vob", kProgramStream},
    {"dvd", kProgramStream},
    {"svcd", kProgramStream},
    {"vcd", kProgramStream},
    {"ogg", kOgg},
    {"oga", kOgg},
    {"ogv", kOgg},
    {"mp2", kMpegAudio},
};

// Codecs a muxer's tag table names that its header refuses at the usual strictness (FLAC in MP4
// is experimental there).
struct Refused
{
    const char* muxer;
    AVCodecID codec;
};
const Refused kRefused[] = {
    {"mp4", AV_CODEC_ID_FLAC},
    {"psp", AV_CODEC_ID_FLAC},
    {"mp4", AV_CODEC_ID_TRUEHD},
    // QuickTime's header takes FLAC and Opus in MP4 alone, and FLV's MPEG-4 Part 2 tag no player reads.
    {"mov", AV_CODEC_ID_FLAC},
    {"mov", AV_CODEC_ID_OPUS},
    {"flv", AV_CODEC_ID_MPEG4},
};

// WAV's tag table names every codec with a WAVE tag, but a WAV file is read back as PCM and the few
// codecs whose frames stand alone: AAC or Vorbis with a WAVE tag decodes to nothing.
bool WaveHolds(AVCodecID codec)
{
    const bool pcm = codec >= AV_CODEC_ID_PCM_S16LE && codec < AV_CODEC_ID_ADPCM_IMA_QT;
    const bool adpcm = codec >= AV_CODEC_ID_ADPCM_IMA_QT && codec < AV_CODEC_ID_AMR_NB;
    return pcm || adpcm || codec == AV_CODEC_ID_MP1 || codec == AV_CODEC_ID_MP2 || codec == AV_CODEC_ID_MP3 ||
           codec == AV_CODEC_ID_AC3 || codec == AV_CODEC_ID_DTS || codec == AV_CODEC_ID_GSM_MS;
}

// FLV names the rate of its uncompressed sound with two bits: 5512, 11025, 22050 or 44100 Hz. Its
// muxer refuses other rates only in its own words, as incorrect codec parameters.
bool FlvNamesRate(AVCodecID codec, int sampleRate)
{
    if (codec != AV_CODEC_ID_PCM_S16LE && codec != AV_CODEC_ID_PCM_S16BE && codec != AV_CODEC_ID_PCM_U8)
        return true;
    return sampleRate == 5512 || sampleRate == 11025 || sampleRate == 22050 || sampleRate == 44100;
}

bool Listed(const AVCodecID* codecs, AVCodecID codec)
{
    for (; *codecs != AV_CODEC_ID_NONE; ++codecs)
        if (*codecs == codec)
            return true;
    return false;
}
} // namespace

bool ContainerNamesCodec(const AVOutputFormat* format, const AVCodecParameters* par)
{
    const AVCodecID codec = par->codec_id;
    const bool sound = par->codec_type == AVMEDIA_TYPE_AUDIO;
    if (sound && !strcmp(format->name, "flv") && !FlvNamesRate(codec, par->sample_rate))
        return false;
    for (const Refused& refused : kRefused)
        if (refused.codec == codec && !strcmp(format->name, refused.muxer))
            return false;
    if (!strcmp(format->name, "wav") && !WaveHolds(codec))
        return false;
    const int answer = avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL);
    if (answer == 1)
        return true;
    // Matroska stores any sound with a WAVE tag as an ACM track, and any picture with an AVI tag as
    // a VfW track (WMV, older DivX).
    if (answer == 0)
    {
        const struct AVCodecTag* const riffTags[] = {
            sound ? avformat_get_riff_audio_tags() : avformat_get_riff_video_tags(), nullptr};
        return !strcmp(format->name, "matroska") && av_codec_get_tag(riffTags, codec) != 0;
    }
    for (const OwnList& list : kOwnLists)
        if (!strcmp(format->name, list.muxer))
            return Listed(list.codecs, codec);
    return codec == format->audio_codec || codec == format->video_codec;
}

bool IsMp4Family(const AVOutputFormat* format)
{
    static const char* const kNames[] = {"mp4", "mov", "3gp", "3g2", "psp", "ipod", "ismv", "f4v"};
    for (const char* name : kNames)
        if (format && strcmp(format->name, name) == 0)
            return true;
    return false;
}

const char* StartCodeFilterForCopy(const AVOutputFormat* format, const AVCodecParameters* par)
{
    if (par->codec_type != AVMEDIA_TYPE_VIDEO || par->extradata_size < 1)
        return nullptr;
    // MPEG-4 pictures whose VOL header lies in the source's header alone (MP4's, Matroska's) would
    // reach a transport or program stream without it, and no reader could decode them.
    if (par->codec_id == AV_CODEC_ID_MPEG4)
        return Named(kInBandConfigurationMuxers, sizeof kInBandConfigurationMuxers / sizeof *kInBandConfigurationMuxers,
                     format->name)
                   ? "dump_extra"
                   : nullptr;
    // A configuration in avcC or hvcC form begins with its version, 1; one in start codes with 0.
    if (par->extradata[0] != 1)
        return nullptr;
    const char* filter = par->codec_id == AV_CODEC_ID_H264   ? "h264_mp4toannexb"
                         : par->codec_id == AV_CODEC_ID_HEVC ? "hevc_mp4toannexb"
                                                             : nullptr;
    return filter && Named(kStartCodeMuxers, sizeof kStartCodeMuxers / sizeof *kStartCodeMuxers, format->name)
               ? filter
               : nullptr;
}
