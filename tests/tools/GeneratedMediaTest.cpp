// Reads the generated test media back through libavformat: the clips have the streams, codecs,
// sizes and durations the other tests rely on, and the broken files fail without crashing.
#include "MarkedCorner.h"
#include "RwTest.h"
#include "TestMedia.h"
#include "tools/mkmedia/AvFree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// The libav headers declare plain C functions without a guard of their own, so without this the
// linker would look for C++ names and find none.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace
{
using InputPtr = std::unique_ptr<AVFormatContext, AvFree<AVFormatContext, avformat_close_input>>;
using PacketPtr = std::unique_ptr<AVPacket, AvFree<AVPacket, av_packet_free>>;
using FramePtr = std::unique_ptr<AVFrame, AvFree<AVFrame, av_frame_free>>;
using CodecPtr = std::unique_ptr<AVCodecContext, AvFree<AVCodecContext, avcodec_free_context>>;

// Opens a media file and reads its stream info; null (with the error in `err`) when either fails.
InputPtr Open(const char* name, int* err = nullptr)
{
    std::string path = rwtest::Media(name);
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    // Ownership is taken after the call because avformat_open_input writes the pointer. On failure
    // it leaves null there, so this holds either an open context or nothing.
    InputPtr in(raw);
    if (rc >= 0)
        rc = avformat_find_stream_info(in.get(), nullptr);
    if (err)
        *err = rc;
    // When reading the stream info failed, the context is open but unusable: null is returned and
    // `in` closes it on the way out. The move is needed because the conditional would otherwise
    // have to copy a unique_ptr.
    return rc >= 0 ? std::move(in) : nullptr;
}

// Reads every packet to the end of the file; the count read, per stream type.
struct PacketCount
{
    int video = 0, audio = 0, data = 0;
    int end = 0; // what the last read returned
};
// Uses up the input: afterwards it stands at its end, so a caller reads a file once and takes all
// its counts from that one result.
PacketCount ReadAll(AVFormatContext* in)
{
    PacketCount n;
    PacketPtr pkt(av_packet_alloc());
    // A plain end of file and a read error both end the loop. The code is kept in `end` so that a
    // caller can tell them apart.
    while ((n.end = av_read_frame(in, pkt.get())) >= 0)
    {
        switch (in->streams[pkt->stream_index]->codecpar->codec_type)
        {
        case AVMEDIA_TYPE_VIDEO:
            ++n.video;
            break;
        case AVMEDIA_TYPE_AUDIO:
            ++n.audio;
            break;
        // Whatever is neither video nor audio lands here, subtitles and unknown types included.
        default:
            ++n.data;
            break;
        }
        // Each successful read hands over a reference to the packet's data, which has to be
        // dropped before the packet is filled again.
        av_packet_unref(pkt.get());
    }
    return n;
}

// Each comparison adds 0 or 1. A cover picture is stored as a video stream, so it would count as
// video here.
int CountStreams(AVFormatContext* in, AVMediaType type)
{
    int n = 0;
    for (unsigned i = 0; i < in->nb_streams; ++i)
        n += in->streams[i]->codecpar->codec_type == type;
    return n;
}

// A file name as a test name: letters and digits kept, the rest as underscores.
std::string CaseName(const char* file)
{
    // GoogleTest takes letters, digits and underscores in a parameter's name and wants each name
    // once in a suite: "hevc8.mp4" becomes "hevc8_mp4", and two files differing just in
    // punctuation would clash.
    std::string name = file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// One file and what its headers must say. Where a codec is NONE, the test expects no stream of
// that type and the sizes or sound values beside it go unused.
struct ClipCase
{
    const char* name;
    AVCodecID video; // AV_CODEC_ID_NONE: no video stream
    int width, height;
    AVCodecID audio; // AV_CODEC_ID_NONE: no audio stream
    // The rate and channel count hold for every audio stream of the file, not just the first: the
    // row with 21 of them expects all 21 to be alike.
    int sampleRate, channels, audioStreams;
    // Serves twice: as the expected duration, and multiplied by the frame rate as the expected
    // number of video packets.
    double seconds;
};

const ClipCase kClips[] = {
    {rwtest::kClipMp4, AV_CODEC_ID_H264, 320, 240, AV_CODEC_ID_AAC, 44100, 2, 1, 3.0},
    {rwtest::kClipAvi, AV_CODEC_ID_MPEG4, 320, 240, AV_CODEC_ID_MP3, 44100, 2, 1, 3.0},
    {rwtest::kClipWmv, AV_CODEC_ID_WMV2, 320, 240, AV_CODEC_ID_WMAV2, 44100, 2, 1, 3.0},
    {rwtest::kClipFlv, AV_CODEC_ID_FLV1, 320, 240, AV_CODEC_ID_MP3, 44100, 2, 1, 3.0},
    {rwtest::kClipMpg, AV_CODEC_ID_MPEG2VIDEO, 320, 240, AV_CODEC_ID_MP2, 44100, 2, 1, 3.0},
    {rwtest::kClipMkv, AV_CODEC_ID_MPEG4, 320, 240, AV_CODEC_ID_VORBIS, 44100, 2, 1, 3.0},
    {rwtest::kClipMov, AV_CODEC_ID_MPEG4, 320, 240, AV_CODEC_ID_AAC, 44100, 2, 1, 3.0},
    {rwtest::kAudioMp3, AV_CODEC_ID_NONE, 0, 0, AV_CODEC_ID_MP3, 44100, 2, 1, 3.0},
    {rwtest::kAudioWav, AV_CODEC_ID_NONE, 0, 0, AV_CODEC_ID_PCM_S16LE, 44100, 2, 1, 3.0},
    {rwtest::kAudioAac, AV_CODEC_ID_NONE, 0, 0, AV_CODEC_ID_AAC, 44100, 2, 1, 3.0},
    {rwtest::kWide302, AV_CODEC_ID_H264, 302, 240, AV_CODEC_ID_AAC, 44100, 2, 1, 3.0},
    {rwtest::kSurround51, AV_CODEC_ID_MPEG4, 320, 240, AV_CODEC_ID_AC3, 48000, 6, 1, 3.0},
    {rwtest::kMono8k, AV_CODEC_ID_NONE, 0, 0, AV_CODEC_ID_PCM_S16LE, 8000, 1, 1, 3.0},
    {rwtest::kManyStreams, AV_CODEC_ID_MPEG4, 320, 240, AV_CODEC_ID_MP2, 44100, 2, 21, 3.0},
    {rwtest::kWithData, AV_CODEC_ID_H264, 320, 240, AV_CODEC_ID_MP2, 44100, 2, 1, 3.0},
    {rwtest::kLong25s, AV_CODEC_ID_H264, 160, 120, AV_CODEC_ID_AAC, 44100, 2, 1, 25.0},
    {rwtest::kHd720, AV_CODEC_ID_H264, 1280, 720, AV_CODEC_ID_AAC, 44100, 2, 1, 1.0},
    {"hevc8.mp4", AV_CODEC_ID_HEVC, 320, 240, AV_CODEC_ID_AAC, 44100, 2, 1, 1.0},
};
// Containers round the end to their own packet and frame sizes.
constexpr double kDurationSlack = 0.15;

class GeneratedClip : public testing::TestWithParam<ClipCase>
{
};

// Checks what the headers claim first and then reads the whole file, since a header can promise
// streams and a length that the packets do not bear out.
TEST_P(GeneratedClip, HasTheStreamsItWasMadeWith)
{
    const ClipCase& c = GetParam();
    InputPtr in = Open(c.name);
    ASSERT_TRUE(in);
    // An unknown duration is a huge negative number, so it is ruled out before any arithmetic is
    // done with it.
    ASSERT_NE(in->duration, AV_NOPTS_VALUE);
    // The duration counts microseconds. Dividing as double keeps the fraction: 3040000 gives 3.04,
    // within the 0.15 allowed around 3.0, where a whole-number division would hide the difference.
    EXPECT_NEAR(in->duration / double(AV_TIME_BASE), c.seconds, kDurationSlack);

    // These two counts are exact. Streams of other types, such as the data stream in the transport
    // stream clip, are left out of them and of the loop below.
    EXPECT_EQ(CountStreams(in.get(), AVMEDIA_TYPE_VIDEO), c.video != AV_CODEC_ID_NONE ? 1 : 0);
    EXPECT_EQ(CountStreams(in.get(), AVMEDIA_TYPE_AUDIO), c.audio != AV_CODEC_ID_NONE ? c.audioStreams : 0);
    for (unsigned i = 0; i < in->nb_streams; ++i)
    {
        const AVCodecParameters* par = in->streams[i]->codecpar;
        SCOPED_TRACE(i);
        if (par->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            EXPECT_EQ(par->codec_id, c.video);
            EXPECT_EQ(par->width, c.width);
            EXPECT_EQ(par->height, c.height);
            EXPECT_NEAR(av_q2d(in->streams[i]->avg_frame_rate), rwtest::kClipFps, 0.01);
        }
        else if (par->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            EXPECT_EQ(par->codec_id, c.audio);
            EXPECT_EQ(par->sample_rate, c.sampleRate);
            EXPECT_EQ(par->ch_layout.nb_channels, c.channels);
        }
    }

    PacketCount n = ReadAll(in.get());
    // Rules out a read that broke off with an error, which would also have ended the counting
    // loop.
    EXPECT_EQ(n.end, AVERROR_EOF);
    // One video packet is taken as one picture, with one picture of slack for the way a container
    // rounds its end. Sound packets hold a different number of samples in each codec, so for them
    // it is enough that some arrive.
    if (c.video != AV_CODEC_ID_NONE)
        EXPECT_NEAR(n.video, c.seconds * rwtest::kClipFps, 1);
    if (c.audio != AV_CODEC_ID_NONE)
        EXPECT_GT(n.audio, 0);
}

INSTANTIATE_TEST_SUITE_P(Media, GeneratedClip, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<ClipCase>& info) { return CaseName(info.param.name); });

TEST(GeneratedMedia, AviKeepsTheDivxTag)
{
    InputPtr in = Open(rwtest::kClipAvi);
    ASSERT_TRUE(in);
    int v = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(v, 0);
    // The tag is the four-letter code stored in the file, separate from the codec id: several tags
    // map to MPEG-4, so the id check in the table would pass without this one.
    EXPECT_EQ(in->streams[v]->codecpar->codec_tag, MKTAG('D', 'I', 'V', 'X'));
}

TEST(GeneratedMedia, ManyStreamsHasMoreThanTwentyStreams)
{
    InputPtr in = Open(rwtest::kManyStreams);
    ASSERT_TRUE(in);
    // By the table above the file holds 21 sound streams and one video stream, 22 in all.
    EXPECT_GT(in->nb_streams, 20u);
}

TEST(GeneratedMedia, TransportStreamCarriesDataPackets)
{
    InputPtr in = Open(rwtest::kWithData);
    ASSERT_TRUE(in);
    EXPECT_EQ(CountStreams(in.get(), AVMEDIA_TYPE_DATA), 1);
    // ReadAll counts every packet that is neither video nor audio here, which is why the data
    // stream itself is checked first.
    EXPECT_GT(ReadAll(in.get()).data, 0);
}

TEST(GeneratedMedia, RawStreamGivesNoDuration)
{
    InputPtr in = Open(rwtest::kNoDuration);
    ASSERT_TRUE(in);
    // A bare H.264 stream has no container around it to state a length, so the number of pictures
    // has to be found by reading them.
    EXPECT_EQ(in->duration, AV_NOPTS_VALUE);
    ASSERT_EQ(in->nb_streams, 1u);
    EXPECT_EQ(in->streams[0]->codecpar->codec_id, AV_CODEC_ID_H264);
    EXPECT_NEAR(ReadAll(in.get()).video, rwtest::kClipFrames, 1);
}

// The clips laid out as phones, cameras and taggers write them: which picture streams they hold (a
// cover marked as the attached picture), how many pictures in how long, and when each kind starts.
TEST(GeneratedMedia, LaidOutClipsHaveTheirCoversRatesAndStarts)
{
    const struct
    {
        const char* name;
        AVCodecID cover;     // the attached picture's codec (none: no cover)
        int secondHeight;    // a second moving picture's height (0: none)
        int pictures;        // pictures of the first moving picture (0: none)
        // Measured between the starts of the first and last picture, so it is one picture short of
        // the playing time: 50 pictures 0.04 s apart have 49 gaps, and 49 * 0.04 = 1.96.
        double pictureSpan;  // seconds from its first picture to its last
        double pictureStart; // seconds
        double soundStart;   // seconds
    } cases[] = {
        {"cover_jpeg.mp4", AV_CODEC_ID_MJPEG, 0, 50, 1.96, 0.0, 0.0},
        {"cover_png.m4a", AV_CODEC_ID_PNG, 0, 0, 0, 0, 0.0},
        {"cover_jpeg.mp3", AV_CODEC_ID_MJPEG, 0, 0, 0, 0, 0.0},
        {"two_pictures.mkv", AV_CODEC_ID_NONE, 120, 50, 1.96, 0.0, 0.0},
        {"phone_rate.mp4", AV_CODEC_ID_NONE, 0, 40, 2.245, 0.0, 0.0},
        {"late_sound.mp4", AV_CODEC_ID_NONE, 0, 100, 3.96, 0.0, 2.0},
        {"late_picture.mp4", AV_CODEC_ID_NONE, 0, 50, 1.96, 2.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputPtr in = Open(c.name);
        ASSERT_TRUE(in);
        // Stream indexes, -1 while none is found. The first moving picture becomes `main` and a
        // later one `second`; of several sound streams the first is kept, and the others fall
        // through to the `continue`.
        int main = -1, audio = -1, second = -1;
        AVCodecID cover = AV_CODEC_ID_NONE;
        for (unsigned i = 0; i < in->nb_streams; ++i)
        {
            const AVStream* st = in->streams[i];
            if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audio < 0)
                audio = static_cast<int>(i);
            else if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                continue;
            else if (st->disposition & AV_DISPOSITION_ATTACHED_PIC)
                cover = st->codecpar->codec_id;
            else
                (main < 0 ? main : second) = static_cast<int>(i);
        }
        EXPECT_EQ(cover, c.cover);
        EXPECT_EQ(second >= 0 ? in->streams[second]->codecpar->height : 0, c.secondHeight);
        ASSERT_GE(audio, 0);
        // One slot per stream, with -1 for a stream that has given no packet yet.
        std::vector<double> first(in->nb_streams, -1), last(in->nb_streams, -1);
        std::vector<int> packets(in->nb_streams, 0);
        PacketPtr packet(av_packet_alloc());
        while (av_read_frame(in.get(), packet.get()) >= 0)
        {
            const int s = packet->stream_index;
            // Times are stored in units of the stream's own time base: 180000 at 1/90000 is 2.0 s.
            // Converting them makes streams with different time bases comparable.
            const double t = packet->pts * av_q2d(in->streams[s]->time_base);
            ++packets[s];
            // Packets come in decoding order, in which picture times may go back and forth, so the
            // smallest and largest times are kept instead of the first and last read.
            first[s] = first[s] < 0 ? t : std::min(first[s], t);
            last[s] = std::max(last[s], t);
            av_packet_unref(packet.get());
        }
        EXPECT_NEAR(first[audio], c.soundStart, 0.05);
        // The file must have a moving picture exactly when the row lists pictures. A failure here
        // ends the whole test, not just this case.
        ASSERT_EQ(main >= 0, c.pictures > 0);
        // Sound-only files stop here, because `main` is still -1 and may not index the vectors.
        if (main < 0)
            continue;
        EXPECT_EQ(packets[main], c.pictures);
        EXPECT_NEAR(first[main], c.pictureStart, 0.05);
        // Much tighter than the start times: a shift common to all pictures cancels out in the
        // difference, leaving just the rounding of the time base.
        EXPECT_NEAR(last[main] - first[main], c.pictureSpan, 0.001);
    }
}

// The recordings whose sound pauses: the sound's times step from where it pauses to where it
// resumes, and the sound after the step is stored among the pictures of its time.
TEST(GeneratedMedia, SoundPausesAndResumesAtItsTime)
{
    const struct
    {
        const char* name;
        // The time of the last sound packet before the gap, and of the first one after it.
        double pause, resume; // seconds
    } cases[] = {{"sound_pause1.mp4", 2.0, 3.0},
                 {"sound_pause5.flv", 2.5, 7.5},
                 {"sound_pause15.ts", 2.5, 17.5},
                 {"sound_pause15.mkv", 2.5, 17.5},
                 {"sound_pause_end.mkv", 2.0, 5.8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputPtr in = Open(c.name);
        ASSERT_TRUE(in);
        const int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int audio = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        ASSERT_GE(video, 0);
        ASSERT_GE(audio, 0);
        // All start at -1, so a file without any gap leaves `before` and `after` there and fails
        // the checks after the loop.
        double lastPicture = -1, lastSound = -1, before = -1, after = -1, pictureBefore = -1;
        PacketPtr packet(av_packet_alloc());
        while (av_read_frame(in.get(), packet.get()) >= 0)
        {
            const int s = packet->stream_index;
            const double t = packet->pts * av_q2d(in->streams[s]->time_base);
            if (s == video)
                lastPicture = std::max(lastPicture, t);
            else if (s == audio)
            {
                // The shortest step in the table is 1 s, from 2.0 to 3.0, and sound packets
                // normally follow each other within a small fraction of a second, so half a second
                // separates the two. If there are several gaps, the last one counts.
                if (lastSound >= 0 && t - lastSound > 0.5)
                {
                    before = lastSound;
                    after = t;
                    // The latest picture time met in the file so far, which tells where the
                    // resuming sound is stored rather than when it plays.
                    pictureBefore = lastPicture;
                }
                lastSound = t;
            }
            av_packet_unref(packet.get());
        }
        EXPECT_NEAR(before, c.pause, 0.05);
        EXPECT_NEAR(after, c.resume, 0.05);
        // For a resume at 17.5 s, a picture later than 17.0 s must already have been read. Sound
        // stored right behind the pause would leave this near 2.5 and fail, even though its own
        // time is correct.
        EXPECT_GT(pictureBefore, c.resume - 0.5);
    }
}

// The screen recordings: 40 pictures over 3 s whose closest two claim 200 a second, no average
// rate in any of them, and no length in those written live.
TEST(GeneratedMedia, RecorderClipsGiveNoAverageRateAndLiveOnesNoLength)
{
    for (const rwtest::RecorderClip& c : rwtest::kRecorderClips)
    {
        SCOPED_TRACE(c.name);
        InputPtr in = Open(c.name);
        ASSERT_TRUE(in);
        if (c.live)
            EXPECT_EQ(in->duration, AV_NOPTS_VALUE);
        else
            EXPECT_NEAR(in->duration / double(AV_TIME_BASE), rwtest::kRecorderSeconds, 0.05);
        const int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        ASSERT_GE(video, 0);
        // The index is not needed, just the fact that the recording has sound.
        ASSERT_GE(av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0), 0);
        const AVStream* st = in->streams[video];
        // A zero numerator is how libavformat says that the average rate is unknown; dividing such
        // a fraction would give no usable number.
        EXPECT_EQ(st->avg_frame_rate.num, 0);
        // This rate is libavformat's guess at a base rate fine enough for the timestamps. The
        // closest two pictures drive it up, far above the 40 / 3 = 13.3 pictures a second that the
        // clip really averages.
        EXPECT_NEAR(av_q2d(st->r_frame_rate), rwtest::kRecorderBurstRate, 0.01);
        int pictures = 0;
        double first = -1, last = -1;
        PacketPtr packet(av_packet_alloc());
        while (av_read_frame(in.get(), packet.get()) >= 0)
        {
            if (packet->stream_index == video)
            {
                const double t = packet->pts * av_q2d(st->time_base);
                ++pictures;
                first = first < 0 ? t : std::min(first, t);
                last = std::max(last, t);
            }
            av_packet_unref(packet.get());
        }
        EXPECT_EQ(pictures, rwtest::kRecorderPictures);
        // Shows that the pictures really spread over the recording, so the high rate above comes
        // from a short burst and not from the clip as a whole.
        EXPECT_NEAR(last - first, rwtest::kRecorderPictureSpan, 0.001);
    }
}

// Every picture carries its own number, so tests of seeking and splitting can tell where they are.
TEST(GeneratedMedia, PicturesCountTheirFrames)
{
    InputPtr in = Open(rwtest::kClipMp4);
    ASSERT_TRUE(in);
    const AVCodec* codec = nullptr;
    int v = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    ASSERT_GE(v, 0);
    CodecPtr dec(avcodec_alloc_context3(codec));
    // The decoder's set-up data sits in the container's stream parameters for MP4, not in the
    // packets, so it has to be copied in before the decoder is opened.
    ASSERT_GE(avcodec_parameters_to_context(dec.get(), in->streams[v]->codecpar), 0);
    // Has to be set before opening. One thread avoids the extra pictures of delay that decoding
    // frames in parallel brings.
    dec->thread_count = 1;
    ASSERT_GE(avcodec_open2(dec.get(), codec, nullptr), 0);

    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    int decoded = 0;
    // Takes every picture that is ready. A negative result means that more input is needed or that
    // the decoder is finished, and the loop stops for both, so it serves during reading and after
    // the flush.
    auto drain = [&] {
        while (avcodec_receive_frame(dec.get(), frame.get()) >= 0)
        {
            // Pictures come out in display order, so the number drawn in each must equal the count
            // of those before it: the first reads 0, the third 2. The line size is passed because
            // rows may be padded beyond the width.
            EXPECT_EQ(rwtest::ReadFrameCounter(frame->data[0], frame->linesize[0], frame->width, frame->height),
                      decoded);
            ++decoded;
        }
    };
    while (av_read_frame(in.get(), pkt.get()) >= 0)
    {
        if (pkt->stream_index == v)
            avcodec_send_packet(dec.get(), pkt.get());
        // The packet stays the caller's after sending, so it is released here whether or not it
        // went to the decoder.
        av_packet_unref(pkt.get());
        drain();
    }
    // A null packet tells the decoder that no more input follows, so it releases the pictures it
    // held back for reordering. Without it the last ones could be missing from the count.
    avcodec_send_packet(dec.get(), nullptr);
    drain();
    EXPECT_EQ(decoded, rwtest::kClipFrames);
}

// Clips as phones and cameras write them: the display matrix (read as players read it, the
// clockwise turn), the pixel shape and the field order they were made with, and the marked corner
// where the turn puts it in the stored picture.
TEST(GeneratedMedia, ShownClipsCarryTheirTurnPixelShapeAndMark)
{
    const struct
    {
        rwtest::ShownClip clip;
        int turn;
        AVRational pixels;
        bool interlaced;
        // A clockwise quarter turn brings the bottom left corner to the top left, so the 90 row
        // expects the mark at the bottom left; for 270 it is the top right. The unknown corner
        // skips the picture check.
        int storedCorner; // the shown picture's top left, before the turn
    } cases[] = {
        {rwtest::kShownSquare, 0, {1, 1}, false, rwtest::kCornerTopLeft},
        {rwtest::kShownTurn90, 90, {1, 1}, false, rwtest::kCornerBottomLeft},
        {rwtest::kShownTurn180, 180, {1, 1}, false, rwtest::kCornerBottomRight},
        {rwtest::kShownTurn270, 270, {1, 1}, false, rwtest::kCornerTopRight},
        {rwtest::kShownTurn270Deep, 270, {1, 1}, false, rwtest::kCornerUnknown},
        {rwtest::kShownTallPixels, 0, {1, 2}, false, rwtest::kCornerTopLeft},
        {rwtest::kShownWidePixels, 0, {16, 11}, false, rwtest::kCornerTopLeft},
        {rwtest::kShownInterlaced, 0, {1, 1}, true, rwtest::kCornerTopLeft},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clip.name);
        InputPtr in = Open(c.clip.name);
        ASSERT_TRUE(in);
        const AVCodec* codec = nullptr;
        const int v = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        ASSERT_GE(v, 0);
        const AVStream* stream = in->streams[v];
        const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
        // The library gives the angle counterclockwise, from -180 to 180. Stored as -90 it becomes
        // (360 + 90) % 360 = 90 clockwise, 90 becomes 270, and 0 becomes 360 % 360 = 0. Without a
        // matrix the picture is not turned.
        const int turn =
            matrix
                ? (360 - static_cast<int>(lround(av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix))))) %
                      360
                : 0;
        EXPECT_EQ(c.turn, turn);
        // The container's pixel shape goes first, then the codec's. A zero numerator means that
        // the shape is not stated.
        AVRational pixels =
            stream->sample_aspect_ratio.num ? stream->sample_aspect_ratio : stream->codecpar->sample_aspect_ratio;
        if (!pixels.num)
            pixels = AVRational{1, 1}; // MPEG-2 names the frame's shape, square pixels here
        // Compares the values of the fractions, so 2/2 would match 1/1.
        EXPECT_EQ(0, av_cmp_q(c.pixels, pixels));
        const bool swapped = c.turn % 180 != 0;
        // A quarter turn swaps the sides, so the stored width is the shown height. Otherwise the
        // pixel shape is undone: with pixels of 1:2, a shown width of 320 needs 320 * 2 / 1 = 640
        // stored columns. The quarter-turned rows all have square pixels, so that branch needs no
        // such step.
        EXPECT_EQ(swapped ? c.clip.shownHeight : c.clip.shownWidth * c.pixels.den / c.pixels.num,
                  stream->codecpar->width);
        EXPECT_EQ(c.interlaced, stream->codecpar->field_order == AV_FIELD_TT);

        CodecPtr dec(avcodec_alloc_context3(codec));
        ASSERT_GE(avcodec_parameters_to_context(dec.get(), stream->codecpar), 0);
        ASSERT_GE(avcodec_open2(dec.get(), codec, nullptr), 0);
        PacketPtr pkt(av_packet_alloc());
        FramePtr frame(av_frame_alloc());
        bool got = false;
        // Stops at the first picture. The decoder may need several packets before giving one, so a
        // read without a picture just goes on to the next packet.
        while (!got && av_read_frame(in.get(), pkt.get()) >= 0)
        {
            if (pkt->stream_index == v)
                avcodec_send_packet(dec.get(), pkt.get());
            av_packet_unref(pkt.get());
            got = avcodec_receive_frame(dec.get(), frame.get()) >= 0;
        }
        ASSERT_TRUE(got);
        // The field order above comes from the stream's parameters; this flag comes from the
        // decoded picture, so both have to agree with the row.
        EXPECT_EQ(c.interlaced, frame->interlaced_frame != 0);
        if (c.storedCorner != rwtest::kCornerUnknown) // 8-bit pictures: the luma plane reads directly
            EXPECT_STREQ(
                rwtest::CornerName(c.storedCorner),
                rwtest::CornerName(
                    rwtest::ReadMarkedPicture(frame->data[0], frame->linesize[0], frame->width, frame->height).corner));
    }
}

