#define NOMINMAX // before the first windows.h: the tests use std::min and std::max
#include "MarkedCorner.h"
#include "RwTest.h"
#include "TestMedia.h"
#include "TextFiles.h"

#include "engine/Engine.h"
#include "engine/media/CodecNames.h"
#include "engine/media/MediaInfo.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace
{
// What libavformat itself reports of a file: the reference the media information must equal.
struct Reference
{
    int64_t duration = 0;
    int64_t size = 0;
    std::string container;
    std::string videoCodec, audioCodec;
    int width = 0, height = 0, sampleRate = 0, channels = 0;
    bool video = false, audio = false;
};

std::string DecoderName(AVCodecID id)
{
    const AVCodec* codec = avcodec_find_decoder(id);
    return codec ? codec->name : "";
}

Reference Probe(const std::string& path)
{
    Reference r;
    AVFormatContext* file = nullptr;
    EXPECT_EQ(0, avformat_open_input(&file, path.c_str(), nullptr, nullptr)) << path;
    EXPECT_GE(avformat_find_stream_info(file, nullptr), 0);
    r.duration = file->duration == AV_NOPTS_VALUE ? 0 : file->duration;
    r.size = avio_size(file->pb);
    r.container = file->iformat->long_name ? file->iformat->long_name : file->iformat->name;
    for (unsigned i = 0; i < file->nb_streams; ++i)
    {
        const AVCodecParameters* p = file->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            r.video = true;
            r.videoCodec = DecoderName(p->codec_id);
            r.width = p->width;
            r.height = p->height;
        }
        else if (p->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            r.audio = true;
            r.audioCodec = DecoderName(p->codec_id);
            r.sampleRate = p->sample_rate;
            r.channels = p->ch_layout.nb_channels;
        }
    }
    avformat_close_input(&file);
    return r;
}

MediaInfo InfoOf(const std::string& path)
{
    MediaInfo info;
    std::memset(&info, 0x5A, sizeof(info));
    EXPECT_EQ(0, EngineGetMediaInfo(path.c_str(), &info)) << path;
    return info;
}

// Width and height from a BMP file's header; false when it is not one.
bool ReadBmpSize(const std::string& path, int& width, int& height)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char header[26] = {};
    size_t got = std::fread(header, 1, sizeof(header), f);
    std::fclose(f);
    if (got != sizeof(header) || header[0] != 'B' || header[1] != 'M')
        return false;
    width = header[18] | header[19] << 8 | header[20] << 16 | header[21] << 24;
    height = header[22] | header[23] << 8 | header[24] << 16 | header[25] << 24;
    if (height < 0)
        height = -height;
    return true;
}

// The luma of a 24-bit BMP file's picture, top row first; false when it is not one.
bool ReadBmpLuma(const std::string& path, std::vector<uint8_t>& luma, int& width, int& height)
{
    if (!ReadBmpSize(path, width, height))
        return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string bytes;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), f)) > 0;)
        bytes.append(chunk, got);
    std::fclose(f);
    if (bytes.size() < 14)
        return false;
    const size_t offset = static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8;
    const size_t pitch = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    if (bytes.size() < offset + pitch * height)
        return false;
    luma.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* bgr =
                reinterpret_cast<const uint8_t*>(bytes.data()) + offset + (height - 1 - y) * pitch + x * 3;
            luma[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((bgr[0] + bgr[1] + bgr[2]) / 3);
        }
    return true;
}

} // namespace

