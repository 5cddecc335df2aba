/*
 * Runs one RealMedia encoding job on a worker thread by driving an external producer SDK, which
 * pulls its sound and pictures back out of this same object. Start copies the settings, parses the
 * options and starts the thread; Run then builds the job step by step, encodes, checks the written
 * files and releases the SDK. Meanwhile the SDK's input plug-in holds this object's address, and
 * the read methods add decorations and watch the disk as data passes. Other threads meet the
 * worker at the stop flag, at the job pointer under m_sdkLock, and at the pending log under
 * m_logLock, which GetProgress empties. Every ending settles what is kept on disk before the job
 * is released, because the job is what names the files.
 */
#include "engine/realmedia/HelixEncoder.h"

#include "engine/Engine.h"
#include "engine/EncoderFactory.h"
#include "common/FaultGuard.h"
#include "engine/FaultSeam.h"
#include "engine/JobLogScope.h"
#include "engine/MediaOpen.h"
#include "engine/UnixPath.h"
#include "engine/converter/ConversionSummary.h"
#include "engine/converter/DiskRoom.h"
#include "engine/decorations/DrawScale.h"
#include "engine/decorations/FrameDecorations.h"
#include "engine/realmedia/SampleEventSink.h"
#include "common/ComPtr.h"
#include "common/SegmentParts.h"

extern "C"
{
#include <libavutil/log.h>
}

#include <algorithm>
#include <stdio.h>
#include <string.h>

namespace
{
const char kHelixProgramLabel[] = "reelwright";
const int kCommandLineCapacity = 8192;
const char kSdkFolder[] = "helixsdk\\";
const char kSdkLibrary[] = "tools\\encsession.dll";
const char kAudienceFolder[] = "helixsdk\\audiences";
const char kPluginName[] = "tovrin-ffmpeg-helix-plugin";
const char kPluginType[] = "avFileInput";
// A size limit below this sets no split at all, and neither does a recording time of 1000
// microseconds or less. The time is handed to the SDK in whole milliseconds, so anything shorter
// than one would round down to zero.
const INT64 kMinimumRollSize = 1025;
const INT64 kMinimumRollTime = 1000; // microseconds
const UINT32 kWriteSize = 0x20000;
// The largest picture of the source's own size each RealVideo encoder is given, in 16x16 blocks: the
// RealVideo 1.0 encoder takes fewer than 4096, and a RealVideo 2.0 key frame much above 1920x1088
// may pass the 64 kB a RealMedia packet holds. A larger source picture (a cover of an MP3) is
// scaled down to fit; a size the user asks for is kept.
const int kLargestRealVideo10Blocks = 4095;
// Worked out from left to right: 1920 / 16 is 120, times 1088 is 130560, over 16 is 8160 blocks.
const int kLargestRealVideo20Blocks = 1920 / 16 * 1088 / 16;
const char kAudioOnlyExtension[] = ".ra";
// How often the room left on the output's disk is asked for while the job reads and writes.
const DWORD kDiskRoomCheckMs = 250;
const double kAudioGain = 6.0;
const double kMaxStartupLatency = 4.0;
const double kMaxKeyFrameInterval = 8.0;
const int kHelixMicrosecondsPerMillisecond = 1000;
// A frame rate closer to zero than this counts as not asked for.
const float kFrameRateEpsilon = 9e-6f;

// The access-path entries: key and subfolder of the SDK folder.
const char* const kAccessPaths[][2] = {
    {"DT_Plugins", "plugins"}, {"DT_Codecs", "codecs"}, {"DT_EncSDK", "tools"}, {"DT_Common", "common"}};

const char* const kVideoModes[] = {"normal", "smooth", "sharp", "slideshow"};

// Whether the source has moving pictures and sound streams that all hold no packet (a muted
// camera's track): its pictures are written alone, as a conversion writes them.
bool SoundHoldsNothing(const char* path)
{
    media::FormatPtr file = media::OpenMediaSource(path);
    bool sound = false, pictures = false;
    // A file that could not be opened skips the loop and answers false, so the job goes on with
    // its sound enabled and reports the source's trouble in its own way.
    for (unsigned i = 0; file && i < file->nb_streams; ++i)
    {
        const AVStream* stream = file->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            // One sound stream with a packet settles the answer, whatever the other streams hold.
            if (!media::HoldsNoPacket(file.get(), static_cast<int>(i)))
                return false;
            sound = true;
        }
        // An attached cover is a video stream too, but it does not count as moving pictures: a
        // song with a cover and empty sound answers false.
        pictures |= stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !media::IsAttachedPicture(stream);
    }
    return sound && pictures;
}

// The result always has eight digits, so E_FAIL reads 0x80004005; with the prefix and the closing
// zero that is 11 of the 16 bytes.
std::string HexResult(HX_RESULT result)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%08X", (unsigned)result);
    return text;
}
} // namespace

// CheckWrittenFiles calls this after a successful encoding and before it asks the job for its
// files, so a hook can change a file between the writing and the check.
std::atomic<RealMediaWrittenSeam> g_realMediaWrittenSeam{nullptr};

CEncoder* CreateHelixEncoder()
{
    return new CHelixEncoder();
}

CHelixEncoder::CHelixEncoder()
    : m_jobFactory(nullptr), m_encodingJob(nullptr), m_eventSink(nullptr), m_sdkLibrary(nullptr),
      m_blackLevelPrefilter(1), m_audioGainPrefilter(1), m_videoMode(0), m_audioMode(0), m_twoPass(1),
      m_destinationPlugin("rn-file-realmedia"), m_textWatermark(nullptr), m_logo(nullptr), m_subtitles(nullptr),
      m_optionsRefused(false), m_stopFlag(false), m_diskFull(false), m_lastRoomCheck(0), m_readFaultSeam(kFaultNowhere)
{
    memset(m_accessPaths, 0, sizeof(m_accessPaths));
    InitRealMediaSettings(&m_realMedia);
    m_spareThreads = true;
}

