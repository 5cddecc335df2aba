// HDR clips as phones record them (10-bit HEVC, BT.2020 primaries, a PQ or an HLG transfer)
// converted by every shipped profile that makes pictures, as tasks do, and by raw options: each
// output's picture is read back, and its black, mid-grey and white blocks, a point of its grey ramp
// and its green block must land within a few code values of the SDR picture that the standard
// curves give (computed here: the PQ EOTF, or HLG's inverse OETF and OOTF, BT.2020 to BT.709
// primaries, the tone curve, the BT.1886 display's curve), not where a plain cut to 8 bits puts
// them, in the matrix of the output's size (BT.601 for SD, BT.709 for HD). The colour the output is
// tagged with reads back as BT.709 (that matrix) where its codec or container carries it, and the
// log says what was done. A 10-bit BT.709 source is only reduced to 8 bits (in the matrix of the
// output's size), and a stream copy keeps the HDR stream as it is. Every picture of a phone's HEVC clip, 10-bit or
// 8-bit, and of an H.264 one reaches the output.
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "HdrReference.h"
#include "JobFixture.h"
#include "OutputProbe.h"
#include "PictureReadBack.h"
#include "TestMedia.h"
#include "app/core/Profiles.h"
#include "app/core/VideoManager.h"
#include "engine/Engine.h"
#include "engine/media/PictureColour.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using coretest::WinPath;

