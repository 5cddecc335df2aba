#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "engine/converter/TranscodePipeline.h"

#include "common/FaultGuard.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"
#include "engine/converter/PacketWriting.h"
#include "engine/converter/PicturePath.h"
#include "engine/converter/TranscodeRun.h"
#include "engine/JobLogScope.h"
#include "engine/Thread.h"

#include <windows.h>

#include <algorithm>
#include <new>

extern "C"
{
#include <libavutil/imgutils.h>
}

namespace
{
// Queue depths. The job's thread feeds every stage in the order of the source, so a stage whose
// queue is full holds up the others too: with queues of a few frames, the audio encoder (one
// thread, often the slowest stage of a small conversion) ran out of work for a tenth of the run
// while the job's thread waited on a picture queue. A queue of pictures therefore holds what
// kQueuedPictureBytes hold, from the least depth of its kind up to kMostQueuedPictures (small
// pictures queue deep, a few large ones are all that waits); audio work is small and queues deep.
// The least depth holds for pictures up to kMostLeastQueueBytes a queue; larger ones (4K and up)
// queue what that holds, at least kLeastLargePictures: their encoder is by far the slowest stage
// and holds frames enough of its own, and 24 pictures queued at 3840x2160 took 300 MB.
// A sleeping stage wakes for a batch of work, and the muxer once a batch of tickets is ready.
const size_t kPictureQueueDepth = 8;
const size_t kVideoEncodeQueueDepth = 16;
const size_t kMostQueuedPictures = 32;
const int kQueuedPictureBytes = 16 << 20;
const int kMostLeastQueueBytes = 48 << 20;
const size_t kLeastLargePictures = 2;
const size_t kAudioEncodeQueueDepth = 64;
const size_t kPictureWakeBatch = 4;
const size_t kEncodeWakeBatch = 8;
const int kMuxBatch = 8;
// Frames of one stream that the job's thread hands to its encoder in one piece of work, when
// nothing else comes between them in the output order: a stage thread wakes once for all of them.
const size_t kMostHeldFrames = 16;
// Places in the output order waiting for the muxer: only written packets wait there, so it is deep
// enough that the slowest encoder's queue never runs dry because the muxer waits for that encoder.
const size_t kTicketQueueDepth = 1024;
// Far below a size limit the written size serves for the check; within this distance the
// packets on their way are written first. At least kLeastSizeMargin, else an eighth of the limit.
const int64_t kLeastSizeMargin = 4 << 20;
const int kSizeMarginFraction = 8;
// The test seam that ends a run under a busy encoder waits at most this many milliseconds for
// the muxer to wait for the encoder's work, and as long again for the muxer to leave.
const int kEndSeamPolls = 5000;

std::atomic<int> g_liveStageThreads{0};

// A stage's thread is kept once its work has ended cleanly, for a stage of the next conversion:
// Wine clears a megabyte of every new thread's stack, and four stage threads a conversion cost a
// short conversion more CPU than its coding (a damaged clip's conversion to a small picture two
// thirds of its CPU). At most kKeptStageThreads wait (four jobs of four stages); the engine's
// shutdown ends them.
const size_t kKeptStageThreads = 16;
const DWORD kKeptEndWaitMs = 2000;

struct StageWorker
{
    HANDLE thread = nullptr;
    HANDLE wake = nullptr; // auto-reset: work was handed over, or the thread is to end
    HANDLE done = nullptr; // manual-reset: the work handed over has ended
    // Set by the owner before each wake; the thread reads them only between a wake and its done.
    void (*work)(void*) = nullptr; // null: end the thread
    void* param = nullptr;
    bool reusable = true; // set by the work: false after a fault, the thread ends instead
};

std::mutex g_keptLock;

// Never destroyed: a stage may still hand its thread back while the process's static objects go.
std::vector<StageWorker*>& KeptWorkers()
{
    static auto* kept = new std::vector<StageWorker*>;
    return *kept;
}

DWORD WINAPI RunStageWorker(LPVOID param)
{
    StageWorker* worker = static_cast<StageWorker*>(param);
    for (;;)
    {
        ::WaitForSingleObject(worker->wake, INFINITE);
        if (!worker->work)
            return 0;
        worker->work(worker->param);
        const bool reusable = worker->reusable;
        ::SetEvent(worker->done); // the worker is the owner's from here
        if (!reusable)
            return 0;
    }
}

void FreeWorker(StageWorker* worker)
{
    if (worker->thread)
        ::CloseHandle(worker->thread);
    if (worker->wake)
        ::CloseHandle(worker->wake);
    if (worker->done)
        ::CloseHandle(worker->done);
    delete worker;
}

// Lets a waiting worker's thread end, waits for it and frees the worker.
void EndWorker(StageWorker* worker, DWORD waitMs)
{
    worker->work = nullptr;
    ::SetEvent(worker->wake);
    ::WaitForSingleObject(worker->thread, waitMs);
    FreeWorker(worker);
}

// A kept worker, or a new one with its thread waiting for work; null when none can be made.
StageWorker* TakeWorker()
{
    {
        std::lock_guard<std::mutex> guard(g_keptLock);
        if (!KeptWorkers().empty())
        {
            StageWorker* worker = KeptWorkers().back();
            KeptWorkers().pop_back();
            return worker;
        }
    }
    auto* worker = new (std::nothrow) StageWorker;
    if (!worker)
        return nullptr;
    worker->wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    worker->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (worker->wake && worker->done)
        worker->thread = ::CreateThread(nullptr, 0, RunStageWorker, worker, 0, nullptr);
    if (!worker->thread)
    {
        FreeWorker(worker);
        return nullptr;
    }
    return worker;
}

// Takes back a worker whose work has ended: kept for the next stage, or ended.
void GiveBackWorker(StageWorker* worker)
{
    if (!worker->reusable)
    {
        // Its thread ends by itself after the work.
        ::WaitForSingleObject(worker->thread, INFINITE);
        FreeWorker(worker);
        return;
    }
    try
    {
        std::lock_guard<std::mutex> guard(g_keptLock);
        if (KeptWorkers().size() < kKeptStageThreads)
        {
            KeptWorkers().push_back(worker);
            return;
        }
    }
    catch (...)
    {
    }
    EndWorker(worker, INFINITE);
}

// Pictures of this format and size that a queue holds: at least `least`, or for large pictures at
// least what kMostLeastQueueBytes hold.
size_t PictureQueueDepth(int format, int width, int height, size_t least)
{
    int bytes = format < 0 ? -1 : av_image_get_buffer_size(static_cast<AVPixelFormat>(format), width, height, 1);
    if (bytes <= 0)
        return least;
    if (least > static_cast<size_t>(kMostLeastQueueBytes / bytes))
        least = std::max(kLeastLargePictures, static_cast<size_t>(kMostLeastQueueBytes / bytes));
    return std::max(least, std::min(kMostQueuedPictures, static_cast<size_t>(kQueuedPictureBytes / bytes)));
}

size_t EncodeQueueDepth(const AVCodecContext* encoder)
{
    if (encoder->codec_type != AVMEDIA_TYPE_VIDEO)
        return kAudioEncodeQueueDepth;
    return PictureQueueDepth(encoder->pix_fmt, encoder->width, encoder->height, kVideoEncodeQueueDepth);
}
} // namespace

