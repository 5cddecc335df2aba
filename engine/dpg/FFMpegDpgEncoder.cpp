#include "engine/dpg/FFMpegDpgEncoder.h"

#include "common/LetterboxBands.h"
#include "engine/EncoderFactory.h"
#include "engine/Engine.h"
#include "engine/MediaOpen.h"
#include "engine/converter/ConversionSummary.h"
#include "engine/converter/CommandLine.h"
#include "engine/dpg/DpgFile.h"
#include "engine/WrittenOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

extern "C"
{
#include <libavutil/parseutils.h>
}

namespace
{
const float kAudioShare = 0.45f;
const float kVideoStart = 45.0f;
const float kVideoShare = 0.545f;
const size_t kCopyBufferSize = 1 << 20;
// Keeps a rate that MPEG-1 has no code for; the encoder accepts it only when not strict.
const char kKeepFrameRate[] = "-force_fps -strict -2";
const long kMaxStreamLength = 0x7FFFFFFF;
// The screen of the consoles that play DPG files: the frame size unless the arguments name one.
const int kScreenWidth = 256, kScreenHeight = 192;

struct FileCloser
{
    void operator()(FILE* f) const
    {
        std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A temporary stream: open for reading with its length, or no file and length 0.
struct TempStream
{
    FilePtr file;
    long length = 0;
    explicit TempStream(const std::string& path) : file(std::fopen(path.c_str(), "rb"))
    {
        if (file && std::fseek(file.get(), 0, SEEK_END) == 0)
            length = std::ftell(file.get());
        if (!file || length < 0 || length > kMaxStreamLength || std::fseek(file.get(), 0, SEEK_SET) != 0)
        {
            file.reset();
            length = 0;
        }
    }
};

// The rates the video of a DPG file can have: those its MPEG-1 encoder has a rate code for, with the
// unofficial low ones that kKeepFrameRate lets it write. Players time the pictures by the header's
// rate, so a rate between two codes is kept; one outside them would be coded at the nearest code
// while the header claims another. False when there is no MPEG-1 encoder to ask.
bool Mpeg1RateRange(double* least, double* most)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!encoder || !encoder->supported_framerates || !encoder->supported_framerates[0].num)
        return false;
    *least = *most = av_q2d(encoder->supported_framerates[0]);
    for (const AVRational* rate = encoder->supported_framerates; rate->num; ++rate)
    {
        *least = std::min(*least, av_q2d(*rate));
        *most = std::max(*most, av_q2d(*rate));
    }
    return true;
}

// The size options of the video pass. The consoles fill their screen with the frame and take no
// pixel shape or display matrix from the file: the source's picture, as a player shows it (turned
// and at its pixels' shape), is fitted into the frame with square pixels and black bands around it.
// The frame is the asked size or the screen. Arguments that place the picture with bands or crop
// it themselves (the task manager's letterbox) are kept as they are.
std::string VideoFrameOptions(const char* arguments, const std::string& sourceUnixPath)
{
    static const char* const kSize[] = {"s", nullptr};
    static const char* const kBands[] = {"padtop",     "padbottom", "padleft",   "padright", "croptop",
                                         "cropbottom", "cropleft",  "cropright", nullptr};
    std::string name, value;
    int width = kScreenWidth, height = kScreenHeight;
    const bool sized = FindOptionValue(arguments, kSize, &name, &value);
    if (sized && (av_parse_video_size(&width, &height, value.c_str()) < 0 || width % 2 || height % 2))
        return ""; // the parse says what is wrong with it
    char screen[32];
    std::snprintf(screen, sizeof screen, "-s %dx%d ", width, height);
    const std::string frame = sized ? "" : screen;
    MediaInfo source;
    if (FindOptionValue(arguments, kBands, &name, &value) || EngineGetMediaInfo(sourceUnixPath.c_str(), &source) != 0 ||
        !source.hasVideo || source.width <= 0 || source.height <= 0)
        return frame;
    int first = 0, second = 0;
    char options[96];
    const double fitHeight = static_cast<double>(source.height) * width / source.width;
    if (fitHeight > height)
    {
        const int picture =
            SplitBands(width, static_cast<double>(source.width) * height / source.height, &first, &second);
        std::snprintf(options, sizeof options, "-s %dx%d -padleft %d -padright %d ", picture, height, first, second);
    }
    else
    {
        const int picture = SplitBands(height, fitHeight, &first, &second);
        std::snprintf(options, sizeof options, "-s %dx%d -padtop %d -padbottom %d ", width, picture, first, second);
    }
    return options;
}

bool CopyStream(TempStream& from, FILE* to, std::vector<char>& buffer)
{
    long left = from.length;
    while (left > 0)
    {
        size_t chunk = std::fread(buffer.data(), 1, std::min<size_t>(buffer.size(), left), from.file.get());
        if (chunk == 0 || std::fwrite(buffer.data(), 1, chunk, to) != chunk)
            return false;
        left -= static_cast<long>(chunk);
    }
    return true;
}
} // namespace

