/*
 * Turns a task into what the engine needs for a job: BuildJob checks the extension and the folder,
 * builds the option text, adapts it to the source's picture size and frame rate, converts it to
 * 8-bit text and claims an output file name. The path helpers below it deal with names the system
 * code page cannot spell, by creating the file with the wide API and passing on its short name.
 * The remaining methods work on the same task fields to estimate the output's size, measure the
 * written file and pick the failure reason out of the log.
 */
#include "app/core/ConvertTask.h"

#include "common/HandleHolder.h"
#include "common/LetterboxBands.h"
#include "app/core/Helpers.h"
#include "app/core/TextNumbers.h"
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char kArgumentsTooLong[] = "Reelwright: the profile's argument text does not fit one job\n";
const char kOutputPathUnusable[] =
    "Reelwright: the output path is too long or holds characters the system code page lacks\n";
const char kExtensionNotPlain[] = "Reelwright: the profile's file extension is not a plain extension\n";
const char kOutputNameTooLong[] =
    "Reelwright: no free output name fits the output folder's path; choose a shorter output folder\n";
const char kOutputNotCreated[] = "Reelwright: the output file cannot be created in the output folder\n";
const char kOutputFolderIsFile[] =
    "Reelwright: the output folder is a file, not a folder; choose another output folder\n";
const int kMaxExtensionLength = 16;
// The container's share over the streams' own bytes, and its headers.
const double kContainerShare = 1.02;
const INT64 kContainerHeaderBytes = 4096;
const double kMicrosecondsPerSecond = 1000000.0;
const double kBitsPerByte = 8.0;
const double kKilo = 1000.0;
// Without a bit rate in the profile: the source's own, else about a quarter bit per pixel of a
// frame (a plain MPEG-4 or H.264 encoding) and the common audio rate.
const double kBitsPerPixel = 0.25;
const double kDefaultFrameRate = 25.0;
const double kDefaultAudioRate = 128000;
// Bits per second for disc targets. SVCD has no audio rate of its own here and keeps the VCD one.
const double kVcdVideoRate = 1150000, kVcdAudioRate = 224000;
const double kSvcdVideoRate = 2040000;
const double kDvdVideoRate = 6000000, kDvdAudioRate = 448000;
// The fixed parameter that names the highest frame rate the profile's device plays.
const WCHAR kRateLimitGroup[] = L"fixed";
const WCHAR kRateLimitName[] = L"maxfps";
const double kNtscRateFactor = 1.001; // 29.97 is 30 / 1.001
// Absorbs the rounding in a measured rate: with a limit of 30, a source at 30.005 counts as within
// it.
const double kRateTolerance = 0.01;

// Finds the first parameter with the key and a non-empty value.
const SubParameters* FindKey(const ConvertSetting& setting, const WCHAR* key)
{
    for (INT_PTR i = 0; i < setting.m_params.GetSize(); ++i)
        if (setting.m_params.GetAt(i).m_key == key && !setting.m_params.GetAt(i).m_value.IsEmpty())
            return &setting.m_params.GetAt(i);
    return nullptr;
}

// The folder, or the nearest of its parents that exists, is a file: no output can be made in it.
bool FolderIsAFile(const CString& folder)
{
    // Walks upwards until something exists. For D:\a\b\c where only D:\a exists, the look-ups of c
    // and b fail and D:\a decides: a file gives true, a folder false.
    CString path = folder;
    while (!path.IsEmpty())
    {
        // A trailing backslash would make the look-up of a plain file fail and would make the cut
        // below remove nothing but the backslash.
        while (!path.IsEmpty() && path[path.GetLength() - 1] == L'\\')
            path = path.Left(path.GetLength() - 1);
        const DWORD attributes = ::GetFileAttributesW(path);
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        const int separator = path.ReverseFind(L'\\');
        if (separator <= 0)
            break;
        path = path.Left(separator);
    }
    return false;
}

