/*
 * Pins down how a job's command line becomes a filled context: splitting into words, looking
 * options up in their table, converting values and refusing bad ones. ParseArgs and ParseLine run
 * the real parser on sample media with the error stream captured, so a test can compare both the
 * fields set and the message printed. The parse itself opens inputs, outputs and encoders'
 * contexts, which the tests then read through the self-freeing Context. Option parsing goes
 * through shared state, so a parse here is made with g_optionParserLock held. Most tests are
 * tables of cases, with a fresh context for each case so that no value carries over from the one
 * before.
 */
#include "RwTest.h"

#include "TestMedia.h"
#include "TextFiles.h"
#include "engine/converter/CommandLine.h"
#include "engine/Engine.h"
#include "engine/realmedia/RealMediaSettings.h"
#include "engine/converter/TranscodeContext.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// These are C headers that carry no linkage guard of their own. Without this block the C++
// compiler would mangle the function names and the calls would not link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace
{
// Pairs the parser's result with the text it printed, because a refusal is checked by both: the
// number shows that the job failed, the text shows that it failed for the expected reason.
struct ParseOutcome
{
    // Zero for an accepted line, negative for a refused one.
    int result;
    std::string messages;
};

// Parses "reelwright -y -i "input" ARGS "output"" into context the way a job does, with the
// messages the parse wrote to the standard error stream.
ParseOutcome ParseArgs(TranscodeContext* context, const std::string& args, const std::string& output,
                       const std::string& input = rwtest::Media(rwtest::kClipMp4))
{
    // The paths are quoted so that blanks in them do not split them, while args goes in bare so
    // that it can bring several words. It stands between input and output, so its options apply to
    // the output file that follows. An option that lacks its value therefore takes the output path
    // as that value.
    std::string commandLine = "reelwright -y -i \"" + input + "\" " + args + " \"" + output + "\"";
    // Held until the function returns, so it covers the capture as well as the parse. The test
    // framework allows one capture of the error stream at a time, and a second one started
    // meanwhile would abort the run.
    std::lock_guard<std::mutex> lock(g_optionParserLock);
    testing::internal::CaptureStderr();
    int result = ParseJobCommandLine(commandLine.c_str(), context);
    // Reading the captured text also ends the capture and restores the error stream. It has to
    // happen after the parse and on both outcomes, or the next CaptureStderr would fail.
    return ParseOutcome{result, testing::internal::GetCapturedStderr()};
}

// Parses a line the caller has written in full, under the same lock and capture as ParseArgs. It
// serves the cases that ParseArgs cannot build, such as a line with no input, no output, or
// nothing in it.
ParseOutcome ParseLine(TranscodeContext* context, const std::string& commandLine)
{
    std::lock_guard<std::mutex> lock(g_optionParserLock);
    testing::internal::CaptureStderr();
    int result = ParseJobCommandLine(commandLine.c_str(), context);
    return ParseOutcome{result, testing::internal::GetCapturedStderr()};
}

// A parsed context that frees itself.
struct Context : TranscodeContext
{
    // The parser gets a context that is already initialised, so this must run before a test hands
    // the object to ParseArgs or ParseLine.
    Context()
    {
        InitTranscodeContext(this);
    }
    // Runs on the early return of a failed ASSERT too, so files and encoders a parse has opened
    // are released whatever the outcome of the test.
    ~Context()
    {
        FreeTranscodeContextContents(this);
    }
    // Stream 0 of the first output file. That is the picture as long as the output has one: with
    // "-vn 1" the sound moves to index 0. The result is null for a copied stream, which has no
    // encoder, and the output must exist before this is called.
    AVCodecContext* Video()
    {
        return outputStreams[0][0].codecContext;
    }
    // Stream 1 of the first output file, which is the sound only when a picture stream comes
    // before it. A job without pictures has its sound at index 0 and must be read from
    // outputStreams directly.
    AVCodecContext* Audio()
    {
        return outputStreams[0][1].codecContext;
    }
};

} // namespace

// Quotes group and are dropped, even in the middle of a word: a"b c"d is the single word "ab cd".
// A quoted nothing is an empty word, whereas blanks alone give no word. Tabs and line ends
// separate like spaces, and a backslash is an ordinary character, so Windows paths need no
// doubling.
TEST(SplitCommandLineTest, SplitsWordsAsTheParserExpects)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"prog -y -i \"/a b/in.mp4\" -vcodec mpeg4 \"/c d/out.mp4\"",
         {"prog", "-y", "-i", "/a b/in.mp4", "-vcodec", "mpeg4", "/c d/out.mp4"}},
        {"a  b\t\tc\r\nd", {"a", "b", "c", "d"}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\"b c\"d", {"ab cd"}},
        {"back\\slash \"x\"", {"back\\slash", "x"}},
        {"", {}},
        {"   ", {}},
        {"\"\" \"\" \"\" \"\"", {"", "", "", ""}},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no split can give, so that a call that forgot to set the count would
        // fail even for the two lines that expect zero words.
        int count = -1;
        char** words = SplitCommandLine(c.text, &count);
        // A line without words still returns an array, holding just the closing null, so a null
        // result is a failure here.
        ASSERT_NE(words, nullptr);
        ASSERT_EQ(count, static_cast<int>(c.words.size())) << c.text;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(words[i], c.words[i]) << c.text;
        // The array is closed by a null entry as argv is, and that entry is not part of the count.
        EXPECT_EQ(words[count], nullptr);
        // One free of the array is the whole cleanup. The word pointers must not be used after it.
        free(words);
    }
}

TEST(SplitCommandLineTest, LongLinesOfShortWordsFitTheirBlock)
{
    // One-character words: the most pointers per character, all 8 bytes wide.
    std::string text;
    // 5000 words of two characters make 10000 bytes of text, but they need 5001 pointers with the
    // closing null, which is 40008 bytes at 8 bytes each. A block sized from the text length alone
    // would be overrun, so the size has to allow for the pointers of the densest possible line.
    for (int i = 0; i < 5000; ++i)
        text += "x ";
    int count = 0;
    char** words = SplitCommandLine(text.c_str(), &count);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(count, 5000);
    // The last word and the null after it lie at the far end of the pointer array, where a block
    // that is too small would show first.
    EXPECT_STREQ(words[4999], "x");
    EXPECT_EQ(words[5000], nullptr);
    free(words);
}

