#include "RwTest.h"

#include "JobFixture.h"
#include "LayoutReadBack.h"
#include "MediaReadBack.h"
#include "TestMedia.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

// A copy of a codec that the target's container cannot name fails the job before anything is
// written, in every container (a transport stream takes any codec and writes it as data no player
// reads; FLAC in MP4, and MP2 or LATM in an ADTS file, are refused by the library only in its own words): the
// log names the stream in the program's words and no output is left. A copy the container names
// is written and reads back, also H.264 that the container holds only with start codes (AVI, whose
// muxer refused it: "av_interleaved_write_frame(): Error while parsing header").
namespace
{
std::string CodecScratch()
{
    static std::string dir = rwtest::ScratchDir("ContainerCodecsTest");
    return dir;
}

struct ContainerCopyCase
{
    const char* source;
    const char* output;
    const char* arguments;
    const char* refusal; // the line that names what the container cannot hold, or nullptr: written
};

// Whether the H.264 pictures of an AVI or MPEG program stream file each begin with a start code
// (0 0 1, or 0 0 0 1), as those containers hold them, rather than with a length field (as MP4 and
// Matroska hold them, which AVI's muxer refuses and other players of AVI cannot read). True for
// other files, and for files without H.264 pictures.
bool H264PicturesInTheContainersForm(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : path.substr(dot);
    if (extension != ".avi" && extension != ".mpg")
        return true;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    bool startCodes = packet != nullptr;
    while (startCodes && av_read_frame(file, packet) >= 0)
    {
        const AVCodecParameters* par = file->streams[packet->stream_index]->codecpar;
        if (par->codec_id == AV_CODEC_ID_H264 && packet->size > 0)
            startCodes = packet->size >= 4 && packet->data[0] == 0 && packet->data[1] == 0 &&
                         (packet->data[2] == 1 || (packet->data[2] == 0 && packet->data[3] == 1));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&file);
    return startCodes;
}

const ContainerCopyCase kContainerCopyCases[] = {
    {"video8k.mkv", "pcm.ts", "-vcodec copy -acodec copy",
     "This target's container (mpegts) cannot hold the sound of stream #0.1 (pcm_s16le) as it is copied: convert it "
     "instead of copying it\n"},
    {"flac_sound.mkv", "flac.ts", "-vcodec copy -acodec copy",
     "This target's container (mpegts) cannot hold the sound of stream #0.1 (flac) as it is copied: convert it "
     "instead of copying it\n"},
    {"alac_sound.mov", "alac.ts", "-vcodec copy -acodec copy",
     "This target's container (mpegts) cannot hold the sound of stream #0.1 (alac) as it is copied: convert it "
     "instead of copying it\n"},
    {"flac_sound.mkv", "flac.mpg", "-vcodec copy -acodec copy",
     "This target's container (mpeg) cannot hold the sound of stream #0.1 (flac) as it is copied: convert it "
     "instead of copying it\n"},
    {"flac_sound.mp4", "flac.mp4", "-vcodec copy -acodec copy",
     "This target's container (mp4) cannot hold the sound of stream #0.1 (flac) as it is copied: convert it "
     "instead of copying it\n"},
    {"clip_mpeg2.mpg", "mp2.aac", "-vn 1 -acodec copy",
     "This target's container (adts) cannot hold the sound of stream #0.1 (mp2) as it is copied: convert it instead "
     "of copying it\n"},
    {"latm_sound.ts", "latm.aac", "-vn 1 -acodec copy",
     "This target's container (adts) cannot hold the sound of stream #0.1 (aac_latm) as it is copied: convert it "
     "instead of copying it\n"},
    {"flac_sound.mkv", "flac.mov", "-vcodec copy -acodec copy",
     "This target's container (mov) cannot hold the sound of stream #0.1 (flac) as it is copied: convert it "
     "instead of copying it\n"},
    {"clip_opus.mkv", "opus.mov", "-vcodec copy -acodec copy",
     "This target's container (mov) cannot hold the sound of stream #0.1 (opus) as it is copied: convert it "
     "instead of copying it\n"},
    {"clip_mpeg4_mp3.avi", "mpeg4.flv", "-vcodec copy -acodec copy",
     "This target's container (flv) cannot hold the picture of stream #0.0 (mpeg4) as it is copied: convert it "
     "instead of copying it\n"},
    // FLV names uncompressed sound at 5512, 11025, 22050 or 44100 Hz alone.
    {"h264_pcm.mkv", "pcm48k.flv", "-vcodec copy -acodec copy",
     "This target's container (flv) cannot hold the sound of stream #0.1 (pcm_s16le) as it is copied: convert it "
     "instead of copying it\n"},
    {"clip_h264_aac.mp4", "aac.wav", "-vn 1 -acodec copy",
     "This target's container (wav) cannot hold the sound of stream #0.1 (aac) as it is copied: convert it instead "
     "of copying it\n"},
    {"clip_vorbis.mkv", "vorbis.wav", "-vn 1 -acodec copy",
     "This target's container (wav) cannot hold the sound of stream #0.1 (vorbis) as it is copied: convert it "
     "instead of copying it\n"},
    {"clip_wmv2_wma.wmv", "wmv2_copied.mkv", "-vcodec copy -acodec copy", nullptr},
    {"clip_mpeg2.mpg", "mpeg2_copied.mkv", "-vcodec copy -acodec copy", nullptr},
    {"audio.wav", "pcm_copied.wav", "-vn 1 -acodec copy", nullptr},
    {"audio.wav", "pcm44k_copied.flv", "-vn 1 -acodec copy", nullptr},
    {"latm_sound.ts", "latm_copied.ts", "-vcodec copy -acodec copy", nullptr},
    {"flac_sound.mkv", "flac_copied.mkv", "-vcodec copy -acodec copy", nullptr},
    {"clip_h264_aac.mp4", "aac_copied.ts", "-vcodec copy -acodec copy", nullptr},
    // H.264 stored with length fields (Matroska's, MP4's) goes into AVI with start codes.
    {"clip_h264_aac.mp4", "h264_copied.avi", "-vcodec copy -acodec libmp3lame", nullptr},
    {"clip_h264_aac.mp4", "h264_copied.mpg", "-vcodec copy -acodec mp2", nullptr},
    {"h264_pcm.mkv", "h264_pcm_copied.avi", "-vcodec copy -acodec copy", nullptr},
    {"clip_mpeg2.mpg", "mp2_copied.mp2", "-vn 1 -acodec copy", nullptr},
    // MPEG-4 pictures whose VOL header lies in the MOV's or Matroska's header alone: the transport
    // and program streams carry it in the stream.
    {"clip_mov.mov", "mpeg4_copied.ts", "-vcodec copy -acodec copy", nullptr},
    {"subtitle_first.mkv", "mpeg4_copied.mpg", "-vcodec copy -acodec copy", nullptr},
};
} // namespace