TEST(MediaInfo, EqualsWhatLibavformatReports)
{
    const char* sources[] = {rwtest::kClipMp4,  rwtest::kClipAvi,    rwtest::kClipWmv,     rwtest::kClipFlv,
                             rwtest::kClipMpg,  rwtest::kClipMkv,    rwtest::kClipMov,     rwtest::kAudioMp3,
                             rwtest::kAudioWav, rwtest::kAudioAac,   rwtest::kWide302,     rwtest::kSurround51,
                             rwtest::kMono8k,   rwtest::kNoDuration, rwtest::kManyStreams, rwtest::kWithData};
    for (const char* name : sources)
    {
        SCOPED_TRACE(name);
        const std::string path = rwtest::Media(name);
        Reference r = Probe(path);
        MediaInfo info = InfoOf(path);
        EXPECT_EQ(r.duration, static_cast<int64_t>(info.duration));
        EXPECT_EQ(r.size, info.fileSize);
        // A long name that does not fit is given by its words before the explanation in parentheses.
        const std::string shortened = r.container.substr(0, r.container.find(" ("));
        EXPECT_EQ(r.container.size() < kMediaInfoTextSize ? r.container : shortened, info.container);
        EXPECT_EQ(r.video ? 1 : 0, info.hasVideo);
        EXPECT_EQ(r.audio ? 1 : 0, info.hasAudio);
        if (r.video)
        {
            EXPECT_EQ(r.videoCodec, info.videoCodec);
            EXPECT_EQ(r.width, info.width);
            EXPECT_EQ(r.height, info.height);
            EXPECT_GT(info.frameRate, 0.0f);
            EXPECT_STRNE("", info.pixelFormat);
        }
        if (r.audio)
        {
            EXPECT_EQ(r.audioCodec, info.audioCodec);
            EXPECT_EQ(r.sampleRate, info.sampleRate);
            EXPECT_EQ(r.channels, info.channels);
            EXPECT_STRNE("", info.sampleFormat);
        }
        EXPECT_EQ(0, info.reserved);
    }
}

TEST(MediaInfo, DescribesTheKnownClips)
{
    EXPECT_STREQ("MPEG-TS", InfoOf(rwtest::Media(rwtest::kWithData)).container);
    EXPECT_STREQ("ASF", InfoOf(rwtest::Media(rwtest::kClipWmv)).container);
    MediaInfo clip = InfoOf(rwtest::Media(rwtest::kClipMp4));
    EXPECT_STREQ("h264", clip.videoCodec);
    EXPECT_STREQ("aac", clip.audioCodec);
    EXPECT_FLOAT_EQ(25.0f, clip.frameRate);
    EXPECT_NEAR(3000000.0, clip.duration, 100000.0);
    EXPECT_STREQ("yuv420p", clip.pixelFormat);

    // Uncompressed PCM: the bit rate follows from the sample layout.
    MediaInfo wav = InfoOf(rwtest::Media(rwtest::kAudioWav));
    EXPECT_EQ(0, wav.hasVideo);
    EXPECT_EQ(1411200, wav.audioBitRate);
    EXPECT_EQ(16, wav.bitsPerSample);
    MediaInfo mono = InfoOf(rwtest::Media(rwtest::kMono8k));
    EXPECT_EQ(128000, mono.audioBitRate);

    MediaInfo surround = InfoOf(rwtest::Media(rwtest::kSurround51));
    EXPECT_EQ(rwtest::kSurroundChannels, surround.channels);
    EXPECT_EQ(rwtest::kSurroundSampleRate, surround.sampleRate);
    // Compressed sound has no fixed size per sample (its decoder works in 32-bit floats).
    EXPECT_EQ(0, surround.bitsPerSample);
    EXPECT_EQ(0, clip.bitsPerSample);

    EXPECT_EQ(0.0, InfoOf(rwtest::Media(rwtest::kNoDuration)).duration);
}