// A job counts as segmented when "t" or "fs" is really parsed as an option, not when the letters
// merely occur. "-metadata -t" makes "-t" a value, a quoted "x -fs 9" is one word, words after
// "--" are files, and "-tt" is another name. Searching the text would get these wrong, so the
// check has to follow the parser's own splitting and its knowledge of which options take a value.
TEST(SplitCommandLineTest, SegmentingFollowsTheParsedOptions)
{
    struct Case
    {
        const char* arguments;
        bool segmented;
    } cases[] = {
        {"-vcodec mpeg4 -t 10 ", true},  {"-fs 1000000 -vcodec mpeg4", true},
        {"-vcodec mpeg4 -t\t10", true}, // any blank separates words
        {"-fs\n5000000", true},          {"-vcodec mpeg4 \"-t\" 10", true},
        {"-vcodec mpeg4 -t", true}, // the parse itself refuses the missing value
        {"-vcodec mpeg4", false},        {"-metadata \"title=a -t 5\" -ab 128", false},
        {"-metadata -t -ab 128", false}, // "-t" is the metadata value here
        {"-bufsize \"x -fs 9\"", false}, {"-vcodec mpeg4 -- -t 10", false},
        {"-ss 5 -tt 3", false},          {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.segmented, IsSegmentedJob(c.arguments)) << c.arguments;
}

// Compares the whole option table by position, so a row added, dropped or moved fails here. A
// deliberate change needs the list of names and the row count updated together.
TEST(OptionTableTest, HasEveryRowInOrderWithDefaultLast)
{
    const char* const names[] = {"f",
                                 "i",
                                 "y",
                                 "map",
                                 "map_meta_data",
                                 "t",
                                 "fs",
                                 "ss",
                                 "itsoffset",
                                 "itsscale",
                                 "timestamp",
                                 "metadata",
                                 "dframes",
                                 "benchmark",
                                 "dump",
                                 "hex",
                                 "re",
                                 "loop_input",
                                 "loop_output",
                                 "v",
                                 "loglevel",
                                 "target",
                                 "threads",
                                 "vsync",
                                 "async",
                                 "adrift_threshold",
                                 "vglobal",
                                 "copyts",
                                 "shortest",
                                 "dts_delta_threshold",
                                 "programid",
                                 "xerror",
                                 "copyinkf",
                                 "b",
                                 "vb",
                                 "vframes",
                                 "r",
                                 "s",
                                 "aspect",
                                 "pix_fmt",
                                 "croptop",
                                 "cropbottom",
                                 "cropleft",
                                 "cropright",
                                 "padtop",
                                 "padbottom",
                                 "padleft",
                                 "padright",
                                 "padcolor",
                                 "intra",
                                 "vn",
                                 "vdt",
                                 "qscale",
                                 "rc_override",
                                 "vcodec",
                                 "me_threshold",
                                 "sameq",
                                 "pass",
                                 "passlogfile",
                                 "deinterlace",
                                 "psnr",
                                 "vstats",
                                 "vstats_file",
                                 "intra_matrix",
                                 "inter_matrix",
                                 "top",
                                 "dc",
                                 "vtag",
                                 "newvideo",
                                 "qphist",
                                 "force_fps",
                                 "ab",
                                 "aframes",
                                 "aq",
                                 "ar",
                                 "ac",
                                 "an",
                                 "acodec",
                                 "atag",
                                 "vol",
                                 "newaudio",
                                 "alang",
                                 "sample_fmt",
                                 "sn",
                                 "scodec",
                                 "newsubtitle",
                                 "slang",
                                 "stag",
                                 "vc",
                                 "tvstd",
                                 "isync",
                                 "muxdelay",
                                 "muxpreload",
                                 "absf",
                                 "vbsf",
                                 "sbsf",
                                 "apre",
                                 "vpre",
                                 "spre",
                                 "rv40_platform",
                                 "default"};
    const OptionDef* table = ConverterOptionTable();
    int rows = 0;
    // The table has no stored length. Its end is a row whose name is null.
    while (table[rows].name)
        ++rows;
    // Must stop the test on a mismatch: the loop below indexes names with the table's row count,
    // and a longer table would read past the end of the list.
    ASSERT_EQ(rows, 101);
    for (int i = 0; i < rows; ++i)
        EXPECT_STREQ(table[i].name, names[i]);
    // The flags are compared as plain numbers rather than through their named constants, so
    // renumbering a constant shows up here as well as changing a row.
    struct Flags
    {
        const char* name;
        int flags;
    } telling[] = {{"vn", 0x11},      {"an", 0x22},        {"b", 0x411},
                   {"ab", 0x421},     {"vol", 0x25},       {"t", 0x401},
                   {"fs", 0x801},     {"loglevel", 0x401}, {"rv40_platform", 0x401},
                   {"default", 0x435}};
    for (const Flags& row : telling)
        EXPECT_EQ(FindOption(row.name)->flags, row.flags) << row.name;
    // An unknown name yields a row with a null name, not a null pointer, so callers test the name
    // of the row and may dereference the result.
    EXPECT_EQ(FindOption("nosuch")->name, nullptr);
}

// Times become microseconds, so "-t 00:01:30" is 90 seconds or 90000000. A size limit loses the
// reserve of 307200 bytes: 372736 leaves 65536, while 0 stays 0 and means no limit. Volume is 256
// plus twice the value, so 128 gives 512 and -128 gives 0. Bit rates for "b" and "ab" are in
// thousands, hence 0.5 gives 500.
TEST(ConverterOptionsTest, AcceptedOptionsSetTheirValues)
{
    std::string out = rwtest::ScratchDir("options-accepted") + "/out.mp4";
    struct Case
    {
        const char* args;
        // Runs only after the parse has succeeded, so it may reach into the output streams. It
        // takes the context by reference because the streams belong to it.
        std::function<void(Context&)> check;
    } cases[] = {
        {"-t 00:01:30", [](Context& c) { EXPECT_EQ(c.recordingTime, 90000000); }},
        {"-ss 2.5", [](Context& c) { EXPECT_EQ(c.startTime, 2500000); }},
        {"-fs 10000000", [](Context& c) { EXPECT_EQ(c.fileSizeLimit, 10000000 - 307200); }},
        {"-fs 372736", [](Context& c) { EXPECT_EQ(c.fileSizeLimit, 65536); }}, // the least limit taken
        {"-fs 0", [](Context& c) { EXPECT_EQ(c.fileSizeLimit, 0); }},
        {"-vol 128", [](Context& c) { EXPECT_EQ(c.audioVolume, 512); }},
        {"-vol -128", [](Context& c) { EXPECT_EQ(c.audioVolume, 0); }},
        {"-s 176x144 -r 15",
         [](Context& c) {
             EXPECT_EQ(c.Video()->width, 176);
             EXPECT_EQ(c.Video()->height, 144);
             // The encoder keeps the length of one picture, the inverse of the rate, so 15
             // pictures a second are stored as 1/15.
             EXPECT_EQ(c.Video()->time_base.num, 1);
             EXPECT_EQ(c.Video()->time_base.den, 15);
         }},
        {"-s 320x180 -padtop 30 -padbottom 30",
         [](Context& c) {
             // The size given with "s" is that of the picture inside the bands. The encoder gets
             // the whole: 180 + 30 + 30 = 240 lines.
             EXPECT_EQ(c.Video()->height, 240);
             EXPECT_EQ(c.padTop, 30);
             EXPECT_EQ(c.padBottom, 30);
         }},
        {"-padcolor FF0000",
         [](Context& c) {
             // The colour is given as RGB but kept as luma and two chroma values. Pure red has
             // luma 0.299 * 255, cut to 76, blue difference 85, and red difference at its top of
             // 255.
             EXPECT_EQ(c.padColor[0], 76);
             EXPECT_EQ(c.padColor[1], 85);
             EXPECT_EQ(c.padColor[2], 255);
         }},
        {"-croptop 20 -cropbottom 20", [](Context& c) { EXPECT_EQ(c.Video()->height, 200); }},
        {"-ar 22050 -ac 1",
         [](Context& c) {
             // Both values differ from what the clip would give by itself, so they must come from
             // the options.
             EXPECT_EQ(c.Audio()->sample_rate, 22050);
             EXPECT_EQ(c.Audio()->ch_layout.nb_channels, 1);
         }},
        {"-g 250 -bf 2 -maxrate 900k -bufsize 1000k -level 30",
         [](Context& c) {
             // These names are not rows of the option table. They are the encoder's own options,
             // and their values may carry a suffix: "900k" is 900000, while the table's "ab" takes
             // no suffix and refuses "64k".
             EXPECT_EQ(c.Video()->gop_size, 250);
             EXPECT_EQ(c.Video()->max_b_frames, 2);
             EXPECT_EQ(c.Video()->rc_max_rate, 900000);
             EXPECT_EQ(c.Video()->rc_buffer_size, 1000000);
             EXPECT_EQ(c.Video()->level, 30);
         }},
        {"-vcodec libx264 -crf 23 -coder 1 -partitions +parti4x4 -me_method hex -profile baseline",
         [](Context& c) {
             // Options that belong to one encoder have no field in the codec context. They are
             // gathered by name in the dictionary of their stream, so the test looks them up
             // there.
             AVDictionary* options = c.outputStreams[0][0].privateOptions;
             for (const char* name : {"crf", "coder", "partitions", "me_method", "profile"})
                 EXPECT_NE(av_dict_get(options, name, nullptr, 0), nullptr) << name;
             EXPECT_STREQ(av_dict_get(options, "crf", nullptr, 0)->value, "23");
             // A picture option must not leak into the sound stream's dictionary, where the sound
             // encoder would not know it.
             EXPECT_EQ(av_dict_get(c.outputStreams[0][1].privateOptions, "crf", nullptr, 0), nullptr);
         }},
        {"-vcodec copy -acodec copy -aspect 16:9",
         [](Context& c) {
             // A copied stream has no encoder to hold the shape of the picture, so the ratio is
             // kept on the stream. The small tolerance allows for a ratio that has been through a
             // rounded form.
             EXPECT_NEAR(c.outputStreams[0][0].displayAspectRatio, 16.0 / 9.0, 0.001);
             EXPECT_EQ(c.outputStreams[0][0].streamCopy, 1);
             EXPECT_EQ(c.outputStreams[0][1].streamCopy, 1);
             // No encoder is set up for a copied stream, so code that handles both kinds must test
             // for null before it uses the codec context.
             EXPECT_EQ(c.Video(), nullptr);
         }},
        {"-vn 1", [](Context& c) { EXPECT_EQ(c.outputFiles[0]->nb_streams, 1u); }},
        {"-an", [](Context& c) { EXPECT_EQ(c.outputFiles[0]->nb_streams, 1u); }},
        {"-rv40_platform 3 -vtag DIVX", [](Context& c) { EXPECT_EQ(c.Video()->codec_tag, MKTAG('D', 'I', 'V', 'X')); }},
        {"-passlogfile /tmp/own", [](Context& c) { EXPECT_STREQ(c.passLogPrefix, "/tmp/own"); }},
        // Whole numbers are exact over the whole 64-bit range; codec threads are bounded.
        // The limit keeps 300 KiB in reserve for what the muxer writes after the check.
        {"-fs 9223372036854775807", [](Context& c) { EXPECT_EQ(c.fileSizeLimit, INT64_MAX - 307200); }},
        {"-fs 1e6", [](Context& c) { EXPECT_EQ(c.fileSizeLimit, 1000000 - 307200); }},
        {"-threads 100000", [](Context& c) { EXPECT_EQ(c.threadCount, 16); }},
        {"-threads 0", [](Context& c) { EXPECT_EQ(c.threadCount, 0); }},
        {"-b 2147483", [](Context& c) { EXPECT_EQ(c.Video()->bit_rate, 2147483000); }},
        {"-ab 0.5", [](Context& c) { EXPECT_EQ(c.Audio()->bit_rate, 500); }},
        {"-y -benchmark -dump -hex -qphist -xerror -shortest -copyts -isync",
         [](Context& c) {
             EXPECT_EQ(c.shortest, 1);
             EXPECT_EQ(c.copyTimestamps, 1);
             EXPECT_EQ(c.inputSync, 1);
         }},
        {"-map 0:0 -map 0:1:0:0 -map_meta_data 0:0",
         [](Context& c) {
             // "0:1:0:0" names file 0 stream 1 and then, as the stream to keep time with, file 0
             // stream 0. That is why the second map has stream 1 but syncStream 0. A failed ASSERT
             // leaves only this lambda, which is enough to keep the missing entries from being
             // read.
             ASSERT_EQ(c.streamMapCount, 2);
             EXPECT_EQ(c.streamMaps[0].stream, 0);
             EXPECT_EQ(c.streamMaps[0].syncStream, 0);
             EXPECT_EQ(c.streamMaps[1].stream, 1);
             EXPECT_EQ(c.streamMaps[1].syncStream, 0);
             EXPECT_EQ(c.metaDataMapCount, 1);
         }},
        // A device is a format too, although its library loads only when a name asks for it.
        {"-f lavfi", [](Context& c) { EXPECT_STREQ(c.outputFiles[0]->oformat->name, "mp4"); }},
        {"-vframes 10 -aframes 20 -async 1 -vsync 0",
         [](Context& c) {
             // The limits are indexed by kind of stream, with pictures at 0 and sound at 1.
             EXPECT_EQ(c.frameLimits[0], 10);
             EXPECT_EQ(c.frameLimits[1], 20);
             EXPECT_EQ(c.audioSyncMethod, 1);
             EXPECT_EQ(c.videoSyncMethod, 0);
         }},
    };
    for (const Case& c : cases)
    {
        Context context;
        ParseOutcome outcome = ParseArgs(&context, c.args, out);
        // The check below dereferences streams that exist only after a successful parse, so a
        // failure has to end the test here.
        ASSERT_EQ(outcome.result, 0) << c.args << "\n" << outcome.messages;
        c.check(context);
    }
}

// The disc targets set their container, codecs, size, rate and rate control, by the norm that
// their prefix names or that the rate asked, or the source's (25 pictures a second), gives.
TEST(ConverterOptionsTest, TargetsSetTheirDiscPresets)
{
    std::string out = rwtest::ScratchDir("options-targets") + "/out.mpg";
    struct Case
    {
        const char* args;
        const char* format;
        AVCodecID video, audio;
        // The rate is written as the time base holds it: 25 and 1 stand for 1/25 of a second,
        // 30000 and 1001 for 1001/30000. The groups of pictures are 15 long at 25 pictures a
        // second and 18 at the NTSC and film rates.
        int width, height, rateDen, rateNum, gop;
        // Rates are in bits a second and the buffer is in bits: 327680 is 40 KiB and 1835008 is
        // 224 KiB.
        int64_t bitRate, maxRate, bufferSize;
        int64_t audioBitRate;
        int sampleRate;
        int packetSize;
    } cases[] = {
        {"-target pal-vcd", "vcd", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2, 352, 288, 25, 1, 15, 1150000, 1150000,
         327680, 224000, 44100, 2324},
        {"-r 30000/1001 -target vcd", "vcd", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2, 352, 240, 30000, 1001, 18,
         1150000, 1150000, 327680, 224000, 44100, 2324},
        {"-target ntsc-svcd", "svcd", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MP2, 480, 480, 30000, 1001, 18, 2040000,
         2516000, 1835008, 224000, 44100, 2324},
        {"-target dvd", "dvd", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_AC3, 720, 576, 25, 1, 15, 6000000, 9000000, 1835008,
         448000, 48000, 2048},
        {"-target film-dvd", "dvd", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_AC3, 720, 480, 24000, 1001, 18, 6000000,
         9000000, 1835008, 448000, 48000, 2048},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args);
        Context context;
        ParseOutcome outcome = ParseArgs(&context, c.args, out);
        ASSERT_EQ(outcome.result, 0) << outcome.messages;
        AVFormatContext* output = context.outputFiles[0];
        EXPECT_STREQ(output->oformat->name, c.format);
        EXPECT_EQ(output->packet_size, static_cast<unsigned>(c.packetSize));
        AVCodecContext* video = context.Video();
        EXPECT_EQ(video->codec_id, c.video);
        EXPECT_EQ(video->width, c.width);
        EXPECT_EQ(video->height, c.height);
        // Cross-multiplied, so that equal fractions match whether or not they are reduced: both
        // 1/25 and 2/50 agree with a row of 25 and 1.
        EXPECT_EQ(video->time_base.den * c.rateNum, video->time_base.num * c.rateDen);
        EXPECT_EQ(video->gop_size, c.gop);
        EXPECT_EQ(video->bit_rate, c.bitRate);
        EXPECT_EQ(video->rc_max_rate, c.maxRate);
        EXPECT_EQ(video->rc_buffer_size, c.bufferSize);
        AVCodecContext* audio = context.Audio();
        EXPECT_EQ(audio->codec_id, c.audio);
        EXPECT_EQ(audio->bit_rate, c.audioBitRate);
        EXPECT_EQ(audio->sample_rate, c.sampleRate);
    }
    // DV: its size and pixel format by norm, 50 Mbit/s DV in 4:2:2.
    struct DvCase
    {
        const char* args;
        int height;
        AVPixelFormat pixels;
    } dvCases[] = {
        {"-target pal-dv", 576, AV_PIX_FMT_YUV420P},
        {"-target ntsc-dv", 480, AV_PIX_FMT_YUV411P},
        {"-target pal-dv50", 576, AV_PIX_FMT_YUV422P},
    };
    for (const DvCase& c : dvCases)
    {
        SCOPED_TRACE(c.args);
        Context context;
        ParseOutcome outcome = ParseArgs(&context, c.args, rwtest::ScratchDir("options-targets") + "/out.dv");
        ASSERT_EQ(outcome.result, 0) << outcome.messages;
        EXPECT_STREQ(context.outputFiles[0]->oformat->name, "dv");
        EXPECT_EQ(context.Video()->width, 720);
        EXPECT_EQ(context.Video()->height, c.height);
        EXPECT_EQ(context.Video()->pix_fmt, c.pixels);
        EXPECT_EQ(context.Audio()->sample_rate, 48000);
        EXPECT_EQ(context.Audio()->ch_layout.nb_channels, 2);
    }
    // A rate of neither norm names none.
    Context context;
    // A target without a prefix needs a rate to tell the norm by. 60 pictures a second matches
    // none of the norms, so the job is refused rather than given a guess.
    ParseOutcome outcome = ParseArgs(&context, "-r 60 -target vcd", out);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_NE(outcome.messages.find("Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n"), std::string::npos)
        << outcome.messages;
}

