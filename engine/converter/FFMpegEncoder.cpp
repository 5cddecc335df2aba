#include "engine/converter/FFMpegEncoder.h"

#include "engine/Engine.h"
#include "engine/FaultSeam.h"
#include "engine/JobLogScope.h"
#include "engine/MediaOpen.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/ConversionSummary.h"
#include "common/FaultGuard.h"
#include "common/SegmentParts.h"
#include "engine/UnixPath.h"
#include "engine/converter/RunningConversions.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

extern "C"
{
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
}

namespace
{
// The first word of every converter command line; the parser skips it.
const char kProgramLabel[] = "reelwright";

// How far before a start a seek looks for the key picture to decode from: it starts at the first
// step and doubles up to the most (a picture stream with no key picture that near starts where the
// seek lands, as before).
const double kFirstKeySearchSeconds = 0.5;
const double kMostKeySearchSeconds = 32.0;
// A search reads at most this many packets, and stops at a packet this far past the start (the
// picture stream has none near it: a still stretch spans the start).
const int kMostKeySearchPackets = 65536;
const double kKeySearchPastSeconds = 1.0;
// The other streams' packets end it only further on: a recorder's muxer stores the sound as it
// comes, seconds ahead of the pictures of its time that its encoder still held.
const double kOtherStreamsPastSeconds = 10.0;
// A check of where a seek by a sound stream landed reads at most this many packets for its sound.
const int kMostSoundSearchPackets = 4096;

// What a read from where the input stands finds before the picture stream passes the target.
enum class KeySearch
{
    kFound,    // a key picture at or before the target
    kNone,     // none (the stream passed the target first, or the reading ended)
    kClockJump // the file's clock jumped on the way: its times before and after do not compare
};

// Reads from where the input stands for the picture stream's first key picture by the time target
// (AV_TIME_BASE units, the file's own clock). A step between two picture times of more than jump
// (AV_TIME_BASE units: the discontinuity threshold), or a key picture more than that before the
// place the seek asked for (from), is a clock that jumped (a TS clock restarted or broken): a key
// picture on its far side is no place to decode the target from. A key picture known by its
// decoding time alone (MPEG PS times only some pictures) in a stream that reorders its pictures
// shows when the next picture others refer to is decoded (the pictures decoded between belong to
// the group before and do not decode from it): its showing time decides.
KeySearch FindKeyPictureBy(AVFormatContext* input, int video, int64_t from, int64_t target, int64_t jump)
{
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!packet || video < 0 || video >= static_cast<int>(input->nb_streams))
        return KeySearch::kNone;
    const bool reorders = input->streams[video]->codecpar->video_delay > 0;
    const int64_t past = target + static_cast<int64_t>(llrint(kKeySearchPastSeconds * AV_TIME_BASE));
    const int64_t othersPast = target + static_cast<int64_t>(llrint(kOtherStreamsPastSeconds * AV_TIME_BASE));
    int64_t last = AV_NOPTS_VALUE;
    bool keyAwaitsShowing = false;
    for (int read = 0; read < kMostKeySearchPackets && av_read_frame(input, packet.get()) >= 0; ++read)
    {
        const AVRational timeBase = input->streams[packet->stream_index]->time_base;
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const bool decodingTimeOnly = packet->pts == AV_NOPTS_VALUE;
        // A picture others refer to shows after the pictures decoded next: its time is not yet
        // known, or later than its decoding time.
        const bool referred = decodingTimeOnly || (packet->dts != AV_NOPTS_VALUE && packet->pts > packet->dts);
        const int64_t decoded = packet->dts;
        const bool isVideo = packet->stream_index == video;
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        av_packet_unref(packet.get());
        // A key picture the demuxer gave no time lies where the reading stands, which has not
        // passed the target yet.
        if (stamp == AV_NOPTS_VALUE)
        {
            if (isVideo && key)
                return KeySearch::kFound;
            continue;
        }
        const int64_t time = av_rescale_q(stamp, timeBase, AV_TIME_BASE_Q);
        if (isVideo && last != AV_NOPTS_VALUE && llabs(time - last) > jump)
            return KeySearch::kClockJump;
        if (isVideo)
            last = time;
        if (isVideo && keyAwaitsShowing && referred && decoded != AV_NOPTS_VALUE)
            return av_rescale_q(decoded, timeBase, AV_TIME_BASE_Q) <= target ? KeySearch::kFound : KeySearch::kNone;
        if (isVideo && time > target)
            return KeySearch::kNone;
        if (isVideo && key && !keyAwaitsShowing)
        {
            if (time < from - jump)
                return KeySearch::kClockJump;
            if (!(decodingTimeOnly && reorders))
                return KeySearch::kFound;
            keyAwaitsShowing = true;
        }
        if (time > (isVideo ? past : othersPast))
            return KeySearch::kNone;
    }
    return KeySearch::kNone;
}