// Named, not anonymous: the suites of a unity batch share one translation unit.
namespace hdrpictures
{
const int kParallelTasks = 4;
// Code values an output may stray from the target: its codec's loss at the profile's bit rate and
// the scaling of the point's surroundings. Colour may stray further: libzimg applies HLG's OOTF
// (the display's gamma of 1.2) to each component where BT.2100 applies it to their luminance,
// which moves a saturated colour's Cb by up to 9 (the green block's). The plain cut to 8 bits
// misses by more: Y by 12 and Cr by 30 on HLG's green block, Y by 50 on PQ's ramp.
const double kLumaTolerance = 6;
const double kChromaTolerance = 10;
// Rows at least this bright hold the picture (the ramp's right end or the white block); the bands
// a device's frame adds are black.
const int kPictureRowLuma = 48;

// The tone mapping the conversion chooses: Hable's curve (filmic), its peak the HDR signal's
// nominal peak of 1000 cd/m2 (mastering data absent), SDR white at 100 cd/m2.
using hdrref::ExpectedSdr;
using hdrref::kHdrPeak;
using hdrref::Ycc;

// The places read: the four blocks' centres and three quarters along the ramp, as fractions of the
// picture (the generator draws the ramp over the top half, the blocks below it: black, mid-grey,
// white, green).
struct Place
{
    const char* name;
    double x, y;
};
const Place kPlaces[] = {
    {"black", 1.0 / 8, 3.0 / 4}, {"mid-grey", 3.0 / 8, 3.0 / 4},    {"white", 5.0 / 8, 3.0 / 4},
    {"green", 7.0 / 8, 3.0 / 4}, {"ramp at 3/4", 3.0 / 4, 1.0 / 4},
};
const int kPlaceCount = sizeof kPlaces / sizeof kPlaces[0];

// ---- Reading pictures back ----

struct Picture : rwtest::PictureTags
{
    bool read = false;
    int depth = 0;
    int width = 0, height = 0;
    Ycc at[kPlaceCount];
};

// The last picture of the file's first video stream, its tags as the file gives them, and its
// code values at the places (within the rows that hold the picture: a device's frame may add bands).
Picture ReadPicture(const std::string& path, const char* format = nullptr)
{
    Picture picture;
    const rwtest::LastPicture last = rwtest::ReadLastPicture(path, format);
    static_cast<rwtest::PictureTags&>(picture) = last;
    if (!last.frame)
        return picture;
    const AVFrame* f = last.frame.get();
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    picture.depth = desc->comp[0].depth;
    picture.width = f->width;
    picture.height = f->height;
    const int bright = kPictureRowLuma << (picture.depth - 8);
    int top = -1, bottom = -1;
    for (int row = 0; row < f->height; ++row)
        for (int col = 0; col < f->width; ++col)
            if (rwtest::PatchMean(f, 0, col, row, 0) >= bright)
            {
                top = top < 0 ? row : top;
                bottom = row + 1;
                break;
            }
    if (top < 0)
        return picture;
    const int shown = bottom - top;
    const int radius = std::max(1, f->width / 96);
    for (int i = 0; i < kPlaceCount; ++i)
    {
        const int x = static_cast<int>(kPlaces[i].x * f->width);
        const int y = top + static_cast<int>(kPlaces[i].y * shown);
        const int cx = x >> desc->log2_chroma_w, cy = y >> desc->log2_chroma_h, cr = std::max(1, radius >> 1);
        picture.at[i].y = rwtest::PatchMean(f, 0, x, y, radius);
        picture.at[i].cb = rwtest::PatchMean(f, 1, cx, cy, cr);
        picture.at[i].cr = rwtest::PatchMean(f, 2, cx, cy, cr);
    }
    picture.read = true;
    return picture;
}

uint32_t Le32(const std::string& bytes, size_t at)
{
    return (uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8 | (uint8_t)bytes[at + 2] << 16 |
           (uint32_t)(uint8_t)bytes[at + 3] << 24;
}

// A DPG file's picture: its MPEG-1 video, read out of the file.
Picture ReadDpgPicture(const std::string& path, const std::string& scratch)
{
    const std::string dpg = coretest::ReadFile(path);
    if (dpg.size() < 36 || dpg.compare(0, 3, "DPG") != 0)
        return Picture();
    const uint32_t videoStart = Le32(dpg, 28), videoLength = Le32(dpg, 32);
    if (videoStart + (size_t)videoLength > dpg.size())
        return Picture();
    coretest::WriteFile(scratch + ".m1v", dpg.substr(videoStart, videoLength));
    return ReadPicture(scratch + ".m1v", "mpegvideo");
}

// Every way the output's picture strays from the SDR target of the source's, one line each: the
// source shown with `transfer` (its own tag where unspecified) and the tone curve's `peak`, in
// `depth` bits, in the matrix of the output's size (BT.601 for SD, BT.709 for HD, as devices take
// them) where the source is HDR and the path converts between SD and HD.
std::string Strays(const Picture& source, const Picture& output,
                   AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED, double peak = kHdrPeak,
                   int depth = 8)
{
    std::ostringstream out;
    if (!output.read)
        return "\n    no picture read back";
    if (output.depth != depth)
        out << "\n    " << output.depth << " bits";
    const double unit = output.depth > 8 ? 1 << (output.depth - 8) : 1;
    if (transfer == AVCOL_TRC_UNSPECIFIED)
        transfer = source.transfer;
    // RealMedia's reader keeps every picture's matrix (the SDR picture's BT.709).
    const bool realVideo = output.codec == AV_CODEC_ID_RV10 || output.codec == AV_CODEC_ID_RV20 ||
                           output.codec == AV_CODEC_ID_RV30 || output.codec == AV_CODEC_ID_RV40;
    const bool hd = realVideo || media::IsHdSize(output.width, output.height);
    for (int i = 0; i < kPlaceCount; ++i)
    {
        const Ycc want = ExpectedSdr(source.at[i], transfer, peak, hd ? hdrref::kBt709 : hdrref::kBt601);
        const Ycc got{output.at[i].y / unit, output.at[i].cb / unit, output.at[i].cr / unit};
        if (std::fabs(got.y - want.y) > kLumaTolerance || std::fabs(got.cb - want.cb) > kChromaTolerance ||
            std::fabs(got.cr - want.cr) > kChromaTolerance)
            out << "\n    " << kPlaces[i].name << ": Y " << got.y << " Cb " << got.cb << " Cr " << got.cr
                << ", the target Y " << want.y << " Cb " << want.cb << " Cr " << want.cr;
    }
    // The colour tags: BT.709 (the matrix of the output's size) where the output carries them, else
    // those or none (MOV's tag has no range: none there is limited).
    const bool matrix = hd ? output.matrix == AVCOL_SPC_BT709
                           : output.matrix == AVCOL_SPC_BT470BG || output.matrix == AVCOL_SPC_SMPTE170M;
    const bool tagged = output.primaries == AVCOL_PRI_BT709 && output.transfer == AVCOL_TRC_BT709 && matrix &&
                        output.range != AVCOL_RANGE_JPEG;
    const bool untagged = (output.primaries == AVCOL_PRI_UNSPECIFIED || output.primaries == AVCOL_PRI_BT709) &&
                          (output.transfer == AVCOL_TRC_UNSPECIFIED || output.transfer == AVCOL_TRC_BT709) &&
                          (output.matrix == AVCOL_SPC_UNSPECIFIED || matrix) && output.range != AVCOL_RANGE_JPEG;
    if (rwtest::CarriesColour(output) ? !tagged : !untagged)
        out << "\n    tagged " << av_color_primaries_name(output.primaries) << "/"
            << av_color_transfer_name(output.transfer) << "/" << av_color_space_name(output.matrix) << "/"
            << av_color_range_name(output.range);
    return out.str();
}

struct Source
{
    const char* media;
    AVColorTransferCharacteristic transfer;
    const char* note;    // the log's line, or nullptr for none
    const char* summary; // what the summary says was changed
};
const Source kHdrSources[] = {
    {"hdr_pq.mp4", AVCOL_TRC_SMPTE2084, "HDR (PQ, BT.2020) shown as SDR (BT.709)",
     "Changed on the way: the picture tone-mapped from HDR (PQ) to SDR (BT.709)"},
    {"hdr_hlg.mp4", AVCOL_TRC_ARIB_STD_B67, "HDR (HLG, BT.2020) shown as SDR (BT.709)",
     "Changed on the way: the picture tone-mapped from HDR (HLG) to SDR (BT.709)"},
};

std::string Stem(const char* media)
{
    const std::string name = media;
    return name.substr(0, name.find('.'));
}
std::string SourceName(const ::testing::TestParamInfo<Source>& info)
{
    return Stem(info.param.media);
}

// The source as read: its own tags and code values at the places.
Picture ReadSource(const Source& source)
{
    Picture picture = ReadPicture(rwtest::Media(source.media));
    EXPECT_TRUE(picture.read) << source.media;
    EXPECT_EQ(10, picture.depth) << source.media;
    EXPECT_EQ(source.transfer, picture.transfer) << source.media;
    EXPECT_EQ(AVCOL_PRI_BT2020, picture.primaries) << source.media;
    return picture;
}

class HdrPictures : public ::testing::TestWithParam<Source>
{
};

// Every shipped profile that makes pictures, as tasks convert with it.
TEST_P(HdrPictures, EveryProfileShowsThemAsSdr)
{
    const Source& source = GetParam();
    const Picture original = ReadSource(source);
    ASSERT_TRUE(original.read);
    const std::string scratch = rwtest::ScratchDir(std::string("HdrPictures_") + Stem(source.media));
    coretest::SdkFolderLink sdk;
    CategoryArray categories;
    ASSERT_GT(coretest::LoadShippedProfiles(categories), 0);

    rwtest::LogRecorder recorder;
    g_maxTasks = kParallelTasks;
    std::vector<int> ids;
    std::vector<std::string> names;
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
        for (INT_PTR p = 0; p < categories[c].m_profiles.GetSize(); ++p)
        {
            ConvertSetting profile;
            ASSERT_TRUE(GetProfileAt((int)p, (int)c, categories, profile));
            if (profile.IsAudioOnly())
                continue;
            const int id =
                CVideoManager::AddTask(coretest::Utf8(source.media), WinPath(rwtest::Media(source.media)), profile);
            ASSERT_GT(id, 0) << coretest::Narrow(profile.m_name) << ": " << CVideoManager::LastAddError();
            ids.push_back(id);
            names.push_back(coretest::Narrow(profile.m_name));
        }
    ASSERT_EQ(0, CVideoManager::StartTasks(WinPath(scratch), ids));
    coretest::WaitForTheTasks();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ConvertTask* task = nullptr;
        ASSERT_TRUE(CVideoManager::FindTask(ids[i], &task));
        EXPECT_EQ(kTaskDone, task->m_state) << names[i] << ": " << task->m_job.argumentText;
        if (task->m_state != kTaskDone)
            continue;
        const std::string output = coretest::UnixOf(task->m_job.outputPath);
        const bool dpg = output.size() > 4 && output.compare(output.size() - 4, 4, ".dpg") == 0;
        const Picture shown = dpg ? ReadDpgPicture(output, scratch + "/" + std::to_string(i)) : ReadPicture(output);
        EXPECT_EQ("", Strays(original, shown)) << names[i] << " (" << task->m_job.argumentText << ")";
    }
    // Each job says so once.
    std::set<int> said;
    for (const auto& line : rwtest::LogRecorder::Snapshot())
        if (line.second.find(source.note) != std::string::npos)
            said.insert(line.first);
    EXPECT_EQ(ids.size(), said.size()) << source.note;
    CVideoManager::RemoveAll();
}

// A job with raw options; its end state and its log's lines.
struct RawRun
{
    EncoderState state = kEncoderRunning;
    std::string log;
};
RawRun RunRaw(const std::string& source, const std::string& output, const std::string& arguments)
{
    RawRun run;
    rwtest::LogRecorder recorder;
    const JobSettings settings = rwtest::MakeJobSettings(source, output, arguments);
    const int id = EngineCreateJob(&settings);
    EXPECT_GE(id, kFirstJobId);
    if (id < kFirstJobId)
        return run;
    run.state = rwtest::WaitForJobEnd(id);
    EngineDestroyJob(id);
    run.log = rwtest::LogRecorder::LogOf(id);
    return run;
}

// The raw options' route, into the containers that carry colour and those that do not, the
// summary saying that the picture was tone-mapped; a stream copy keeps the HDR stream as it is and
// says nothing of SDR.
TEST_P(HdrPictures, RawOptionsShowThemAsSdrAndACopyKeepsThem)
{
    const Source& source = GetParam();
    const Picture original = ReadSource(source);
    ASSERT_TRUE(original.read);
    const std::string scratch = rwtest::ScratchDir(std::string("HdrPicturesRaw_") + Stem(source.media));
    const struct
    {
        const char* output;
        const char* arguments;
    } cases[] = {
        {"h264.mp4", "-vcodec libx264 -acodec aac"},
        {"mpeg4.mkv", "-vcodec mpeg4 -qscale 2"},
        {"mpeg4.avi", "-vcodec mpeg4 -qscale 2 -s 320x180"},
        {"mpeg2.ts", "-vcodec mpeg2video -qscale 2"},
    };
    for (const auto& c : cases)
    {
        const std::string output = scratch + "/" + c.output;
        const RawRun run = RunRaw(rwtest::Media(source.media), output, c.arguments);
        EXPECT_EQ(kEncoderDone, run.state) << c.output << "\n" << run.log;
        EXPECT_EQ("", Strays(original, ReadPicture(output))) << c.output << " (" << c.arguments << ")";
        EXPECT_NE(std::string::npos, run.log.find(source.note)) << c.output << ":\n" << run.log;
        EXPECT_NE(std::string::npos, run.log.find(source.summary)) << c.output << ":\n" << run.log;
    }
    const std::string copy = scratch + "/copy.mp4";
    const RawRun run = RunRaw(rwtest::Media(source.media), copy, "-vcodec copy");
    EXPECT_EQ(kEncoderDone, run.state) << run.log;
    const Picture copied = ReadPicture(copy);
    EXPECT_EQ(AV_CODEC_ID_HEVC, copied.codec);
    EXPECT_EQ(source.transfer, copied.transfer);
    EXPECT_EQ(10, copied.depth);
    EXPECT_EQ(std::string::npos, run.log.find("shown as SDR")) << run.log;
    EXPECT_EQ(std::string::npos, run.log.find("tone-mapped")) << run.log;
}

INSTANTIATE_TEST_SUITE_P(Sources, HdrPictures, ::testing::ValuesIn(kHdrSources), SourceName);

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// HDR as cameras and editors signal it besides the plain tags, and the choices around it: each
// output's picture lands on the target of the transfer and peak the source means, tagged BT.709,
// in the bits expected, and the job says so once (a split job too).
TEST(HdrPicturesSignalled, EverySignalIsShownAsSdrOnce)
{
    const char* const pq = "HDR (PQ, BT.2020) shown as SDR (BT.709)";
    const char* const hlg = "HDR (HLG, BT.2020) shown as SDR (BT.709)";
    const struct
    {
        const char* media;
        const char* output;
        const char* arguments;
        AVColorTransferCharacteristic transfer; // as the source is meant to be shown
        double peak;                            // the tone curve's, cd/m2
        int depth;                              // of the output
        const char* note;                       // the log's line, said once; nullptr: nothing of HDR
        const char* part;                       // the part read back of a split job, else nullptr
    } cases[] = {
        // Tagged in the MP4's colr box only, the HEVC stream carrying no colour description.
        {"hdr_pq_container.mp4", "container.mp4", "-vcodec libx264 -acodec aac", AVCOL_TRC_SMPTE2084, kHdrPeak, 8, pq},
        // HLG in an alternative transfer SEI, BT.2020's transfer in the tags.
        {"hdr_hlg_atc.mp4", "atc.mp4", "-vcodec libx264 -acodec aac", AVCOL_TRC_ARIB_STD_B67, kHdrPeak, 8, hlg},
        {"hdr_hlg_atc.mp4", "atc_hevc.mkv", "-vcodec libx265", AVCOL_TRC_ARIB_STD_B67, kHdrPeak, 8, hlg},
        // Mastering data in the MP4's mdcv and clli boxes only: a 4000 cd/m2 peak.
        {"hdr_pq_boxes.mp4", "boxes.mp4", "-vcodec libx264 -acodec aac", AVCOL_TRC_SMPTE2084, 4000, 8, pq},
        // A MaxCLL of 50 beside a 1000 cd/m2 mastering display: the display's peak holds.
        {"hdr_pq_cll50.mp4", "cll50.mp4", "-vcodec libx264 -acodec aac", AVCOL_TRC_SMPTE2084, kHdrPeak, 8, pq},
        // A depth asked for is kept.
        {"hdr_pq.mp4", "ten_bits.mkv", "-vcodec libx264 -pix_fmt yuv420p10le", AVCOL_TRC_SMPTE2084, kHdrPeak, 10, pq},
        // A job split in parts says it once.
        {"hdr_pq.mp4", "split.mkv", "-vcodec mpeg4 -qscale 2 -t 0.4", AVCOL_TRC_SMPTE2084, kHdrPeak, 8, pq,
         "split - 03.mkv"},
        // A 10-bit SDR source is only cut to 8 bits, its BT.709 tags kept.
        {"sdr_10bit.mp4", "sdr.mp4", "-vcodec libx264 -acodec aac", AVCOL_TRC_BT709, kHdrPeak, 8, nullptr},
        {"sdr_10bit.mp4", "sdr_hevc.mkv", "-vcodec libx265", AVCOL_TRC_BT709, kHdrPeak, 8, nullptr},
    };
    const std::string scratch = rwtest::ScratchDir("HdrPicturesSignalled");
    for (const auto& c : cases)
    {
        const Picture original = ReadPicture(rwtest::Media(c.media));
        ASSERT_TRUE(original.read) << c.media;
        const std::string output = scratch + "/" + c.output;
        const RawRun run = RunRaw(rwtest::Media(c.media), output, c.arguments);
        EXPECT_EQ(kEncoderDone, run.state) << c.output << "\n" << run.log;
        EXPECT_EQ("",
                  Strays(original, ReadPicture(c.part ? scratch + "/" + c.part : output), c.transfer, c.peak, c.depth))
            << c.media << " -> " << c.output << " (" << c.arguments << ")";
        if (c.note)
            EXPECT_EQ(1u, Occurrences(run.log, c.note)) << c.output << ":\n" << run.log;
        else
            EXPECT_EQ(std::string::npos, run.log.find("HDR")) << c.output << ":\n" << run.log;
    }
}

// A 10-bit BT.709 source is SDR already: its values are only cut to 8 bits (and put in the matrix
// of its SD size, BT.601), and the log says nothing of HDR.
TEST(HdrPicturesSdr, TenBitSdrIsOnlyCutToEightBits)
{
    // Code values of the cut and the scaler's change of matrix (white at 233 of 235), a code or two
    // apart between its fast and plain paths.
    const double kMatrixTolerance = 4;
    const Picture original = ReadPicture(rwtest::Media("sdr_10bit.mp4"));
    ASSERT_TRUE(original.read);
    ASSERT_EQ(10, original.depth);
    ASSERT_EQ(AVCOL_TRC_BT709, original.transfer);
    const std::string output = rwtest::ScratchDir("HdrPicturesSdr") + "/sdr.mp4";
    const RawRun run = RunRaw(rwtest::Media("sdr_10bit.mp4"), output, "-vcodec libx264 -pix_fmt yuv420p");
    EXPECT_EQ(kEncoderDone, run.state) << run.log;
    const Picture shown = ReadPicture(output);
    ASSERT_TRUE(shown.read);
    EXPECT_EQ(8, shown.depth);
    ASSERT_FALSE(media::IsHdSize(shown.width, shown.height));
    for (int i = 0; i < kPlaceCount; ++i)
    {
        const Ycc want = ExpectedSdr(original.at[i], AVCOL_TRC_BT709, kHdrPeak, hdrref::kBt601);
        EXPECT_NEAR(want.y, shown.at[i].y, kMatrixTolerance) << kPlaces[i].name;
        EXPECT_NEAR(want.cb, shown.at[i].cb, kMatrixTolerance) << kPlaces[i].name;
        EXPECT_NEAR(want.cr, shown.at[i].cr, kMatrixTolerance) << kPlaces[i].name;
    }
    EXPECT_EQ(std::string::npos, run.log.find("HDR")) << run.log;
}

// Every picture a phone's clip shows reaches the output, through a profile as tasks convert and
// through raw options into MP4 and Matroska: 10-bit HEVC (HDR tone-mapped to SDR, SDR only cut to 8
// bits, full-HD HLG), 8-bit HEVC and 8-bit H.264. The source itself is held to the pictures it was
// made with, so that a source whose own track hides its last picture cannot make a lost picture
// look kept.
TEST(HdrPicturesCount, EveryPictureReachesTheOutput)
{
    const struct
    {
        const char* media;
        int pictures;
    } sources[] = {
        {"hdr_hlg.mp4", 25}, {"sdr_10bit.mp4", 25},     {"hdr_hlg_1080.mp4", 50},
        {"hevc8.mp4", 25},   {"clip_h264_aac.mp4", 75},
    };
    const char* const profileName = "MP4 H.264 Video";
    const struct
    {
        const char* extension;
        const char* arguments;
    } raws[] = {
        {".mp4", "-vcodec libx264 -acodec aac"},
        {".mkv", "-vcodec libx264 -acodec aac"},
    };
    const std::string scratch = rwtest::ScratchDir("HdrPicturesCount");
    CategoryArray categories;
    ASSERT_GT(coretest::LoadShippedProfiles(categories), 0);
    ConvertSetting profile;
    ASSERT_TRUE(coretest::FindShippedProfile(categories, profileName, profile)) << profileName;

    g_maxTasks = kParallelTasks;
    std::vector<int> ids;
    for (const auto& source : sources)
    {
        EXPECT_EQ(source.pictures, rwtest::ProbeOutput(rwtest::Media(source.media)).videoFrames) << source.media;
        const int id =
            CVideoManager::AddTask(coretest::Utf8(source.media), WinPath(rwtest::Media(source.media)), profile);
        ASSERT_GT(id, 0) << source.media << ": " << CVideoManager::LastAddError();
        ids.push_back(id);
    }
    ASSERT_EQ(0, CVideoManager::StartTasks(WinPath(scratch), ids));
    // The raw jobs run while the tasks do.
    for (const auto& source : sources)
        for (const auto& raw : raws)
        {
            const std::string output = scratch + "/" + Stem(source.media) + "_raw" + raw.extension;
            const RawRun run = RunRaw(rwtest::Media(source.media), output, raw.arguments);
            EXPECT_EQ(kEncoderDone, run.state) << output << "\n" << run.log;
            EXPECT_EQ(source.pictures, rwtest::ProbeOutput(output).videoFrames)
                << source.media << " into " << raw.extension << " (" << raw.arguments << ")";
        }
    coretest::WaitForTheTasks();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ConvertTask* task = nullptr;
        ASSERT_TRUE(CVideoManager::FindTask(ids[i], &task));
        EXPECT_EQ(kTaskDone, task->m_state) << sources[i].media << ": " << task->m_job.argumentText;
        if (task->m_state == kTaskDone)
            EXPECT_EQ(sources[i].pictures, rwtest::ProbeOutput(coretest::UnixOf(task->m_job.outputPath)).videoFrames)
                << sources[i].media << " by " << profileName << " (" << task->m_job.argumentText << ")";
    }
    CVideoManager::RemoveAll();
}
} // namespace hdrpictures