// "b" and "vb" set the picture's rate alone and "ab" the sound's alone, in either order. The kind
// that was not asked for must keep its default, which is how a value reaching both streams would
// be noticed.
TEST(ConverterOptionsTest, BitRatesReachExactlyOneKind)
{
    std::string out = rwtest::ScratchDir("options-bitrates") + "/out.mp4";
    Context plain;
    ASSERT_EQ(ParseArgs(&plain, "", out).result, 0);
    // The defaults are taken from a parse without options instead of being written out, so the
    // table stays right if the encoders' defaults change.
    const int64_t videoDefault = plain.Video()->bit_rate, audioDefault = plain.Audio()->bit_rate;
    struct Case
    {
        const char* args;
        int64_t video, audio;
    } cases[] = {
        {"-ab 128", videoDefault, 128000}, {"-b 500", 500000, audioDefault}, {"-vb 300", 300000, audioDefault},
        {"-vb 300 -ab 64", 300000, 64000}, {"-ab 64 -b 700", 700000, 64000},
    };
    for (const Case& c : cases)
    {
        Context context;
        ASSERT_EQ(ParseArgs(&context, c.args, out).result, 0) << c.args;
        EXPECT_EQ(context.Video()->bit_rate, c.video) << c.args;
        EXPECT_EQ(context.Audio()->bit_rate, c.audio) << c.args;
    }
}

