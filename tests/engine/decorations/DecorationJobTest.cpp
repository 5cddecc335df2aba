/*
 * Runs whole conversion jobs that ask for subtitles, a logo or a text watermark, and judges them
 * by decoding the written file. Convert runs a job and decodes its output; ChangedPixels compares
 * the luma of one frame with an undecorated conversion of the same clip, so that only the
 * decoration should stand out. The fixture makes the undecorated 320x240 conversion once and
 * shares it as plain, so tests that compare with it must keep the clip, size and frame rate of
 * kArguments. The scaled-picture test uses another size and therefore makes its own undecorated
 * clips.
 */
#include "RwTest.h"

#include "MediaJobs.h"
#include "TestMedia.h"
#include "engine/decorations/TextWatermark.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
const char kArguments[] = "-vcodec mpeg4 -qscale 2 -s 320x240 -r 25 -an";
const int kFrames = rwtest::kClipFrames;

using DecodedClip = mediajobs::Decoded;

// Pixels of rows [top, bottom) of frame that differ clearly from the undecorated conversion.
int ChangedPixels(const DecodedClip& decorated, const DecodedClip& plain, int frame, int top, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < decorated.width; ++x)
        {
            int i = y * decorated.width + x;
            // The comparison yields 0 or 1, which is what gets added. The margin of 60 luma steps
            // passes over the small differences that lossy encoding leaves between two
            // conversions.
            changed += std::abs(decorated.luma[frame][i] - plain.luma[frame][i]) > 60;
        }
    return changed;
}

// Binary mode keeps CR LF pairs and UTF-16 bytes exactly as given.
void DecorationWriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Gives an empty vector when the file cannot be opened.
std::vector<uint8_t> DecorationReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // c is an int so that a 0xFF byte stays distinct from EOF; as a char the copy of a video could
    // stop early.
    for (int c; f && (c = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<uint8_t>(c));
    if (f)
        std::fclose(f);
    return bytes;
}

// Gives text in the code page, after the bytes of mark (a byte order mark, or nothing). The text's
// length is passed explicitly, so no terminating NUL ends up in the file.
std::vector<uint8_t> Encoded(const std::u16string& text, UINT codePage, const std::vector<uint8_t>& mark = {})
{
    std::vector<uint8_t> out = mark;
    // 1200 is UTF-16 little endian, which WideCharToMultiByte does not convert to, so the units
    // are split by hand, low byte first: U+00C9 becomes C9 00.
    if (codePage == 1200)
    {
        for (char16_t c : text)
            out.push_back(c & 0xFF), out.push_back(c >> 8);
        return out;
    }
    const WCHAR* wide = reinterpret_cast<const WCHAR*>(text.c_str());
    // The first call only measures; the second fills a buffer of that size.
    int n = ::WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::vector<char> bytes(n);
    ::WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

DecodedClip Convert(const std::string& output, const JobSettings& settings)
{
    // An ASSERT cannot be used in a function that returns a value, so a failed job is recorded
    // here and its output is decoded all the same. Callers therefore assert the number of frames
    // before they index into the clip.
    EXPECT_EQ(kEncoderDone, mediajobs::RunJob(settings).state);
    return mediajobs::Decode(output);
}

class DecorationJobTest : public ::testing::Test
{
  protected:
    // Runs once before the first test of the suite, which saves a conversion per test. The tests
    // only read dir and plain.
    static void SetUpTestSuite()
    {
        dir = rwtest::ScratchDir("DecorationJob");
        const std::string output = dir + "/plain.avi";
        plain = Convert(output, rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, kArguments));
    }
    static std::string dir;
    static DecodedClip plain;
};
std::string DecorationJobTest::dir;
DecodedClip DecorationJobTest::plain;
} // namespace