// An output the system code page cannot spell: takes the first free name of the pattern of
// MakeUniqueFileName with the wide API, creates it empty and hands on its short name.
bool ReserveByShortName(const CString& path, bool segmented, char* buffer, int capacity, CString& taken)
{
    const int separator = path.ReverseFind(L'\\');
    const int dot = path.ReverseFind(L'.');
    const CString base = dot > separator ? path.Left(dot) : path;
    const CString extension = dot > separator ? path.Mid(dot) : CString();
    CString name = path, stem = base;
    // Tries clip.mp4, then clip (1).mp4, clip (2).mp4 and so on. For a segmented job the pattern
    // follows the same stem, such as "clip (1) - *.mp4", so that the check covers the segments'
    // names too.
    for (int counter = 1; OutputNameTaken(name, segmented ? stem + L" - *" + extension : CString()); ++counter)
    {
        stem.Format(L"%s (%d)", (const WCHAR*)base, counter);
        name = stem + extension;
    }
    // The file is created with CREATE_NEW, so a name that appeared after the check makes this fail
    // instead of overwriting that file.
    if (!CreateForEngine(name, buffer, capacity))
        return false;
    taken = name;
    return true;
}
} // namespace

ConvertTask::ConvertTask()
    : m_id(-1), m_snapshotCount(0), m_mediaInfo(), m_jobId(-1), m_state(kTaskIdle), m_startClock(0), m_pausedClock(0),
      m_progress(0.0f), m_job(), m_keepAspect(1), m_subtitleMode(kTaskSubtitleAuto)
{
}

ConvertTask::ConvertTask(const ConvertTask& other) : ConvertTask()
{
    *this = other;
}

// Lists every member by hand, and the copy constructor goes through it as well: a member added to
// the class must be added here, or copies keep their old or default value for it.
ConvertTask& ConvertTask::operator=(const ConvertTask& other)
{
    if (this == &other)
        return *this;
    m_id = other.m_id;
    m_snapshotCount = other.m_snapshotCount;
    m_displayName = other.m_displayName;
    m_sourcePath = other.m_sourcePath;
    m_thumbnailPath = other.m_thumbnailPath;
    m_durationText = other.m_durationText;
    m_outputFolder = other.m_outputFolder;
    m_mediaInfo = other.m_mediaInfo;
    m_jobId = other.m_jobId;
    m_state = other.m_state;
    m_startClock = other.m_startClock;
    m_pausedClock = other.m_pausedClock;
    m_progress = other.m_progress;
    m_job = other.m_job;
    m_outputPath = other.m_outputPath;
    m_logSpellings = other.m_logSpellings;
    m_log = other.m_log;
    m_setting.CopyFrom(other.m_setting);
    m_keepAspect = other.m_keepAspect;
    m_subtitleMode = other.m_subtitleMode;
    m_subtitleFile = other.m_subtitleFile;
    return *this;
}

ConvertTask::~ConvertTask() = default;

int ConvertTask::BuildJob(const CString& outputFolder)
{
    // Both output paths are emptied before the first check, so that no early return leaves the
    // name of a previous job behind.
    m_job.outputPath[0] = 0;
    m_outputPath.Empty();
    if (!IsPlainExtension(m_setting.m_extension))
    {
        m_log += kExtensionNotPlain;
        return -1;
    }
    if (FolderIsAFile(outputFolder))
    {
        m_log += kOutputFolderIsFile;
        return -1;
    }
    CString arguments = m_setting.BuildArguments();
    // Both adjustments work on the wide text before it is converted, so the capacity check below
    // counts the options they add.
    ApplyLetterbox(arguments, *this);
    ApplyFrameRateLimit(arguments, *this);
    const CString output = BuildOutputPath(outputFolder, m_displayName) + m_setting.m_extension;
    char ansiArguments[kJobArgumentCapacity];
    if (!ToAnsiText(arguments, ansiArguments, kJobArgumentCapacity))
    {
        m_log += kArgumentsTooLong;
        return -1;
    }
    char ansiOutput[kJobPathCapacity];
    const bool spelled = ToAnsiText(output, ansiOutput, kJobPathCapacity);
    CString taken;
    // ToAnsiText also fails for a path that is merely too long, so this route is taken then as
    // well. It already creates the file, which is why MakeUniqueFileName is skipped for such a
    // name further down.
    if (!spelled && !ReserveByShortName(output, IsSegmentedJob(ansiArguments), ansiOutput, kJobPathCapacity, taken))
    {
        m_log += kOutputPathUnusable;
        return -1;
    }
    std::memcpy(m_job.argumentText, ansiArguments, sizeof m_job.argumentText);
    if (!spelled)
    {
        ::lstrcpynA(m_job.outputPath, ansiOutput, kJobPathCapacity);
        m_outputPath = taken;
        return 0;
    }
    const int reserved =
        MakeUniqueFileName(ansiOutput, m_job.outputPath, kJobPathCapacity, IsSegmentedJob(ansiArguments));
    if (reserved < 0)
    {
        // A failed reservation may have left text in the buffer; emptying it keeps the rule that a
        // failed BuildJob has no output path.
        m_job.outputPath[0] = 0;
        m_log += reserved == kUniqueNameTooLong ? kOutputNameTooLong : kOutputNotCreated;
        return -1;
    }
    m_outputPath = m_job.outputPath;
    return 0;
}