// Where the next packet read lies in the file (-1: unknown, or none left).
int64_t NextPacketPosition(AVFormatContext* input)
{
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!packet || av_read_frame(input, packet.get()) < 0)
        return -1;
    const int64_t position = packet->pos;
    av_packet_unref(packet.get());
    return position;
}

// Whether a reader put at a byte position reads packets with times there, and leaves the input
// there. The packets of an Ogg page take their times from the page's end, which for the last page
// of a stream (whose end is trimmed to the sound's length) a reader that starts at it cannot know:
// a part resumed there read sound without times, and the job failed ("the source ends at 0.9 s of
// the 6.0 s its header claims").
bool ReadsTimesFrom(AVFormatContext* input, int64_t position)
{
    if (av_seek_frame(input, -1, position, AVSEEK_FLAG_BYTE) < 0)
        return false;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!packet || av_read_frame(input, packet.get()) < 0)
        return false;
    const bool timed = packet->pts != AV_NOPTS_VALUE || packet->dts != AV_NOPTS_VALUE;
    av_packet_unref(packet.get());
    return timed && av_seek_frame(input, -1, position, AVSEEK_FLAG_BYTE) >= 0;
}

// Where a seek by a sound stream to a time (AV_TIME_BASE units) landed (-1: unknown): the position
// of the next packet read. In a format whose clock can jump (MPEG TS, PS), whose seek by a stream's
// clock can then land anywhere, only where the first sound of that stream read from there lies
// before the time, by at most kOtherStreamsPastSeconds.
int64_t SoundPositionBefore(AVFormatContext* input, int sound, int64_t time)
{
    if (!(input->iformat->flags & AVFMT_TS_DISCONT))
        return NextPacketPosition(input);
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    int64_t position = -1;
    for (int read = 0; packet && read < kMostSoundSearchPackets && av_read_frame(input, packet.get()) >= 0; ++read)
    {
        if (position < 0)
            position = packet->pos;
        const AVStream* st = input->streams[packet->stream_index];
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const bool ours = packet->stream_index == sound && stamp != AV_NOPTS_VALUE;
        const int64_t at = ours ? av_rescale_q(stamp, st->time_base, AV_TIME_BASE_Q) : 0;
        av_packet_unref(packet.get());
        if (ours)
            return at <= time && time - at <= llrint(kOtherStreamsPastSeconds * AV_TIME_BASE) ? position : -1;
    }
    return -1;
}

// Seeks to a time (AV_TIME_BASE units) by the key pictures before it, or by a sound stream's
// packets of that time where they lie earlier in the file: a capture program's muxer stores the
// sound as it comes, seconds ahead of the pictures its encoder still held (in Matroska, WebM and
// MPEG TS alike), and a seek to the key picture would lose the sound stored before it.
void SeekWithTheSoundBefore(AVFormatContext* input, int64_t time)
{
    av_seek_frame(input, -1, time, AVSEEK_FLAG_BACKWARD);
    const int64_t picturesAt = NextPacketPosition(input);
    int earliest = -1;
    int64_t earliestAt = picturesAt;
    for (unsigned i = 0; picturesAt >= 0 && i < input->nb_streams; ++i)
    {
        AVStream* st = input->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
            av_seek_frame(input, static_cast<int>(i), av_rescale_q(time, AV_TIME_BASE_Q, st->time_base),
                          AVSEEK_FLAG_BACKWARD) < 0)
            continue;
        const int64_t soundAt = SoundPositionBefore(input, static_cast<int>(i), time);
        if (soundAt >= 0 && soundAt < earliestAt)
        {
            earliest = static_cast<int>(i);
            earliestAt = soundAt;
        }
    }
    const int64_t seekTime =
        earliest >= 0 ? av_rescale_q(time, AV_TIME_BASE_Q, input->streams[earliest]->time_base) : time;
    av_seek_frame(input, earliest, seekTime, AVSEEK_FLAG_BACKWARD);
}