// A place in the output order: the packets of one piece of work, written when the muxer gets
// there and the work is done.
struct TranscodePipeline::Ticket : PacketCollector
{
    bool ready = false; // guarded by the pipeline's lock
};

// One stage thread: a Win32 thread that logs for the job and ends the pipeline when it fails.
class TranscodePipeline::Stage
{
  public:
    explicit Stage(TranscodePipeline* pipeline) : m_pipeline(pipeline)
    {
    }
    virtual ~Stage()
    {
        Join();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    virtual void Work() = 0;
    virtual void Close() = 0;
    virtual void Abort() = 0;
    virtual const char* Name() const = 0;

    bool Start()
    {
        ++g_liveStageThreads;
        m_worker = TakeWorker();
        if (!m_worker)
        {
            --g_liveStageThreads;
            return false;
        }
        m_worker->work = ThreadProc;
        m_worker->param = this;
        m_worker->reusable = true;
        ::ResetEvent(m_worker->done);
        ::SetEvent(m_worker->wake);
        return true;
    }

    // Returns once the stage's work has ended on its thread.
    void Join()
    {
        if (!m_worker)
            return;
        ::WaitForSingleObject(m_worker->done, INFINITE);
        GiveBackWorker(m_worker);
        m_worker = nullptr;
    }

  protected:
    TranscodePipeline* m_pipeline;

  private:
    static void ThreadProc(void* param)
    {
        CThread::MarkWin32Thread();
        PassJobStep(kStepStageStarting);
        Stage* stage = static_cast<Stage*>(param);
        // Read before the stage may go: the owner frees it once the work's end is signalled.
        StageWorker* worker = stage->m_worker;
        worker->reusable = stage->Run();
        --g_liveStageThreads;
    }

    // False after a fault: the thread that took it is not kept.
    bool Run()
    {
        bool clean = true;
        // The lines this stage thread logs belong to the job.
        JobLogScope jobLog(m_pipeline->m_run->job);
        try
        {
            DWORD fault = 0;
            auto work = [this] { Work(); };
            if (FaultGuarded(work, &fault))
                m_pipeline->WakeOwed();
            else
            {
                clean = false;
                m_pipeline->m_run->job->NoteFault(fault, Name());
                m_pipeline->Fail();
            }
        }
        catch (const std::bad_alloc&)
        {
            ConverterMessage("Out of memory\n");
            m_pipeline->Fail();
        }
        catch (...)
        {
            m_pipeline->Fail();
        }
        SetThreadPacketCollector(nullptr);
        return clean;
    }

    StageWorker* m_worker = nullptr;
};

class TranscodePipeline::PictureStage : public Stage
{
  public:
    PictureStage(TranscodePipeline* pipeline, InputStreamRecord* ist)
        : Stage(pipeline), m_ist(ist), m_queue(PictureQueueDepth(ist->decoder->pix_fmt, ist->decoder->width,
                                                                 ist->decoder->height, kPictureQueueDepth),
                                               kPictureWakeBatch, pipeline)
    {
    }
    void Work() override
    {
        VideoWork work;
        for (bool first = true; m_queue.Pop(&work); first = false)
        {
            if (m_pipeline->EndIfAbandoned())
                return;
            if (first)
                FaultIfAsked(kFaultPictureStage);
            RunVideoWork(m_pipeline->m_run, m_ist, work);
            work = VideoWork();
        }
    }
    void Close() override
    {
        m_queue.Close();
    }
    void Abort() override
    {
        m_queue.Abort();
    }
    const char* Name() const override
    {
        return "picture stage";
    }

