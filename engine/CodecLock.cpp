/*
 * Opens and closes FFmpeg codec contexts along one of two paths chosen by thread count. A context
 * with thread_count 1 takes g_codecLock and passes through the counted Guarded routines; one with
 * threads of its own skips both. The count blocks nobody: it only reports overlapping entries in
 * the log. Both ways of opening share the checks in OpenCodec.
 */
#include "engine/CodecLock.h"

#include "common/FaultGuard.h"
#include "engine/FaultSeam.h"

extern "C"
{
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

std::mutex g_codecLock;
std::atomic<int> g_codecGuardCount(0);

namespace
{
std::atomic<CodecOpenObserver> g_codecOpenObserver{nullptr};

// Counts one entry into the guarded routines for as long as it lives (also when a fault inside
// the routine skips its end: the fault guard gives the count back).
class CodecGuardEntry
{
  public:
    explicit CodecGuardEntry(void* logContext) : m_undo(Leave, nullptr)
    {
        // A lone caller raises the count to 1; a second one inside at the same time gets 2, logs
        // the error and still carries on.
        if (++g_codecGuardCount != 1)
            av_log(logContext, AV_LOG_ERROR, "insufficient thread locking around avcodec_open/close()\n");
    }
    ~CodecGuardEntry()
    {
        --g_codecGuardCount;
    }
    // A copy would take the count down twice for one entry.
    CodecGuardEntry(const CodecGuardEntry&) = delete;
    CodecGuardEntry& operator=(const CodecGuardEntry&) = delete;

  private:
    static void Leave(void*)
    {
        --g_codecGuardCount;
    }

    FaultUndo m_undo;
};

const int kInvalidSize = -22;

int OpenCodec(AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    if (!context || !codec || avcodec_is_open(context))
        return -1;
    // A size of 0x0 is let through as not set, but one non-zero side is enough to have the pair
    // checked: 640x0 is refused.
    if ((context->coded_width || context->coded_height) &&
        av_image_check_size(context->coded_width, context->coded_height, 0, context) < 0)
        return kInvalidSize;
    if ((context->width || context->height) && av_image_check_size(context->width, context->height, 0, context) < 0)
        return kInvalidSize;
    int result = avcodec_open2(context, codec, options);
    return result < 0 ? result : 0;
}
} // namespace

int GuardedCodecOpen(AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    CodecGuardEntry entry(context);
    FaultIfAsked(kFaultCodecOpen);
    return OpenCodec(context, codec, options);
}

int GuardedCodecClose(AVCodecContext* context)
{
    CodecGuardEntry entry(context);
    if (context)
        avcodec_close(context);
    return 0;
}

bool CodecRunsThreads(const AVCodecContext* context)
{
    // A null context answers false, so it takes the locked path, where opening gives -1 and
    // closing does nothing.
    return context && context->thread_count != 1;
}

int EngineOpenCodec(AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    int result;
    if (CodecRunsThreads(context))
        result = OpenCodec(context, codec, options);
    else
    {
        FaultSafeLock<std::mutex> guard(g_codecLock);
        result = GuardedCodecOpen(context, codec, options);
    }
    // Read once, so that an observer cleared by another thread between the test and the call is
    // not called through null. The lock is already released here.
    CodecOpenObserver observer = g_codecOpenObserver;
    if (result == 0 && observer)
        observer(context);
    return result;
}

void SetCodecOpenObserver(CodecOpenObserver observer)
{
    g_codecOpenObserver = observer;
}

int EngineCloseCodec(AVCodecContext* context)
{
    if (CodecRunsThreads(context))
    {
        avcodec_close(context);
        return 0;
    }
    FaultSafeLock<std::mutex> guard(g_codecLock);
    return GuardedCodecClose(context);
}