TEST(ContainerCodecs, ACopyTheContainerCannotNameFailsInWords)
{
    rwtest::LogRecorder recorder;
    std::vector<int> ids;
    for (const ContainerCopyCase& c : kContainerCopyCases)
    {
        const std::string output = CodecScratch() + "/" + c.output;
        remove(output.c_str());
        JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(c.source), output, c.arguments);
        ids.push_back(EngineCreateJob(&settings));
    }
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const ContainerCopyCase& c = kContainerCopyCases[i];
        SCOPED_TRACE(c.output);
        ASSERT_GE(ids[i], kFirstJobId);
        const EncoderState state = rwtest::WaitForJobEnd(ids[i]);
        EngineDestroyJob(ids[i]);
        std::string log;
        for (const auto& line : rwtest::LogRecorder::Snapshot())
            if (line.first == ids[i])
                log += line.second;
        const std::string output = CodecScratch() + "/" + c.output;
        const rwtest::LaidOut back = rwtest::ReadLayout(output);
        if (c.refusal)
        {
            EXPECT_EQ(state, kEncoderFailed) << log;
            EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
            EXPECT_EQ(log.find("Could not write header"), std::string::npos) << log;
            EXPECT_FALSE(rwtest::FileExists(output)) << "an output was left";
            continue;
        }
        EXPECT_EQ(state, kEncoderDone) << log;
        EXPECT_EQ(log.find("cannot hold"), std::string::npos) << log;
        const rwtest::LaidOut source = rwtest::ReadLayout(rwtest::Media(c.source));
        EXPECT_TRUE(back.hasSound);
        EXPECT_EQ(back.pictures, strstr(c.arguments, "-vn") ? 0 : source.pictures);
        // A reader that finds no configuration for the pictures knows no size for them.
        EXPECT_EQ(back.width, strstr(c.arguments, "-vn") ? 0 : source.width) << "the pictures cannot be decoded";
        ASSERT_GT(back.soundLast, 1.5) << "the sound cannot be decoded";
        EXPECT_NEAR(back.soundLast - back.soundHeard, source.soundLast - source.soundHeard, 0.05);
        EXPECT_TRUE(H264PicturesInTheContainersForm(output));
    }
}

// A refused copy leaves a file already at the output's path as it was (the user's own file, which
// the refusal must not cost), while a copy the container names replaces it as every conversion does.
TEST(ContainerCodecs, ARefusedCopyLeavesAFileAlreadyThere)
{
    rwtest::LogRecorder recorder;
    const std::string kept = CodecScratch() + "/kept.ts", replaced = CodecScratch() + "/replaced.ts";
    const std::string before = "the user's own file\n";
    for (const std::string& path : {kept, replaced})
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        fputs(before.c_str(), file);
        fclose(file);
    }
    JobSettings refused = rwtest::MakeJobSettings(rwtest::Media("flac_sound.mkv"), kept, "-vcodec copy -acodec copy");
    JobSettings written =
        rwtest::MakeJobSettings(rwtest::Media("clip_h264_aac.mp4"), replaced, "-vcodec copy -acodec copy");
    const int refusedId = EngineCreateJob(&refused), writtenId = EngineCreateJob(&written);
    ASSERT_GE(refusedId, kFirstJobId);
    ASSERT_GE(writtenId, kFirstJobId);
    EXPECT_EQ(rwtest::WaitForJobEnd(refusedId), kEncoderFailed);
    EXPECT_EQ(rwtest::WaitForJobEnd(writtenId), kEncoderDone);
    EngineDestroyJob(refusedId);
    EngineDestroyJob(writtenId);
    char text[64] = "";
    FILE* file = fopen(kept.c_str(), "rb");
    ASSERT_TRUE(file) << "the file already there was removed";
    const size_t read = fread(text, 1, sizeof(text) - 1, file);
    fclose(file);
    EXPECT_EQ(std::string(text, read), before);
    const rwtest::LaidOut back = rwtest::ReadLayout(replaced);
    EXPECT_TRUE(back.hasSound);
    EXPECT_GT(back.pictures, 0);
}