CEncoder* CreateDpgEncoder()
{
    return new CFFMpegDpgEncoder;
}

CFFMpegDpgEncoder::CFFMpegDpgEncoder() : m_pass(0), m_dpgWritten(false), m_videoRate(0.0), m_audioRate(0)
{
    std::memset(&m_written, 0, sizeof m_written);
    m_progress = 0.0f;
    m_framesWritten = 0;
}

bool CFFMpegDpgEncoder::MakeTempPaths()
{
    m_audioTemp = TempOutputPath(m_outputUnixPath, ".mp2");
    m_videoTemp = TempOutputPath(m_outputUnixPath, ".m1v");
    m_fileTemp = TempOutputPath(m_outputUnixPath, ".dpg");
    if (!m_audioTemp.empty() && !m_videoTemp.empty() && !m_fileTemp.empty())
        return true;
    // A folder, or a device, that the finished file could not be renamed over.
    struct stat info;
    const bool folder = ::stat(m_outputUnixPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    PrintWriteError(AVERROR(folder ? EISDIR : EPERM), m_settings.outputPath);
    return false;
}

float CFFMpegDpgEncoder::GetProgress()
{
    float progress = CFFMpegEncoder::GetProgress();
    if (progress < 0.0f)
        return progress;
    if (m_pass == 0)
        return progress * kAudioShare;
    if (progress > 100.0f)
        return progress;
    return kVideoStart + progress * kVideoShare;
}

int CFFMpegDpgEncoder::PrepareSegment()
{
    return PreparePass();
}

bool CFFMpegDpgEncoder::RefuseSplit()
{
    static const char* const kLimits[] = {"t", "fs", nullptr};
    std::string name, value;
    if (!FindOptionValue(m_settings.argumentText, kLimits, &name, &value))
        return false;
    av_log(LogContext(), AV_LOG_ERROR,
           "Invalid value '%s' for option '%s': a DPG file is played whole and is not split into parts\n",
           value.c_str(), name.c_str());
    return true;
}

bool CFFMpegDpgEncoder::RefuseRate(double rate, const char* text, bool asked)
{
    double least = 0.0, most = 0.0;
    if (!Mpeg1RateRange(&least, &most) || (rate >= least && rate <= most))
        return false;
    if (asked)
        av_log(LogContext(), AV_LOG_ERROR,
               "Invalid value '%s' for option 'r': the MPEG-1 video of a DPG file has %g to %g frames per second\n",
               text, least, most);
    else
        av_log(LogContext(), AV_LOG_ERROR,
               "%s: the source's %g frames per second are more or fewer than the %g to %g of a DPG file's MPEG-1 "
               "video; choose a frame rate\n",
               m_settings.sourcePath, rate, least, most);
    return true;
}

int CFFMpegDpgEncoder::PreparePass()
{
    const char* const arguments = m_settings.argumentText;
    if (m_pass == 0)
    {
        // Refused before the audio pass spends its time: the asked rate as the argument text gives it.
        static const char* const kRate[] = {"r", nullptr};
        std::string name, value;
        AVRational asked = {0, 1};
        if (!MakeTempPaths() || RefuseSplit() ||
            (FindOptionValue(arguments, kRate, &name, &value) && av_parse_video_rate(&asked, value.c_str()) >= 0 &&
             RefuseRate(av_q2d(asked), value.c_str(), true)))
            return -1;
    }
    // Decorations are drawn into the video only.
    m_overlaysNeeded = m_pass == 0 ? 0 : (OverlaysNeeded() ? 1 : 0);
    int result;
    if (m_pass == 0)
        result = ParseRun(arguments, "-vn 1 \"" + AudioTempPath() + "\"");
    else
    {
        // DPG players time the pictures by the header's rate, not by the MPEG-1 rate code, so the
        // video keeps the asked rate (20 fps has no MPEG-1 code) instead of the encoder's nearest one.
        result = ParseRun(arguments, VideoFrameOptions(arguments, m_sourceUnixPath) + kKeepFrameRate + " -an \"" +
                                         VideoTempPath() + "\"");
    }
    if (result < 0)
        return -1;
    // A DPG file holds one audio and one video stream: a source without one of them cannot make it.
    // A source without a picture (a song, with or without its cover) is refused before the audio
    // pass converts anything.
    const bool noPicture =
        m_pass == 0 && m_context.inputFileCount > 0 && media::MainPictureStream(m_context.inputFiles[0]) < 0;
    if (m_context.outputFileCount < 1 || m_context.outputFiles[0]->nb_streams == 0 || noPicture)
    {
        av_log(LogContext(), AV_LOG_ERROR, "%s: the source has no %s stream; a DPG file needs both\n",
               m_settings.sourcePath, m_pass == 0 && !noPicture ? "audio" : "video");
        ReleaseTranscodeContext(this, 0);
        return -1;
    }
    // DPG players decode MPEG-1 video and MPEG-1 layer II sound and nothing else: a file with
    // another codec would be written whole and play nowhere.
    const OutputStreamSetup& setup = m_context.outputStreams[0][0];
    const AVCodecID codec =
        setup.encoder ? setup.encoder->id : m_context.outputFiles[0]->streams[0]->codecpar->codec_id;
    const AVCodecID wanted = m_pass == 0 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MPEG1VIDEO;
    if (codec != wanted)
    {
        const AVCodecDescriptor* named = avcodec_descriptor_get(codec);
        av_log(LogContext(), AV_LOG_ERROR, "Invalid value '%s' for option '%s': a DPG file holds %s only\n",
               setup.encoder ? setup.encoder->name
               : named       ? named->name
                             : "copy",
               m_pass == 0 ? "acodec" : "vcodec",
               m_pass == 0 ? "MPEG-1 layer II sound (mp2)" : "MPEG-1 video (mpeg1video)");
        ReleaseTranscodeContext(this, 0);
        return -1;
    }
    // The rate the pictures are written with, whether asked (the last -r counts) or the source's.
    const AVCodecContext* video = m_pass == 1 ? setup.codecContext : nullptr;
    if (video && video->framerate.num > 0 && video->framerate.den > 0)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", av_q2d(video->framerate));
        if (RefuseRate(av_q2d(video->framerate), text, m_context.frameRateAsked != 0))
        {
            ReleaseTranscodeContext(this, 0);
            return -1;
        }
    }
    return 0;
}