    InputStreamRecord* m_ist;
    StageQueue<VideoWork> m_queue;
};

class TranscodePipeline::EncodeStage : public Stage
{
  public:
    EncodeStage(TranscodePipeline* pipeline, OutputStreamRecord* ost)
        : Stage(pipeline), m_ost(ost), m_queue(EncodeQueueDepth(ost->encoder), kEncodeWakeBatch, pipeline)
    {
    }
    void Work() override
    {
        EncodeWork work;
        for (bool first = true; m_queue.Pop(&work); first = false)
        {
            if (m_pipeline->EndIfAbandoned())
                return;
            if (first)
            {
                FaultIfAsked(kFaultEncodeStage);
                m_pipeline->EndUnderWorkIfAsked(work.collector);
            }
            SetThreadPacketCollector(work.collector);
            RunEncodeWork(m_pipeline->m_run, m_ost, work);
            SetThreadPacketCollector(nullptr);
            m_pipeline->MarkReady(work.collector);
            work = EncodeWork();
        }
    }
    void Close() override
    {
        m_queue.Close();
    }
    void Abort() override
    {
        m_queue.Abort();
    }
    const char* Name() const override
    {
        return "encoder stage";
    }

    OutputStreamRecord* m_ost;
    StageQueue<EncodeWork> m_queue;
};

class TranscodePipeline::MuxStage : public Stage
{
  public:
    using Stage::Stage;
    void Work() override
    {
        m_pipeline->RunMuxer();
        m_pipeline->m_muxerLeft = true;
    }
    void Close() override
    {
        m_pipeline->m_tickets.Close();
    }
    void Abort() override
    {
        m_pipeline->m_tickets.Abort();
    }
    const char* Name() const override
    {
        return "muxer stage";
    }
};

TranscodePipeline::TranscodePipeline(TranscodeRun* run) : m_run(run), m_tickets(kTicketQueueDepth, kMuxBatch, this)
{
}

TranscodePipeline::~TranscodePipeline()
{
    Shutdown();
}

int TranscodePipeline::LiveStageThreads()
{
    return g_liveStageThreads;
}

void TranscodePipeline::EndKeptThreads()
{
    std::vector<StageWorker*> kept;
    {
        std::lock_guard<std::mutex> guard(g_keptLock);
        kept.swap(KeptWorkers());
    }
    // Each is let go first, then each is waited for: the exit waits about the longest of them.
    for (StageWorker* worker : kept)
    {
        worker->work = nullptr;
        ::SetEvent(worker->wake);
    }
    for (StageWorker* worker : kept)
        if (::WaitForSingleObject(worker->thread, kKeptEndWaitMs) == WAIT_OBJECT_0)
            FreeWorker(worker); // else left to its thread, which still reads it
}

bool TranscodePipeline::Start()
{
    for (OutputStreamRecord* ost : m_run->outputStreams)
    {
        if (!ost->encodingNeeded)
            continue;
        m_stages.emplace_back(new EncodeStage(this, ost));
        m_encodeStages[ost] = static_cast<EncodeStage*>(m_stages.back().get());
        if (ost->encoder->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        InputStreamRecord* ist = m_run->inputStreams[ost->sourceIndex];
        if (m_pictureStages.count(ist))
            continue;
        m_stages.emplace_back(new PictureStage(this, ist));
        m_pictureStages[ist] = static_cast<PictureStage*>(m_stages.back().get());
    }
    m_stages.emplace_back(new MuxStage(this));
    m_inline = std::make_shared<Ticket>();
    for (auto& stage : m_stages)
        if (!stage->Start())
        {
            ConverterMessage("Could not start the stage threads of the conversion\n");
            m_finished = false;
            Shutdown();
            return false;
        }
    SetThreadPacketCollector(m_inline.get());
    return true;
}

void TranscodePipeline::PushTicket(std::shared_ptr<Ticket> ticket)
{
    // A new place in the output order comes after the held work: nothing joins it any more.
    SubmitHeldWork();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_issued;
    }
    if (!m_tickets.Push(std::move(ticket)))
        throw StageFailure();
}

void TranscodePipeline::HandOverInline()
{
    if (m_inline->packets.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_inline->ready = true;
    }
    std::shared_ptr<Ticket> done = std::move(m_inline);
    m_inline = std::make_shared<Ticket>();
    SetThreadPacketCollector(m_inline.get());
    PushTicket(std::move(done));
}

PacketCollector* TranscodePipeline::IssueTicket()
{
    HandOverInline();
    std::shared_ptr<Ticket> ticket = std::make_shared<Ticket>();
    PacketCollector* collector = ticket.get();
    PushTicket(std::move(ticket));
    return collector;
}

void TranscodePipeline::SubmitVideo(InputStreamRecord* ist, VideoWork&& work)
{
    for (VideoPlanEntry& entry : work.entries)
        entry.collector = IssueTicket();
    if (!m_pictureStages.at(ist)->m_queue.Push(std::move(work)))
        throw StageFailure();
}

void TranscodePipeline::SubmitEncode(OutputStreamRecord* ost, EncodeWork&& work)
{
    // Work of the job's thread, whose packets would follow the held work's in the output order.
    bool own = !work.collector;
    if (own && !work.flush && ost == m_heldStream && m_held.frames.size() + work.frames.size() <= kMostHeldFrames &&
        m_inline->packets.empty())
    {
        for (EncodeFrame& frame : work.frames)
            m_held.frames.push_back(std::move(frame));
        return;
    }
    if (own)
        work.collector = IssueTicket();
    if (own && !work.flush)
    {
        m_heldStream = ost;
        m_held = std::move(work);
        return;
    }
    if (!m_encodeStages.at(ost)->m_queue.Push(std::move(work)))
        throw StageFailure();
}

void TranscodePipeline::SubmitHeldWork()
{
    if (!m_heldStream)
        return;
    OutputStreamRecord* ost = m_heldStream;
    m_heldStream = nullptr;
    if (!m_encodeStages.at(ost)->m_queue.Push(std::move(m_held)))
        throw StageFailure();
    m_held = EncodeWork();
}

void TranscodePipeline::MarkReady(PacketCollector* collector)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        static_cast<Ticket*>(collector)->ready = true;
        if (m_muxerWaitsFor && m_muxerWaitsFor->ready && ++m_readyUnseen >= kMuxBatch)
        {
            wake = true;
            m_readyUnseen = 0;
        }
    }
    if (wake)
        m_ticketReady.notify_one();
}

