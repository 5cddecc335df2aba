// Full colour bars in the matrices and ranges that cameras, phones, browsers and editors write
// (BT.601 and BT.709, tagged or not, SD and HD; full-range PNG, MJPEG and 8- and 10-bit H.264),
// converted by every family of device profile and raw target. A player reads an SD output's codes
// in BT.601's matrix and an HD one's in BT.709's, in the limited range unless the output's own
// stream says full range: each output's white, red and black bars (and the others) must be their
// own colours read so, and a matrix the output tags must be the one of its size.
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "HdrReference.h"
#include "MediaJobs.h"
#include "PictureReadBack.h"
#include "ShapeReadBack.h"
#include "tools/mkmedia/ColourClips.h"
#include "TestMedia.h"
#include "app/core/Profiles.h"
#include "app/core/VideoManager.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

using coretest::WinPath;

// Named, not anonymous: the suites of a unity batch share one translation unit.
namespace colourlevels
{
const int kParallelTasks = 4;
// Code values a bar may stray from its target: the codec's loss at a device's bit rate, the
// scaling, and the scaler's fast paths against its plain ones (a code or two). The wrong matrix
// misses by more (red: Y by 19, Cb by 12), the wrong range too (white by 20, black by 16).
const double kLumaTolerance = 6;
const double kChromaTolerance = 8;
// The first bar (white) starts where a row grows brighter than this; a device's frame adds black
// bands as wide on either side.
const int kPictureLuma = 48;
// Players' rule for pictures that do not say their colour: HD from 1280 wide or more than 576 rows.
const int kHdWidth = 1280;
const int kSdMostRows = 576;

struct Source
{
    const char* name; // a clip of tools/mkmedia/ColourClips
    bool full;        // full-range codes
};

const Source kSources[] = {
    {"colour_709_640x360.mp4", false},       {"colour_709_720x576.mp4", false},    {"colour_601_640x480.mp4", false},
    {"colour_untagged_640x480.avi", false},  {"colour_709_1280x720.mp4", false},   {"colour_601_1280x720.mp4", false},
    {"colour_untagged_1280x720.mp4", false}, {"colour_png_640x480.mov", true},     {"colour_mjpeg_640x480.avi", true},
    {"colour_full_640x360.mp4", true},       {"colour_full10_1280x720.mp4", true},
};

struct Target
{
    const char* profile;   // a shipped profile, or nullptr for raw options
    const char* arguments; // raw options
    const char* extension; // raw options' output
};

const Target kTargets[] = {
    {"3GP MPEG-4 Phone Video", nullptr, nullptr},
    {"3G2 MPEG-4 Phone Video", nullptr, nullptr},
    {"DivX Movie", nullptr, nullptr},
    {"XviD Movie", nullptr, nullptr},
    {"VCD MPEG-1 Video", nullptr, nullptr},
    {"DVD MPEG-2 Video", nullptr, nullptr},
    {"PSP MPEG-4 Video", nullptr, nullptr},
    {"iPod MPEG-4 Video", nullptr, nullptr},
    {"MOV QuickTime Video", nullptr, nullptr},
    {"iPod H.264 Video", nullptr, nullptr},
    {nullptr, "-vcodec mpeg4 -qscale 2", "avi"},
    {nullptr, "-vcodec flv -qscale 2", "flv"},
    {nullptr, "-vcodec wmv2 -qscale 2", "wmv"},
    {nullptr, "-vcodec mpeg2video -qscale 2", "mpg"},
    {nullptr, "-vcodec mpeg2video -qscale 2", "ts"},
    {nullptr, "-vcodec libx264", "mp4"},
    {nullptr, "-vcodec libx264 -s 1280x720", "mkv"},
};

// The profiles whose outputs are photographed, as a person would look at them.
bool Photographed(const Target& target)
{
    return target.profile &&
           (std::string(target.profile) == "DivX Movie" || std::string(target.profile) == "DVD MPEG-2 Video");
}

bool IsHd(const AVFrame* f)
{
    return f->width >= kHdWidth || f->height > kSdMostRows;
}

bool IsBt601(AVColorSpace matrix)
{
    return matrix == AVCOL_SPC_BT470BG || matrix == AVCOL_SPC_SMPTE170M;
}

// Whether the output's own stream says full range: its tag, or a JPEG's format.
bool SaysFull(const rwtest::LastPicture& output)
{
    const AVPixelFormat format = static_cast<AVPixelFormat>(output.frame->format);
    return output.range == AVCOL_RANGE_JPEG || output.frame->color_range == AVCOL_RANGE_JPEG ||
           format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

// A bar's 8-bit codes (Y', Cb, Cr) at the centre of the bar, from a picture of any depth.
hdrref::Ycc BarCodes(const AVFrame* f, int x, int y, int radius, bool full)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    const int depth = desc->comp[0].depth;
    const double scale = full ? 255.0 / ((1 << depth) - 1) : 1.0 / (1 << (depth - 8));
    const int cx = x >> desc->log2_chroma_w, cy = y >> desc->log2_chroma_h;
    const int chromaRadius = std::max(1, radius >> desc->log2_chroma_w);
    return hdrref::Ycc{rwtest::PatchMean(f, 0, x, y, radius) * scale,
                       rwtest::PatchMean(f, 1, cx, cy, chromaRadius) * scale,
                       rwtest::PatchMean(f, 2, cx, cy, chromaRadius) * scale};
}

// The codes read back, bar by bar, and every way the output strays from the bars as a player reads
// it, one line each (empty when none).
struct Reading
{
    std::string codes;
    std::string strays;
};

Reading Read(const rwtest::LastPicture& output, const Source& source)
{
    Reading reading;
    std::ostringstream codes, strays;
    const AVFrame* f = output.frame.get();
    if (!f)
    {
        reading.strays = "\n    no picture read back";
        return reading;
    }
    const bool hd = IsHd(f);
    const bool full = SaysFull(output);
    // Only a stream that says its range itself is read as full range: H.264's, HEVC's and a JPEG's.
    const bool mayBeFull =
        output.codec == AV_CODEC_ID_H264 || output.codec == AV_CODEC_ID_HEVC || output.codec == AV_CODEC_ID_MJPEG;
    if (full && !(source.full && mayBeFull))
        strays << "\n    says full range, which a " << avcodec_get_name(output.codec) << " stream from a "
               << (source.full ? "full" : "limited") << "-range source cannot";
    if (output.matrix != AVCOL_SPC_UNSPECIFIED && (hd ? output.matrix != AVCOL_SPC_BT709 : !IsBt601(output.matrix)))
        strays << "\n    tagged " << av_color_space_name(output.matrix) << " at " << f->width << "x" << f->height;
    const int y = f->height / 2;
    int left = 0;
    while (left < f->width / 2 && BarCodes(f, left, y, 0, full).y < kPictureLuma)
        ++left;
    const int width = f->width - 2 * left;
    const hdrref::Matrix& matrix = hd ? hdrref::kBt709 : hdrref::kBt601;
    const int radius = std::max(1, width / mkmedia::kColourBarCount / 6);
    codes << f->width << "x" << f->height << (full ? " full" : " limited") << std::fixed << std::setprecision(0);
    for (int b = 0; b < mkmedia::kColourBarCount; ++b)
    {
        const int x = left + width * (2 * b + 1) / (2 * mkmedia::kColourBarCount);
        const hdrref::Ycc want = hdrref::CodesOf(mkmedia::kColourBarRgb[b], matrix, full);
        const hdrref::Ycc got = BarCodes(f, x, y, radius, full);
        codes << " " << got.y << "," << got.cb << "," << got.cr;
        if (std::fabs(got.y - want.y) > kLumaTolerance || std::fabs(got.cb - want.cb) > kChromaTolerance ||
            std::fabs(got.cr - want.cr) > kChromaTolerance)
            strays << "\n    bar " << b << ": Y " << got.y << " Cb " << got.cb << " Cr " << got.cr << ", read as "
                   << (hd ? "BT.709" : "BT.601") << (full ? " full range" : "") << " the target Y " << want.y << " Cb "
                   << want.cb << " Cr " << want.cr;
    }
    reading.codes = codes.str();
    reading.strays = strays.str();
    return reading;
}

// Writes the picture as a player shows it (its size's matrix, its range) into the folder.
void Photograph(const std::string& folder, const std::string& name, const rwtest::LastPicture& picture)
{
    if (!picture.frame)
        return;
    rwtest::ShapeAt shot;
    shot.width = picture.frame->width;
    shot.height = picture.frame->height;
    shot.rgb = rwtest::ShownRgb(picture.frame.get(), IsHd(picture.frame.get()) ? SWS_CS_ITU709 : SWS_CS_ITU601,
                                SaysFull(picture));
    rwtest::WritePicturesPng(folder + "/" + name + ".png", {shot});
}

std::string TargetName(const Target& target)
{
    return target.profile ? target.profile : std::string(target.arguments) + " ." + target.extension;
}

TEST(ColourLevels, EveryOutputHoldsTheCodesItsPlayersReadInTheMatrixOfItsSizeAndItsRange)
{
    const std::string scratch = rwtest::ScratchDir("ColourLevels");
    const std::string shots = rwtest::ScratchDir("ColourLevelsShots");
    std::ofstream table(scratch + "/codes.txt");
    coretest::SdkFolderLink sdk;
    CategoryArray categories;
    ASSERT_GT(coretest::LoadShippedProfiles(categories), 0);
    g_maxTasks = kParallelTasks;
    struct Row
    {
        const Source* source;
        const Target* target;
        int task;
    };
    std::vector<Row> tasks;
    std::vector<int> ids;
    for (const Source& source : kSources)
        for (const Target& target : kTargets)
        {
            if (!target.profile)
                continue;
            ConvertSetting profile;
            ASSERT_TRUE(coretest::FindShippedProfile(categories, target.profile, profile)) << target.profile;
            const int id =
                CVideoManager::AddTask(coretest::Utf8(source.name), WinPath(rwtest::Media(source.name)), profile);
            ASSERT_GT(id, 0) << target.profile << ": " << CVideoManager::LastAddError();
            ids.push_back(id);
            tasks.push_back(Row{&source, &target, id});
        }
    ASSERT_EQ(0, CVideoManager::StartTasks(WinPath(scratch), ids));
    auto check = [&](const Source& source, const Target& target, const std::string& output) {
        const rwtest::LastPicture picture = rwtest::ReadLastPicture(output);
        const Reading reading = Read(picture, source);
        table << source.name << " -> " << TargetName(target) << ": " << reading.codes << "\n";
        EXPECT_EQ("", reading.strays) << source.name << " -> " << TargetName(target) << " (" << output << ")";
        if (Photographed(target))
            Photograph(shots, std::string(source.name) + " by " + target.profile, picture);
    };
    // The raw jobs run while the tasks do.
    for (const Source& source : kSources)
        for (size_t t = 0; t < sizeof kTargets / sizeof kTargets[0]; ++t)
        {
            const Target& target = kTargets[t];
            if (target.profile)
                continue;
            const std::string output = scratch + "/" + source.name + "." + std::to_string(t) + "." + target.extension;
            EXPECT_EQ(
                kEncoderDone,
                mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(source.name), output, target.arguments)).state)
                << source.name << " -> " << TargetName(target);
            check(source, target, output);
        }
    coretest::WaitForTheTasks();
    for (const Row& row : tasks)
    {
        ConvertTask* task = nullptr;
        ASSERT_TRUE(CVideoManager::FindTask(row.task, &task));
        EXPECT_EQ(kTaskDone, task->m_state) << row.source->name << " by " << row.target->profile;
        if (task->m_state == kTaskDone)
            check(*row.source, *row.target, coretest::UnixOf(task->m_job.outputPath));
    }
    CVideoManager::RemoveAll();
}
} // namespace colourlevels