bool CFFMpegDpgEncoder::ContinueAfterRun(double offsetBefore)
{
    if (m_pass == 0)
        m_audioRate = m_audioSampleRate;
    else
        m_videoRate = m_videoFrameRate;
    if (m_pass == 0)
    {
        // The audio pass runs once, however it ended; the video pass starts from 45 percent.
        m_progress = 0.0f;
        m_pass = 1;
        return !m_stopFlag;
    }
    if (m_inputFinished)
    {
        m_dpgWritten = WriteDpgFile() == 0;
        return false;
    }
    return CFFMpegEncoder::ContinueAfterRun(offsetBefore);
}

bool CFFMpegDpgEncoder::OutputComplete()
{
    return m_inputFinished && m_dpgWritten && WrittenOutputsInPlace();
}

void CFFMpegDpgEncoder::OnOutputIncomplete()
{
    DeleteTempFiles();
}

int CFFMpegDpgEncoder::WriteDpgFile()
{
    TempStream audio(AudioTempPath());
    TempStream video(VideoTempPath());
    DpgHeaderValues values = {};
    values.frames = static_cast<uint32_t>(m_framesWritten > 0 ? m_framesWritten : 0);
    // The rates the streams were written with: a rate such as 30000/1001 or one taken from the
    // source is not in the argument text.
    values.framesPerSecond = m_videoRate;
    values.sampleRate = static_cast<uint32_t>(m_audioRate);
    values.audioLength = static_cast<uint32_t>(audio.length);
    values.videoLength = static_cast<uint32_t>(video.length);
    // A header over an empty stream would claim pictures or sound the file does not hold.
    if (audio.length == 0 || video.length == 0 || values.frames == 0)
    {
        av_log(LogContext(), AV_LOG_ERROR, "%s: the DPG file's %s stream is empty; nothing was written\n",
               m_settings.outputPath, audio.length == 0 ? "audio" : "video");
        return -1;
    }
    if (static_cast<unsigned long long>(audio.length) + video.length + kDpgHeaderSize > 0xFFFFFFFFull)
    {
        av_log(LogContext(), AV_LOG_ERROR, "The DPG streams are too long for its header\n");
        return -1;
    }
    uint8_t header[kDpgHeaderSize];
    BuildDpgHeader(values, header);

    // Written under the job's own name and then put in place whole once it is finished: jobs that
    // end at once on one output path each leave a whole file there, never a mix of their bytes, and
    // a job that fails leaves the file already at the path as it was.
    const std::string made = FileTempPath();
    FilePtr out(std::fopen(made.c_str(), "wb"));
    if (!out)
    {
        PrintOutputOpenError(AVERROR(errno), m_settings.outputPath);
        return -1;
    }
    std::vector<char> buffer(kCopyBufferSize);
    errno = 0;
    bool written = std::fwrite(header, 1, kDpgHeaderSize, out.get()) == kDpgHeaderSize &&
                   CopyStream(audio, out.get(), buffer) && CopyStream(video, out.get(), buffer);
    int error = written ? 0 : errno;
    if (std::fclose(out.release()) != 0 && written)
    {
        written = false;
        error = errno;
    }
    if (!written)
    {
        // A DPG file cut short would play wrong: leave none.
        PrintWriteError(AVERROR(error ? error : EIO), m_settings.outputPath);
        std::remove(made.c_str());
        return -1;
    }
    DescribeWrittenFile(values, kDpgHeaderSize + audio.length + video.length);
    // A stream that does not read back as what it was written as would not play either.
    if (!m_written.hasAudio || !m_written.hasVideo)
    {
        av_log(LogContext(), AV_LOG_ERROR, "%s: its %s stream cannot be read back; the conversion failed\n",
               m_settings.outputPath, m_written.hasAudio ? "video" : "audio");
        std::remove(made.c_str());
        return -1;
    }
    // A link at the output's name is written through: the file it leads to is replaced.
    const std::string target = OutputTarget(m_outputUnixPath);
    error = PutOutputInPlace(made, target);
    if (error)
    {
        PrintWriteError(AVERROR(error), m_settings.outputPath);
        std::remove(made.c_str());
        return -1;
    }
    m_writtenOutputs.push_back(WrittenOutput{target, kDpgHeaderSize + audio.length + video.length});
    audio.file.reset();
    video.file.reset();
    DeleteTempFiles();
    return 0;
}