// Seeks the input to a time target (AV_TIME_BASE units, the file's own clock) so that decoding
// the picture stream (video) has the picture that shows at it. A format with an index of key
// pictures (MP4, Matroska, AVI) lands on the key picture before the target. MPEG TS and PS have
// none: their seek lands on any picture, which decodes to nothing until the next key picture
// comes, so that the pictures up to it were lost (a part of a split began with a still of a later
// picture, or had none at all). There the seek goes further back until the first key picture read
// comes by the target; where that reaches the file's start (whose seek by time can land past its
// first key picture too), it reads from the first byte. Where the clock jumps (jump: the
// discontinuity threshold) between the place and the target, the search stops and the seek lands
// where it lands, as without it.
void SeekToKeyPictureBefore(AVFormatContext* input, int video, int64_t target, int64_t jump)
{
    const int64_t first = input->start_time != AV_NOPTS_VALUE ? input->start_time : 0;
    if (video >= 0)
        for (double back = 0; back <= kMostKeySearchSeconds; back = back > 0 ? back * 2 : kFirstKeySearchSeconds)
        {
            const int64_t from = std::max<int64_t>(first, target - llrint(back * AV_TIME_BASE));
            if (av_seek_frame(input, -1, from, AVSEEK_FLAG_BACKWARD) < 0)
                break;
            const KeySearch found = FindKeyPictureBy(input, video, from, target, jump);
            if (found == KeySearch::kClockJump)
                break;
            if (found == KeySearch::kFound)
            {
                SeekWithTheSoundBefore(input, from);
                return;
            }
            if (from == first)
            {
                // Only a format without an index (MPEG TS, PS) reads from its first byte: another
                // one's reader finds its place again from a byte only where a block begins.
                if (!(input->iformat->flags & AVFMT_TS_DISCONT) || input->iformat->flags & AVFMT_NO_BYTE_SEEK ||
                    av_seek_frame(input, -1, 0, AVSEEK_FLAG_BYTE) < 0)
                    SeekWithTheSoundBefore(input, first);
                return;
            }
        }
    SeekWithTheSoundBefore(input, target);
}

// The input picture stream the run decodes: the one the first stream map names, else the main
// picture (as the run pairs them); -1 for none.
int DecodedPictureStream(const TranscodeContext& context)
{
    const AVFormatContext* input = context.inputFiles[0];
    for (int i = 0; i < context.streamMapCount; ++i)
    {
        const StreamMap& map = context.streamMaps[i];
        if (map.file == 0 && map.stream >= 0 && map.stream < static_cast<int>(input->nb_streams) &&
            input->streams[map.stream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !media::IsAttachedPicture(input->streams[map.stream]))
            return map.stream;
    }
    return context.streamMapCount ? -1 : media::MainPictureStream(input);
}

const char* JobItemName(void*)
{
    return "job";
}

const AVClass* JobLogClass()
{
    static const AVClass jobClass = [] {
        AVClass value;
        memset(&value, 0, sizeof(value));
        value.class_name = "job";
        value.item_name = JobItemName;
        value.version = LIBAVUTIL_VERSION_INT;
        return value;
    }();
    return &jobClass;
}

// Whether two Unix paths name one file (also through links or different spellings).
bool IsSameFile(const std::string& first, const std::string& second)
{
    struct stat a, b;
    if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return first == second;
}
} // namespace

CFFMpegEncoder::CFFMpegEncoder()
    : m_inputFinished(0), m_stopFlag(0), m_overlaysNeeded(0), m_textWatermark(nullptr), m_logo(nullptr),
      m_subtitles(nullptr), m_bgraLinesize{}, m_cacheFormat(AV_PIX_FMT_NONE), m_cacheWidth(0), m_cacheHeight(0),
      m_toBgra(nullptr), m_fromBgra(nullptr), m_framesWritten(0), m_emptyStreams(0), m_videoFrameRate(0.0),
      m_audioSampleRate(0), m_logContext{JobLogClass(), this}, m_pauseRequested(false)
{
    InitTranscodeContext(&m_context);
    memset(m_bgraData, 0, sizeof(m_bgraData));
    m_spareThreads = true;
}

CFFMpegEncoder::~CFFMpegEncoder()
{
    // A worker that was never stopped would still use the context and the decorations.
    m_stopFlag = 1;
    CThread::Stop(-1);
    // A worker that ended without settling its files (a thread that died) leaves no file under a
    // name of its own behind.
    for (const WrittenOutput& output : m_writtenOutputs)
        if (!output.tempPath.empty())
            RemoveOutput(output.tempPath);
    av_frame_free(&m_record.segmentStill);
    try
    {
        DestroyOverlays();
    }
    catch (...)
    {
    }
    CountRunning(false);
    FreeTranscodeContextContents(&m_context);
    FreeFrameCache();
}

int CFFMpegEncoder::Start(const JobSettings* settings)
{
    if (!settings)
        return -1;
    m_state = kEncoderRunning;
    m_settings = *settings;
    TerminateJobTexts(&m_settings);
    // Everything that touches files (the decorations, the subtitle search, the input and output)
    // happens on the worker: starting a job costs the caller no more than a thread.
    // Counted before its worker runs: jobs started together see each other when they open codecs.
    CountRunning(true);
    if (!CThread::Start())
    {
        CountRunning(false);
        // Without a worker the job would stay "running" for ever.
        m_state = kEncoderFailed;
        m_progress = kProgressFailed;
        return -1;
    }
    return 0;
}

void CFFMpegEncoder::AskToStop()
{
    CEncoder::AskToStop();
    m_stopFlag = 1;
}

int CFFMpegEncoder::Stop()
{
    AskToStop();
    CThread::Stop(-1);
    MarkStoppedUnlessEnded();
    return 0;
}

