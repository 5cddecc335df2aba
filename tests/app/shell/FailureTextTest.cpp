// The failed row's reason in plain words: the converter's common refusals become the English
// sentence for them (what was wrong and what to do), a line no sentence fits keeps the converter's
// words, and the program's own lines read without the program's name in front.
#include "RwTest.h"
#include "WideText.h"

#include "tests/app/core/CoreTestUtil.h"
#include "app/core/LangMgr.h"
#include "app/shell/FailureText.h"

namespace
{
TEST(FailureText, CommonRefusalsReadAsPlainSentences)
{
    ASSERT_TRUE(LangMgr::LoadLanguageFile(coretest::WinPath(rwtest::ProgramDir() + "/lang/English.xml")));
    const struct
    {
        const char* line;
        LPCWSTR key;                 // null: the line itself, or
        const char* plain = nullptr; // what the line reads as
    } cases[] = {
        {"Invalid value '104858' for option 'fs': a size limit must be at least 262144 bytes", L"fail_size_limit"},
        {"Frame size 640x480 with its pad bands is larger than 320x240", L"fail_pad_bands"},
        {"Invalid value 'fast' for option 'b'", L"fail_bad_value"},
        {"Could not open 'Z:\\out\\clip.mp4'", L"fail_output_open"},
        // Why the output could not be written, as the converter says it.
        {"Could not open 'Z:\\out\\clip - 03.mp4' for writing: a folder of that name is in the way",
         L"fail_output_folder"},
        {"Could not open 'Z:\\out\\clip.mp4' for writing: access is denied", L"fail_output_denied"},
        {"Could not open 'Z:\\out\\clip.mp4' for writing: the drive is read-only", L"fail_output_denied"},
        {"Could not open 'Z:\\out\\clip.mp4' for writing: the disk is full", L"fail_disk_full"},
        {"Could not open 'Z:\\no\\clip.mp4' for writing: its folder does not exist", L"fail_output_no_folder"},
        {"Could not open 'Z:\\out\\clip.mp4' for writing: Input/output error", L"fail_output_open"},
        {"Z:\\in\\clip.avi: Error while opening file", L"fail_source"},
        {"/in/clip.avi: Unknown format", L"fail_source"},
        {"/in/cut.mp4: The file is not a media file Reelwright can read, or it is damaged.", L"fail_source"},
        {"Cannot write log file 'x-0.log' for pass-1 encoding: No such file", L"fail_pass_log"},
        {"Could not write header for output file #0 (incorrect codec parameters ?)", L"fail_output_settings"},
        {"Z:\\out: the disk has only 512 KB left; the conversion stops before it fills up", L"fail_disk_full"},
        {"/in/photo.jpg: the source has no sound that this target (mp3) can use", L"fail_no_stream"},
        {"/in/song.wav: the source's sound is too short for this target (libmp3lame) to write any of it", nullptr},
        {"The source file no longer exists", nullptr},
        // The program's own lines in the log name the program; the tip does not.
        {"Reelwright: the source file no longer exists", nullptr, "The source file no longer exists"},
        {"Reelwright: the conversion job could not be started", nullptr, "The conversion job could not be started"},
        {"Reelwright:", nullptr, "Reelwright:"},
        {"", nullptr},
    };
    for (const auto& each : cases)
    {
        const CString line = coretest::Utf8(each.line);
        const CString plain = PlainFailureText(line);
        if (!each.key)
        {
            EXPECT_EQ(each.plain ? each.plain : each.line, rwtest::Utf8(plain));
            continue;
        }
        EXPECT_FALSE(LangMgr::GetText(each.key).IsEmpty()) << each.line;
        EXPECT_EQ(rwtest::Utf8(LangMgr::GetText(each.key)), rwtest::Utf8(plain)) << each.line;
    }
}
} // namespace