void CFFMpegDpgEncoder::DescribeWrittenFile(const DpgHeaderValues& values, int64_t bytes)
{
    MediaInfo sound, picture;
    std::memset(&m_written, 0, sizeof m_written);
    if (EngineGetMediaInfo(AudioTempPath().c_str(), &sound) == 0 && sound.hasAudio)
    {
        m_written.hasAudio = 1;
        std::memcpy(m_written.audioCodec, sound.audioCodec, sizeof m_written.audioCodec);
        m_written.channels = sound.channels;
        m_written.sampleRate = sound.sampleRate;
    }
    if (EngineGetMediaInfo(VideoTempPath().c_str(), &picture) == 0 && picture.hasVideo)
    {
        m_written.hasVideo = 1;
        std::memcpy(m_written.videoCodec, picture.videoCodec, sizeof m_written.videoCodec);
        m_written.width = picture.width;
        m_written.height = picture.height;
    }
    m_written.frameRate = static_cast<float>(values.framesPerSecond);
    m_written.fileSize = bytes;
    m_written.duration = values.framesPerSecond > 0 ? values.frames / values.framesPerSecond * 1000000.0 : 0;
}

std::vector<std::string> CFFMpegDpgEncoder::FinishedSummary()
{
    return ConversionSummary(m_settings.sourcePath, {m_settings.outputPath}, {m_written});
}

void CFFMpegDpgEncoder::DeleteTempFiles()
{
    if (!AudioTempPath().empty())
        std::remove(AudioTempPath().c_str());
    if (!VideoTempPath().empty())
        std::remove(VideoTempPath().c_str());
}