void ConvertTask::PrepareSubtitle()
{
    // Keep leaves the subtitle fields of the job as they are. A mode that is neither Keep nor
    // File, Auto included, ends in the last branch, which also clears a file name left from an
    // earlier setting.
    if (m_subtitleMode == kTaskSubtitleKeep)
        return;
    if (m_subtitleMode == kTaskSubtitleFile)
    {
        m_job.subtitleMode = kSubtitleGivenFile;
        ::lstrcpynW(m_job.subtitleFile, m_subtitleFile, kJobSubtitleFileCapacity);
    }
    else
    {
        m_job.subtitleMode = kSubtitleBesideSource;
        m_job.subtitleFile[0] = 0;
    }
}

CString ConvertTask::FailureReason() const
{
    if (m_state != kTaskFailed)
        return CString();
    // Reads the log backwards, with end just past the line being looked at. For "bad codec\r\n" it
    // starts at 11 and finds an empty line, finds another at 10, and at 9 takes "bad codec".
    // Stepping to start - 1 skips the line break; after the first line end becomes -1 and the loop
    // stops.
    int end = m_log.GetLength();
    while (end > 0)
    {
        int start = end;
        while (start > 0 && m_log[start - 1] != L'\n' && m_log[start - 1] != L'\r')
            --start;
        CString line = m_log.Mid(start, end - start);
        line.Trim();
        // The engine's notes of what became of the files follow the reason; they are not it.
        const bool note = line.Find(CString(kKeptPartsNote)) == 0 || line.Find(CString(kRemovedOutputNote)) == 0;
        if (!line.IsEmpty() && !note)
            return line;
        end = start - 1;
    }
    return CString();
}