// The tone is at 440 Hz on every channel, with a beep at the start of each second. Checked on the
// PCM files, whose packets are the samples themselves.
class GeneratedTone : public testing::TestWithParam<const char*>
{
};

TEST_P(GeneratedTone, BeepsEachSecond)
{
    InputPtr in = Open(GetParam());
    ASSERT_TRUE(in);
    const AVCodecParameters* par = in->streams[0]->codecpar;
    // The loop below reads the packet bytes as 16-bit samples, which holds for this codec and not
    // for others.
    ASSERT_EQ(par->codec_id, AV_CODEC_ID_PCM_S16LE);
    const int channels = par->ch_layout.nb_channels, rate = par->sample_rate;
    std::vector<int16_t> samples; // the first channel
    PacketPtr pkt(av_packet_alloc());
    while (av_read_frame(in.get(), pkt.get()) >= 0)
    {
        const int16_t* s = reinterpret_cast<const int16_t*>(pkt->data);
        // Half the byte size is the number of samples over all channels, and each step skips one
        // sample per channel. A stereo packet of 8 bytes has 4 samples, of which 0 and 2 are
        // taken.
        for (int i = 0; i + channels <= pkt->size / 2; i += channels)
            samples.push_back(s[i]);
        av_packet_unref(pkt.get());
    }
    // Has to stop the test on a mismatch, because `peak` indexes up to this count without
    // checking. Three seconds at 8000 Hz make 24000 samples.
    ASSERT_EQ(samples.size(), size_t(rwtest::kClipSeconds * rate));

    // The loudest sample from `from` up to but not including `to`, in seconds, where 1.0 is full
    // scale. Samples are widened to int first, since -32768 has no positive counterpart in 16
    // bits.
    auto peak = [&](double from, double to) {
        int p = 0;
        for (size_t i = size_t(from * rate); i < size_t(to * rate); ++i)
            p = (std::max)(p, std::abs(int(samples[i]))); // windows.h defines max
        return p / 32767.0;
    };
    const double beepEnd = rwtest::kBeepSeconds;
    for (int second = 0; second < int(rwtest::kClipSeconds); ++second)
    {
        SCOPED_TRACE(second);
        EXPECT_NEAR(peak(second, second + beepEnd), rwtest::kBeepLevel, 0.01);
        // Starts 0.01 s after the beep, 80 samples at 8000 Hz, to keep the beep's edge out of the
        // quieter tone's peak.
        EXPECT_NEAR(peak(second + beepEnd + 0.01, second + 1), rwtest::kToneLevel, 0.01);
    }
    // A tone crosses zero twice in each period, so 440 Hz gives 880 changes of sign in the first
    // second. A sample of exactly 0 counts as positive and so is not counted twice. The beep lies
    // within this second, so it must not add crossings of its own.
    int crossings = 0;
    for (size_t i = 1; i < size_t(rate); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    EXPECT_NEAR(crossings, 2 * rwtest::kToneHz, 2);
}

INSTANTIATE_TEST_SUITE_P(Media, GeneratedTone, testing::Values(rwtest::kAudioWav, rwtest::kMono8k),
                         [](const testing::TestParamInfo<const char*>& info) { return CaseName(info.param); });

struct BrokenCase
{
    const char* name;
    bool opens; // the header survives, the damage shows while reading
};
const BrokenCase kBroken[] = {
    {rwtest::kTruncatedMp4, false},
    {rwtest::kTruncatedAvi, true},
    {rwtest::kGarbageAvi, false},
    {rwtest::kEmptyMp4, false},
};

class BrokenMedia : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenMedia, FailsWithoutCrashing)
{
    int err = 0;
    InputPtr in = Open(GetParam().name, &err);
    if (!GetParam().opens)
    {
        EXPECT_FALSE(in);
        // The null result must come with a libav error code; 0 would mean that Open reported
        // success.
        EXPECT_LT(err, 0);
        return;
    }
    ASSERT_TRUE(in);
    PacketCount n = ReadAll(in.get());
    // An end of file and a read error are both accepted here. It is the picture count that shows
    // the clip was cut.
    EXPECT_LT(n.end, 0);
    EXPECT_LT(n.video, rwtest::kClipFrames); // the rest of the clip is gone
}

INSTANTIATE_TEST_SUITE_P(Media, BrokenMedia, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return CaseName(info.param.name); });
} // namespace
