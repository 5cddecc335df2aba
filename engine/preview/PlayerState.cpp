/*
 * Plays a file with three workers around one shared state. The read thread opens the input,
 * carries out seeks and fills two packet queues; the video thread turns packets into overlays in a
 * small ring of pictures; SDL's audio callback decodes sound as the device asks for it. Refresh
 * timers post events, on which the ring's next picture is timed against the sound and drawn. A
 * serial raised by each seek marks pictures that are out of date. Closing sets the abort request,
 * waits for the read thread, which shuts both decoders down, and only then frees the state.
 */
#include "engine/preview/PlayerState.h"

#include "common/SoundMix.h"
#include "engine/CodecLock.h"
#include "engine/Engine.h"
#include "engine/MediaOpen.h"
#include "engine/converter/HdrToSdr.h"
#include "engine/media/PictureColour.h"
#include "engine/media/ShownPicture.h"
#include "engine/preview/PlayThread.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>
#undef main

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Refresh intervals of the cases without a picture to wait for.
const int kPlayerRefreshSoonMs = 1;
const int kPlayerWaveformRefreshMs = 40;
const int kPlayerIdleRefreshMs = 100;
// Silence handed to SDL when no sound could be decoded.
const int kPlayerSilenceBytes = 1024;
// Counted in single sample values, not per channel: with two channels the search tries 500
// starting points.
const int kPlayerWaveformSearch = 1000;
// Waits of the read and video threads.
// SDL's conversion of an overlay to the screen takes its codes as full-range BT.601.
const AVColorSpace kScreenMatrix = AVCOL_SPC_SMPTE170M;
const int kPlayerShortWaitMs = 10;
const int kPlayerLongWaitMs = 100;

static void ScheduleRefresh(PlayerState* is, int delayMs);

// Called after a picture is drawn and before its slot is given back; null means no call.
std::atomic<void (*)(PlayerState* is, double pts, int serial)> g_playerShownSeam{nullptr};
std::atomic<void (*)(PlayerState* is)> g_playerSoundOpenedSeam{nullptr};

int64_t PlayerNow()
{
    // Microseconds on a clock with no fixed origin, so only differences between two readings mean
    // anything.
    return av_gettime_relative();
}

static double NowSeconds()
{
    return PlayerNow() / 1000000.0;
}

static int Modulo(int a, int b)
{
    // The remainder takes the sign of a: for a = -3 and b = 8 it is -3, which becomes 5, a valid
    // ring index.
    a %= b;
    return a < 0 ? a + b : a;
}

// ---------------------------------------------------------------------------------------------
// Clocks

double PlayerAudioClock(PlayerState* is)
{
    // audioClock is the time at the end of the decoded buffer, so the part not yet handed to SDL
    // is taken off. At 44100 Hz stereo a second is 176400 bytes; with 17640 bytes left the clock
    // reads 0.1 s less.
    double pts = is->audioClock;
    int bytesPerSec = is->audioSampleRate * 2 * is->audioChannels;
    if (is->audioSt && bytesPerSec > 0)
        pts -= static_cast<double>(is->audioBufSize - is->audioBufIndex) / bytesPerSec;
    return pts;
}

double PlayerVideoClock(PlayerState* is)
{
    // While paused the clock stands at the stored time; otherwise it runs on by the wall time
    // since the picture was shown. A picture of 10.00 s shown 20 ms ago gives 10.02.
    if (is->paused)
        return is->videoCurrentPts;
    return is->videoCurrentPts + (PlayerNow() - is->videoCurrentPtsTime) / 1000000.0;
}

double PlayerMasterClock(PlayerState* is)
{
    if (is->audioSt)
        return PlayerAudioClock(is);
    return PlayerVideoClock(is);
}

double PlayerPosition(PlayerState* is)
{
    // With a picture stream the position is the time of the last picture shown, so it moves in
    // steps; a sound-only file follows the sound.
    return !is->videoSt && is->audioSt ? PlayerAudioClock(is) : is->videoCurrentPts;
}

void PlayerRequestSeek(PlayerState* is, int64_t offset)
{
    // One slot only: a newer request replaces one the read loop has not yet taken. Offsets before
    // the start are clamped to 0.
    is->seekOffset = offset < 0 ? 0 : offset;
}

void PlayerResume(PlayerState* is)
{
    // The picture on screen keeps its time; the wall time spent since it was shown moves the
    // frame timer on, so that the next picture follows without a jump.
    int64_t now = PlayerNow();
    // Must run while paused is still set, since the clock then returns the stored time; cleared
    // earlier, the length of the pause would be added to it. A picture shown at wall time 100 s
    // and resumed at 130 s moves the frame timer on by 30 s and keeps its own time.
    is->videoCurrentPts = PlayerVideoClock(is);
    is->frameTimer += (now - is->videoCurrentPtsTime) / 1000000.0;
    is->videoCurrentPtsTime = now;
    is->paused = 0;
}

// ---------------------------------------------------------------------------------------------
// Pictures

static void AdvancePictureQueue(PlayerState* is)
{
    // Gives the slot at the read index back to the video thread, which may overwrite it from then
    // on, so the caller must be done with it. The overlay stays in the slot for reuse.
    std::lock_guard<std::mutex> lock(is->pictqMutex);
    if (++is->pictqRindex == kPlayerPictureQueueSize)
        is->pictqRindex = 0;
    is->pictqSize--;
    is->pictqCond.notify_all();
}

// The size of the decoder's pictures once they are turned to stand as they are shown.
static void TurnedPictureSize(const PlayerState* is, int* width, int* height)
{
    const AVCodecContext* ctx = is->videoCtx;
    const bool swapped = media::TurnSwapsSides(is->videoTurn);
    *width = ctx ? (swapped ? ctx->height : ctx->width) : 0;
    *height = ctx ? (swapped ? ctx->width : ctx->height) : 0;
}

// Makes the overlay for the slot at the write index, in answer to the event QueuePicture pushes.
// The video thread sleeps meanwhile and the slot is not yet counted in the ring, so the slot is
// changed outside the lock.
void PlayerAllocPicture(PlayerState* is)
{
    PlayerPicture* vp = &is->pictq[is->pictqWindex];
    if (vp->bmp)
        SDL_FreeYUVOverlay(vp->bmp);
    vp->bmp = nullptr;
    TurnedPictureSize(is, &vp->width, &vp->height);
    if (g_previewScreen && is->videoCtx)
        vp->bmp = SDL_CreateYUVOverlay(vp->width, vp->height, SDL_YV12_OVERLAY, g_previewScreen);
    std::lock_guard<std::mutex> lock(is->pictqMutex);
    // Set even when no overlay could be made: QueuePicture waits for this flag and then looks at
    // the overlay itself.
    vp->allocated = true;
    is->pictqCond.notify_all();
}