TEST_F(DecorationJobTest, SubtitlesInEveryEncodingAtTheirTimes)
{
    ASSERT_EQ(kFrames, static_cast<int>(plain.luma.size()));
    // Lines in the middle of the picture (margin 100), away from the frame counter at the bottom.
    const std::u16string srt = u"1\r\n00:00:00,500 --> 00:00:01,000\r\nFIRST LINE\r\n\r\n"
                               u"2\r\n00:00:02,000 --> 00:00:02,500\r\nSECOND \u00c9\r\n";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool companion; // found beside the source instead of named in the settings
    } cases[] = {
        {"utf8bom", Encoded(srt, CP_UTF8, {0xEF, 0xBB, 0xBF}), false},
        {"utf8", Encoded(srt, CP_UTF8), false},
        {"utf16", Encoded(srt, 1200, {0xFF, 0xFE}), false},
        {"ansi", Encoded(srt, CP_ACP), false},
        {"Film", Encoded(srt, CP_UTF8), true},
    };
    // Rows 124 to 139: one 16-row line of text whose lower edge is 100 rows above the bottom of
    // the 240-row picture.
    const int top = 240 - 100 - 16, bottom = 240 - 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string subtitles = dir + "/" + c.name + ".srt";
        DecorationWriteBytes(subtitles, c.bytes);
        const std::string output = dir + "/" + c.name + ".avi";
        std::string source = rwtest::Media(rwtest::kClipMp4);
        if (c.companion)
        {
            // The clip is copied next to the subtitle file under the same base name, because this
            // case depends on the two lying side by side.
            source = dir + "/Film.mp4"; // beside Film.srt
            DecorationWriteBytes(source, DecorationReadBytes(rwtest::Media(rwtest::kClipMp4)));
        }
        JobSettings settings = rwtest::MakeJobSettings(source, output, kArguments);
        // The path is filled in below for both modes; the mode tells the job whether to use it or
        // to look beside the source.
        settings.subtitleMode = c.companion ? kSubtitleBesideSource : kSubtitleGivenFile;
        settings.subtitleMargin = 100;
        const std::string win32 = rwtest::ToWin32Path(subtitles);
        ::MultiByteToWideChar(CP_UTF8, 0, win32.c_str(), -1, settings.subtitleFile, kJobSubtitleFileCapacity);
        DecodedClip decorated = Convert(output, settings);
        ASSERT_EQ(kFrames, static_cast<int>(decorated.luma.size()));
        struct Moment
        {
            int frame;
            // At 25 frames a second a frame lasts 40 ms, so the lines cover 500 to 1000 ms (frames
            // 13 to 24) and 2000 to 2500 ms (frames 50 to 62). Frame 24 is at 960 ms, still inside
            // the first line; frame 30 is at 1200 ms, in the gap between them.
            bool text;
        } moments[] = {{5, false}, {15, true}, {24, true}, {30, false}, {52, true}, {60, true}, {66, false}};
        for (const Moment& m : moments)
        {
            int changed = ChangedPixels(decorated, plain, m.frame, top, bottom);
            if (m.text)
                EXPECT_GT(changed, 60) << "frame " << m.frame;
            else
                EXPECT_LT(changed, 10) << "frame " << m.frame;
            // Nothing may change above the line at any of these moments. Rows 120 to 123, right
            // above the text, are not judged.
            EXPECT_LT(ChangedPixels(decorated, plain, m.frame, 0, top - 4), 10) << "frame " << m.frame;
        }
    }
}