CHelixEncoder::~CHelixEncoder()
{
    // The order matters: the flag and the cancel make the worker leave, the thread is stopped
    // next, and only then are the decorations and the SDK objects it uses taken away. The catch
    // keeps an exception from leaving the destructor, which would end the program.
    try
    {
        // A worker that was never stopped would still use the job.
        m_stopFlag = true;
        {
            FaultSafeLock<std::mutex> guard(m_sdkLock);
            if (m_encodingJob)
                m_encodingJob->CancelEncoding();
        }
        CThread::Stop(-1);
        DestroyDecorations(m_textWatermark, m_logo, m_subtitles);
        ReleaseProducerSdk();
    }
    catch (...)
    {
    }
}

int CHelixEncoder::Start(const JobSettings* settings)
{
    if (!settings)
        return -1;
    // The job works on its own copy, so the caller's settings may change or go once Start returns.
    m_settings = *settings;
    TerminateJobTexts(&m_settings);
    // Options the parse refuses (a frame rate no file keeps, say) fail the job: running it with the
    // defaults instead would give a file other than the one asked for.
    size_t reasonsAt;
    {
        std::lock_guard<std::mutex> guard(m_logLock);
        reasonsAt = m_pendingLog.size();
    }
    // A refusal does not end Start. The thread runs all the same and Run turns the flag into
    // E_INVALIDARG, so a refused job ends with state, progress and log like any other failed one.
    m_optionsRefused = ParseRealMediaOptions() < 0;
    if (m_optionsRefused)
    {
        // Before the parser's own lines: the last line is what the task gives as its reason to fail.
        std::lock_guard<std::mutex> guard(m_logLock);
        // With two lines already waiting, reasonsAt is 2: the parser's reason first lands at index
        // 2, then this line is inserted there and the reason moves to 3, staying last.
        m_pendingLog.insert(m_pendingLog.begin() + reasonsAt,
                            std::string("RealMedia: the options cannot be read, the job does not start: ") +
                                m_settings.argumentText + "\n");
    }
    if (!CThread::Start())
    {
        // Run sets the final state of a job, but here it never gets to run, so the failure has to
        // be recorded on the spot.
        m_state = kEncoderFailed;
        m_progress = kProgressFailed;
        return -1;
    }
    return 0;
}

int CHelixEncoder::ParseRealMediaOptions()
{
    char commandLine[kCommandLineCapacity];
    // The label fills the place of the program's name in front of the arguments. Text beyond the
    // buffer is cut, not written past its end.
    snprintf(commandLine, sizeof(commandLine), "%s %s", kHelixProgramLabel, m_settings.argumentText);
    // The parser's reason for a refusal ("Invalid value ...") goes to this job's log, as a
    // conversion's does.
    JobLogScope jobLog(this);
    // The parser's lock is global, not the job's: jobs started at the same time parse one after
    // the other.
    FaultSafeLock<std::mutex> guard(g_optionParserLock);
    return ParseRealMediaCommandLine(commandLine, &m_realMedia) < 0 ? -1 : 0;
}

void CHelixEncoder::AskToStop()
{
    // The flag is raised before the lock is taken, which closes the gap with the worker. If the
    // job exists it is cancelled here; if it does not yet, Run sees the flag either before the
    // setup or between the setup and Encode. A cancel alone would be lost when it came too early.
    CEncoder::AskToStop();
    // A stop before the SDK job exists keeps the worker from starting one.
    m_stopFlag = true;
    FaultSafeLock<std::mutex> guard(m_sdkLock);
    if (m_encodingJob)
        m_encodingJob->CancelEncoding();
}

// The thread is stopped before the state is touched, so a run that reached its own end first keeps
// the state it set.
int CHelixEncoder::Stop()
{
    AskToStop();
    CThread::Stop(-1);
    MarkStoppedUnlessEnded();
    return 0;
}

int CHelixEncoder::OwnsLogContext(void* context)
{
    // The cast matters: with several base classes the IPluginReader part can lie at another
    // address than the object itself. GetProgress sends its lines under the same cast pointer, and
    // the two must stay alike or the job would not know its own lines.
    return context == static_cast<IPluginReader*>(this) ? 1 : 0;
}

void CHelixEncoder::Log(const std::string& line)
{
    // Lines are only queued here, from whichever thread has something to say; they reach the
    // engine's log at the next GetProgress.
    std::lock_guard<std::mutex> guard(m_logLock);
    m_pendingLog.push_back(line + "\n");
}

int CHelixEncoder::LogForUser(int level, const char* text)
{
    // A higher libavutil level means a less important message, so those above the level in force
    // are dropped. The answer is 1 in that case too.
    if (level > av_log_get_level())
        return 1;
    std::string line(text);
    // Log adds one line end of its own, so those of the text come off first: "abc" with a carriage
    // return and a line feed is queued as "abc" and one line feed. A text of line ends alone is
    // dropped.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (!line.empty())
        Log(line);
    return 1;
}

void CHelixEncoder::OnSourceNote(const std::string& line)
{
    // At the level of the converter's messages, which the log level in force never hides.
    LogForUser(AV_LOG_ERROR, line.c_str());
}

// Hands its result back unchanged, so that a caller can log the reason and return the code in one
// statement.
HX_RESULT CHelixEncoder::Fail(HX_RESULT result, const std::string& line)
{
    Log(line + " (" + HexResult(result) + ")");
    return result;
}

std::vector<std::string> CHelixEncoder::TakePendingLog()
{
    // The swap takes all lines at once and leaves the queue empty, so each line is handed out
    // once. The lock is gone when the caller sends them on, so a log handler that logs again does
    // not wait on itself.
    std::vector<std::string> lines;
    std::lock_guard<std::mutex> guard(m_logLock);
    lines.swap(m_pendingLog);
    return lines;
}

float CHelixEncoder::GetProgress()
{
    // Asking for the progress is also what delivers the log, on the caller's thread. Lines queued
    // at the very end of a run therefore need one more call after it has ended.
    for (const std::string& line : TakePendingLog())
        EngineDispatchLog(static_cast<IPluginReader*>(this), line.c_str());
    return m_progress;
}