int CFFMpegEncoder::Pause()
{
    m_pauseRequested = true;
    // Only a running job pauses; one that has ended keeps its final state. Between two runs (idle)
    // it shows paused at once, and the request is kept for its next run: a run that starts
    // meanwhile finds the state changed under it and starts paused (EnterRunState).
    EncoderState state = m_state;
    while ((state == kEncoderRunning || state == kEncoderIdle) && !m_state.compare_exchange_weak(state, kEncoderPaused))
    {
    }
    return 0;
}

int CFFMpegEncoder::Resume()
{
    m_pauseRequested = false;
    EncoderState expected = kEncoderPaused;
    m_state.compare_exchange_strong(expected, kEncoderRunning);
    return 0;
}

int CFFMpegEncoder::OwnsLogContext(void* context)
{
    if (!context)
        return 0;
    // Never wait here: a thread that holds the job lock may be logging while this walk holds the
    // registry lock. Without the lock only the job's own log context is recognised.
    // The job's own lines belong to it until it shows its end, also between two runs (state 0)
    // where they carry the reason of a failure. Its end is shown only after its last line.
    EncoderState state = m_state;
    bool working = state == kEncoderRunning || state == kEncoderPaused;
    if (!working && state != kEncoderIdle)
        return 0;
    if (context == this || context == &m_logContext)
        return 1;
    FaultSafeLock<std::recursive_mutex> lock(m_jobLock, std::try_to_lock);
    if (!working)
        return 0;
    if (!lock.owns_lock())
        return 0;
    for (AVCodecContext* options : m_context.codecOptions)
    {
        if (options && context == options)
            return 1;
    }
    return 0;
}

float CFFMpegEncoder::GetProgress()
{
    float progress = m_progress;
    EncoderState state = m_state;
    bool running = state == kEncoderRunning || state == kEncoderPaused || state == kEncoderIdle;
    if (running && !(progress >= 0.0f && progress <= kProgressRunningMax))
        return isnan(progress) || progress < 0.0f ? 0.0f : kProgressRunningMax;
    return progress;
}

void CFFMpegEncoder::UpdateProgress(double outputSeconds, int64_t inputDurationMicroseconds)
{
    if (inputDurationMicroseconds <= 0 || !isfinite(outputSeconds))
        return;
    float position = (float)(m_record.segmentStartOffset + outputSeconds);
    double percent = position * kMicrosecondsPerSecond * 99.0 / (double)inputDurationMicroseconds;
    if (!(percent >= 0.0))
        percent = 0.0;
    if (percent > kProgressRunningMax)
        percent = kProgressRunningMax;
    float current = m_progress;
    if ((float)percent > current)
        m_progress = (float)percent;
}

bool CFFMpegEncoder::ResolvePaths()
{
    if (!EngineToUnixPath(m_settings.sourcePath, &m_sourceUnixPath))
    {
        av_log(LogContext(), AV_LOG_ERROR, "%s: No such file or directory\n", m_settings.sourcePath);
        return false;
    }
    if (!EngineToUnixPath(m_settings.outputPath, &m_outputUnixPath))
    {
        // The system finds no folder to put a file of that name in.
        av_log(LogContext(), AV_LOG_ERROR, "Could not open '%s' for writing: its folder does not exist\n",
               m_settings.outputPath);
        return false;
    }
    return !OutputOverwritesSource(m_outputUnixPath);
}

bool CFFMpegEncoder::OutputOverwritesSource(const std::string& outputUnixPath)
{
    if (!IsSameFile(outputUnixPath, m_sourceUnixPath))
        return false;
    av_log(LogContext(), AV_LOG_ERROR, "%s: the output file is the source file; nothing was written\n",
           m_settings.outputPath);
    return true;
}

void CFFMpegEncoder::RemoveOutput(const std::string& name)
{
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) // never a device such as /dev/null
        remove(name.c_str());
}

void CFFMpegEncoder::NoteRemovedOutput(const WrittenOutput& output)
{
    // The file already at its name (the user's own, which a job that failed or was stopped does
    // not replace) is still there.
    const bool kept = !output.tempPath.empty() && HoldsData(output.unixPath);
    ConverterMessage("%s%s %s%s\n", kRemovedOutputNote, IsSegmentedJob(m_settings.argumentText) ? "part" : "output",
                     (output.shownName.empty() ? output.unixPath : output.shownName).c_str(),
                     kept ? kPriorFileKeptNote : "");
}

bool CFFMpegEncoder::PutRunOutputInPlace()
{
    if (m_writtenOutputs.empty() || m_writtenOutputs.back().tempPath.empty())
        return true;
    // A file taken from the job meanwhile (its folder removed) is not the job's to put in place.
    std::vector<WrittenOutput> last(1, m_writtenOutputs.back());
    if (!KeepWrittenOutputsInPlace(&last, ErrorLines()))
    {
        m_writtenOutputs.pop_back();
        return false;
    }
    return PutInPlace(&m_writtenOutputs.back());
}