// Subtitles and the text watermark read at their size on the picture the viewer sees: a 720x1280
// source made 480x320 shows them as tall as a source of that size does, and as far from the edge,
// not a quarter of it.
TEST_F(DecorationJobTest, TextKeepsItsSizeOnAScaledPicture)
{
    // 1280 rows made 320 is a factor of 4: text laid on the portrait source at a plain 16 rows
    // would come out only 4 rows high, far below leastRows.
    const char* const arguments = "-vcodec mpeg4 -qscale 2 -s 480x320 -r 30 -an";
    const int kTextFrame = 30; // one second in, inside the subtitle's time
    DecorationWriteBytes(dir + "/tall.srt", Encoded(u"1\r\n00:00:00,500 --> 00:00:01,500\r\nHELLO\r\n", CP_UTF8));
    const std::string subtitleFile = rwtest::ToWin32Path(dir + "/tall.srt");
    const struct
    {
        const char* name;
        // Sets the one decoration under test in otherwise equal settings, so both kinds go through
        // the same measurement below.
        std::function<void(JobSettings&)> ask;
        int leastRows; // rows the text takes on the 320-row picture
    } decorations[] = {
        // The 16-pixel glyphs of capitals take about 12 rows.
        {"subtitles",
         [&](JobSettings& settings) {
             settings.subtitleMode = kSubtitleGivenFile;
             ::MultiByteToWideChar(CP_UTF8, 0, subtitleFile.c_str(), -1, settings.subtitleFile,
                                   kJobSubtitleFileCapacity);
         },
         10},
        // A box of the font's 16-pixel cell height, white text on blue.
        {"watermark",
         [](JobSettings& settings) {
             settings.decorationFlags = kDecorationTextWatermark;
             settings.placement[kPlacementOpacity] = 255;
             settings.watermarkFontHeight = 16;
             ::lstrcpyW(settings.watermarkFontName, L"Tahoma");
             settings.watermarkTextColor = 0xFFFFFF;
             settings.watermarkBackColor = 0x0000FF;
             ::lstrcpyW(settings.watermarkText, L"HELLO");
         },
         14},
    };
    const struct
    {
        const char* source;
        const char* name;
    } sources[] = {{"conf_portrait.mp4", "portrait"}, {"conf_4x3_25.mp4", "landscape"}};
    // The undecorated conversions, in the order of sources; each decorated clip is compared with
    // the one at its own index.
    DecodedClip unmarked[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string output = dir + "/" + sources[i].name + "-plain.avi";
        unmarked[i] = Convert(output, rwtest::MakeJobSettings(rwtest::Media(sources[i].source), output, arguments));
    }
    for (const auto& decoration : decorations)
    {
        SCOPED_TRACE(decoration.name);
        int rows[2][2] = {}; // first and last changed row of each source
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(sources[i].name);
            const std::string output = dir + "/" + sources[i].name + "-" + decoration.name + ".avi";
            JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(sources[i].source), output, arguments);
            decoration.ask(settings);
            DecodedClip marked = Convert(output, settings);
            // Together these two checks make kTextFrame a valid index in both clips.
            ASSERT_GT(static_cast<int>(marked.luma.size()), kTextFrame);
            ASSERT_EQ(marked.luma.size(), unmarked[i].luma.size());
            // -1 means that no changed row has been found yet. If it is still there after the
            // scan, nothing was drawn and the ASSERT below ends the test.
            rows[i][0] = -1;
            for (int y = 0; y < marked.height; ++y)
                if (ChangedPixels(marked, unmarked[i], kTextFrame, y, y + 1) > 2)
                {
                    // The first hit stays, while the last row is overwritten by each later hit.
                    rows[i][0] = rows[i][0] < 0 ? y : rows[i][0];
                    rows[i][1] = y;
                }
            ASSERT_GE(rows[i][0], 0);
        }
        // Index 1 is the landscape source, the reference for the portrait one. Both row numbers
        // are inclusive, hence the + 1.
        EXPECT_GE(rows[1][1] - rows[1][0] + 1, decoration.leastRows);
        EXPECT_NEAR(rows[0][1] - rows[0][0], rows[1][1] - rows[1][0], 2);
        // Both pictures are 320 rows high, so equal last rows mean an equal distance from the
        // edge.
        EXPECT_NEAR(rows[0][1], rows[1][1], 2);
    }
}