// HDR pictures are named by their transfer, as the source signals it (tags in the stream or only in
// the container, HLG in an alternative transfer SEI); SDR ones, 10-bit too, by nothing.
TEST(MediaInfo, NamesHdrPicturesByTheirTransfer)
{
    const struct
    {
        const char* media;
        const char* range;
    } cases[] = {
        {"hdr_pq.mp4", "HDR (PQ)"},       {"hdr_hlg.mp4", "HDR (HLG)"}, {"hdr_pq_container.mp4", "HDR (PQ)"},
        {"hdr_hlg_atc.mp4", "HDR (HLG)"}, {"sdr_10bit.mp4", ""},        {rwtest::kClipMp4, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.range, InfoOf(rwtest::Media(c.media)).dynamicRange) << c.media;
}

// Screen recordings without a length in their header, or without an average rate (no Matroska
// file gives one), are described by their packets: 3 s, and their 40 pictures over it, not the
// 200 a second of their closest two.
TEST(MediaInfo, RecordingsGetTheirLengthAndAverageRateFromTheirPackets)
{
    for (const rwtest::RecorderClip& c : rwtest::kRecorderClips)
    {
        SCOPED_TRACE(c.name);
        const MediaInfo info = InfoOf(rwtest::Media(c.name));
        EXPECT_NEAR(rwtest::kRecorderSeconds * 1e6, info.duration, 0.05e6);
        EXPECT_EQ(1, info.hasVideo);
        EXPECT_NEAR(rwtest::kRecorderAverageRate, info.frameRate, 0.5);
    }
}

// A live recording of some length is not read whole for its length: its last clusters are read
// behind its header, as its demuxer cannot take up its blocks from a byte in the middle.
TEST(MediaInfo, ALongRecordingGetsItsLengthFromItsLastClusters)
{
    // Ten minutes, 15 small pictures a second at gaps that vary, written through a pipe: more packets
    // than a reading from the start takes, and a byte seek near the end sends its demuxer back to
    // the first clusters.
    const MediaInfo info = InfoOf(rwtest::Media("recorder_long.mkv"));
    EXPECT_NEAR(600e6, info.duration, 0.2e6);
    EXPECT_NEAR(15, info.frameRate, 0.2);
}

// A transport stream is as long as its pictures and sound, its clock followed where it stepped
// or wrapped: not most of a clock's round where it stepped back before its first picture and its
// times wrapped to the top of the 33-bit clock, not the span of its second capture where its clock
// went 2 s back, not an hour where it jumped an hour ahead; one picture's time damaged adds nothing,
// and a stream found part-way is followed too. A radio channel's capture, sound alone, whose sound
// stops for 15 s keeps the pause in its length: with no pictures beside it, it is no jump.
TEST(MediaInfo, AClockThatStepsOrWrapsIsFollowedInTheLength)
{
    const struct
    {
        const char* name;
        double seconds;
    } cases[] = {{rwtest::kClockWrapTs, rwtest::kClockWrapSeconds},
                 {rwtest::kClockBackTs, 6.0},
                 {"time_jump.ts", 3.0},
                 {rwtest::kClockBackAheadTs, 6.0},
                 {rwtest::kClockDamagedTs, 6.0},
                 {"late_stream.ts", 14.0},
                 {"radio_pause.ts", 30.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Within two pictures at 25 a second.
        EXPECT_NEAR(c.seconds * 1e6, InfoOf(rwtest::Media(c.name)).duration, 0.08e6);
    }
}

TEST(MediaInfo, TakesWin32Paths)
{
    MediaInfo info = InfoOf(rwtest::ToWin32Path(rwtest::Media(rwtest::kClipAvi)));
    EXPECT_EQ(rwtest::kClipWidth, info.width);
}

TEST(MediaInfo, BrokenOrMissingFilesFailAndLeaveTheRecord)
{
    const char* broken[] = {rwtest::kGarbageAvi, rwtest::kEmptyMp4, "no_such_file.mp4"};
    for (const char* name : broken)
    {
        SCOPED_TRACE(name);
        MediaInfo info;
        std::memset(&info, 0x5A, sizeof(info));
        MediaInfo before = info;
        EXPECT_EQ(-1, EngineGetMediaInfo(rwtest::Media(name).c_str(), &info));
        EXPECT_EQ(0, std::memcmp(&before, &info, sizeof(info)));
    }
    MediaInfo info;
    EXPECT_EQ(-1, EngineGetMediaInfo(nullptr, &info));
    EXPECT_EQ(-1, EngineGetMediaInfo(rwtest::Media(rwtest::kClipMp4).c_str(), nullptr));
}

// Text read as ANSI art or as lyrics, or with no stream at all, is no media file: the probe
// refuses it as it does a broken file.
TEST(MediaInfo, PlainTextIsNoMedia)
{
    const std::string dir = rwtest::ScratchDir("PlainText");
    for (const rwtest::TextFile& text : rwtest::TextFiles())
    {
        SCOPED_TRACE(std::string(text.name) + (*text.takenBy ? std::string(", read by ") + text.takenBy : ""));
        const std::string path = rwtest::WriteTextFile(text, dir);
        ASSERT_FALSE(path.empty());
        MediaInfo info;
        std::memset(&info, 0x5A, sizeof(info));
        MediaInfo before = info;
        EXPECT_EQ(-1, EngineGetMediaInfo(rwtest::ToWin32Path(path).c_str(), &info));
        EXPECT_EQ(0, std::memcmp(&before, &info, sizeof(info)));
        const std::string bmp = path + ".bmp";
        EXPECT_EQ(-1, EngineMakeThumbnail(path.c_str(), bmp.c_str()));
        struct stat written;
        EXPECT_NE(0, stat(bmp.c_str(), &written));
    }
}

TEST(MediaInfo, TruncatedFilesGiveWhatIsLeftOrFail)
{
    MediaInfo info;
    EXPECT_EQ(-1, EngineGetMediaInfo(rwtest::Media(rwtest::kTruncatedMp4).c_str(), &info)); // its index is lost
    ASSERT_EQ(0, EngineGetMediaInfo(rwtest::Media(rwtest::kTruncatedAvi).c_str(), &info));
    EXPECT_EQ(rwtest::kClipWidth, info.width);
    const std::string bmp = rwtest::ScratchDir("TruncatedThumbnail") + "/thumb.bmp";
    EXPECT_EQ(0, EngineMakeThumbnail(rwtest::Media(rwtest::kTruncatedAvi).c_str(), bmp.c_str()));
}

TEST(MediaInfo, CodecDisplayNames)
{
    struct Case
    {
        AVCodecID id;
        unsigned tag;
        const char* expected;
    } cases[] = {
        {AV_CODEC_ID_H264, 0, "h264"},
        {AV_CODEC_ID_MPEG2TS, 0, "mpeg2ts"},
        {AV_CODEC_ID_NONE, MKTAG('X', 'V', 'I', 'D'), "XVID / 0x44495658"},
        {AV_CODEC_ID_NONE, 0x0001, "0x0001"},
    };
    for (const Case& c : cases)
    {
        AVCodecContext* context = avcodec_alloc_context3(nullptr);
        context->codec_id = c.id;
        context->codec_tag = c.tag;
        char name[kMediaInfoTextSize];
        GetCodecDisplayName(context, name);
        EXPECT_STREQ(c.expected, name);
        avcodec_free_context(&context);
    }
}

// Every clip's codecs read as a user names them, never in the decoders' words.
TEST(MediaInfo, CodecsOfTheKnownClipsHaveUserNames)
{
    const struct
    {
        const char* clip;
        const char* video; // null: no video
        const char* audio;
    } cases[] = {
        {rwtest::kClipMp4, "H.264 video", "AAC sound, 2 channels"},
        {rwtest::kAudioMp3, nullptr, "MP3 sound, 2 channels"},
        {rwtest::kAudioWav, nullptr, "uncompressed PCM sound, 2 channels"},
        {rwtest::kMono8k, nullptr, "uncompressed PCM sound, 1 channel"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clip);
        MediaInfo info = InfoOf(rwtest::Media(c.clip));
        if (c.video)
            EXPECT_EQ(c.video, VideoStreamText(info.videoCodec));
        EXPECT_EQ(c.audio, AudioStreamText(info.audioCodec, info.channels));
    }
    // Each decoder name of the encoders and sources the program meets has a name of its own.
    const struct
    {
        const char* codec;
        const char* name;
    } names[] = {{"ac3", "AC-3"},
                 {"mpeg4", "MPEG-4"},
                 {"wmv2", "Windows Media Video 8"},
                 {"mp3float", "MP3"},
                 {"flv", "Flash Video (Sorenson H.263)"},
                 {"pcm_f32le", "uncompressed PCM"},
                 {"somethingnew", "somethingnew"}};
    for (const auto& n : names)
        EXPECT_EQ(n.name, CodecUserName(n.codec)) << n.codec;
    EXPECT_EQ("AC-3 sound, 6 channels", AudioStreamText("ac3", 6));
    EXPECT_EQ("AC-3 sound", AudioStreamText("ac3", 0));
}

TEST(MediaInfo, AudioBitRateOfPcmByCodec)
{
    struct Case
    {
        AVCodecID id;
        int channels;
        int64_t expected;
    } cases[] = {
        {AV_CODEC_ID_PCM_S16LE, 2, 1411200},
        {AV_CODEC_ID_PCM_U8, 2, 705600},
        {AV_CODEC_ID_PCM_S24LE, 2, 2116800},
        {AV_CODEC_ID_PCM_F32LE, 2, 2822400},
        {AV_CODEC_ID_PCM_F64BE, 2, 5644800},
        {AV_CODEC_ID_PCM_DVD, 2, 1234},
        {AV_CODEC_ID_MP3, 2, 1234},
        // A hostile WAV header: the rate needs 64 bits, and the record's field holds its ceiling.
        {AV_CODEC_ID_PCM_S32LE, 65535, 92482992000LL},
    };
    for (const Case& c : cases)
    {
        AVCodecContext* context = avcodec_alloc_context3(nullptr);
        context->codec_id = c.id;
        context->sample_rate = 44100;
        context->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
        context->ch_layout.nb_channels = c.channels;
        context->bit_rate = 1234;
        EXPECT_EQ(c.expected, GetAudioBitRate(context)) << avcodec_get_name(c.id);
        EXPECT_EQ(c.expected > INT_MAX ? INT_MAX : c.expected, BitRateField(GetAudioBitRate(context)));
        avcodec_free_context(&context);
    }
}

TEST(Thumbnail, WritesTheFirstPictureAsBmpWithWidthRaisedToFour)
{
    const std::string dir = rwtest::ScratchDir("Thumbnail");
    struct Case
    {
        const char* source;
        int width;
        int height;
    } cases[] = {
        {rwtest::kClipMp4, 320, 240},
        {rwtest::kWide302, 304, 240},
        {rwtest::kClipWmv, 320, 240},
        {rwtest::kNoDuration, 320, 240},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        const std::string bmp = dir + "/" + c.source + ".bmp";
        ASSERT_EQ(0,
                  EngineMakeThumbnail(rwtest::Media(c.source).c_str(),
                                      rwtest::ToWin32Path(dir).append("\\").append(c.source).append(".bmp").c_str()));
        int width = 0, height = 0;
        ASSERT_TRUE(ReadBmpSize(bmp, width, height));
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
    }
}

// Phones store portrait clips as landscape pictures with a display matrix, and cameras write
// non-square pixels: the information and the thumbnail give the size a player shows, the thumbnail
// standing the right way up.
TEST(MediaInfo, SizeAndThumbnailAreThoseAPlayerShows)
{
    const std::string dir = rwtest::ScratchDir("ShownThumbnail");
    for (const rwtest::ShownClip& clip :
         {rwtest::kShownSquare, rwtest::kShownTurn90, rwtest::kShownTurn180, rwtest::kShownTurn270,
          rwtest::kShownTurn270Deep, rwtest::kShownTallPixels, rwtest::kShownWidePixels, rwtest::kShownInterlaced})
    {
        SCOPED_TRACE(clip.name);
        MediaInfo info = InfoOf(rwtest::Media(clip.name));
        EXPECT_EQ(clip.shownWidth, info.width);
        EXPECT_EQ(clip.shownHeight, info.height);
        const std::string bmp = dir + "/" + clip.name + ".bmp";
        ASSERT_EQ(0,
                  EngineMakeThumbnail(rwtest::Media(clip.name).c_str(),
                                      rwtest::ToWin32Path(dir).append("\\").append(clip.name).append(".bmp").c_str()));
        std::vector<uint8_t> luma;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadBmpLuma(bmp, luma, width, height));
        EXPECT_EQ((clip.shownWidth + 3) & ~3, width);
        EXPECT_EQ(clip.shownHeight, height);
        const rwtest::MarkedPicture picture = rwtest::ReadMarkedPicture(luma.data(), width, width, height);
        EXPECT_STREQ("top left", rwtest::CornerName(picture.corner));
    }
}

TEST(Thumbnail, FailsWithoutAPictureAndWritesNothing)
{
    const std::string dir = rwtest::ScratchDir("ThumbnailFails");
    const char* sources[] = {rwtest::kAudioMp3, rwtest::kGarbageAvi, rwtest::kEmptyMp4, "no_such_file.mp4"};
    for (const char* source : sources)
    {
        SCOPED_TRACE(source);
        const std::string bmp = dir + "/thumb.bmp";
        EXPECT_EQ(-1, EngineMakeThumbnail(rwtest::Media(source).c_str(), bmp.c_str()));
        EXPECT_FALSE(rwtest::PathExists(bmp));
    }
    EXPECT_EQ(-1, EngineMakeThumbnail(rwtest::Media(rwtest::kClipMp4).c_str(), "/no/such/folder/thumb.bmp"));
}