void TranscodePipeline::WakeOwed()
{
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        wake = m_muxerWaitsFor && m_muxerWaitsFor->ready;
        m_readyUnseen = 0;
    }
    if (wake)
        m_ticketReady.notify_one();
    for (auto& stage : m_pictureStages)
        stage.second->m_queue.WakeOwed();
    for (auto& stage : m_encodeStages)
        stage.second->m_queue.WakeOwed();
    m_tickets.WakeOwed();
}

void TranscodePipeline::BeforeWait()
{
    WakeOwed();
}

void TranscodePipeline::EndUnderWorkIfAsked(const PacketCollector* collector)
{
    if (g_transcodeFaultSeam.load(std::memory_order_relaxed) != kEndUnderEncoder)
        return;
    for (int poll = 0; poll < kEndSeamPolls; ++poll)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_aborted)
                return;
            if (m_muxerWaitsFor == collector)
                break;
        }
        ::Sleep(1);
    }
    Fail();
    for (int poll = 0; poll < kEndSeamPolls && !m_muxerLeft; ++poll)
        ::Sleep(1);
}

void TranscodePipeline::NoteMuxerProgress(int64_t written, bool done)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_written += written;
        m_muxerDone = m_muxerDone || done;
        wake = m_jobWaits;
    }
    if (wake)
        m_muxed.notify_all();
}