bool CFFMpegEncoder::PutInPlace(WrittenOutput* output)
{
    const int error = PutOutputInPlace(output->tempPath, output->unixPath);
    if (error)
    {
        PrintWriteError(AVERROR(error), (output->shownName.empty() ? output->unixPath : output->shownName).c_str());
        return false;
    }
    output->tempPath.clear();
    return true;
}

bool CFFMpegEncoder::PutHeldPartsInPlace()
{
    for (WrittenOutput& output : m_writtenOutputs)
        if (!output.tempPath.empty() && !PutInPlace(&output))
            return false;
    return true;
}

void CFFMpegEncoder::RemoveHeldParts()
{
    // Only finished parts are held; the file a run left unfinished is its caller's to settle.
    for (size_t i = 0; i < std::min(m_finishedParts, m_writtenOutputs.size());)
    {
        const WrittenOutput& part = m_writtenOutputs[i];
        if (part.tempPath.empty())
        {
            ++i;
            continue;
        }
        RemoveOutput(part.tempPath);
        ConverterMessage("%s%s%s\n", kRemovedHeldPartNote,
                         (part.shownName.empty() ? part.unixPath : part.shownName).c_str(), kPriorFileKeptNote);
        m_writtenOutputs.erase(m_writtenOutputs.begin() + i);
        --m_finishedParts;
    }
}

void CFFMpegEncoder::SettleStoppedOutput()
{
    RemoveHeldParts();
    if (m_writtenOutputs.empty())
        return;
    const WrittenOutput last = m_writtenOutputs.back();
    // A last file without a single packet, or one an abandoning stop left unfinished (its owner
    // removes it anyway), goes without a word.
    if (m_runWroteNothing || m_runAbandoned)
    {
        RemoveOutput(last.Path());
        m_writtenOutputs.pop_back();
        return;
    }
    // What a stopped run wrote replaces no file that holds data, nor one that cannot be replaced.
    if (!last.tempPath.empty() && (HoldsData(last.unixPath) || !PutRunOutputInPlace()))
    {
        RemoveOutput(last.tempPath);
        NoteRemovedOutput(last);
        m_writtenOutputs.pop_back();
    }
}