// A rate that ends up very low is accepted but draws a warning: "-ab 0.5" gives 500 bits a second.
// The usual "-ab 128" gives 128000 and must stay silent.
TEST(ConverterOptionsTest, WarnsAboutBitRatesGivenInBits)
{
    std::string out = rwtest::ScratchDir("options-warnings") + "/out.mp4";
    struct Case
    {
        const char* args;
        const char* message;
    } cases[] = {
        {"-ab 0.5", "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s\n"},
    };
    for (const Case& c : cases)
    {
        Context context;
        ParseOutcome outcome = ParseArgs(&context, c.args, out);
        EXPECT_EQ(outcome.result, 0) << c.args;
        EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << c.args << ": " << outcome.messages;
    }
    Context context;
    ASSERT_EQ(ParseArgs(&context, "-ab 128", out).messages.find("WARNING"), std::string::npos);
    // Codec threads are real threads: nothing to warn about.
    Context threads;
    // Looks for the bare word rather than a full message, so that any remark about threads would
    // fail the test whatever its wording.
    const std::string said = ParseArgs(&threads, "-threads 0", out).messages;
    EXPECT_EQ(said.find("thread"), std::string::npos) << said;
}

// A target's format must write a file of pictures or sound: formats that write no file or text
// about the streams are refused, forced or taken from the output's extension, and a PSP file is
// refused where it would lack its picture or its sound.
TEST(ConverterOptionsTest, FormatsThatWriteNoPicturesOrSoundAreRefused)
{
    std::string dir = rwtest::ScratchDir("options-formats");
    struct Case
    {
        // Empty arguments leave the choice of format to the output's extension, so "out.ffmeta"
        // tests the same refusal without a forced format.
        const char* args;
        const char* output;
        const char* source;
        const char* message; // null: accepted
    } cases[] = {
        {"-f null", "out.mp4", rwtest::kClipMp4,
         "Invalid value 'null' for option 'f': that format writes no pictures or sound\n"},
        {"-f ffmetadata", "out.mp4", rwtest::kClipMp4,
         "Invalid value 'ffmetadata' for option 'f': that format writes no pictures or sound\n"},
        {"-f md5", "out.mp4", rwtest::kClipMp4,
         "Invalid value 'md5' for option 'f': that format writes no pictures or sound\n"},
        {"-f framecrc", "out.mp4", rwtest::kClipMp4,
         "Invalid value 'framecrc' for option 'f': that format writes no pictures or sound\n"},
        {"-f image2", "out%d.bmp", rwtest::kClipMp4,
         "Invalid value 'image2' for option 'f': that format writes no pictures or sound\n"},
        {"", "out.ffmeta", rwtest::kClipMp4, "its format (ffmetadata) writes no pictures or sound\n"},
        {"-f psp", "out.mp4", rwtest::kAudioMp3,
         "this target (psp) needs both picture and sound, and this output would have no picture\n"},
        {"-f psp -an", "out.mp4", rwtest::kClipMp4,
         "this target (psp) needs both picture and sound, and this output would have no sound\n"},
        {"-f psp", "out.mp4", rwtest::kClipMp4, nullptr},
        {"-f mp4", "out.mp4", rwtest::kClipMp4, nullptr},
        {"-f avi", "out.mp4", rwtest::kClipMp4, nullptr},
        {"-f ipod", "out.mp4", rwtest::kClipMp4, nullptr},
        {"-f mp3", "out.mp4", rwtest::kClipMp4, nullptr},
        {"-f wav", "out.mp4", rwtest::kAudioMp3, nullptr},
        {"", "out.mkv", rwtest::kClipMp4, nullptr},
    };
    for (const Case& c : cases)
    {
        // Names the source too, because "-f psp" appears with different sources and with opposite
        // results.
        SCOPED_TRACE(std::string(c.args) + " " + c.output + " from " + c.source);
        Context context;
        ParseOutcome outcome = ParseArgs(&context, c.args, dir + "/" + c.output, rwtest::Media(c.source));
        if (!c.message)
        {
            EXPECT_EQ(0, outcome.result) << outcome.messages;
            continue;
        }
        // Any negative result will do here. The message is what tells one refusal from another,
        // and it is searched for inside the text because other output, such as a path, may
        // surround it.
        EXPECT_LT(outcome.result, 0);
        EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << outcome.messages;
    }
}

