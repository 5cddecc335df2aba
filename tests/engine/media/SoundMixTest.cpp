// Films' loud passages mixed down for phones and players: every channel of a camcorder's AC-3 5.1
// and of 7.1 (AAC, PCM) at 0.81 of full scale at once, converted to mono, stereo and 5.1 by the
// encoders whose sound is float (where nothing held the sum to full scale), by those of 16-bit
// sound, and by the RealMedia producer (AC-3 in RealMedia, whose audience sets the channels). The
// peak read back from the decoded output stays within full scale, the loud passage keeps its
// level, and the centre (dialogue) stays as audible beside the front channels as a mix-down gives
// it (3 dB below).
#include "RwTest.h"

#include "JobFixture.h"
#include "LayoutReadBack.h"
#include "SdkFolderLink.h"
#include "StreamDecode.h"
#include "TestMedia.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace soundmix
{
// Full scale. A float output holds the sum of the levels as it came; a mix of levels adding up to
// at most 1 holds the loudest channel's 0.81 (0.87 as the AC-3 decoder gives it back), and the
// encoders add a few hundredths.
const double kFullScale = 1.0;
// The loud passage keeps its level: the sum held to full scale, not far below it.
const double kLeastLoudPeak = 0.6;
// The centre alone against the front left alone: a stereo mix-down gives it 3 dB below (0.71), a
// mono one, where both front channels fold into one, 3 dB above; read through lossy encoders, at
// least half.
const double kLeastCentreShare = 0.5;

struct Target
{
    const char* name;
    const char* arguments;
    const char* extension;
    int channels;
};

// Float sound (WAV of floats, the exact mix; MP3, Vorbis, AC-3, AAC) and 16-bit (MP2). The AAC
// encoder's default coder took the mono mix, itself within 0.82, to 1.25 read back (1.48 at
// 64 kbit/s). A RealMedia job takes its channels from the audience that the picture's bit rate and
// platform choose, with or without pictures: its sound's bit rate gives 5.1 at 192 kbit/s, stereo
// from 48 and mono below (the mobile audience of 128 gives 32). Its producer mixed the loud 5.1 to
// 2.55 in stereo, and the 7.1 to 4.55 in mono and 1.42 in 5.1.
const Target kTargets[] = {
    {"float WAV mono", "-vn 1 -acodec pcm_f32le -ac 1", "wav", 1},
    {"float WAV stereo", "-vn 1 -acodec pcm_f32le -ac 2", "wav", 2},
    {"MP3 mono", "-vn 1 -acodec libmp3lame -ac 1", "mp3", 1},
    {"MP3 stereo", "-vn 1 -acodec libmp3lame -ac 2", "mp3", 2},
    {"AAC mono", "-vn 1 -acodec aac -ac 1", "mp4", 1},
    {"AAC mono at 64 kbit", "-vn 1 -acodec aac -ac 1 -ab 64", "mp4", 1},
    {"AAC stereo", "-vn 1 -acodec aac -ac 2", "mp4", 2},
    {"Vorbis stereo", "-vn 1 -acodec libvorbis -ac 2", "ogg", 2},
    {"AC-3 stereo", "-vn 1 -acodec ac3 -ac 2", "ac3", 2},
    {"MP2 stereo", "-vn 1 -acodec mp2 -ac 2", "mp2", 2},
    {"AC-3 5.1", "-vn 1 -acodec ac3 -ac 6", "ac3", 6},
    {"RMVB stereo with pictures", "-s 320x240 -vb 768", "rmvb", 2},
    {"RealAudio stereo", "-vn 1 -ar 44100 -ac 2 -ab 64", "ra", 2},
    {"RM mobile mono", "-vn 1 -rv40_platform 1 -vb 128", "rm", 1},
    {"RM 5.1", "-vn 1 -vb 1500", "rm", 6},
};

const char* const kLoudSources[] = {"loud_ac3_51.mts", "loud_aac71.mp4", "loud_pcm71.mkv"};

struct SoundPeak
{
    int channels = 0;
    double peak = -1; // of every channel's samples; -1 where no sound was decoded
};

// The peak of the file's first sound stream, decoded whole.
SoundPeak ReadSoundPeak(const std::string& path)
{
    SoundPeak result;
    rwtest::DecodeWholeStream(
        path, AVMEDIA_TYPE_AUDIO, nullptr, [](const AVFormatContext*, const AVCodecParameters*) {},
        [&](const AVFrame* frame) {
            result.channels = frame->ch_layout.nb_channels;
            result.peak = std::max(result.peak, 0.0);
            for (int c = 0; c < result.channels; ++c)
                for (int i = 0; i < frame->nb_samples; ++i)
                    result.peak = std::max(result.peak, std::fabs(rwtest::LayoutSampleAt(frame, i, c)));
        });
    return result;
}

// Converts the source to the target and reads the output's peak back.
SoundPeak MixDown(const std::string& scratch, const char* source, const Target& target)
{
    const std::string output = scratch + "/" + source + "." + target.name + "." + target.extension;
    remove(output.c_str());
    JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(source), output, target.arguments);
    const int id = EngineCreateJob(&settings);
    EXPECT_GE(id, kFirstJobId) << source << " -> " << target.name;
    if (id < kFirstJobId)
        return SoundPeak();
    EXPECT_EQ(kEncoderDone, rwtest::WaitForJobEnd(id)) << source << " -> " << target.name;
    EngineDestroyJob(id);
    return ReadSoundPeak(output);
}

TEST(SoundMix, EveryChannelLoudAtOnceStaysWithinFullScaleInEveryMixDown)
{
    rwtest::SdkFolderLink sdk;
    const std::string scratch = rwtest::ScratchDir("SoundMix");
    for (const char* source : kLoudSources)
        for (const Target& target : kTargets)
        {
            const SoundPeak read = MixDown(scratch, source, target);
            EXPECT_EQ(target.channels, read.channels) << source << " -> " << target.name;
            EXPECT_LE(read.peak, kFullScale) << source << " -> " << target.name;
            EXPECT_GE(read.peak, kLeastLoudPeak) << source << " -> " << target.name;
        }
}

TEST(SoundMix, TheCentreKeepsItsShareBesideTheFrontChannels)
{
    rwtest::SdkFolderLink sdk;
    const std::string scratch = rwtest::ScratchDir("SoundMixCentre");
    for (const Target& target : kTargets)
    {
        const double front = MixDown(scratch, "loud_front_ac3_51.mts", target).peak;
        const double centre = MixDown(scratch, "loud_centre_ac3_51.mts", target).peak;
        ASSERT_GT(front, 0) << target.name;
        EXPECT_GE(centre / front, kLeastCentreShare)
            << target.name << ": the centre alone peaks at " << centre << ", the front left alone at " << front;
        EXPECT_LE(centre, kFullScale) << target.name;
    }
}
} // namespace soundmix