void TranscodePipeline::RunMuxer()
{
    AVFormatContext* first = m_run->context->outputFiles[0];
    std::shared_ptr<Ticket> ticket;
    bool firstTicket = true;
    while (m_tickets.Pop(&ticket))
    {
        if (!ticket)
        {
            NoteMuxerProgress(0, true);
            continue;
        }
        if (firstTicket)
            FaultIfAsked(kFaultMuxStage);
        firstTicket = false;
        if (!ticket->ready)
            WakeOwed();
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_muxerWaitsFor = ticket.get();
            m_readyUnseen = 0;
            m_ticketReady.wait(lock, [&] { return ticket->ready || m_aborted; });
            m_muxerWaitsFor = nullptr;
            if (m_aborted)
            {
                // Not ready: its work may still be running on an encoder or picture stage.
                m_abandoned = std::move(ticket);
                return;
            }
        }
        for (auto& entry : ticket->packets)
            MuxPacket(m_run, entry.first, entry.second);
        ticket.reset();
        if (first->pb)
            m_outputSize = avio_tell(first->pb);
        NoteMuxerProgress(1, false);
    }
}

bool TranscodePipeline::AllWritten()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_written == m_issued;
}

int64_t TranscodePipeline::OutputSizeNear(int64_t limit)
{
    int64_t margin = std::max(kLeastSizeMargin, limit / kSizeMarginFraction);
    if (m_outputSize + margin < limit)
        return m_outputSize;
    HandOverInline();
    SubmitHeldWork();
    WakeOwed();
    std::unique_lock<std::mutex> lock(m_lock);
    m_jobWaits = true;
    m_muxed.wait(lock, [this] { return m_written == m_issued || m_aborted; });
    m_jobWaits = false;
    if (m_aborted)
        throw StageFailure();
    return m_outputSize;
}

bool TranscodePipeline::Finish()
{
    HandOverInline();
    PushTicket(nullptr);
    WakeOwed();
    std::unique_lock<std::mutex> lock(m_lock);
    m_jobWaits = true;
    m_muxed.wait(lock, [this] { return m_muxerDone || m_aborted; });
    m_jobWaits = false;
    m_finished = m_muxerDone && !m_failed;
    return m_finished;
}

void TranscodePipeline::Abort()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_aborted = true;
    }
    m_ticketReady.notify_all();
    m_muxed.notify_all();
    for (auto& stage : m_stages)
        stage->Abort();
}

bool TranscodePipeline::EndIfAbandoned()
{
    if (!m_run->job || !m_run->job->AbandonAsked())
        return false;
    Abort();
    return true;
}

void TranscodePipeline::Fail()
{
    // A stage that ends because the others were stopped has not failed.
    if (!m_aborted)
        m_failed = true;
    Abort();
}

void TranscodePipeline::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    if (m_finished)
        for (auto& stage : m_stages)
            stage->Close();
    else
        Abort();
    for (auto& stage : m_stages)
        stage->Join();
    m_abandoned.reset();
    SetThreadPacketCollector(nullptr);
}