std::string CHelixEncoder::ProgramFolder() const
{
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    // A length equal to the buffer's size means the path was cut. An empty answer is the failure
    // mark, which LoadProducerSdk checks for.
    if (length == 0 || length >= sizeof(path))
        return std::string();
    char* slash = strrchr(path, '\\');
    if (!slash)
        return std::string();
    slash[1] = 0;
    return path;
}

std::string CHelixEncoder::AudienceName() const
{
    char name[64];
    // The name has to match an audience of the SDK folder, apart from upper and lower case. The
    // division drops the rest: 450999 bits per second on the non-mobile platform gives "computer -
    // 450".
    snprintf(name, sizeof(name), "%s - %d", m_realMedia.realMediaPlatform != 0 ? "mobile" : "computer",
             m_realMedia.videoBitRate / 1000);
    return name;
}

// Only the result for the watermark and the logo is returned, and Run does not look at it: a
// decoration that cannot be made leaves its message in m_overlayLog and the job goes on.
int CHelixEncoder::CreateOverlays()
{
    int result = CreateDecorations(m_settings, m_textWatermark, m_logo, m_overlayLog);
    CreateSubtitleDecoration(m_settings, m_subtitles, m_overlayLog);
    return result;
}

void CHelixEncoder::ApplyOutputWishes()
{
    // Without a full size the output size and the insets stay as they were. With 640x360 and pads
    // of 60 above and below, the frame becomes 640x480; a negative pad counts as 0.
    // AskedValuesEncodable tests these sums, so this has to run before it.
    if (m_realMedia.width > 0 && m_realMedia.height > 0)
    {
        // Letterboxing asks for a smaller picture with pad bands that make up the frame size.
        m_insetLeft = (std::max)(0, m_realMedia.padLeft);
        m_insetTop = (std::max)(0, m_realMedia.padTop);
        m_insetRight = (std::max)(0, m_realMedia.padRight);
        m_insetBottom = (std::max)(0, m_realMedia.padBottom);
        m_outputWidth = m_realMedia.width + m_insetLeft + m_insetRight;
        m_outputHeight = m_realMedia.height + m_insetTop + m_insetBottom;
    }
    m_shapeInBands = m_realMedia.shapeInBands != 0;
    m_largestPictureBlocks = m_realMedia.realMediaPlatform != 0 ? kLargestRealVideo10Blocks : kLargestRealVideo20Blocks;
    // A sound-only file needs no pictures: none is decoded, however large.
    const size_t length = strlen(m_settings.outputPath);
    const size_t extension = sizeof(kAudioOnlyExtension) - 1;
    // The length is compared first, because a path shorter than the extension would put the
    // pointer before the start of the text. The match ignores case, so "SONG.RA" is sound only as
    // well.
    m_videoUnwanted =
        length >= extension && ::lstrcmpiA(m_settings.outputPath + length - extension, kAudioOnlyExtension) == 0;
    float rate = (float)m_realMedia.frameRate;
    if (rate >= kFrameRateEpsilon || rate <= -kFrameRateEpsilon)
        m_outputFrameRate = m_realMedia.frameRate;
}

int CHelixEncoder::Run()
{
    // The result runs through the whole method: a negative one skips the steps that are left, and
    // the state is chosen from it at the end. E_ACCESSDENIED doubles as the mark of a caught
    // exception, so any step that returns that code also ends the job as kEncoderException.
    HX_RESULT result = E_FAIL;
    m_readFaultSeam = g_transcodeFaultSeam;
    CreateOverlays();
    try
    {
        SetPath(m_settings.sourcePath);
        ApplyOutputWishes();
        // The producer would fail for want of sound where the source's sound tracks are empty.
        m_emptySoundLeftOut = !m_realMedia.audioDisabled && !m_realMedia.videoDisabled && !m_videoUnwanted &&
                              SoundHoldsNothing(m_settings.sourcePath);
        // The reason is kept in a flag of its own, since audioDisabled alone would not tell the
        // closing summary whether the user or the empty tracks left the sound out.
        if (m_emptySoundLeftOut)
            m_realMedia.audioDisabled = 1;
        m_diskFull = false;
        // An empty path switches the disk watch off, as WatchDiskRoom returns at once on it.
        if (!EngineToUnixPath(m_settings.outputPath, &m_outputUnix))
            m_outputUnix.clear();
        // Set one interval back, so that the very first read already looks at the disk.
        m_lastRoomCheck = ::GetTickCount() - kDiskRoomCheckMs;
        if (m_stopFlag)
            result = HXR_CANCELLED;
        else if (m_optionsRefused || !AskedValuesEncodable())
            result = E_INVALIDARG;
        else
            result = SetupEncodingJob();
        // The flag is read again because a stop may have come during the setup, when cancelling a
        // job that had not begun encoding need not keep it from starting.
        if (result >= 0)
            result = m_stopFlag ? HXR_CANCELLED : Encode();
        if (result >= 0)
            result = CheckWrittenFiles();
        CloseFile();
    }
    catch (...)
    {
        result = E_ACCESSDENIED;
    }
    // Reached on success, failure and exception alike, which is why the setup steps clean up
    // nothing themselves. It must stay behind CheckWrittenFiles, which still questions the job.
    ReleaseProducerSdk();
    {
        // Queued before the final state is set, so that whoever sees the job ended can still
        // collect these lines.
        std::lock_guard<std::mutex> guard(m_logLock);
        for (const std::string& line : m_overlayLog)
            m_pendingLog.push_back(line + "\n");
        m_overlayLog.clear();
    }
    if (result == E_ACCESSDENIED)
    {
        m_state = kEncoderException;
        m_progress = kProgressFailed;
        return -1;
    }
    if (result < 0)
    {
        // A run that a stop cancelled has not failed.
        m_progress = kProgressFailed;
        // A full disk also cancels the SDK job but leaves m_stopFlag alone, so that run ends as
        // failed and not as stopped.
        m_state = m_stopFlag ? kEncoderStopped : kEncoderFailed;
        return -1;
    }
    m_state = kEncoderDone;
    m_progress = kProgressDone;
    return 0;
}