// Sound goes to each encoder in a channel layout it takes: more channels than the encoder lists
// are mixed down to the nearest layout it has (7.1 to AC-3's 5.1, 5.1 and 7.1 to MP2's and WMA's
// stereo), and a count
// asked with "ac" that it cannot take is refused with the counts it takes.
TEST(ConverterOptionsTest, SoundEncodersGetALayoutTheyTake)
{
    std::string dir = rwtest::ScratchDir("options-channels");
    struct Case
    {
        const char* source;
        const char* args;
        const char* output;
        int channels;        // of the encoder; 0: refused
        const char* message; // of a refusal
    } cases[] = {
        {"conf_aac71.mp4", "-vn 1 -acodec ac3", "out.ac3", 6, nullptr},
        {"eight48k.mkv", "-vn 1 -acodec ac3", "out.ac3", 6, nullptr},
        {rwtest::kSurround51, "-vn 1 -acodec ac3", "out.ac3", 6, nullptr},
        {rwtest::kSurround51, "-vn 1 -acodec mp2", "out.mp2", 2, nullptr},
        {rwtest::kSurround51, "-vn 1 -acodec wmav2", "out.wma", 2, nullptr},
        {"eight48k.mkv", "-vn 1 -acodec wmav1", "out.wma", 2, nullptr},
        {"conf_aac71.mp4", "-vn 1 -acodec wmav2 -ar 44100", "out.wma", 2, nullptr},
        {"three48k.mkv", "-vn 1 -acodec libmp3lame", "out.mp3", 2, nullptr},
        {"conf_aac71.mp4", "-vn 1 -acodec aac", "out.m4a", 8, nullptr},
        {"conf_aac71.mp4", "-vn 1 -acodec mp2 -ac 1", "out.mp2", 1, nullptr},
        {"conf_aac71.mp4", "-vn 1 -acodec ac3 -ac 8", "out.ac3", 0,
         "Invalid value '8' for option 'ac': this target's sound (ac3) takes 1 to 6 channels\n"},
        {rwtest::kClipMp4, "-vn 1 -acodec mp2 -ac 6", "out.mp2", 0,
         "Invalid value '6' for option 'ac': this target's sound (mp2) takes 1 to 2 channels\n"},
        {rwtest::kClipMp4, "-vn 1 -acodec g726 -ac 2", "out.wav", 0,
         "Invalid value '2' for option 'ac': this target's sound (g726) takes 1 channel only\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " " + c.args);
        Context context;
        ParseOutcome outcome = ParseArgs(&context, c.args, dir + "/" + c.output, rwtest::Media(c.source));
        if (!c.channels)
        {
            // The message must state the range of counts the encoder takes, and a single possible
            // count is worded differently: "1 channel only" instead of a range.
            EXPECT_LT(outcome.result, 0);
            EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << outcome.messages;
            continue;
        }
        ASSERT_EQ(0, outcome.result) << outcome.messages;
        // Index 0, not Audio(): "-vn 1" has removed the picture, so the sound is the first stream
        // of the file.
        AVCodecContext* sound = context.outputStreams[0][0].codecContext;
        ASSERT_NE(sound, nullptr);
        // The count alone does not prove the layout, since one count can have several arrangements
        // of speakers. Opening the encoder below settles that.
        EXPECT_EQ(c.channels, sound->ch_layout.nb_channels);
        // The layout is one the encoder opens with.
        EXPECT_EQ(0, avcodec_open2(sound, context.outputStreams[0][0].encoder, nullptr));
    }
}

// Values are bounded before they are added or scaled. Two pads of 2147483646 would overflow an int
// when summed, and bands of 8000 and 8200 around 240 lines make 16440, over the limit of 16384.
// "-fs 314573" would leave 7373 bytes after the reserve, below the least 65536. "-croptop 240"
// would remove the clip's whole height. "-vn" needs a value and so swallows the output path, which
// leaves no output file.
TEST(ConverterOptionsTest, ErrorsFailTheParseWithTheirMessage)
{
    std::string dir = rwtest::ScratchDir("options-errors");
    std::string out = dir + "/out.mp4";
    struct Case
    {
        const char* args;
        const char* message;
    } cases[] = {
        {"-foo 1", "reelwright: unrecognized option 'foo'\n"},
        {"-ar abc", "Expected number for ar but found: abc\n"},
        {"-ac 1.5", "Expected int64 for ac but found 1.5\n"},
        {"-rv40_platform 11", "The value for rv40_platform was 11 which is not within -10.000000 - 10.000000\n"},
        {"-t xyz", "Invalid duration specification for t: xyz\n"},
        {"-ss 1:x", "Invalid duration specification for ss: 1:x\n"},
        {"-pass 3", "pass number can be only 1 or 2\n"},
        {"-vcodec nosuch", "Unknown encoder 'nosuch'\n"},
        {"-acodec mpeg4", "Invalid encoder type 'mpeg4'\n"},
        {"-r abc", "Incorrect value for r: abc\n"},
        {"-aspect 0", "Incorrect aspect ratio specification.\n"},
        {"-pix_fmt nosuch", "Unknown pixel format requested: nosuch\n"},
        // A size the encoder cannot take fails the job rather than pad the pictures to another one.
        {"-s 641x480", "Incorrect frame size\n"},
        {"-s 480x321", "Incorrect frame size\n"},
        {"-s 20000x240", "Incorrect frame size\n"},
        {"-s big", "Incorrect frame size\n"},
        {"-padtop 3", "Top pad size must be a multiple of 2\n"},
        {"-padleft -2", "Incorrect left pad size\n"},
        {"-croptop 240", "Vertical crop dimensions are outside the range of the original image.\n"},
        {"-cropleft 1", "Left crop size must be a multiple of 2\n"},
        {"-qscale 0", "qscale must be > 0.0 and <= 255\n"},
        {"-metadata novalue", "Missing =\n"},
        {"-vbsf nosuch", "Unknown bitstream filter nosuch\n"},
        {"-vpre nosuch", "File for preset 'nosuch' not found\n"},
        {"-target xyz", "Unknown target: xyz\n"},
        {"-f nosuch", "Unknown input or output format: nosuch\n"},
        {"-g abc", "Invalid value 'abc' for option 'g'\n"},
        {"-intra_matrix 1,2,3", "Syntax error in matrix \"1,2,3\" at coeff 2\n"},
        {"-b -100", "Invalid value '-100' for option 'b'\n"},
        {"-b 99999999999", "Invalid value '99999999999' for option 'b'\n"},
        {"-ab 64k", "Invalid value '64k' for option 'ab'\n"},
        {"-fs 9223372036854775808", "The value for fs was 9223372036854775808 which is not within"},
        // A limit at or below the container's reserve of 307200 bytes would be none at all, one just
        // above it would end segments before their streams had data: each is refused, naming the least.
        {"-fs 200000", "Invalid value '200000' for option 'fs': a size limit must be at least 372736 bytes\n"},
        {"-fs 307200", "Invalid value '307200' for option 'fs': a size limit must be at least 372736 bytes\n"},
        {"-fs 314573", "Invalid value '314573' for option 'fs': a size limit must be at least 372736 bytes\n"},
        {"-fs -1", "Invalid value '-1' for option 'fs': a size limit must be at least 372736 bytes\n"},
        {"-vframes 1e10", "The value for vframes was 1e10 which is not within"},
        {"-threads -1", "The value for threads was -1 which is not within"},
        {"-ss -5", "Invalid value '-5' for option 'ss'\n"},
        {"-padtop 2147483646 -padbottom 2147483646", "Invalid value '2147483646' for option 'padtop'\n"},
        {"-padleft 2147483646 -padright 2147483646", "Invalid value '2147483646' for option 'padleft'\n"},
        {"-padtop 8000 -padbottom 8200", "with its pad bands is larger than 16384x16384\n"},
        {"-vn", "At least one output file must be specified\n"},
    };
    for (const Case& c : cases)
    {
        Context context;
        ParseOutcome outcome = ParseArgs(&context, c.args, out);
        EXPECT_EQ(outcome.result, -1) << c.args;
        EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << c.args << ": " << outcome.messages;
        // A refused parse must leave no file open in the context, even when the fault is found
        // late, as with a crop that can be judged only once the input's size is known. Callers can
        // rely on both counts being zero.
        EXPECT_EQ(context.inputFileCount, 0) << c.args;
        EXPECT_EQ(context.outputFileCount, 0) << c.args;
    }
}

// A line with an output but no input is refused for its input, while an empty line is refused for
// its missing output. A trailing "-i" or "-threads" has no word left to take as its value and is
// reported by the name of the option.
TEST(ConverterOptionsTest, FilesThatCannotBeOpenedFailTheParse)
{
    std::string dir = rwtest::ScratchDir("options-files");
    // Begins with the colon because the parser prints the path of the source in front of it, and
    // that path changes with the scratch folder.
    const char* const kNotMedia = ": The file is not a media file Reelwright can read, or it is damaged.\n";
    struct Case
    {
        // Owned text, since the lines are put together at run time from the media and scratch
        // paths.
        std::string commandLine;
        const char* message;
    };
    // A vector and not an array, because a case is added below for each sample text file whose
    // takenBy is not empty.
    std::vector<Case> cases = {
        {"reelwright -y -i \"" + dir + "/missing.mp4\" \"" + dir + "/out.mp4\"", "no such file or directory\n"},
        // Sources the converter cannot read, in the words the task list refuses them with.
        {"reelwright -y -i \"" + rwtest::Media(rwtest::kGarbageAvi) + "\" \"" + dir + "/out.mp4\"", kNotMedia},
        {"reelwright -y -i \"" + rwtest::Media(rwtest::kEmptyMp4) + "\" \"" + dir + "/out.mp4\"", kNotMedia},
        {"reelwright -y -i \"" + rwtest::Media(rwtest::kTruncatedMp4) + "\" \"" + dir + "/out.mp4\"", kNotMedia},
        {"reelwright -y -i \"" + rwtest::Media(rwtest::kClipMp4) + "\" \"" + dir + "/no/such/folder/out.mp4\"",
         "Could not open '"},
        {"reelwright -y -i \"" + rwtest::Media(rwtest::kClipMp4) + "\" \"" + dir + "/out.nosuchext\"",
         "Unable to find a suitable output format for '"},
        {"reelwright -y \"" + dir + "/out.mp4\"", "At least one input file must be specified\n"},
        {"reelwright -y -i", "reelwright: missing argument for option 'i'\n"},
        {"reelwright -y -i \"" + rwtest::Media(rwtest::kClipMp4) + "\" -threads",
         "missing argument for option 'threads'\n"},
        {"", "At least one output file must be specified\n"},
    };
    // Text that libavformat reads as ANSI art or as lyrics is no source to convert.
    for (const rwtest::TextFile& text : rwtest::TextFiles())
        if (*text.takenBy)
            cases.push_back({"reelwright -y -i \"" + rwtest::WriteTextFile(text, dir) + "\" \"" + dir + "/out.mp4\"",
                             ": not a media file\n"});
    for (const Case& c : cases)
    {
        Context context;
        // ParseLine and not ParseArgs, since several of these lines lack the input or output that
        // ParseArgs would add.
        ParseOutcome outcome = ParseLine(&context, c.commandLine);
        EXPECT_EQ(outcome.result, -1) << c.commandLine;
        EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << c.commandLine << ": " << outcome.messages;
    }
}

// The options are parsed through state that outlives a single job, so values left by one parse
// could colour the next. The test therefore runs a job full of options and one that fails midway,
// then expects a plain job to match one parsed before them.
TEST(ConverterOptionsTest, EachParseStartsFromTheDefaults)
{
    std::string out = rwtest::ScratchDir("options-defaults") + "/out.mp4";
    Context plain;
    ASSERT_EQ(ParseArgs(&plain, "", out).result, 0);
    {
        // Lives in its own block so that it is freed before the last parse, as a finished job
        // would be.
        Context first;
        ASSERT_EQ(ParseArgs(&first, "-ab 64 -vol 10 -t 5 -ss 1 -padtop 10 -padbottom 10 -vframes 3", out).result, 0);
    }
    {
        Context failed;
        // "-ab 32" is taken before "-foo" stops the parse. An early exit must not leave that rate
        // behind, which a reset done only at the end of successful parses would do.
        ASSERT_EQ(ParseArgs(&failed, "-ab 32 -foo 1", out).result, -1);
    }
    Context second;
    ASSERT_EQ(ParseArgs(&second, "", out).result, 0);
    EXPECT_EQ(second.Audio()->bit_rate, plain.Audio()->bit_rate);
    // 256 leaves the sound as it is, since the option adds twice its value to that number.
    EXPECT_EQ(second.audioVolume, 256);
    // The greatest value stands for no time limit, so code can compare against it without a
    // special case. The limit on pictures below works the same way with the greatest int.
    EXPECT_EQ(second.recordingTime, INT64_MAX);
    EXPECT_EQ(second.startTime, 0);
    EXPECT_EQ(second.padTop, 0);
    EXPECT_EQ(second.frameLimits[0], 2147483647);
    // Shows that the pads are gone from the result as well as from their fields: the two bands of
    // 10 would have made the picture 20 lines taller.
    EXPECT_EQ(second.Video()->height, rwtest::kClipHeight);
    // The output takes the input's own sample rate and channels.
    EXPECT_EQ(second.Audio()->sample_rate, rwtest::kClipSampleRate);
    EXPECT_EQ(second.Audio()->ch_layout.nb_channels, rwtest::kClipChannels);
}

// Words after "--" are no longer looked up as options but taken as output files, which lets a name
// start with a dash.
TEST(ConverterOptionsTest, DoubleDashMakesLaterWordsOutputFiles)
{
    std::string dir = rwtest::ScratchDir("options-dashes");
    Context context;
    ParseOutcome outcome =
        ParseLine(&context, "reelwright -y -i \"" + rwtest::Media(rwtest::kClipMp4) + "\" -- \"" + dir + "/-out.mp4\"");
    ASSERT_EQ(outcome.result, 0) << outcome.messages;
    EXPECT_EQ(context.outputFileCount, 1);
    // Nothing has been converted at this point. The file exists because the parse itself opens its
    // outputs, so parsing a line already touches the disk.
    EXPECT_TRUE(rwtest::PathExists(dir + "/-out.mp4"));
}

// "-pass 1" without "-passlogfile" makes the parser choose a prefix. Both contexts are alive
// together, as two running jobs would be, and with equal prefixes one would overwrite the
// statistics the other needs for its second pass.
TEST(ConverterOptionsTest, JobsSideBySideGetTheirOwnPassLogNames)
{
    std::string dir = rwtest::ScratchDir("options-passlog");
    Context first, second;
    ASSERT_EQ(ParseArgs(&first, "-pass 1", dir + "/a.mp4").result, 0);
    ASSERT_EQ(ParseArgs(&second, "-pass 1", dir + "/b.mp4").result, 0);
    // Null has to be ruled out first, because the string comparison below counts a null and a real
    // name as different and would pass.
    ASSERT_NE(first.passLogPrefix, nullptr);
    ASSERT_NE(second.passLogPrefix, nullptr);
    EXPECT_STRNE(first.passLogPrefix, second.passLogPrefix);
}

// RealMedia jobs use the same option words and conversions but fill a plain record, and no media
// file is opened: the lines carry no input, and a word that is no option, such as "ignored.rm",
// does no harm. The results follow the same arithmetic as for other jobs.
TEST(ConverterOptionsTest, RealMediaArgumentsFillTheirRecord)
{
    struct Case
    {
        const char* args;
        std::function<void(const RealMediaSettings&)> check;
    } cases[] = {
        {"-r 30000/1001 -s 320x240 -vb 500 -ab 64",
         [](const RealMediaSettings& s) {
             EXPECT_DOUBLE_EQ(s.frameRate, 30000.0 / 1001); // the fraction is kept
             EXPECT_EQ(s.width, 320);
             EXPECT_EQ(s.height, 240);
             EXPECT_EQ(s.videoBitRate, 500000);
             EXPECT_EQ(s.audioBitRate, 64000);
             EXPECT_EQ(s.realMediaPlatform, 0);
         }},
        {"-rv40_platform 5 -fs 10000000 -t 60 -vn 1 -an",
         [](const RealMediaSettings& s) {
             EXPECT_EQ(s.realMediaPlatform, 5);
             // The reserve of 307200 bytes is taken off here too, so the limit means the same for
             // both kinds of job.
             EXPECT_EQ(s.fileSizeLimit, 10000000 - 307200);
             EXPECT_EQ(s.recordingTime, 60000000);
             EXPECT_EQ(s.videoDisabled, 1);
             EXPECT_EQ(s.audioDisabled, 1);
             // Zero marks a rate that was not given, which leaves the choice to whoever reads the
             // record.
             EXPECT_EQ(s.frameRate, 0);
         }},
        {"-ar 44100 -ac 1 -vol 10 -sample_fmt u8 ignored.rm",
         [](const RealMediaSettings& s) {
             EXPECT_EQ(s.sampleRate, 44100);
             EXPECT_EQ(s.channels, 1);
             // 256 + 2 * 10, by the same rule as for other jobs.
             EXPECT_EQ(s.audioVolume, 276);
             // The sample format is reduced to its width, and "u8" is 8 bits.
             EXPECT_EQ(s.bitsPerSample, 8);
             EXPECT_EQ(s.recordingTime, INT64_MAX);
         }},
    };
    for (const Case& c : cases)
    {
        RealMediaSettings settings;
        // The parser changes just what the options name, so the record needs its defaults first.
        // Otherwise fields such as recordingTime would hold garbage when "t" is absent.
        InitRealMediaSettings(&settings);
        // Released at the end of each round. The mutex is not recursive, so the lock must be gone
        // before the next round, or the lock after the loop, takes it again on this thread.
        std::lock_guard<std::mutex> lock(g_optionParserLock);
        ASSERT_EQ(ParseRealMediaCommandLine((std::string("reelwright ") + c.args).c_str(), &settings), 0) << c.args;
        c.check(settings);
    }
    RealMediaSettings settings;
    InitRealMediaSettings(&settings);
    std::lock_guard<std::mutex> lock(g_optionParserLock);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ParseRealMediaCommandLine("reelwright -rv40_platform 11", &settings), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not within"), std::string::npos);
    testing::internal::CaptureStderr();
    // Refused for the same reason as in an ordinary job: too little is left once the reserve is
    // taken off.
    EXPECT_EQ(ParseRealMediaCommandLine("reelwright -fs 314573", &settings), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("a size limit must be at least"), std::string::npos);
    // The refused values must not be stored: neither 11 nor any other trace of the two failed
    // lines may show, so the record still holds its defaults.
    EXPECT_EQ(settings.realMediaPlatform, 0);
    EXPECT_EQ(settings.recordingTime, INT64_MAX);
}