TEST_F(DecorationJobTest, WatermarkBoxInTheTopLeftCorner)
{
    const std::string output = dir + "/watermark.avi";
    JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, kArguments);
    settings.decorationFlags = kDecorationTextWatermark;
    // Index 4 of the placement is the opacity; 255 is fully opaque, so the box colour reaches the
    // encoder unmixed.
    settings.placement[4] = 255;
    settings.watermarkFontHeight = 24;
    settings.watermarkFontStyle = FW_BOLD;
    ::lstrcpyW(settings.watermarkFontName, L"Tahoma");
    settings.watermarkTextColor = 0xFFFFFF;
    settings.watermarkBackColor = 0x0000FF; // blue, as stored in the picture
    ::lstrcpyW(settings.watermarkText, L"RW");
    DecodedClip decorated = Convert(output, settings);
    ASSERT_EQ(kFrames, static_cast<int>(decorated.luma.size()));
    // Frames spread over the clip, so a watermark drawn only at its start would fail.
    for (int frame : {0, 37, 74})
    {
        // The box's corner is blue: low luma, high blue difference.
        EXPECT_LT(decorated.luma[frame][1 * 320 + 1], 60) << frame;
        EXPECT_GT(decorated.blue[frame][0], 200) << frame;
        // Far from the box the picture is the plain conversion's.
        EXPECT_LT(ChangedPixels(decorated, plain, frame, 120, 200), 10) << frame;
    }
}

TEST_F(DecorationJobTest, MissingDecorationFilesAreLoggedAndLeftOut)
{
    // Set up before the job runs, so that the job's lines are there to be counted.
    rwtest::LogRecorder log;
    const std::string output = dir + "/missing.avi";
    JobSettings settings = rwtest::MakeJobSettings(rwtest::Media(rwtest::kClipMp4), output, kArguments);
    settings.decorationFlags = kDecorationLogo;
    std::snprintf(settings.logoList, sizeof(settings.logoList), "%s", (dir + "/no-logo.png").c_str());
    settings.logoInterval = 1000;
    settings.subtitleMode = kSubtitleGivenFile;
    ::lstrcpyW(settings.subtitleFile, L"Z:\\no\\such\\subtitles.srt");
    DecodedClip decorated = Convert(output, settings);
    ASSERT_EQ(kFrames, static_cast<int>(decorated.luma.size()));
    // Convert has already expected the job to finish normally; here the whole picture must also
    // match the plain conversion.
    EXPECT_LT(ChangedPixels(decorated, plain, 10, 0, 240), 10);
    // The logo's line may come more than once, but the subtitle's must come exactly once.
    EXPECT_GE(rwtest::LogRecorder::CountContaining("no-logo.png"), 1);
    EXPECT_EQ(1, rwtest::LogRecorder::CountContaining("Subtitles left out: the subtitle file cannot be opened"));
}

// Subtitles=Automatic beside a source without a subtitle file, and automatic codec threads: the
// job's log says nothing of either, as nothing went wrong.
TEST_F(DecorationJobTest, NothingToSayIsNotLogged)
{
    rwtest::LogRecorder log;
    // The source gets a folder of its own, away from the subtitle files that other tests write
    // into dir.
    const std::string lone = rwtest::ScratchDir("DecorationJobLone");
    const std::string source = lone + "/clip.mp4";
    DecorationWriteBytes(source, DecorationReadBytes(rwtest::Media(rwtest::kClipMp4)));
    const std::string output = lone + "/clip.avi";
    JobSettings settings = rwtest::MakeJobSettings(source, output, std::string(kArguments) + " -threads 0");
    settings.subtitleMode = kSubtitleBesideSource;
    DecodedClip decorated = Convert(output, settings);
    ASSERT_EQ(kFrames, static_cast<int>(decorated.luma.size()));
    EXPECT_LT(ChangedPixels(decorated, plain, 10, 0, 240), 10);
    for (const auto& line : rwtest::LogRecorder::Snapshot())
    {
        EXPECT_EQ(std::string::npos, line.second.find("Subtitles")) << line.second;
        // Also matches "threads", so any remark on the thread count fails the test.
        EXPECT_EQ(std::string::npos, line.second.find("thread")) << line.second;
    }
}