INT64 ConvertTask::WrittenOutputSize() const
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (m_outputPath.IsEmpty() || !::GetFileAttributesExW(m_outputPath, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // The high half is widened before the shift, so sizes from 4 GB up survive: high 1 and low 0
    // give 4294967296.
    return (INT64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

INT64 ConvertTask::EstimateOutputSize() const
{
    // An unknown duration counts as 0 seconds, and the estimate is then just the 4096 header
    // bytes.
    const double seconds = m_mediaInfo.duration > 0 ? m_mediaInfo.duration / kMicrosecondsPerSecond : 0;
    double video = 0, audio = 0;
    SubParameters param;
    // The video rate comes from the first source that has one: the profile's "vb", the disc
    // target, the source's own rate, a guess from the frame size. "vb" and "ab" are in thousands
    // of bits, so 1000 and 128 over 60 seconds give 1128000 * 60 / 8 * 1.02 + 4096, about 8.63
    // million bytes.
    if (m_setting.FindParam(L"video", L"vb", param))
    {
        video = ReadLeadingInt(param.m_value) * kKilo;
    }
    else if (m_setting.FindParam(L"normal", L"target", param))
    {
        video = kVcdVideoRate;
        audio = kVcdAudioRate;
        // The kind has to follow a norm, so "pal-svcd" matches at position 3. A target that
        // matches neither kind keeps the VCD rates set above.
        if (param.m_value.Find(L"-svcd") >= 1)
            video = kSvcdVideoRate;
        else if (param.m_value.Find(L"-dvd") >= 1)
            video = kDvdVideoRate, audio = kDvdAudioRate;
    }
    else if (m_mediaInfo.videoBitRate > 0)
    {
        video = m_mediaInfo.videoBitRate;
    }
    else
    {
        const double rate = m_mediaInfo.frameRate > 0 ? m_mediaInfo.frameRate : kDefaultFrameRate;
        // 640x480 at 25 frames gives 307200 * 25 * 0.25 = 1920000 bits per second.
        video = double(m_mediaInfo.width) * m_mediaInfo.height * rate * kBitsPerPixel;
    }
    // An "ab" parameter overrides the target's audio rate; without one, the test for 0 keeps the
    // target's rate from being replaced by the source's.
    if (m_setting.FindParam(L"audio", L"ab", param))
        audio = ReadLeadingInt(param.m_value) * kKilo;
    else if (audio == 0)
        audio = m_mediaInfo.audioBitRate > 0 ? m_mediaInfo.audioBitRate : kDefaultAudioRate;
    // Only the streams the output will have: what the source has, less what the profile leaves out.
    const SubParameters* noVideo = FindKey(m_setting, L"vn");
    if (!m_mediaInfo.hasVideo || (noVideo && ReadLeadingInt(noVideo->m_value) != 0))
        video = 0;
    const SubParameters* noAudio = FindKey(m_setting, L"an");
    if (!m_mediaInfo.hasAudio || (noAudio && ReadLeadingInt(noAudio->m_value) != 0))
        audio = 0;
    return static_cast<INT64>((video + audio) * seconds / kBitsPerByte * kContainerShare) + kContainerHeaderBytes;
}

CString BuildOutputPath(const CString& folder, const CString& displayName)
{
    CString path = folder;
    if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\')
        path += L"\\";
    // Only the last dot counts, and not one at the very start: "clip.final.avi" gives
    // "clip.final", while ".clip" stays whole instead of leaving an empty name.
    const int dot = displayName.ReverseFind(L'.');
    path += dot > 0 ? displayName.Left(dot) : displayName;
    return path + L".";
}

bool IsPlainExtension(const CString& extension)
{
    if (extension.IsEmpty() || extension.GetLength() > kMaxExtensionLength)
        return false;
    for (int i = 0; i < extension.GetLength(); ++i)
    {
        const WCHAR c = extension[i];
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')))
            return false;
    }
    return true;
}

namespace
{
// Disc targets: the frame of each norm, shown at 4:3 whatever its pixel shape.
struct TargetFrame
{
    const WCHAR* target;
    int width;
    int height;
};
const TargetFrame kTargetFrames[] = {
    {L"pal-vcd", 352, 288},  {L"ntsc-vcd", 352, 240},  {L"film-vcd", 352, 240},
    {L"pal-svcd", 480, 576}, {L"ntsc-svcd", 480, 480}, {L"film-svcd", 480, 480},
    {L"pal-dvd", 720, 576},  {L"ntsc-dvd", 720, 480},  {L"film-dvd", 720, 480},
};
const int kDiscAspectWidth = 4, kDiscAspectHeight = 3;

// The option's word after "-NAME " at position p: [a, b) with a after the space; false when the
// text ends without a space after it.
bool FindOptionValue(const CString& arguments, int p, int* a, int* b)
{
    // For "-s 320x240 " with p at 0 the space is at 2, so a is 3 and b is 10, the blank after the
    // value.
    const int space = arguments.Find(L' ', p);
    *a = space + 1;
    *b = space < 0 ? -1 : arguments.Find(L' ', *a);
    return space >= 0 && *b >= 0;
}

// A frame size written "WxH" or by its name ("qvga").
void ReadFrameSize(const CString& text, int* width, int* height)
{
    const int x = (std::max)(text.Find(L'x'), text.Find(L'X'));
    if (x > 0)
    {
        *width = ReadLeadingInt(text);
        *height = ReadLeadingInt(text.Mid(x + 1));
    }
    else
        ParseFrameSizeName(text, width, height);
}
} // namespace

// Works out the frame from "-s" or, failing that, from "-target", compares its shape with the
// source's, and shrinks the picture in one direction while bands fill the rest. When no usable
// frame size comes out, the text is left as it was.
int ApplyLetterbox(CString& arguments, const ConvertTask& task)
{
    // The marker is handled before the aspect setting is looked at, so it goes even when the task
    // does not keep the aspect.
    if (arguments.Find(L"-s 0x0") >= 0)
    {
        arguments.Replace(L"-s 0x0", L"");
        return 1;
    }
    const int sw = task.m_mediaInfo.width, sh = task.m_mediaInfo.height;
    // Without a picture size (an audio-only source) there is nothing to fit.
    if (task.m_keepAspect <= 0 || sw <= 0 || sh <= 0)
        return 0;
    // The frame: width and height in pixels, and the width it shows at for its height.
    int width = 0, height = 0, shownWidth = 0, a = 0, b = 0, replaceFrom = -1;
    const int p = arguments.Find(L"-s ");
    const int t = arguments.Find(L"-target ");
    if (p >= 0)
    {
        if (!FindOptionValue(arguments, p, &a, &b))
            return 0;
        // With "-s" the pixels count as square, so the shown width is the width itself. Only disc
        // targets separate the two.
        ReadFrameSize(arguments.Mid(a, b - a), &width, &height);
        shownWidth = width;
        replaceFrom = p;
    }
    else if (t >= 0 && FindOptionValue(arguments, t, &a, &b))
    {
        // The size options follow the target, whose own size they replace.
        const CString target = arguments.Mid(a, b - a);
        for (const TargetFrame& frame : kTargetFrames)
            if (target == frame.target)
            {
                width = frame.width;
                height = frame.height;
                // Disc pixels are not square: 720x576 is shown 768 wide and 720x480 is shown 640
                // wide, both 4:3.
                shownWidth = height * kDiscAspectWidth / kDiscAspectHeight;
            }
        // Starting the replacement at b makes the deletion below empty, so "-target" and its value
        // stay and the size options come after them.
        replaceFrom = b;
    }
    if (width <= 0 || height <= 0)
        return 0;
    // The height the source needs at the frame's full shown width. A 1280x720 source in 640x480
    // needs 720 * 640 / 1280 = 360 rows, so bands go above and below; a result over the frame's
    // height means bands at the sides.
    const double fitHeight = (double)sh * shownWidth / sw;
    CString option;
    if (fitHeight > height)
    {
        // The last factor turns shown width into stored columns. A square source on "pal-dvd"
        // would be shown 576 wide, which is 576 * 720 / 768 = 540 of the 720 columns.
        const double fitWidth = (double)sw * height / sh * width / shownWidth;
        int first = 0, second = 0;
        const int picture = SplitBands(width, fitWidth, &first, &second);
        option.Format(L" -s %dx%d -padleft %d -padright %d ", picture, height, first, second);
    }
    else
    {
        int first = 0, second = 0;
        const int picture = SplitBands(height, fitHeight, &first, &second);
        option.Format(L" -s %dx%d -padtop %d -padbottom %d ", width, picture, first, second);
    }
    // The new text goes in at b before the old is cut: the insertion moves nothing in front of b,
    // so replaceFrom and the length to delete still hold. Cutting first would shift b.
    arguments.Insert(b, option);
    arguments.Delete(replaceFrom, b - replaceFrom);
    return 0;
}

int ApplyFrameRateLimit(CString& arguments, const ConvertTask& task)
{
    SubParameters limitParam;
    if (!task.m_setting.FindParam(kRateLimitGroup, kRateLimitName, limitParam))
        return 0;
    const int limit = ReadLeadingInt(limitParam.m_value);
    const double rate = task.m_mediaInfo.frameRate;
    // A rate the profile sets itself stays.
    if (limit <= 0 || rate <= limit + kRateTolerance || arguments.Find(L"-r ") >= 0 || arguments.Find(L"-target ") >= 0)
        return 0;
    // Subtracting the tolerance keeps a ratio just over a whole number from being rounded up to
    // the next divisor. With a limit of 30, 50 gives 1.67 and 59.94 gives 1.998, both divided by
    // 2, while 75 gives 2.5 and is divided by 3.
    const int divisor = (int)std::ceil(rate / limit - kRateTolerance);
    const long ntsc = std::lround(rate * kNtscRateFactor), whole = std::lround(rate);
    CString option;
    // The rate is written as a fraction so that the division stays exact: 59.94 becomes
    // 60000/2002, 60 becomes 60/2, and an odd rate such as 33.5 becomes 33500/2000. Whole rates
    // are ruled out first, because a small one would pass the NTSC test too.
    if (std::fabs(rate - whole) > kRateTolerance && std::fabs(rate * kNtscRateFactor - ntsc) < kRateTolerance)
        option.Format(L"-r %d/%d ", (int)ntsc * 1000, 1001 * divisor);
    else if (std::fabs(rate - whole) < kRateTolerance)
        option.Format(L"-r %d/%d ", (int)whole, divisor);
    else
        option.Format(L"-r %d/%d ", (int)std::lround(rate * 1000), 1000 * divisor);
    // The text can end in a "-f" value with no blank after it; at the front, the option's own
    // trailing blank is enough to part it from what follows.
    arguments.Insert(0, option);
    return 1;
}

bool ToAnsiText(const CString& text, char* buffer, int capacity)
{
    if (capacity <= 0)
        return false;
    buffer[0] = 0;
    if (text.IsEmpty())
        return true;
    BOOL lossy = FALSE;
    // With an explicit length the call writes no terminator, so one byte is held back for it and
    // set below. Without WC_NO_BEST_FIT_CHARS a letter could quietly turn into a similar one and
    // the path would name another file. A buffer that is too small gives 0.
    const int written = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, text.GetLength(), buffer,
                                              capacity - 1, nullptr, &lossy);
    if (written <= 0 || lossy)
    {
        buffer[0] = 0;
        return false;
    }
    buffer[written] = 0;
    return true;
}

bool CreateForEngine(const CString& path, char* buffer, int capacity)
{
    {
        // The inner block ends the handle's life before the steps below: it is opened with share
        // mode 0, so while it is open the file could not be deleted.
        CFileHandle created(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!created.Valid())
            return false;
    }
    if (ToEnginePath(path, buffer, capacity))
        return true;
    ::DeleteFileW(path);
    return false;
}

bool ToEnginePath(const CString& path, char* buffer, int capacity)
{
    if (ToAnsiText(path, buffer, capacity))
        return true;
    // Where the folder can be spelled, the file's short name comes from one look-up in its folder:
    // the system looks up every part of the path for its short form, each part a listing of the
    // folder above it here.
    // The system takes a forward slash for a separator as well.
    const int separator = (std::max)(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    const CString folder = path.Left(separator + 1);
    // A wildcard in the path would make FindFirstFile return some other file's name, so such a
    // path goes straight to the full look-up.
    if (separator > 0 && path.FindOneOf(L"*?") < 0 && ToAnsiText(folder, buffer, capacity))
    {
        WIN32_FIND_DATAW found;
        CFindHandle file(::FindFirstFileW(path, &found));
        // The alternate name is empty when the file has no separate short form; the look-up of the
        // whole path then decides.
        if (file.Valid() && found.cAlternateFileName[0] &&
            ToAnsiText(folder + found.cAlternateFileName, buffer, capacity))
            return true;
    }
    WCHAR shortPath[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameW(path, shortPath, MAX_PATH);
    // GetShortPathName gives 0 on failure, for instance when the path does not exist, and the
    // needed size when the buffer is too small, so both ends of the range are checked.
    return length > 0 && length < MAX_PATH && ToAnsiText(shortPath, buffer, capacity);
}
