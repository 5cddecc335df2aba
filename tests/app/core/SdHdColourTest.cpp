// Colour bars as cameras write them, untagged (an SD broadcast's BT.601 codes at 720x576, an HD
// camera's BT.709 codes at 1280x720), converted between SD and HD by the device profiles as tasks
// convert and by raw sizes. Devices take an SD picture's codes in BT.601's matrix and an HD
// picture's in BT.709's: each output's bars must be the bars' own colours read so, and the output
// must say so (its matrix, limited range, and the source's primaries and curve) where its codec or
// container holds colour, and say nothing else where it does not. A picture that stays SD keeps
// its codes.
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "HdrReference.h"
#include "MediaJobs.h"
#include "PictureReadBack.h"
#include "ShapeReadBack.h"
#include "tools/mkmedia/Synth.h"
#include "TestMedia.h"
#include "app/core/Profiles.h"
#include "app/core/VideoManager.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using coretest::WinPath;

// Named, not anonymous: the suites of a unity batch share one translation unit.
namespace sdhdcolour
{
const int kParallelTasks = 4;
// Code values a bar may stray from its target: the codec's loss at a device's bit rate and the
// scaling. The wrong matrix misses by more: Y by 14 on the red bar, 21 on the green.
const double kLumaTolerance = 5;
const double kChromaTolerance = 7;
// Rows and columns brighter than this hold the picture; a device's frame adds black bands.
const int kPictureLuma = 48;

enum Size
{
    kSd,
    kHd
};

struct Case
{
    const char* source;
    const char* profile;   // a shipped profile, or nullptr for raw options
    const char* arguments; // raw options
    const char* output;    // raw options' output
    Size size;             // the output's
};

const Case kCases[] = {
    {"bars_hd.mp4", "PSP MPEG-4 Video", nullptr, nullptr, kSd},
    {"bars_hd.mp4", "iPod H.264 Video", nullptr, nullptr, kSd},
    {"bars_hd.mp4", "Smartphone H.264 Video", nullptr, nullptr, kSd},
    {"bars_hd.mp4", "3GP MPEG-4 Phone Video", nullptr, nullptr, kSd},
    {"bars_hd.mp4", "DVD MPEG-2 Video", nullptr, nullptr, kSd},
    {"bars_hd.mp4", "DivX Movie", nullptr, nullptr, kSd},
    {"bars_hd.mp4", nullptr, "-vcodec libx264 -s 640x360", "hd_640x360.mp4", kSd},
    {"bars_hd.mp4", nullptr, "-vcodec mpeg2video -qscale 2 -s 720x576", "hd_720x576.mpg", kSd},
    {"bars_sd.ts", "MP4 H.264 Video", nullptr, nullptr, kHd},
    {"bars_sd.ts", nullptr, "-vcodec libx264 -s 1280x720", "sd_1280x720.mkv", kHd},
    {"bars_sd.ts", nullptr, "-vcodec mpeg4 -qscale 2 -s 640x480", "sd_640x480.avi", kSd},
};

bool IsBt601(AVColorSpace matrix)
{
    return matrix == AVCOL_SPC_BT470BG || matrix == AVCOL_SPC_SMPTE170M;
}

// Every way the output strays from the bars shown in its size's matrix, one line each: the bars'
// codes at their centres (within the rows and columns that hold the picture) and the tags.
std::string Strays(const rwtest::LastPicture& output, Size size, AVColorPrimaries sourcePrimaries)
{
    std::ostringstream out;
    const AVFrame* f = output.frame.get();
    if (!f)
        return "\n    no picture read back";
    // The picture's rows, and its columns along the bars' row (the last bar is black: the band on
    // the right is as wide as the one on the left).
    int top = -1, bottom = -1;
    for (int row = 0; row < f->height; ++row)
        for (int col = 0; col < f->width; ++col)
            if (f->data[0][row * f->linesize[0] + col] >= kPictureLuma)
            {
                top = top < 0 ? row : top;
                bottom = row + 1;
                break;
            }
    if (top < 0)
        return "\n    no picture in the frame";
    const int y = top + (bottom - top) / 6; // above the moving box
    int left = 0;
    while (left < f->width / 2 && f->data[0][y * f->linesize[0] + left] < kPictureLuma)
        ++left;
    const int width = f->width - 2 * left;
    const hdrref::Matrix& matrix = size == kHd ? hdrref::kBt709 : hdrref::kBt601;
    const int radius = std::max(1, width / mkmedia::kBarCount / 6);
    for (int b = 0; b < mkmedia::kBarCount; ++b)
    {
        const int x = left + width * (2 * b + 1) / (2 * mkmedia::kBarCount);
        const hdrref::Ycc want = hdrref::CodesOf(mkmedia::kBarColours[b], matrix);
        const hdrref::Ycc got{rwtest::PatchMean(f, 0, x, y, radius), rwtest::PatchMean(f, 1, x / 2, y / 2, radius / 2),
                              rwtest::PatchMean(f, 2, x / 2, y / 2, radius / 2)};
        if (std::fabs(got.y - want.y) > kLumaTolerance || std::fabs(got.cb - want.cb) > kChromaTolerance ||
            std::fabs(got.cr - want.cr) > kChromaTolerance)
            out << "\n    bar " << b << ": Y " << got.y << " Cb " << got.cb << " Cr " << got.cr << ", the target Y "
                << want.y << " Cb " << want.cb << " Cr " << want.cr;
    }
    const bool matrixRight = size == kHd ? output.matrix == AVCOL_SPC_BT709 : IsBt601(output.matrix);
    const bool tagged = matrixRight && output.range == AVCOL_RANGE_MPEG && output.primaries == sourcePrimaries &&
                        (output.transfer == AVCOL_TRC_BT709 || output.transfer == AVCOL_TRC_SMPTE170M);
    const bool untagged = (output.matrix == AVCOL_SPC_UNSPECIFIED || matrixRight) && output.range != AVCOL_RANGE_JPEG &&
                          (output.primaries == AVCOL_PRI_UNSPECIFIED || output.primaries == sourcePrimaries);
    if (rwtest::CarriesColour(output) ? !tagged : !untagged)
        out << "\n    tagged " << av_color_primaries_name(output.primaries) << "/"
            << av_color_transfer_name(output.transfer) << "/" << av_color_space_name(output.matrix) << "/"
            << av_color_range_name(output.range);
    return out.str();
}

// Writes the picture as a device of its size shows it (SD in BT.601, HD in BT.709) into the folder,
// for a person to look at.
void Photograph(const std::string& folder, const std::string& name, const rwtest::LastPicture& picture, Size size)
{
    if (!picture.frame)
        return;
    rwtest::ShapeAt shot;
    shot.width = picture.frame->width;
    shot.height = picture.frame->height;
    shot.rgb = rwtest::ShownRgb(picture.frame.get(), size == kHd ? SWS_CS_ITU709 : SWS_CS_ITU601);
    rwtest::WritePicturesPng(folder + "/" + name + ".png", {shot});
}

// The primaries a player takes for the untagged source: a 576-row picture's are a 625-line
// system's, an HD picture's BT.709's.
AVColorPrimaries SourcePrimaries(const char* source)
{
    return std::string(source) == "bars_sd.ts" ? AVCOL_PRI_BT470BG : AVCOL_PRI_BT709;
}

TEST(SdHdColour, PicturesMovedBetweenSdAndHdTakeTheMatrixOfTheirSizeAndSaySo)
{
    const std::string scratch = rwtest::ScratchDir("SdHdColour");
    const std::string shots = rwtest::ScratchDir("SdHdColourShots");
    coretest::SdkFolderLink sdk;
    CategoryArray categories;
    ASSERT_GT(coretest::LoadShippedProfiles(categories), 0);
    g_maxTasks = kParallelTasks;
    std::vector<int> ids;
    std::vector<const Case*> tasks;
    for (const Case& c : kCases)
    {
        if (!c.profile)
            continue;
        ConvertSetting profile;
        ASSERT_TRUE(coretest::FindShippedProfile(categories, c.profile, profile)) << c.profile;
        const int id = CVideoManager::AddTask(coretest::Utf8(c.source), WinPath(rwtest::Media(c.source)), profile);
        ASSERT_GT(id, 0) << c.profile << ": " << CVideoManager::LastAddError();
        ids.push_back(id);
        tasks.push_back(&c);
    }
    ASSERT_EQ(0, CVideoManager::StartTasks(WinPath(scratch), ids));
    // The raw jobs run while the tasks do.
    for (const Case& c : kCases)
    {
        if (c.profile)
            continue;
        const std::string output = scratch + "/" + c.output;
        EXPECT_EQ(kEncoderDone,
                  mediajobs::RunJob(rwtest::MakeJobSettings(rwtest::Media(c.source), output, c.arguments)).state)
            << c.output;
        const rwtest::LastPicture picture = rwtest::ReadLastPicture(output);
        EXPECT_EQ("", Strays(picture, c.size, SourcePrimaries(c.source)))
            << c.source << " -> " << c.output << " (" << c.arguments << ")";
        Photograph(shots, c.output, picture, c.size);
    }
    coretest::WaitForTheTasks();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ConvertTask* task = nullptr;
        ASSERT_TRUE(CVideoManager::FindTask(ids[i], &task));
        EXPECT_EQ(kTaskDone, task->m_state) << tasks[i]->profile << ": " << task->m_job.argumentText;
        if (task->m_state != kTaskDone)
            continue;
        const rwtest::LastPicture picture = rwtest::ReadLastPicture(coretest::UnixOf(task->m_job.outputPath));
        EXPECT_EQ("", Strays(picture, tasks[i]->size, SourcePrimaries(tasks[i]->source)))
            << tasks[i]->source << " by " << tasks[i]->profile << " (" << task->m_job.argumentText << ")";
        Photograph(shots, std::string(tasks[i]->source) + " by " + tasks[i]->profile, picture, tasks[i]->size);
    }
    CVideoManager::RemoveAll();
}
} // namespace sdhdcolour