// Each step builds on the ones before it: the prefilters hang on the input just set, the modes go
// into the output profile the destination step added, and the audiences go into the media profile
// the modes step made. Changing the order makes a later step ask the job for something it does not
// have yet.
HX_RESULT CHelixEncoder::SetupEncodingJob()
{
    HX_RESULT result = LoadProducerSdk();
    if (result >= 0)
        result = CreateEncodingJob();
    if (result >= 0)
        result = AddInputPlugin();
    if (result >= 0)
        result = AddPrefilters();
    if (result >= 0)
        result = AddFileDestination();
    if (result >= 0)
        result = SetEncodingModes();
    if (result >= 0)
        result = AddAudiences();
    if (result >= 0 && m_twoPass)
        result = m_encodingJob->SetBool("enableTwoPass", TRUE);
    return result;
}

HX_RESULT CHelixEncoder::LoadProducerSdk()
{
    std::string program = ProgramFolder();
    if (program.empty())
        return Fail(E_FAIL, "RealMedia: the program folder cannot be found");
    std::string folder = program + kSdkFolder;
    memset(m_accessPaths, 0, sizeof(m_accessPaths));
    // The folders are laid out as one block of "key=folder" texts, each closed by a zero byte,
    // with an empty text ending the list. The memset above supplies that last zero.
    size_t used = 0;
    for (const auto& entry : kAccessPaths)
    {
        int written = snprintf(m_accessPaths + used, sizeof(m_accessPaths) - used - 1, "%s=%s%s", entry[0],
                               folder.c_str(), entry[1]);
        // snprintf returns the length it wanted, even when it had to cut, so a cut entry is caught
        // here. The 2 stands for the entry's own zero byte and the one that ends the list.
        if (written < 0 || used + written + 2 > sizeof(m_accessPaths))
            return Fail(E_FAIL, "RealMedia: the program folder's path is too long");
        // Steps over the entry's zero byte, so the next entry starts behind it and does not join
        // on to the text.
        used += (size_t)written + 1;
    }
    std::string library = folder + kSdkLibrary;
    // Only the file itself: Wine would otherwise hand out a library of the same name from elsewhere.
    DWORD attributes = ::GetFileAttributesA(library.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        m_sdkLibrary = ::LoadLibraryA(library.c_str());
    if (!m_sdkLibrary)
        return Fail(E_FAIL, "RealMedia: the producer SDK cannot be loaded from " + library);
    // A Winelib library cannot be loaded again once it was unloaded: keep it mapped for good.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, library.c_str(), &pinned);
    auto setAccessPath = reinterpret_cast<SetDLLAccessPathFunc>(::GetProcAddress(m_sdkLibrary, "SetDLLAccessPath"));
    auto createFactory =
        reinterpret_cast<HXTCreateJobFactoryFunc>(::GetProcAddress(m_sdkLibrary, "HXTCreateJobFactory"));
    // Both functions are looked up before either is called, so an unsuitable library is turned
    // away before the SDK has been set up in part.
    if (!setAccessPath || !createFactory)
        return Fail(E_FAIL, "RealMedia: the producer SDK library is not usable: " + library);
    HX_RESULT result = setAccessPath(m_accessPaths);
    if (result < 0)
        return Fail(result, "RealMedia: the producer SDK refused its folders");
    result = createFactory(&m_jobFactory);
    if (result < 0)
        return Fail(result, "RealMedia: the producer SDK has no job factory");
    return result;
}

HX_RESULT CHelixEncoder::CreateEncodingJob()
{
    IHXTEncodingJob* job = nullptr;
    HX_RESULT result = m_jobFactory->CreateInstance(CLSID_HXTEncodingJob, reinterpret_cast<void**>(&job));
    if (result < 0 || !job)
        return Fail(result < 0 ? result : E_FAIL, "RealMedia: the encoding job cannot be made");
    {
        // AskToStop and WatchDiskRoom may look at the pointer from other threads, so it is
        // published under the lock. The rest of the setup reads it without, being on the worker's
        // thread that set it.
        FaultSafeLock<std::mutex> guard(m_sdkLock);
        m_encodingJob = job;
    }
    m_eventSink = new CSampleEventSink(this);
    // This is the member's own reference. Encode gives it back when the session is over, or
    // ReleaseProducerSdk does if the job never came that far.
    m_eventSink->AddRef();
    ComPtr<IHXTEventManager> events;
    result = m_encodingJob->GetEventManager(events.Out());
    if (result >= 0)
        result = events->Subscribe(m_eventSink);
    if (result < 0)
        return Fail(result, "RealMedia: the job's events cannot be followed");
    return result;
}

HX_RESULT CHelixEncoder::AddInputPlugin()
{
    ComPtr<IHXTPropertyBag> bag;
    HX_RESULT result = m_jobFactory->CreateInstance(CLSID_HXTPropertyBag, bag.OutVoid());
    // The reader's address as signed decimal text of the full pointer width.
    char address[32];
    // The plug-in finds its reader through this number, given in place of a file name, so this
    // object must outlive the job. Being signed, a 32-bit address such as 0x80001000 is written as
    // -2147479552.
    snprintf(address, sizeof(address), "%lld", (long long)(INT_PTR) static_cast<IPluginReader*>(this));
    if (result >= 0)
        result = bag->SetString("pluginName", kPluginName);
    if (result >= 0)
        result = bag->SetString("pluginType", kPluginType);
    if (result >= 0)
        result = bag->SetString("filename", address);
    ComPtr<IHXTInput> input;
    if (result >= 0)
        result = m_jobFactory->BuildInstance(CLSID_HXTInput, bag.Get(), input.OutVoid());
    if (result < 0)
        return Fail(result, std::string("RealMedia: the source cannot be read through the input plug-in: ") +
                                m_settings.sourcePath);
    result = m_encodingJob->SetInput(input.Get());
    if (result < 0)
        return Fail(result, "RealMedia: the job does not take its input");
    return result;
}

HX_RESULT CHelixEncoder::AddPrefilters()
{
    ComPtr<IHXTInput> input;
    HX_RESULT result = m_encodingJob->GetInput(input.Out());
    if (result < 0)
        return Fail(result, "RealMedia: the job has lost its input");
    // Both start as FALSE, so a question the input does not answer means no prefilter of that
    // kind.
    BOOL hasVideo = FALSE;
    BOOL hasAudio = FALSE;
    input->GetBool("hasVideo", &hasVideo);
    input->GetBool("hasAudio", &hasAudio);
    struct Prefilter
    {
        bool wanted;
        const char* type;
        const char* name;
    };
    const Prefilter prefilters[] = {
        {hasVideo && m_blackLevelPrefilter, "blackLevelPrefilter", "rn-prefilter-blacklevel"},
        {hasAudio && m_audioGainPrefilter, "audioGainPrefilter", "rn-prefilter-audiogain"}};
    for (const Prefilter& p : prefilters)
    {
        if (!p.wanted)
            continue;
        ComPtr<IHXTPropertyBag> bag;
        ComPtr<IHXTPrefilter> prefilter;
        result = m_jobFactory->CreateInstance(CLSID_HXTPropertyBag, bag.OutVoid());
        if (result >= 0)
            result = bag->SetString("pluginType", p.type);
        if (result >= 0)
            result = bag->SetString("pluginName", p.name);
        if (result >= 0)
            result = m_jobFactory->BuildInstance(CLSID_HXTPrefilter, bag.Get(), prefilter.OutVoid());
        // This compares the addresses of the names, not their text. It holds because p refers to
        // an element of this same array, so only the second entry gets the gain.
        if (result >= 0 && p.name == prefilters[1].name)
            result = prefilter->SetDouble("gain", kAudioGain);
        if (result >= 0)
            result = input->AddPrefilter(prefilter.Get());
        if (result < 0)
            return Fail(result, std::string("RealMedia: the prefilter cannot be added: ") + p.name);
    }
    return HXR_OK;
}

HX_RESULT CHelixEncoder::AddFileDestination()
{
    ComPtr<IHXTOutputProfile> profile;
    HX_RESULT result = m_jobFactory->CreateInstance(CLSID_HXTOutputProfile, profile.OutVoid());
    if (result >= 0)
        result = m_encodingJob->AddOutputProfile(profile.Get());
    ComPtr<IHXTPropertyBag> bag;
    if (result >= 0)
        result = m_jobFactory->CreateInstance(CLSID_HXTPropertyBag, bag.OutVoid());
    if (result >= 0)
        result = bag->SetString("pluginType", "fileDestination");
    if (result >= 0)
        result = bag->SetString("pluginName", m_destinationPlugin);
    if (result >= 0)
        result = bag->SetString("filename", m_settings.outputPath);
    ComPtr<IHXTDestination> destination;
    if (result >= 0)
        result = m_jobFactory->BuildInstance(CLSID_HXTDestination, bag.Get(), destination.OutVoid());
    if (result >= 0)
        result = destination->SetUINT("writeSize", kWriteSize);
    const char* slash = strrchr(m_settings.outputPath, '\\');
    // The folder goes in without its closing backslash. Temporary data is thus placed on the
    // output's disk, the one WatchDiskRoom measures. A path without a backslash leaves the SDK its
    // own choice.
    if (result >= 0 && slash)
        result = destination->SetString(
            "tempDir", std::string(m_settings.outputPath, (size_t)(slash - m_settings.outputPath)).c_str());
    if (result >= 0 && m_realMedia.fileSizeLimit >= kMinimumRollSize)
    {
        // The property takes 32 bits, so larger limits are held at its maximum. A plain cast would
        // turn 5368709120 bytes (5 GB) into 1073741824 (1 GB) and split far too early. A size
        // limit also wins over a recording time, which is looked at only without one.
        INT64 size = m_realMedia.fileSizeLimit > 0xFFFFFFFFll ? 0xFFFFFFFFll : m_realMedia.fileSizeLimit;
        result = destination->SetUINT("destinationRollSize", (UINT32)size);
    }
    else if (result >= 0 && m_realMedia.recordingTime != INT64_MAX && m_realMedia.recordingTime > kMinimumRollTime)
    {
        // INT64_MAX means that no time was asked for. The option is in microseconds and the SDK's
        // time is set in milliseconds: 90000000 becomes 90000.
        ComPtr<IHXTTime> time;
        result = m_jobFactory->CreateInstance(CLSID_HXTTime, time.OutVoid());
        if (result >= 0)
            result = time->SetTime(m_realMedia.recordingTime / kHelixMicrosecondsPerMillisecond);
        if (result >= 0)
            result = destination->SetObjectValue("destinationRollTime", time.Get());
    }
    if (result >= 0)
        result = profile->AddDestination(destination.Get());
    if (result < 0)
        return Fail(result, std::string("RealMedia: the output file cannot be set up: ") + m_settings.outputPath);
    return result;
}

HX_RESULT CHelixEncoder::SetEncodingModes()
{
    // The media profile is attached to the first output profile before it is filled in;
    // AddAudiences fetches the same one from there.
    ComPtr<IHXTOutputProfile> profile;
    ComPtr<IHXTMediaProfile> media;
    HX_RESULT result = m_encodingJob->GetOutputProfile(0, profile.Out());
    if (result >= 0)
        result = m_jobFactory->CreateInstance(CLSID_HXTMediaProfile, media.OutVoid());
    if (result >= 0)
        result = profile->SetMediaProfile(media.Get());
    if (result >= 0 && m_realMedia.videoDisabled)
        result = media->SetString("videoMode", "disableVideo");
    // Only 1 to 3 are used as an index and everything else falls back to the first entry, so a
    // value of 7 gives "normal" and does not read past the table.
    if (result >= 0)
        result = media->SetString("videoMode", kVideoModes[m_videoMode >= 1 && m_videoMode <= 3 ? m_videoMode : 0]);
    if (result >= 0 && m_realMedia.audioDisabled)
        result = media->SetString("videoMode", "disableAudio");
    if (result >= 0)
        result = media->SetString("audioMode", m_audioMode == 1 ? "voice" : "music");
    if (result < 0)
        return Fail(result, "RealMedia: the encoding modes cannot be set");
    return result;
}

HX_RESULT CHelixEncoder::AddAudiences()
{
    ComPtr<IHXTOutputProfile> profile;
    ComPtr<IHXTMediaProfile> media;
    ComPtr<IHXTAudienceList> list;
    std::string folder = ProgramFolder() + kAudienceFolder;
    HX_RESULT result = m_encodingJob->GetOutputProfile(0, profile.Out());
    if (result >= 0)
        result = profile->GetMediaProfile(media.Out());
    if (result >= 0)
        result = m_jobFactory->CreateInstance(CLSID_HXTAudienceList, list.OutVoid());
    if (result >= 0)
        result = list->LoadFolder(folder.c_str());
    if (result < 0)
        return Fail(result, "RealMedia: the audiences cannot be read from " + folder);
    std::string wanted = AudienceName();
    for (UINT32 i = 0; i < list->GetAudienceCount(); ++i)
    {
        ComPtr<IHXTAudience> audience;
        const char* name = nullptr;
        // The calls run from left to right and stop at the first that fails, so the name is
        // compared only once it has been read. An audience that cannot be read is passed over, not
        // an error.
        if (list->GetAudience(i, audience.Out()) >= 0 && audience->GetString("name", &name) >= 0 &&
            ::lstrcmpiA(name, wanted.c_str()) == 0)
            media->AddAudience(audience.Get());
    }
    // A missing audience is only logged and the method still succeeds; this line is then the
    // explanation for whatever the encoding makes of it.
    if (media->GetAudienceCount() == 0)
        Log("RealMedia: no audience named \"" + wanted + "\" in " + folder);
    // The settings are made on the audiences the media profile now holds, not on those of the
    // folder's list, since the job encodes with the former.
    for (UINT32 i = 0; i < media->GetAudienceCount(); ++i)
    {
        ComPtr<IHXTAudience> audience;
        if (media->GetAudience(i, audience.Out()) < 0)
            continue;
        for (UINT32 j = 0; j < audience->GetStreamCount(); ++j)
        {
            ComPtr<IHXTStreamConfig> stream;
            const char* type = nullptr;
            if (audience->GetStream(j, stream.Out()) < 0)
                continue;
            if (stream->GetString("pluginType", &type) >= 0 && strcmp(type, "videoStream") == 0)
            {
                // A video stream that refuses this keeps all its own settings, the complexity
                // below included. None of these refusals fails the job.
                if (stream->SetDouble("maxStartupLatency", kMaxStartupLatency) < 0)
                    continue;
                stream->SetDouble("maxKeyFrameInterval", kMaxKeyFrameInterval);
            }
            stream->SetString("encodingComplexity", "high");
        }
    }
    return HXR_OK;
}

HX_RESULT CHelixEncoder::Encode()
{
    // The lines after this take the session to be over when the call returns: they end the events
    // and judge the result. The reads and the disk watch happen during this call.
    HX_RESULT result = m_encodingJob->StartEncoding(TRUE);
    if (m_eventSink)
    {
        ComPtr<IHXTEventManager> events;
        if (m_encodingJob->GetEventManager(events.Out()) >= 0)
            events->Unsubscribe(m_eventSink);
        m_eventSink->Release();
        // Cleared so that ReleaseProducerSdk does not release the same reference a second time.
        m_eventSink = nullptr;
    }
    // On a full disk WatchDiskRoom has already logged the reason, so the SDK's own text about the
    // cancelling is left out.
    if (result < 0 && !m_diskFull)
    {
        const char* why = nullptr;
        if (m_encodingJob->GetString("errorText", &why) < 0 || !why)
            why = "the producer SDK gave no reason";
        Fail(result, std::string("RealMedia: encoding failed: ") + why);
        // A cancelled session is settled further down by rules of its own, so it is kept out of
        // this path; otherwise its files would be settled twice.
        if (result != HXR_CANCELLED)
            SettleFailedSession();
    }
    // What became of the file, after the reason.
    if (result == HXR_CANCELLED)
        SettleCancelledFile();
    return result;
}

HX_RESULT CHelixEncoder::CheckWrittenFiles()
{
    if (RealMediaWrittenSeam seam = g_realMediaWrittenSeam.load())
        seam(m_outputUnix.c_str());
    std::vector<WrittenOutput> written;
    if (!ReadWrittenFiles(&written))
        return Fail(E_FAIL, "RealMedia: the producer SDK does not say which files it wrote");
    if (written.empty())
        return Fail(E_FAIL, "RealMedia: the producer SDK wrote no file");
    // The check below works on the list through a pointer, while the failure path has to deal with
    // every file the producer named. This copy keeps the full list for it.
    const std::vector<WrittenOutput> all = written;
    const auto log = [this](const std::string& line) { Log("RealMedia: " + line); };
    if (KeepWrittenOutputsInPlace(&written, log) && WrittenOutputsReadBack(written, log))
    {
        // The log ends with what was written and changed, as a converter job's does.
        std::vector<std::string> files;
        for (const WrittenOutput& output : written)
            files.push_back(output.unixPath);
        SummaryNotes notes;
        // The time is in microseconds, so 1500000 gives 1.5 seconds. A time of zero, or one still
        // negative because no sound was read, counts as no silence.
        notes.leadingSilence = m_firstSoundTime > 0 ? m_firstSoundTime / 1000000.0 : 0.0;
        // This call also writes a log line for each pause, so those lines come before the summary.
        notes.pauseSilence = LogPauseSilences();
        // A video target given a song writes its sound alone, and says why.
        notes.pictureAsked = !m_videoUnwanted && !m_realMedia.videoDisabled;
        notes.emptySoundLeftOut = m_emptySoundLeftOut;
        for (const std::string& line : ConversionSummary(
                 m_settings.sourcePath,
                 WrittenOutputNames(m_settings.outputPath, m_settings.argumentText, written.size()), files, notes))
            Log(line);
        return HXR_OK;
    }
    // The job fails: it keeps the parts of a split before the last, as a failed conversion does
    // (the reasons of those not in place or not reading back are logged above).
    SettleFailedFiles(all, IsSegmentedJob(m_settings.argumentText) ? all.size() - 1 : 0, false, std::string());
    return E_FAIL;
}

// False means an entry could not be read, and the list may then hold the entries before it, so
// callers that go on clear it. A missing count is taken as no files and is still a success.
bool CHelixEncoder::ReadWrittenFiles(std::vector<WrittenOutput>* written)
{
    UINT32 count = 0;
    if (m_encodingJob->GetUINT(kWrittenFileCountKey, &count) < 0)
        count = 0;
    for (UINT32 i = 0; i < count; ++i)
    {
        const std::string number = std::to_string(i);
        const char* path = nullptr;
        INT64 bytes = -1;
        if (m_encodingJob->GetString((kWrittenFileKey + number).c_str(), &path) < 0 || !path ||
            m_encodingJob->GetInt64((kWrittenBytesKey + number).c_str(), &bytes) < 0)
            return false;
        written->push_back(WrittenOutput{path, bytes});
    }
    return true;
}

void CHelixEncoder::SettleCancelledFile()
{
    const char* temp = nullptr;
    const char* unfinished = nullptr;
    // Both names are needed, the temporary file and the place it was meant for. Without either
    // there is nothing to move or remove.
    if (m_encodingJob->GetString(kUnfinishedTempKey, &temp) < 0 || !temp || !*temp ||
        m_encodingJob->GetString(kUnfinishedFileKey, &unfinished) < 0 || !unfinished || !*unfinished)
        return;
    // A stop keeps what the producer wrote, as a stopped conversion does, but never over a file that
    // holds data (the user's own); a full disk or an abandoning stop (whose owner removes the output
    // anyway) leaves nothing.
    const bool kept = HoldsData(unfinished);
    // Whether the target held data was asked before the move, as afterwards it would hold this
    // job's own. If the move fails, the temporary file is removed like one that was not to be
    // kept.
    if (!m_diskFull && !AbandonAsked() && !kept && PutOutputInPlace(temp, unfinished) == 0)
        return;
    ::remove(temp);
    if (AbandonAsked())
        return;
    std::vector<WrittenOutput> written;
    if (!ReadWrittenFiles(&written))
        written.clear();
    // One name more than there are finished files: with two finished parts three names come back,
    // and the last is that of the part being written when the stop came.
    const std::vector<std::string> shown =
        WrittenOutputNames(m_settings.outputPath, m_settings.argumentText, written.size() + 1);
    Log(std::string(kRemovedOutputNote) + (IsSegmentedJob(m_settings.argumentText) ? "part " : "output ") +
        shown.back() + (kept ? kPriorFileKeptNote : ""));
}

void CHelixEncoder::SettleFailedSession()
{
    // The producer keeps the whole parts of a split it put in place and names the one it was
    // writing and removed.
    std::vector<WrittenOutput> written;
    if (!ReadWrittenFiles(&written))
        written.clear();
    const char* unfinished = nullptr;
    std::string unfinishedName;
    if (m_encodingJob->GetString(kUnfinishedFileKey, &unfinished) >= 0 && unfinished && *unfinished)
    {
        const std::vector<std::string> shown =
            WrittenOutputNames(m_settings.outputPath, m_settings.argumentText, written.size() + 1);
        // The file already at its name (the user's own) was left as it was.
        unfinishedName = shown.back() + (HoldsData(unfinished) ? kPriorFileKeptNote : "");
    }
    // All files the producer reports count as finished here, so the whole list is up for keeping,
    // and the reasons are logged because nothing has checked these files before.
    SettleFailedFiles(written, written.size(), true, unfinishedName);
}

void CHelixEncoder::SettleFailedFiles(std::vector<WrittenOutput> written, size_t finishedCount, bool logReasons,
                                      const std::string& removedName)
{
    const std::vector<std::string> shown =
        WrittenOutputNames(m_settings.outputPath, m_settings.argumentText, written.size());
    // Names are given before the finished files are copied out, so that the copies carry them into
    // the line about kept parts.
    for (size_t i = 0; i < written.size() && i < shown.size(); ++i)
        written[i].shownName = shown[i];
    finishedCount = std::min(finishedCount, written.size());
    std::vector<WrittenOutput> finished(written.begin(), written.begin() + finishedCount);
    const auto log = [this, logReasons](const std::string& line) {
        if (logReasons)
            Log("RealMedia: " + line);
    };
    // The finished files are kept together or not at all: one that is out of place or does not
    // read back puts them all up for removal below.
    const bool keep =
        !finished.empty() && KeepWrittenOutputsInPlace(&finished, log) && WrittenOutputsReadBack(finished, log);
    std::string kept;
    if (keep)
    {
        for (const WrittenOutput& part : finished)
            kept += (kept.empty() ? "" : ", ") + part.shownName;
        // What is kept leaves the list, and the loop below removes the rest. With three parts of
        // which two are finished and good, only the third is left to remove.
        written.erase(written.begin(), written.begin() + finishedCount);
    }
    for (const WrittenOutput& output : written)
    {
        // Only a file still as the producer left it is the job's to remove.
        std::string reason;
        // A file that no longer matches what the producer reported is left on the disk. The reason
        // is not logged.
        if (!WrittenOutputInPlace(output, &reason))
            continue;
        ::remove(output.unixPath.c_str());
        Log(std::string(kRemovedOutputNote) + (IsSegmentedJob(m_settings.argumentText) ? "part " : "output ") +
            output.shownName);
    }
    if (!removedName.empty())
        Log(std::string(kRemovedOutputNote) + (IsSegmentedJob(m_settings.argumentText) ? "part " : "output ") +
            removedName);
    if (!kept.empty())
        Log(kKeptPartsNote + kept);
}

double CHelixEncoder::LogPauseSilences()
{
    UINT32 count = 0;
    if (m_encodingJob->GetUINT(kPauseSilenceCountKey, &count) < 0)
        return 0.0;
    double total = 0.0;
    for (UINT32 i = 0; i < count; ++i)
    {
        const std::string number = std::to_string(i);
        double from = 0, to = 0;
        // A pause without both its ends is passed over, with no line and no share in the total.
        if (m_encodingJob->GetDouble((kPauseSilenceFromKey + number).c_str(), &from) < 0 ||
            m_encodingJob->GetDouble((kPauseSilenceToKey + number).c_str(), &to) < 0)
            continue;
        // A part's own times where the output is divided, led by the part's name, as the
        // converter's parts say them.
        UINT32 part = 0;
        // Parts count from 1, so 0 stands for an output that is not divided and the note then
        // carries no part name.
        if (m_encodingJob->GetUINT((kPauseSilencePartKey + number).c_str(), &part) < 0)
            part = 0;
        Log(PauseSilenceNote(from, to, part > 0,
                             part > 0 ? SegmentFileName(m_settings.outputPath, static_cast<int>(part))
                                      : std::string()));
        // A pause from 12.0 to 14.5 adds 2.5.
        total += to - from;
    }
    return total;
}

int CHelixEncoder::ReleaseProducerSdk()
{
    // Held throughout, so that a stop from another thread finds either a living job or a null
    // pointer. The objects go before the library, since their code lies in it. Each pointer is
    // cleared, which makes a second call, such as the destructor's after a finished run, do
    // nothing.
    FaultSafeLock<std::mutex> guard(m_sdkLock);
    if (m_eventSink)
        m_eventSink->Release();
    m_eventSink = nullptr;
    if (m_encodingJob)
        m_encodingJob->Release();
    m_encodingJob = nullptr;
    if (m_jobFactory)
        m_jobFactory->Release();
    m_jobFactory = nullptr;
    // Only this job's hold on the library is given back; LoadProducerSdk pinned it, so it stays
    // mapped for the next job.
    if (m_sdkLibrary)
        ::FreeLibrary(m_sdkLibrary);
    m_sdkLibrary = nullptr;
    return 0;
}

bool CHelixEncoder::AskedValuesEncodable()
{
    if (m_realMedia.frameRate == kRefusedFrameRate)
    {
        Fail(E_INVALIDARG, "RealMedia: Invalid value for option 'r': RealMedia keeps frame rates of 1 to 1000 frames "
                           "per second");
        return false;
    }
    // Without a size asked for there is nothing to refuse, as the source's own size is fitted by
    // the limits set in ApplyOutputWishes.
    if (m_realMedia.width <= 0 || m_realMedia.height <= 0)
        return true;
    const bool version1 = m_realMedia.realMediaPlatform != 0;
    const int step = version1 ? kRealVideo10SizeStep : kRealVideo20SizeStep;
    // It is the whole frame, bands included, that must be a multiple of the step, so a picture
    // size that is none can still pass with the right pads. The message names the size as the user
    // typed it, without them.
    if (m_outputWidth >= step && m_outputHeight >= step && m_outputWidth % step == 0 && m_outputHeight % step == 0)
        return true;
    char line[256];
    snprintf(line, sizeof(line),
             "RealMedia: Invalid value '%dx%d' for option 's': RealVideo %s pictures are whole multiples of %d "
             "pixels across and down, pad bands included",
             m_realMedia.width, m_realMedia.height, version1 ? "1.0" : "2.0", step);
    Fail(E_INVALIDARG, line);
    return false;
}

void CHelixEncoder::WatchDiskRoom(bool now)
{
    const DWORD tick = ::GetTickCount();
    // The subtraction is unsigned, so it stays right when the tick count starts again at zero:
    // from 100 ticks before that point to 200 after it gives 300, and a check is due. The argument
    // now skips the wait, but not the other two conditions.
    if (m_outputUnix.empty() || m_diskFull || (!now && tick - m_lastRoomCheck < kDiskRoomCheckMs))
        return;
    m_lastRoomCheck = tick;
    // The file may not exist yet: its folder is on the same disk.
    const std::string folder = m_outputUnix.substr(0, m_outputUnix.rfind('/') + 1);
    int64_t room = 0;
    // The exchange lets one caller through even if two find the disk full at once, so the line is
    // logged once. The flag is set before the cancel below, so Encode already sees it when the
    // session ends.
    if (DiskHasRoom(folder.c_str(), &room) || m_diskFull.exchange(true))
        return;
    char line[kCommandLineCapacity];
    snprintf(line, sizeof(line),
             "RealMedia: %s: the disk has only %lld KB left; the conversion stops before it fills up",
             m_settings.outputPath, static_cast<long long>(room / 1024));
    Log(line);
    FaultSafeLock<std::mutex> guard(m_sdkLock);
    if (m_encodingJob)
        m_encodingJob->CancelEncoding();
}

int CHelixEncoder::ReadAudio(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end)
{
    WatchDiskRoom();
    const int read = FFMpegReader::ReadAudio(stream, buffer, size, start, end);
    int64_t unread = -1;
    // Stores the time only while the member still holds -1, so the first block that brings sound
    // sets it and later ones leave it alone. A start before zero, say -20000, is stored as 0 and
    // gives no leading silence.
    if (read > 0)
        m_firstSoundTime.compare_exchange_strong(unread, std::max<int64_t>(*start, 0));
    return read;
}

int CHelixEncoder::ReadVideo(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end)
{
    WatchDiskRoom();
    if (m_readFaultSeam != kFaultNowhere)
    {
        TranscodeFaultSeam seam = static_cast<TranscodeFaultSeam>(m_readFaultSeam);
        // Cleared before use, so the hook acts at the first picture read at most, and is spent
        // even when it was meant for another place.
        m_readFaultSeam = kFaultNowhere;
        if (seam == kFaultRealMediaRead || seam == kFaultRealMediaReadExit)
            FaultIfAsked(seam);
    }
    int result = ReadVideoFrame(stream, buffer, size, start, end);
    if (result <= 0 || !(m_textWatermark || m_logo || m_subtitles))
        return result;
    // Drawing needs a full output picture of four bytes a pixel, 1228800 bytes for 640x480. A
    // smaller result goes back undrawn, as drawing would run past its data. The product is taken
    // in 64 bits so that large sizes do not overflow.
    if ((int64_t)m_outputWidth * m_outputHeight * 4 > result)
        return result;
    // Drawn on the picture at its output size.
    DrawDecorations(buffer, m_outputWidth, m_outputHeight, (int)(*start / kHelixMicrosecondsPerMillisecond),
                    kUnscaledDraw, m_logo, m_textWatermark, m_subtitles);
    return result;
}