void CFFMpegEncoder::SettleFailedOutputs()
{
    RemoveHeldParts();
    std::vector<WrittenOutput> finished(m_writtenOutputs.begin(),
                                        m_writtenOutputs.begin() + std::min(m_finishedParts, m_writtenOutputs.size()));
    const auto log = [this](const std::string& line) { av_log(LogContext(), AV_LOG_ERROR, "%s\n", line.c_str()); };
    const bool keep =
        !finished.empty() && KeepWrittenOutputsInPlace(&finished, log) && ::WrittenOutputsReadBack(finished, log);
    std::string kept;
    if (keep)
    {
        for (const WrittenOutput& part : finished)
            kept += (kept.empty() ? "" : ", ") + (part.shownName.empty() ? part.unixPath : part.shownName);
        m_writtenOutputs.erase(m_writtenOutputs.begin(), m_writtenOutputs.begin() + finished.size());
    }
    // The files not finished are under names of their own (the file already at the output's name
    // stays as it was), the finished parts that did not read back at theirs.
    for (const WrittenOutput& output : m_writtenOutputs)
    {
        struct stat info;
        if (stat(output.Path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        RemoveOutput(output.Path());
        NoteRemovedOutput(output);
    }
    m_writtenOutputs.clear();
    if (!kept.empty())
        ConverterMessage("%s%s\n", kKeptPartsNote, kept.c_str());
}

std::function<void(const std::string&)> CFFMpegEncoder::ErrorLines()
{
    return [this](const std::string& line) { av_log(LogContext(), AV_LOG_ERROR, "%s\n", line.c_str()); };
}

bool CFFMpegEncoder::WrittenOutputsInPlace()
{
    return KeepWrittenOutputsInPlace(&m_writtenOutputs, ErrorLines());
}

bool CFFMpegEncoder::WrittenOutputsReadBack()
{
    return ::WrittenOutputsReadBack(m_writtenOutputs, [this](const std::string& line) {
        av_log(LogContext(), AV_LOG_ERROR, "%s\n", line.c_str());
    });
}

int CFFMpegEncoder::PrepareSegment()
{
    std::string name = m_outputUnixPath;
    if (IsSegmentedJob(m_settings.argumentText))
    {
        name = SegmentFileName(m_outputUnixPath, m_record.segmentNumber);
        if (name.empty() || OutputOverwritesSource(name))
            return -1;
    }
    m_runWroteNothing = true;
    // Sound alone whose copied codec changed before this part would make a part of nothing: the
    // parts written are the whole output, or, where the copied codec comes back, the next part
    // starts at the cut before it.
    CopiedSoundChange& change = m_record.copiedSoundChange;
    if (m_record.segmentNumber > 1 && !change.withPictures &&
        change.LiesAfter(m_record.segmentNumber, m_record.segmentStartOffset))
    {
        const double back = change.ComesBackFrom(m_record.segmentStartOffset);
        if (back < 0 || change.partLimit <= 0)
        {
            ConverterMessage("%s\n", change.EndNote(m_record.segmentNumber - 1).c_str());
            m_inputFinished = 1;
            return -1;
        }
        const int cut = change.CutOfReturn(back);
        ConverterMessage("%s\n",
                         change.NoPartNote(change.PartEnd(m_record.segmentNumber - 1), cut * change.partLimit).c_str());
        change.cutsSkipped = cut - (m_record.segmentNumber - 1);
        m_record.segmentStartOffset = cut * change.partLimit;
    }
    // A part that lies wholly after a change of the copied sound's codec would hold an empty sound
    // track, which a transport stream cannot describe: such a target's part has none.
    const bool soundLeftOut = change.LeavesSoundOut(m_record.segmentNumber, m_record.segmentStartOffset);
    // Written under a name of its own beside the output, and put in place once it is finished.
    WrittenOutput output{OutputTarget(name), -1, PartName(), TempOutputPath(name)};
    if (ParseRun(std::string(m_settings.argumentText) + (soundLeftOut ? " -an" : ""), "\"" + name + "\"", name,
                 PartName(), output.tempPath) < 0)
    {
        if (!output.tempPath.empty())
            RemoveOutput(output.tempPath);
        return -1;
    }
    // A format that writes no file of its own (an image sequence) writes under its own names.
    if (m_context.outputFileCount < 1 || output.tempPath != m_context.outputFiles[0]->url)
        output.tempPath.clear();
    m_writtenOutputs.push_back(output);
    if (soundLeftOut)
        NoteSoundLeftOut();
    return 0;
}

void CFFMpegEncoder::NoteSoundLeftOut()
{
    CopiedSoundChange& change = m_record.copiedSoundChange;
    if (!change.told)
        ConverterMessage("%s: %s\n", PartName().c_str(), change.ChangeNote(m_record.segmentStartOffset, true).c_str());
    change.told = true;
    if (change.leftOutTold || m_context.outputFileCount < 1)
        return;
    // Where the copied codec comes back, each part that holds none of it says so.
    const bool comesBack = change.ComesBackFrom(m_record.segmentStartOffset) >= 0;
    change.leftOutTold = !comesBack;
    // The part named as the user gave the output, not by the file the muxer writes.
    ConverterMessage(
        "%s\n", change.LeftOutNote(PartName().c_str(), m_context.outputFiles[0]->oformat->name, comesBack).c_str());
}

std::string CFFMpegEncoder::PartName() const
{
    return IsSegmentedJob(m_settings.argumentText) ? SegmentFileName(m_settings.outputPath, m_record.segmentNumber)
                                                   : std::string(m_settings.outputPath);
}

int CFFMpegEncoder::ParseRun(const std::string& arguments, const std::string& outputPart, const std::string& outputUnix,
                             const std::string& shownOutput, const std::string& outputTemp)
{
    std::string commandLine =
        std::string(kProgramLabel) + " -y -i \"" + m_sourceUnixPath + "\" " + arguments + " " + outputPart;
    const ShownFileNames shown{m_sourceUnixPath, m_settings.sourcePath, outputUnix, shownOutput, outputTemp};
    int result;
    {
        FaultSafeLock<std::mutex> guard(g_optionParserLock);
        result = ParseJobCommandLine(commandLine.c_str(), &m_context, &shown);
    }
    if (result < 0)
        return -1;
    m_emptySoundLeftOut = m_emptySoundLeftOut || m_context.emptySoundLeftOut;
    m_record.copiedSoundChange.partLimit =
        m_context.recordingTime != INT64_MAX ? m_context.recordingTime / kMicrosecondsPerSecond : -1;
    SeekToSegmentStart();
    return 0;
}

void CFFMpegEncoder::SeekToSegmentStart()
{
    m_context.startTime += llround(m_record.segmentStartOffset * kMicrosecondsPerSecond);
    if (m_context.startTime <= 0 || m_context.inputFileCount < 1 || !m_context.inputFiles[0])
        return;
    AVFormatContext* input = m_context.inputFiles[0];
    if (m_record.clockResume.position >= 0)
    {
        if (ReadsTimesFrom(input, m_record.clockResume.position))
            return;
        // The segment seeks by time, its clocks starting afresh.
        m_record.clockResume = ClockResume();
    }
    int64_t target = m_context.startTime;
    if (input->start_time != AV_NOPTS_VALUE)
        target += input->start_time;
    SeekToKeyPictureBefore(input, DecodedPictureStream(m_context), target,
                           llrint(m_context.dtsDeltaThreshold * AV_TIME_BASE));
}

int CFFMpegEncoder::LogForUser(int level, const char* text)
{
    if (!EngineLogReachesJob(LogContext()))
        return 0;
    av_log(LogContext(), level, "%s", text);
    return 1;
}

int CFFMpegEncoder::Run()
{
    JobLogScope current(this);
    try
    {
        CreateOverlays();
        PassJobStep(kStepDecorationsMade);
        CreateSubtitles();
        PassJobStep(kStepSubtitlesMade);
        m_overlaysNeeded = OverlaysNeeded() ? 1 : 0;
        if (!ResolvePaths())
            m_stopFlag = 1;
        while (!m_stopFlag)
        {
            ++m_record.segmentNumber;
            m_inputFinished = 0;
            EnterRunState();
            if (PrepareSegment() < 0)
                break;
            PassJobStep(kStepRunOpened);
            double offsetBefore = m_record.segmentStartOffset;
            m_emptyStreams = 0;
            m_runOutputBytes = -1;
            int result = TranscodeMain(this, &m_context);
            ReleaseTranscodeContext(this, 0);
            NoteRunOutputBytes();
            EngineFlushLog();
            if (result < 0 || m_emptyStreams || !ContinueAfterRun(offsetBefore))
                break;
            // A part that ended at its limit is finished and goes in place, but over a file that
            // holds data only once the job is done: a later failure or a stop gives that file
            // back. One a stop ended short is settled as the job ends.
            const bool held = !m_writtenOutputs.empty() && !m_writtenOutputs.back().tempPath.empty() &&
                              HoldsData(m_writtenOutputs.back().unixPath);
            if (m_stopFlag || (!held && !PutRunOutputInPlace()))
                break;
            m_finishedParts = m_writtenOutputs.size();
        }
    }
    catch (...)
    {
        try
        {
            ReleaseTranscodeContext(this, 0);
        }
        catch (...)
        {
        }
        EndRun(m_faulted || m_record.writeFailed ? kEncoderFailed : kEncoderException);
        return -1;
    }
    // An abandoned run's file lacks its end, whatever it holds. A finished one goes in place.
    EndRun(!m_runAbandoned && OutputComplete() && PutRunOutputInPlace() && PutHeldPartsInPlace() ? kEncoderDone
                                                                                                 : kEncoderFailed);
    return 0;
}

CFFMpegEncoder::RunStartHook CFFMpegEncoder::s_beforeRunState = nullptr;

void CFFMpegEncoder::EnterRunState()
{
    // Start left the job running and the release after a run leaves it idle: it runs, or stays
    // paused, again. A Pause or Resume may come between reading the request and setting the state,
    // and a plain store would undo it (a job converting while its task shows paused): the state
    // changes only from the one seen before the request was read, and is set again while the
    // request changed meanwhile.
    EncoderState seen = m_state;
    for (;;)
    {
        if (IsFinalEncoderState(seen))
            return;
        const bool paused = m_pauseRequested;
        if (s_beforeRunState)
            s_beforeRunState(this);
        const EncoderState wanted = paused ? kEncoderPaused : kEncoderRunning;
        if (!m_state.compare_exchange_strong(seen, wanted))
            continue; // a command changed it: `seen` holds what it left
        if (m_pauseRequested == paused)
            return;
        seen = wanted;
    }
}

void CFFMpegEncoder::CountRunning(bool running)
{
    if (m_counted.exchange(running) == running)
        return;
    if (running)
        RunningConversions::Enter();
    else
        RunningConversions::Leave();
}

void CFFMpegEncoder::NoteFault(DWORD code, const char* where)
{
    m_faulted = true;
    av_log(LogContext(), AV_LOG_ERROR, "%s (exception %08lx) in the %s; the conversion ends\n", FaultName(code),
           static_cast<unsigned long>(code), where);
}

void CFFMpegEncoder::OnFault(DWORD code)
{
    // A fault outside the transcode loop's own guard (which ends its stages first): the context
    // is left as it is, since releasing what the fault may have damaged could fault again.
    NoteFault(code, "conversion job");
    EndRun(kEncoderFailed);
}

void CFFMpegEncoder::EndRun(EncoderState state)
{
    // A run that a stop ended short has not failed.
    if (state == kEncoderFailed && m_stopAsked && !m_faulted)
        state = kEncoderStopped;
    if (state != kEncoderDone)
    {
        try
        {
            OnOutputIncomplete();
            // A failed job leaves nothing that could pass for its result, but the whole parts
            // written before the failure; a stopped one keeps what it wrote (SettleStoppedOutput).
            if (!m_stopFlag)
                SettleFailedOutputs();
            else
                SettleStoppedOutput();
        }
        catch (...)
        {
        }
    }
    else
    {
        try
        {
            for (const std::string& line : FinishedSummary())
                ConverterInfo("%s\n", line.c_str());
        }
        catch (...)
        {
        }
    }
    // Every line of the job reaches its log before the job shows its end.
    EngineFlushLog();
    CountRunning(false);
    m_progress = state == kEncoderDone ? kProgressDone : kProgressFailed;
    m_state = state;
}

bool CFFMpegEncoder::ContinueAfterRun(double offsetBefore)
{
    if (m_inputFinished)
        return false;
    // A run that ended at a limit without getting anywhere would repeat for ever.
    if (!m_stopFlag && m_record.segmentStartOffset <= offsetBefore)
    {
        av_log(LogContext(), AV_LOG_ERROR, "Output segment %d is empty\n", m_record.segmentNumber);
        return false;
    }
    return true;
}

bool CFFMpegEncoder::OutputComplete()
{
    return m_inputFinished != 0 && !m_emptyStreams && WrittenOutputsInPlace() && WrittenOutputsReadBack();
}

void CFFMpegEncoder::NoteRunOutputBytes()
{
    if (!m_writtenOutputs.empty() && m_writtenOutputs.back().bytes < 0)
        m_writtenOutputs.back().bytes = m_runOutputBytes;
}

void CFFMpegEncoder::FreeFrameCache()
{
    sws_freeContext(m_toBgra);
    sws_freeContext(m_fromBgra);
    m_toBgra = nullptr;
    m_fromBgra = nullptr;
    av_freep(&m_bgraData[0]);
    memset(m_bgraData, 0, sizeof(m_bgraData));
    memset(m_bgraLinesize, 0, sizeof(m_bgraLinesize));
    m_cacheFormat = AV_PIX_FMT_NONE;
    m_cacheWidth = 0;
    m_cacheHeight = 0;
}

uint8_t* ConvertFrameToBGRA(CFFMpegEncoder* job, AVFrame* picture, int pixelFormat, int width, int height)
{
    if (!job || !picture || width <= 0 || height <= 0)
        return nullptr;
    bool cached = job->m_toBgra != nullptr;
    // The decorations draw into rows without gaps: a BGRA frame is used in place only when its rows have none.
    if (pixelFormat == AV_PIX_FMT_BGRA && !cached && picture->linesize[0] == width * 4)
        return picture->data[0];
    if (!cached || job->m_cacheFormat != pixelFormat || job->m_cacheWidth != width || job->m_cacheHeight != height)
    {
        job->FreeFrameCache();
        AVPixelFormat format = (AVPixelFormat)pixelFormat;
        job->m_toBgra = sws_getContext(width, height, format, width, height, AV_PIX_FMT_BGRA, SWS_SPLINE, nullptr,
                                       nullptr, nullptr);
        job->m_fromBgra = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, format, SWS_SPLINE, nullptr,
                                         nullptr, nullptr);
        // Rows without gaps, and room behind the last one for what the scaler writes past it: a
        // picture whose width it does not write in whole blocks (a portrait clip turned to stand
        // 360 pixels wide) would have it write into the next block of the heap.
        const int bytes = av_image_get_buffer_size(AV_PIX_FMT_BGRA, width, height, 1);
        uint8_t* buffer = bytes > 0 ? static_cast<uint8_t*>(av_malloc(bytes + media::kScalerSlack)) : nullptr;
        if (!job->m_toBgra || !job->m_fromBgra || !buffer)
        {
            av_free(buffer);
            job->FreeFrameCache();
            return nullptr;
        }
        av_image_fill_arrays(job->m_bgraData, job->m_bgraLinesize, buffer, AV_PIX_FMT_BGRA, width, height, 1);
        job->m_cacheFormat = pixelFormat;
        job->m_cacheWidth = width;
        job->m_cacheHeight = height;
    }
    sws_scale(job->m_toBgra, picture->data, picture->linesize, 0, height, job->m_bgraData, job->m_bgraLinesize);
    return job->m_bgraData[0];
}

std::vector<std::string> CFFMpegEncoder::FinishedSummary()
{
    // Named as the user gave them: the Win32 output path, or its parts.
    const std::vector<std::string> outputs =
        WrittenOutputNames(m_settings.outputPath, m_settings.argumentText, m_writtenOutputs.size());
    std::vector<std::string> files;
    for (const WrittenOutput& written : m_writtenOutputs)
        files.push_back(written.unixPath);
    SummaryNotes notes;
    notes.leadingSilence = m_record.leadingSilence > 0 ? m_record.leadingSilence / kMicrosecondsPerSecond : 0.0;
    notes.pictureAsked = AsksForVideo(m_settings.argumentText);
    notes.emptySoundLeftOut = m_emptySoundLeftOut;
    notes.soundTrackTaken = m_soundTracks > 1 ? m_soundTrackTaken : 0;
    notes.soundTracks = m_soundTracks;
    notes.pauseSilence = m_record.pauseSilence / kMicrosecondsPerSecond;
    notes.damagedSoundFrames = m_record.damagedSoundFrames;
    notes.lostSoundFilled = m_record.lostSoundFilled;
    notes.trimPicturesKept = m_record.trimPicturesKept;
    notes.trimSecondsKept = m_record.trimSecondsKept;
    return ConversionSummary(m_settings.sourcePath, outputs, files, notes);
}