// Waits for a free slot, has its overlay made if the size changed, converts the picture into it
// and publishes it. Returns 0 when the picture was queued or dropped, and -1 on an abort or
// without a scaler, which ends the video thread.
static int QueuePicture(PlayerState* is, AVFrame* frame, double pts)
{
    PlayerPicture* vp;
    {
        std::unique_lock<std::mutex> lock(is->pictqMutex);
        is->pictqCond.wait(
            lock, [is] { return is->pictqSize < kPlayerPictureQueueSize || PlayerPacketQueueAborted(&is->videoq); });
        if (PlayerPacketQueueAborted(&is->videoq))
            return -1;
        vp = &is->pictq[is->pictqWindex];
    }

    int pictureWidth = 0, pictureHeight = 0;
    TurnedPictureSize(is, &pictureWidth, &pictureHeight);
    if (!vp->bmp || vp->width != pictureWidth || vp->height != pictureHeight)
    {
        {
            std::lock_guard<std::mutex> lock(is->pictqMutex);
            // Cleared before the event goes out; a flag left from an earlier allocation would end
            // the wait below at once.
            vp->allocated = false;
        }
        SDL_Event event = {};
        event.type = kPlayerEventAlloc;
        event.user.data1 = is;
        SDL_PushEvent(&event);
        std::unique_lock<std::mutex> lock(is->pictqMutex);
        is->pictqCond.wait(lock, [is, vp] { return vp->allocated || PlayerPacketQueueAborted(&is->videoq); });
        if (PlayerPacketQueueAborted(&is->videoq))
            return -1;
    }
    if (!vp->bmp)
        return 0; // no overlay on this surface: the picture is dropped, the next one tries again

    SDL_LockYUVOverlay(vp->bmp);
    // A YV12 overlay stores the V plane before the U plane.
    uint8_t* dst[4] = {vp->bmp->pixels[0], vp->bmp->pixels[2], vp->bmp->pixels[1], nullptr};
    int dstStride[4] = {vp->bmp->pitches[0], vp->bmp->pitches[2], vp->bmp->pitches[1], 0};
    is->imgConvertCtx = sws_getCachedContext(is->imgConvertCtx, frame->width, frame->height,
                                             static_cast<AVPixelFormat>(frame->format), pictureWidth, pictureHeight,
                                             AV_PIX_FMT_YUV420P, kPlayerScalerFlags, nullptr, nullptr, nullptr);
    if (!is->imgConvertCtx)
    {
        SDL_UnlockYUVOverlay(vp->bmp);
        fprintf(stderr, "Cannot initialize the conversion context\n");
        return -1;
    }
    // Each picture's codes are converted from its matrix and range into the screen's, set on the
    // scaler for every picture: for a full-range (JPEG) format the cached scaler is made anew for
    // each picture, often at the address of the one before, with its colour back at the default.
    const AVCodecParameters* par = is->videoSt->codecpar;
    media::SetScalerColour(is->imgConvertCtx, media::PictureMatrix(frame, par), media::IsFullRange(frame, par),
                           kScreenMatrix, true);
    sws_scale(is->imgConvertCtx, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    SDL_UnlockYUVOverlay(vp->bmp);
    // A reference, not a copy: a snapshot taken while the picture is on screen reads it.
    if (!vp->frame)
        vp->frame = av_frame_alloc();
    if (vp->frame)
    {
        av_frame_unref(vp->frame);
        av_frame_ref(vp->frame, frame);
    }

    vp->pts = pts;
    std::lock_guard<std::mutex> lock(is->pictqMutex);
    // The slot is filled before it is counted: raising pictqSize under the lock is what lets the
    // refresh see it. queuedSerial tells the paused video thread that the newest seek already has
    // a picture.
    vp->serial = is->videoSerial;
    is->queuedSerial = vp->serial;
    if (++is->pictqWindex == kPlayerPictureQueueSize)
        is->pictqWindex = 0;
    is->pictqSize++;
    return 0;
}

static int OutputPicture(PlayerState* is, AVFrame* frame, double pts)
{
    if (pts != 0)
        is->videoClock = pts;
    else
        pts = is->videoClock;
    AVRational rate = av_guess_frame_rate(is->ic, is->videoSt, frame);
    double frameDelay = (rate.num && rate.den) ? av_q2d(av_inv_q(rate)) : kPlayerInitialFrameDelay;
    // repeat_pict adds half a picture's time for each count: at 25 pictures a second the delay is
    // 0.04 s, and with a count of 1 it is 0.06 s.
    frameDelay += frame->repeat_pict * (frameDelay * 0.5);
    // Now the expected time of the next picture, used if that one brings no time of its own.
    is->videoClock += frameDelay;
    return QueuePicture(is, frame, pts);
}

// Sends one packet (null: drain the decoder) and queues every picture that comes out.
static int DecodeVideo(PlayerState* is, AVFrame* frame, const AVPacket* pkt)
{
    // The loop below empties the decoder after each packet, so it has room for the next one. A
    // packet it refuses just yields no picture.
    avcodec_send_packet(is->videoCtx, pkt);
    while (avcodec_receive_frame(is->videoCtx, frame) == 0)
    {
        double pts = 0;
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
            pts = frame->best_effort_timestamp * av_q2d(is->videoSt->time_base);
        // An HDR picture is shown as the conversion shows it; one that fails shows as it is.
        HdrToSdr::ShowAsSdr(is->toSdr, frame, is->videoSt, HdrToSdr::ShownThreads(frame));
        // The turn comes before queueing because the overlay is sized for the turned picture. A
        // failure of either step ends the decoding, after the frame is released.
        int ret = media::TurnPicture(frame, is->videoTurn) ? OutputPicture(is, frame, pts) : -1;
        av_frame_unref(frame);
        if (ret < 0)
            return -1;
    }
    return 0;
}

static void PlayerVideoThread(PlayerState* is)
{
    CThread::MarkWin32Thread();
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    while (frame && pkt)
    {
        // While paused, decoding goes on only until one picture of the newest seek is queued. With
        // both serials at 3 the thread sleeps in 10 ms turns; a seek raises seekSerial to 4, so it
        // decodes until a picture of serial 4 is queued. That is how a seek during a pause gets
        // its picture.
        while (is->paused && is->queuedSerial.load() == is->seekSerial.load() && !PlayerPacketQueueAborted(&is->videoq))
        {
            ++is->pausedTurns;
            SDL_Delay(kPlayerShortWaitMs);
        }
        int got = PlayerPacketQueueGet(&is->videoq, pkt);
        if (got == kPlayerQueueAborted)
            break;
        if (got == kPlayerQueueFlush)
        {
            // The decoder's reference pictures belong to the old position and must not be used for
            // packets from the new one.
            avcodec_flush_buffers(is->videoCtx);
            // The generation of the newest seek, not a count of marks: a seek that follows another
            // at once flushes the earlier mark out of the queue before this thread sees it.
            is->videoSerial = is->seekSerial.load();
            continue;
        }
        int ret;
        if (got == kPlayerQueueEnd)
        {
            // End of the file: show the pictures the decoder still holds, then make it ready
            // for the packets that a later seek brings.
            ret = DecodeVideo(is, frame, nullptr);
            avcodec_flush_buffers(is->videoCtx);
            // Records which generation was drained instead of setting a flag: the next seek raises
            // seekSerial, and the record goes stale by itself. It is left alone if a picture could
            // not be queued.
            if (ret >= 0)
                is->videoDrainedSerial = is->videoSerial;
        }
        else
        {
            ret = DecodeVideo(is, frame, pkt);
            av_packet_unref(pkt);
        }
        if (ret < 0)
            break;
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
}

static DWORD WINAPI PlayerVideoThreadProc(void* param)
{
    // An exception that left a Win32 thread procedure would end the whole process.
    try
    {
        PlayerVideoThread(static_cast<PlayerState*>(param));
    }
    catch (...)
    {
    }
    return 0;
}

// Gives the seconds to wait before the next refresh. The gap to the previous picture is the basis,
// corrected towards the sound and measured from an ideal timeline.
static double FrameDelay(PlayerState* is, double pts)
{
    double delay = pts - is->frameLastPts;
    // A gap that is zero, negative or too large comes from repeated or broken timestamps or a
    // jump, so the last usable gap stands in for it.
    if (delay <= 0 || delay >= kPlayerNoSyncThreshold)
        delay = is->frameLastDelay;
    else
        is->frameLastDelay = delay;
    is->frameLastPts = pts;

    if (is->avSyncType == kPlayerSyncAudioMaster && is->audioSt)
    {
        double diff = pts - PlayerMasterClock(is);
        double threshold = delay > kPlayerSyncThreshold ? delay : kPlayerSyncThreshold;
        // A larger difference is taken as unrelated clocks and left uncorrected. Below that limit,
        // with a delay and threshold of 0.04 s, a picture 0.1 s behind the sound gets delay 0 to
        // catch up, and one 0.1 s ahead gets 0.08 s.
        if (std::fabs(diff) < kPlayerNoSyncThreshold)
        {
            if (diff <= -threshold)
                delay = 0;
            else if (diff >= threshold)
                delay = 2 * delay;
        }
    }
    // The timer sums the ideal delays, so a late timer event does not push back the pictures after
    // it. From 50.00 a delay of 0.04 gives 50.04; if it is 50.01 now, 0.03 s is left to wait.
    is->frameTimer += delay;
    double actual = is->frameTimer - NowSeconds();
    return actual < kPlayerMinFrameDelay ? kPlayerMinFrameDelay : actual;
}

// On the event loop's thread: every opened stream has played to its end in the newest seek
// generation, and no picture waits for the screen.
static bool PlayedToTheEnd(PlayerState* is)
{
    // A seek not yet taken by the read loop has not raised seekSerial, so the comparison below
    // would still report the end.
    if (is->seekOffset.load() != kPlayerNoSeek)
        return false;
    bool pictureDone = true;
    if (is->videoSt)
    {
        std::lock_guard<std::mutex> lock(is->pictqMutex);
        pictureDone = is->pictqSize == 0 && is->videoDrainedSerial.load() == is->seekSerial.load();
    }
    return pictureDone && (!is->audioSt || is->soundEnded.load());
}

// Each path arms exactly one new timer. The timers fire once, so a path that armed none would stop
// the refreshing for good.
void PlayerRefresh(PlayerState* is)
{
    if (is->videoSt)
    {
        int size;
        {
            std::lock_guard<std::mutex> lock(is->pictqMutex);
            size = is->pictqSize;
        }
        if (size == 0)
        {
            // At the end the last picture stays on screen, and nothing more is waited for soon.
            is->ended = PlayedToTheEnd(is) ? 1 : 0;
            ScheduleRefresh(is, is->ended ? kPlayerIdleRefreshMs : kPlayerRefreshSoonMs);
            return;
        }
        PlayerPicture* vp = &is->pictq[is->pictqRindex];
        if (vp->serial != is->seekSerial)
        {
            // Decoded before the last seek: never shown.
            AdvancePictureQueue(is);
            ScheduleRefresh(is, kPlayerRefreshSoonMs);
            return;
        }
        if (vp->serial != is->frameTimerSerial)
        {
            // The first picture after a seek is due now: the jump in time is no delay.
            is->frameTimerSerial = vp->serial;
            // Without this the timer would still hold the schedule from before the seek.
            is->frameTimer = NowSeconds();
            // Makes the gap in FrameDelay 0, so it falls back on the last usable delay.
            is->frameLastPts = vp->pts;
        }
        is->ended = 0;
        is->videoCurrentPts = vp->pts;
        is->videoCurrentPtsTime = PlayerNow();
        double delay = FrameDelay(is, vp->pts);
        // Rounds to the nearest millisecond: 0.0167 s gives 17. The floor of 1 keeps the timer's
        // interval above zero.
        int ms = static_cast<int>(delay * 1000 + 0.5);
        ScheduleRefresh(is, ms < 1 ? 1 : ms);
        PlayerDisplay(is);
        if (auto shown = g_playerShownSeam.load())
            shown(is, vp->pts, vp->serial);
        // Comes after the drawing, as the video thread may refill the slot as soon as it is
        // released.
        AdvancePictureQueue(is);
    }
    // The waveform only once the file is known to have no picture: while the picture's decoder
    // still opens, the sound plays and nothing is drawn.
    else if (is->audioSt && is->showWaveform)
    {
        is->ended = PlayedToTheEnd(is) ? 1 : 0;
        ScheduleRefresh(is, kPlayerWaveformRefreshMs);
        PlayerDisplay(is);
    }
    else
    {
        ScheduleRefresh(is, kPlayerIdleRefreshMs);
    }
}

// The picture about to go on screen becomes the one snapshots save.
static void KeepShownPicture(PlayerState* is, const PlayerPicture* vp)
{
    if (!is->shownFrame)
        is->shownFrame = av_frame_alloc();
    if (!is->shownFrame)
        return;
    // The old picture is let go first, so if the slot holds no frame, nothing is kept for
    // snapshots rather than a picture no longer on screen.
    av_frame_unref(is->shownFrame);
    if (vp->frame && vp->frame->buf[0] && av_frame_ref(is->shownFrame, vp->frame) == 0)
    {
        is->shownWidth = vp->width;
        is->shownHeight = vp->height;
    }
}

// Draws the picture at the read index, centred and in its shape, without removing it from the
// ring. Returns false and leaves drawn untouched when the slot has no overlay or the decoder no
// size.
bool PlayerShowPicture(PlayerState* is, SDL_Rect* drawn)
{
    PlayerPicture* vp = &is->pictq[is->pictqRindex];
    if (!vp->bmp || !is->videoCtx || is->videoCtx->height <= 0)
        return false;

    // The shape a player shows: turned as the display matrix says, stretched by the pixels' shape.
    float aspect = static_cast<float>(media::ShownAspect(is->videoSt));
    if (aspect <= 0)
    {
        // Fallback from the decoder's own values: 720x576 with 16:15 pixels gives 1.25 * 1.0667 =
        // 1.333.
        aspect = is->videoCtx->sample_aspect_ratio.num ? static_cast<float>(av_q2d(is->videoCtx->sample_aspect_ratio))
                                                       : 1.0f;
        aspect *= static_cast<float>(is->videoCtx->width) / is->videoCtx->height;
    }

    KeepShownPicture(is, vp);
    // Runs after the new picture is kept, so a request made before the first picture is served
    // with it.
    PlayerSaveSnapshots(is);

    int height = is->height;
    // Fits the height first, then the width if that is too wide; both results are made even. In a
    // 640x480 area a 16:9 picture would be 852 wide, so it becomes 640x360 and starts at y = 60.
    int width = static_cast<int>(std::rint(height * aspect)) & ~1;
    if (width > is->width)
    {
        width = is->width;
        height = static_cast<int>(std::rint(width / aspect)) & ~1;
    }
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(is->xleft + (is->width - width) / 2);
    rect.y = static_cast<Sint16>(is->ytop + (is->height - height) / 2);
    rect.w = static_cast<Uint16>(width);
    rect.h = static_cast<Uint16>(height);
    SDL_DisplayYUVOverlay(vp->bmp, &rect);
    *drawn = rect;
    return true;
}

// Fills the area with one strip per channel and draws the newest sound from the sample ring as
// vertical bars, one sample per pixel column. Returns without setting drawn when there is no
// surface, channel or area.
void PlayerShowWaveform(PlayerState* is, SDL_Rect* drawn)
{
    SDL_Surface* screen = g_previewScreen;
    int channels = is->audioChannels;
    int w = is->width;
    int h = is->height;
    if (!screen || channels <= 0 || w <= 0 || h <= 0)
        return;

    int start;
    if (!is->paused)
    {
        int delay = (is->audioBufSize - is->audioBufIndex) / (2 * channels);
        delay += static_cast<int>((PlayerNow() - is->audioCallbackTime) * is->audioSampleRate / 1000000);
        delay -= w / 2;
        // At least one screen width back from the write index, so that the w samples drawn per
        // channel have already been written. With w = 640 and two channels the start lies at least
        // 1280 values back.
        if (delay < w)
            delay = w;
        int x = Modulo(is->sampleArrayIndex - delay * channels, kPlayerSampleRingSize);
        start = x;
        int best = INT32_MIN;
        // Start at a rising zero crossing so that a steady tone stands still on screen.
        for (int i = 0; i < kPlayerWaveformSearch; i += channels)
        {
            int idx = Modulo(x - i, kPlayerSampleRingSize);
            // Reads one channel at 0, 4, 5 and 9 samples on. Unlike signs of b and c mean that the
            // wave crosses zero between them, and a - d rates how steep it is there: 8000, 500,
            // -500, -8000 scores 16000. The highest score wins; with no crossing the start stays
            // at x.
            int a = is->sampleArray[idx];
            int b = is->sampleArray[(idx + 4 * channels) % kPlayerSampleRingSize];
            int c = is->sampleArray[(idx + 5 * channels) % kPlayerSampleRingSize];
            int d = is->sampleArray[(idx + 9 * channels) % kPlayerSampleRingSize];
            int score = a - d;
            if (best < score && (b ^ c) < 0)
            {
                best = score;
                start = idx;
            }
        }
        // Kept for the paused case, where redrawing must show the same stretch of sound.
        is->lastWaveformStart = start;
    }
    else
    {
        start = is->lastWaveformStart;
    }

    SDL_Rect all = {static_cast<Sint16>(is->xleft), static_cast<Sint16>(is->ytop), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
    SDL_FillRect(screen, &all, SDL_MapRGB(screen->format, 0, 0, 0));
    Uint32 white = SDL_MapRGB(screen->format, 0xff, 0xff, 0xff);
    int channelHeight = h / channels;
    // Full swing takes 9/20 of the strip to either side of its centre. With h = 400 and two
    // channels a strip is 200 high and the scale 90; a sample of -16384 becomes -45, a bar from 45
    // pixels above the centre down to it.
    int scale = channelHeight * 9 / 20;
    for (int ch = 0; ch < channels; ch++)
    {
        int i = start + ch;
        int centre = is->ytop + ch * channelHeight + channelHeight / 2;
        for (int x = 0; x < w; x++)
        {
            int y = (is->sampleArray[i % kPlayerSampleRingSize] * scale) >> 15;
            int top = centre;
            if (y < 0)
            {
                y = -y;
                top = centre - y;
            }
            SDL_Rect bar = {static_cast<Sint16>(is->xleft + x), static_cast<Sint16>(top), 1, static_cast<Uint16>(y)};
            SDL_FillRect(screen, &bar, white);
            // The channels are interleaved in the ring, so a step of channels stays on the same
            // one.
            i += channels;
            if (i >= kPlayerSampleRingSize)
                i -= kPlayerSampleRingSize;
        }
    }
    Uint32 blue = SDL_MapRGB(screen->format, 0, 0, 0xff);
    for (int ch = 1; ch < channels; ch++)
    {
        SDL_Rect line = {static_cast<Sint16>(is->xleft), static_cast<Sint16>(is->ytop + ch * channelHeight),
                         static_cast<Uint16>(w), 1};
        SDL_FillRect(screen, &line, blue);
    }
    SDL_UpdateRect(screen, is->xleft, is->ytop, w, h);
    *drawn = all;
}

// ---------------------------------------------------------------------------------------------
// Sound (the decoding runs on SDL's audio thread: FFmpeg and SDL calls only)

static bool MakeAudioConverter(PlayerState* is, const AVFrame* frame)
{
    swr_free(&is->audioConvert);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, is->audioChannels);
    AVChannelLayout inLayout;
    // A frame may give only a channel count or not even that; the usual layout for the count is
    // taken then, or stereo.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 2);
    else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    int ret = swr_alloc_set_opts2(&is->audioConvert, &outLayout, AV_SAMPLE_FMT_S16, is->audioSampleRate, &inLayout,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (ret < 0 || !media::HoldMixWithinFullScale(is->audioConvert) || swr_init(is->audioConvert) < 0)
    {
        swr_free(&is->audioConvert);
        fprintf(stderr, "Cannot convert %s sample format to %s sample format\n",
                av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format)),
                av_get_sample_fmt_name(AV_SAMPLE_FMT_S16));
        return false;
    }
    // Remembered so that ConvertAudioFrame notices when the sound changes its form in mid-stream
    // and builds a new converter.
    is->audioSrcFormat = frame->format;
    is->audioSrcChannels = frame->ch_layout.nb_channels;
    is->audioSrcRate = frame->sample_rate;
    return true;
}

// Converts one decoded frame into the player's buffer; the byte count, or -1 to drop it.
static int ConvertAudioFrame(PlayerState* is, const AVFrame* frame)
{
    if (!is->audioConvert || frame->format != is->audioSrcFormat ||
        frame->ch_layout.nb_channels != is->audioSrcChannels || frame->sample_rate != is->audioSrcRate)
    {
        if (!MakeAudioConverter(is, frame))
            return -1;
    }
    int bytesPerSample = 2 * is->audioChannels;
    // Room in samples per channel, as swr_convert counts them: stereo takes 4 bytes for each, so
    // 1024 converted samples are 4096 bytes.
    int room = kPlayerAudioBufferSize / bytesPerSample;
    // The 16-bit output is interleaved, so one plane is enough.
    uint8_t* out[1] = {is->audioBuf};
    int n =
        swr_convert(is->audioConvert, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (n < 0)
    {
        fprintf(stderr, "av_audio_convert() failed\n");
        return -1;
    }
    return n * bytesPerSample;
}

// Decodes until one frame of sound is in the buffer; its byte count, or -1 while paused, aborted
// or at a queue failure.
static int DecodeAudioFrame(PlayerState* is, double* ptsOut)
{
    // First takes frames from the packet sent last, and fetches another packet only when that one
    // gives no more. Returns after one converted frame; audioPacketPending carries the rest over
    // to the next call.
    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return -1;
    int result = -1;
    for (;;)
    {
        while (is->audioPacketPending)
        {
            int ret = avcodec_receive_frame(is->audioCtx, is->audioFrame);
            // Wanting more input, being drained and a decoding error all end the current packet
            // alike.
            if (ret < 0)
            {
                is->audioPacketPending = false;
                break;
            }
            int size = ConvertAudioFrame(is, is->audioFrame);
            av_frame_unref(is->audioFrame);
            if (size <= 0)
                continue;
            *ptsOut = is->audioClock;
            // Moves the clock to the end of this frame: 4096 bytes of stereo at 48000 Hz are
            // 0.0213 s.
            is->audioClock += static_cast<double>(size) / (2.0 * is->audioChannels * is->audioSampleRate);
            result = size;
            break;
        }
        if (result >= 0)
            break;
        // Checked before the get below, which would block SDL's audio thread. The callback plays
        // silence instead.
        if (is->paused || PlayerPacketQueueAborted(&is->audioq))
            break;
        // Played to the end: silence until a seek brings packets again.
        if (is->soundEndSeen && PlayerPacketQueueSize(&is->audioq) == 0)
        {
            // Leaving here avoids a blocking get on the empty queue. After a seek the flush mark
            // alone gives the queue a size above 0, so this branch is passed by and the mark is
            // read.
            is->soundEnded = 1;
            break;
        }
        int got = PlayerPacketQueueGet(&is->audioq, pkt);
        if (got == kPlayerQueueAborted)
            break;
        if (got == kPlayerQueueFlush)
        {
            avcodec_flush_buffers(is->audioCtx);
            // A seek takes back the end of the sound, so PlayedToTheEnd answers no until the new
            // packets have run out too.
            is->soundEndSeen = false;
            is->soundEnded = 0;
            continue;
        }
        if (got == kPlayerQueueEnd)
        {
            // The decoder gives what it still holds.
            avcodec_send_packet(is->audioCtx, nullptr);
            is->audioPacketPending = true;
            is->soundEndSeen = true;
            continue;
        }
        // A packet's own time corrects the running clock; without one the clock goes on from the
        // sizes of the frames before.
        if (pkt->pts != AV_NOPTS_VALUE)
            is->audioClock = av_q2d(is->audioSt->time_base) * pkt->pts;
        avcodec_send_packet(is->audioCtx, pkt);
        av_packet_unref(pkt);
        is->audioPacketPending = true;
    }
    av_packet_free(&pkt);
    return result;
}

static void UpdateSampleRing(PlayerState* is, const int16_t* samples, int bytes)
{
    // Counts 16-bit values over all channels, not bytes.
    int count = bytes / 2;
    while (count > 0)
    {
        // Copies up to the ring's end and goes on from its start: with 100 places left, 250 values
        // go in as 100 and then 150.
        int len = kPlayerSampleRingSize - is->sampleArrayIndex;
        if (len > count)
            len = count;
        memcpy(is->sampleArray + is->sampleArrayIndex, samples, len * 2);
        samples += len;
        is->sampleArrayIndex += len;
        if (is->sampleArrayIndex >= kPlayerSampleRingSize)
            is->sampleArrayIndex = 0;
        count -= len;
    }
}

// SDL calls this on its own thread whenever the device needs len more bytes. Decoded sound is used
// up across calls: audioBufIndex marks how far, and a new frame is decoded when the buffer is
// spent.
static void PlayerAudioCallback(void* opaque, Uint8* stream, int len)
{
    PlayerState* is = static_cast<PlayerState*>(opaque);
    is->audioCallbackTime = PlayerNow();
    while (len > 0)
    {
        if (is->audioBufIndex >= is->audioBufSize)
        {
            double pts;
            int size = DecodeAudioFrame(is, &pts);
            if (size < 0)
            {
                // Silence passes through the same buffer as sound, so the device is fed while
                // paused or at the end; audioClock is not moved on.
                is->audioBufSize = kPlayerSilenceBytes;
                memset(is->audioBuf, 0, is->audioBufSize);
            }
            else
            {
                if (is->showWaveform)
                    UpdateSampleRing(is, reinterpret_cast<int16_t*>(is->audioBuf), size);
                // The sound is the master clock: its size is never corrected.
                is->audioBufSize = size;
            }
            is->audioBufIndex = 0;
        }
        int n = is->audioBufSize - is->audioBufIndex;
        if (n > len)
            n = len;
        // SDL_MixAudio adds to what the stream holds, so it must be zero first. Only the part
        // still to be filled is cleared, not what earlier turns mixed.
        memset(stream, 0, len);
        if (!g_previewMute)
            SDL_MixAudio(stream, is->audioBuf + is->audioBufIndex, n, g_previewVolume);
        len -= n;
        stream += n;
        // Moves on when muted too, so the sound clock and the pictures that follow it keep
        // running.
        is->audioBufIndex += n;
    }
}

// ---------------------------------------------------------------------------------------------
// Components

static void SetDecoderDefaults(AVCodecContext* ctx)
{
    ctx->workaround_bugs = FF_BUG_AUTODETECT;
    ctx->err_recognition = AV_EF_CAREFUL;
    ctx->error_concealment = FF_EC_GUESS_MVS | FF_EC_DEBLOCK;
    ctx->debug = 0;
    ctx->lowres = 0;
    ctx->idct_algo = FF_IDCT_AUTO;
    ctx->skip_frame = AVDISCARD_DEFAULT;
    ctx->skip_idct = AVDISCARD_DEFAULT;
    ctx->skip_loop_filter = AVDISCARD_DEFAULT;
    ctx->thread_count = 1;
}

static void FreeCodec(AVCodecContext** ctx)
{
    if (!*ctx)
        return;
    // Accepts a null context, and avcodec_free_context sets the caller's pointer to null, so a
    // second call does nothing.
    EngineCloseCodec(*ctx);
    avcodec_free_context(ctx);
}

static int OpenAudioDevice(PlayerState* is, int channels, int sampleRate)
{
    SDL_AudioSpec wanted = {};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.silence = 0;
    wanted.samples = kPlayerSdlAudioSamples;
    wanted.callback = PlayerAudioCallback;
    wanted.userdata = is;
    // With no place for an obtained format, SDL converts for the hardware itself and the callback
    // gets just the format asked for. The device opens paused, so no callback runs yet.
    if (SDL_OpenAudio(&wanted, nullptr) < 0)
    {
        is->noSoundDevice = 1;
        fprintf(stderr, "SDL_OpenAudio: %s\n", SDL_GetError());
        return -1;
    }
    // SDL_OpenAudio fills in size, the bytes of one callback buffer.
    is->audioHwBufSize = wanted.size;
    return 0;
}

// Opens the decoder of one stream and starts what feeds on it: the sound device or the video
// thread. The stream index in the state is set only once the sound device is open, and is put back
// to -1 if the video thread fails to start, so it tells callers whether a component is open.
int PlayerOpenComponent(PlayerState* is, int index)
{
    AVFormatContext* ic = is->ic;
    if (!ic || index < 0 || index >= static_cast<int>(ic->nb_streams))
        return -1;
    AVStream* st = ic->streams[index];
    AVCodecParameters* par = st->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return -1;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return -1;
    if (avcodec_parameters_to_context(ctx, par) < 0)
    {
        avcodec_free_context(&ctx);
        return -1;
    }
    // Lets the decoder read the packets' timestamps in the stream's own units.
    ctx->pkt_timebase = st->time_base;
    SetDecoderDefaults(ctx);
    if (EngineOpenCodec(ctx, codec) < 0)
    {
        avcodec_free_context(&ctx);
        return -1;
    }

    if (par->codec_type == AVMEDIA_TYPE_AUDIO)
    {
        // The device gets what the converter delivers: at most two channels (more are mixed
        // down), at the stream's own rate.
        int channels = par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels : 2;
        if (channels > 2)
            channels = 2;
        is->audioChannels = channels;
        is->audioSampleRate = par->sample_rate;
        is->audioBuf = static_cast<uint8_t*>(av_malloc(kPlayerAudioBufferSize));
        is->audioFrame = av_frame_alloc();
        // Nothing in the state names this stream yet, so releasing the buffers and the decoder is
        // the whole clean-up.
        if (par->sample_rate <= 0 || !is->audioBuf || !is->audioFrame ||
            OpenAudioDevice(is, channels, par->sample_rate) < 0)
        {
            av_freep(&is->audioBuf);
            av_frame_free(&is->audioFrame);
            FreeCodec(&ctx);
            return -1;
        }
        // OpenInput set every stream to be discarded; an opened one must deliver packets again.
        st->discard = AVDISCARD_DEFAULT;
        is->audioCtx = ctx;
        is->audioStream = index;
        is->audioBufSize = 0;
        is->audioBufIndex = 0;
        is->audioPacketPending = false;
        PlayerPacketQueueInit(&is->audioq);
        is->audioSt = st;
        // Last, because the callback starts here and at once uses the decoder, the queue and the
        // stream set above.
        SDL_PauseAudio(0);
        return 0;
    }
    if (par->codec_type == AVMEDIA_TYPE_VIDEO)
    {
        st->discard = AVDISCARD_DEFAULT;
        is->videoCtx = ctx;
        is->videoStream = index;
        is->frameTimer = NowSeconds();
        is->frameLastDelay = kPlayerInitialFrameDelay;
        is->videoCurrentPtsTime = PlayerNow();
        PlayerPacketQueueInit(&is->videoq);
        is->videoSt = st;
        is->videoTurn = media::StreamTurn(st);
        // The thread reads the decoder, the queue, the stream and the turn from its first packet
        // on, so they are set before it starts.
        is->videoThread = ::CreateThread(nullptr, 0, PlayerVideoThreadProc, is, 0, nullptr);
        if (!is->videoThread)
        {
            // The state is cleared before the decoder is freed, as videoCtx and ctx point to the
            // same context.
            is->videoSt = nullptr;
            is->videoCtx = nullptr;
            is->videoStream = -1;
            st->discard = AVDISCARD_ALL;
            FreeCodec(&ctx);
            return -1;
        }
        return 0;
    }
    FreeCodec(&ctx);
    return -1;
}

// Stops whoever uses the component before freeing anything it uses. An index that is out of range
// is ignored.
void PlayerCloseComponent(PlayerState* is, int index)
{
    AVFormatContext* ic = is->ic;
    if (!ic || index < 0 || index >= static_cast<int>(ic->nb_streams))
        return;
    if (index == is->audioStream)
    {
        // The abort comes first: SDL_CloseAudio waits for a running callback, and one asleep on
        // the empty queue would not return without it. After the close no callback runs, and the
        // converter and buffers can go.
        PlayerPacketQueueAbort(&is->audioq);
        SDL_CloseAudio();
        PlayerPacketQueueEnd(&is->audioq);
        swr_free(&is->audioConvert);
        av_frame_free(&is->audioFrame);
        av_freep(&is->audioBuf);
        is->audioSt = nullptr;
        FreeCodec(&is->audioCtx);
        is->audioStream = -1;
    }
    else if (index == is->videoStream)
    {
        PlayerPacketQueueAbort(&is->videoq);
        {
            // The abort was set under the other mutex. Taking this one makes sure that the video
            // thread is either before its check, and sees the abort, or already asleep, and gets
            // the wake-up.
            std::lock_guard<std::mutex> lock(is->pictqMutex);
            is->pictqCond.notify_all();
        }
        if (is->videoThread)
        {
            ::WaitForSingleObject(is->videoThread, INFINITE);
            ::CloseHandle(is->videoThread);
            is->videoThread = nullptr;
        }
        // The thread has ended, so nobody else takes packets from this queue or uses the decoder.
        PlayerPacketQueueEnd(&is->videoq);
        is->videoSt = nullptr;
        FreeCodec(&is->videoCtx);
        is->videoStream = -1;
    }
    ic->streams[index]->discard = AVDISCARD_ALL;
}

// ---------------------------------------------------------------------------------------------
// The read thread

static int PlayerInterruptCallback(void* opaque)
{
    const PlayerState* is = static_cast<PlayerState*>(opaque);
    // A nonzero answer makes FFmpeg give up a blocking open or read, so a stop need not wait for
    // slow input.
    return is->abortRequest.load() || is->closing.load();
}

static bool QueuesFull(PlayerState* is)
{
    // Either queue above its limit holds up reading for both, as packets of the two streams arrive
    // mixed from one file.
    return PlayerPacketQueueSize(&is->audioq) > kPlayerAudioQueueLimit ||
           PlayerPacketQueueSize(&is->videoq) > kPlayerVideoQueueLimit;
}

// Each turn handles a change of pause, then a seek, then full queues or the end of the file, and
// only then reads one packet. Seeks thus get through even when the queues are full or the file has
// ended.
static void ReadLoop(PlayerState* is)
{
    AVFormatContext* ic = is->ic;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return;
    bool eof = false;
    bool endQueued = false;
    while (!is->abortRequest)
    {
        if (is->paused != is->lastPaused)
        {
            is->lastPaused = is->paused;
            if (is->paused)
                av_read_pause(ic);
            else
                av_read_play(ic);
        }
        // Takes and clears the request in one step, so a seek asked for from now on stays for the
        // next turn.
        const int64_t seekOffset = is->seekOffset.exchange(kPlayerNoSeek);
        if (seekOffset != kPlayerNoSeek)
        {
            // Offsets count from the start of the file, but its timestamps may begin later:
            // 3,000,000 in a file that starts at 1,400,000 seeks to 4,400,000.
            const int64_t target = seekOffset + (is->startTime == AV_NOPTS_VALUE ? 0 : is->startTime);
            int ret = avformat_seek_file(ic, -1, INT64_MIN, target, INT64_MAX, is->seekFlags);
            if (ret < 0)
            {
                fprintf(stderr, "%s: error while seeking\n", is->filename);
            }
            else
            {
                // Raised before the flush mark is queued: the video thread reads the serial when
                // it meets the mark, and with the old value its new pictures would be thrown away.
                is->seekSerial++;
                if (is->audioStream >= 0)
                {
                    // Old packets go first, then the mark, so the decoder meets the mark ahead of
                    // anything from the new position.
                    PlayerPacketQueueFlush(&is->audioq);
                    PlayerPacketQueuePutFlush(&is->audioq);
                }
                if (is->videoStream >= 0)
                {
                    PlayerPacketQueueFlush(&is->videoq);
                    PlayerPacketQueuePutFlush(&is->videoq);
                }
            }
            // Done after a failed seek as well; reading then meets the end again and queues new
            // end marks.
            eof = false;
            endQueued = false;
        }
        if (QueuesFull(is))
        {
            SDL_Delay(kPlayerShortWaitMs);
            continue;
        }
        if (eof)
        {
            // One end mark per end of file: each decoder drains at it.
            if (is->videoStream >= 0 && !endQueued)
                PlayerPacketQueuePutEnd(&is->videoq);
            if (is->audioStream >= 0 && !endQueued)
                PlayerPacketQueuePutEnd(&is->audioq);
            endQueued = true;
            ++is->endTurns;
            SDL_Delay(kPlayerShortWaitMs);
            continue;
        }
        int ret = av_read_frame(ic, pkt);
        if (ret < 0)
        {
            // The end of the file keeps the loop alive for a later seek, an input error ends the
            // reading, and other failures are retried after 100 ms.
            if (ret == AVERROR_EOF || (ic->pb && avio_feof(ic->pb)))
                eof = true;
            else if (ic->pb && ic->pb->error)
                break;
            else
                SDL_Delay(kPlayerLongWaitMs);
            continue;
        }
        if (pkt->stream_index == is->audioStream)
            PlayerPacketQueuePut(&is->audioq, pkt);
        else if (pkt->stream_index == is->videoStream)
            PlayerPacketQueuePut(&is->videoq, pkt);
        // Blank already if a queue took it; this releases packets of other streams and those a
        // queue could not take.
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    // After an input error the thread stays until the close, since its return would shut the
    // decoders while queued packets still play.
    while (!is->abortRequest)
        SDL_Delay(kPlayerLongWaitMs);
    SDL_Delay(kPlayerShortWaitMs);
}

static bool OpenInput(PlayerState* is)
{
    // Allocated here rather than by avformat_open_input, so that the interrupt callback already
    // works while the file is opened.
    AVFormatContext* ic = avformat_alloc_context();
    if (!ic)
        return false;
    ic->interrupt_callback.callback = PlayerInterruptCallback;
    ic->interrupt_callback.opaque = is;
    int ret = avformat_open_input(&ic, is->filename, nullptr, nullptr);
    if (ret < 0)
    {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(ret, reason, sizeof(reason));
        fprintf(stderr, "%s: %s\n", is->filename, reason);
        return false; // the context was freed
    }
    // From here on the state owns the input, and PlayerDecodeThread closes it after a failure too.
    is->ic = ic;
    if (media::FindStreamInfoKeepingColour(ic) < 0)
    {
        fprintf(stderr, "%s: could not find codec parameters\n", is->filename);
        return false;
    }
    if (!media::IsMediaSource(ic))
    {
        fprintf(stderr, "%s: not a media file\n", is->filename);
        return false;
    }
    // Probing may have reached the end of a short file; left set, the flag would make the read
    // loop take a later read failure for the end.
    if (ic->pb)
        ic->pb->eof_reached = 0;

    const int video = media::MainPictureStream(ic);
    int audio = -1;
    for (unsigned i = 0; i < ic->nb_streams; i++)
    {
        AVStream* st = ic->streams[i];
        st->discard = AVDISCARD_ALL;
        // The first sound stream wins; every stream is discarded until its component opens.
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audio < 0)
            audio = i;
    }
    if (audio >= 0)
        PlayerOpenComponent(is, audio);
    if (auto opened = g_playerSoundOpenedSeam.load())
        opened(is);
    // Stopped while the sound's decoder opened: nothing more is opened, nor shown.
    if (is->closing)
        return false;
    if (video >= 0)
        PlayerOpenComponent(is, video);
    if (is->videoStream < 0)
        is->showWaveform = 1;
    // The results of the two opens are not looked at; one open component is enough to play.
    if (is->audioStream < 0 && is->videoStream < 0)
    {
        fprintf(stderr, "%s: could not open codecs\n", is->filename);
        return false;
    }
    is->startTime = ic->start_time;
    return true;
}

static void PlayerDecodeThread(PlayerState* is)
{
    CThread::MarkWin32Thread();
    // Set before the opening, as the closing below uses the indexes to tell what was opened.
    is->videoStream = -1;
    is->audioStream = -1;
    const bool opened = OpenInput(is);
    // Set before the event, so that whoever waits for the event finds the outcome in place.
    if (!opened)
        is->openFailed = 1;
    ::SetEvent(is->openedEvent);
    if (opened)
        ReadLoop(is);
    // Runs after a failed opening too, which may have left the sound open. The components go
    // before the input, whose streams they use.
    if (is->audioStream >= 0)
        PlayerCloseComponent(is, is->audioStream);
    if (is->videoStream >= 0)
        PlayerCloseComponent(is, is->videoStream);
    if (is->ic)
        avformat_close_input(&is->ic);
}

static DWORD WINAPI PlayerDecodeThreadProc(void* param)
{
    try
    {
        PlayerDecodeThread(static_cast<PlayerState*>(param));
    }
    catch (...)
    {
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Life of the player

static Uint32 PlayerRefreshTimer(Uint32, void* param)
{
    SDL_Event event = {};
    event.type = kPlayerEventRefresh;
    event.user.data1 = param;
    SDL_PushEvent(&event);
    return 0; // one shot
}

static void ScheduleRefresh(PlayerState* is, int delayMs)
{
    // Keeps the newest timer's id so that the close can cancel it.
    is->refreshTimer = SDL_AddTimer(delayMs, PlayerRefreshTimer, is);
}

// Returns a player whose file is still being opened: the read thread signals openedEvent once the
// outcome is known. Null means that nothing was left behind.
PlayerState* PlayerCreateState(const char* unixPath)
{
    PlayerState* is = new (std::nothrow) PlayerState;
    if (!is)
        return nullptr;
    // Cuts a path that is too long and always ends it with a terminator.
    lstrcpynA(is->filename, unixPath, sizeof(is->filename));
    is->xleft = 0;
    is->ytop = 0;
    is->avSyncType = kPlayerSyncAudioMaster;
    // Manual reset: once signalled it stays so, and later waits return at once.
    is->openedEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!is->openedEvent)
    {
        delete is;
        return nullptr;
    }
    ScheduleRefresh(is, kPlayerFirstRefreshMs);
    is->readThread = ::CreateThread(nullptr, 0, PlayerDecodeThreadProc, is, 0, nullptr);
    if (!is->readThread)
    {
        // The timer holds a pointer to the state, so it is cancelled before the state is deleted.
        SDL_RemoveTimer(is->refreshTimer);
        ::CloseHandle(is->openedEvent);
        delete is;
        return nullptr;
    }
    return is;
}

PlayerState::~PlayerState() = default;

void PlayerCloseStream(PlayerState* is)
{
    // Ends the read loop and interrupts blocked input. The read thread then closes both components
    // itself, so after the wait below no decoding thread or sound callback uses the state.
    is->abortRequest = 1;
    if (is->readThread)
    {
        ::WaitForSingleObject(is->readThread, INFINITE);
        ::CloseHandle(is->readThread);
    }
    if (is->openedEvent)
        ::CloseHandle(is->openedEvent);
    if (is->refreshTimer)
        SDL_RemoveTimer(is->refreshTimer);
    for (PlayerPicture& vp : is->pictq)
    {
        if (vp.bmp)
            SDL_FreeYUVOverlay(vp.bmp);
        // The slots and the kept picture hold their own references to frame data, so each must be
        // freed; null ones are accepted.
        av_frame_free(&vp.frame);
    }
    av_frame_free(&is->shownFrame);
    sws_freeContext(is->imgConvertCtx);
    delete is;
}
