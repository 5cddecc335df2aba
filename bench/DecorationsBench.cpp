// decorations-bench [WIDTHxHEIGHT] [FRAMES]
// The cost of the frame decorations per converted frame: ApplyFrameOverlays with a text watermark
// and a two-line subtitle on YUV 4:2:0 frames (conversion to BGRA and back included), against the
// same frames with decorations off (not touched). Prints microseconds per frame and the share of
// the frame interval at 25 frames per second. Needs the subtitle font in the prefix's fonts folder.
#include "engine/converter/FFMpegEncoder.h"
#include "engine/decorations/SubtitleRenderer.h"
#include "engine/decorations/TextWatermark.h"
#include "platform/mfc/ExitSequence.h"

extern "C"
{
#include <libavutil/frame.h>
}

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <windows.h>

namespace
{
// The single cue runs for an hour, so it is on screen at each time the timing loops ask for: at 40
// ms a frame it covers 90000 frames, against 500 by default.
const char kSubtitles[] = "1\r\n00:00:00,000 --> 01:00:00,000\r\nA subtitle of two lines\r\nburnt into every frame\r\n";

// The tick difference becomes a double before the division, so spans shorter than a second keep
// their fraction.
double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

// Returns a filled YUV 4:2:0 frame that the caller frees with av_frame_free, or null when its
// buffers cannot be allocated. Size and format come first because av_frame_get_buffer works out
// the planes from them.
AVFrame* MakeFrame(int width, int height)
{
    AVFrame* frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(frame, 0) < 0)
        return nullptr;
    // Plane 0 is luma at full size, planes 1 and 2 are chroma at half size each way. Rows are
    // addressed through linesize, which may exceed the width. The value wraps at 256: p=1, x=2,
    // y=1 gives 6 + 5 + 70 = 81.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? height / 2 : height); ++y)
            for (int x = 0; x < (p ? width / 2 : width); ++x)
                frame->data[p][y * frame->linesize[p] + x] = static_cast<uint8_t>((x * 3 + y * 5 + p * 70) & 0xFF);
    return frame;
}

// Microseconds per frame of ApplyFrameOverlays over the frames.
double TimeOverlays(CFFMpegEncoder& job, AVFrame* frame, int frames)
{
    LARGE_INTEGER start, end;
    ::QueryPerformanceCounter(&start);
    // The same frame goes in each time, and the time argument advances by 40000, one frame
    // interval at 25 fps in microseconds.
    for (int i = 0; i < frames; ++i)
        ApplyFrameOverlays(&job, frame, frame->format, frame->width, frame->height, i * 40000LL);
    ::QueryPerformanceCounter(&end);
    return Seconds(start, end) * 1e6 / frames;
}

// Microseconds per frame of the conversion to BGRA and back alone.
double TimeConversion(AVFrame* frame, int frames)
{
    // An encoder of its own, with no watermark or subtitle set here, keeps the drawing out of this
    // figure.
    CFFMpegEncoder job;
    LARGE_INTEGER start, end;
    ::QueryPerformanceCounter(&start);
    for (int i = 0; i < frames; ++i)
    {
        ConvertFrameToBGRA(&job, frame, frame->format, frame->width, frame->height);
        // Must follow ConvertFrameToBGRA on the same job, whose BGRA picture and scaler it uses to
        // write back into the frame.
        sws_scale(job.m_fromBgra, job.m_bgraData, job.m_bgraLinesize, 0, frame->height, frame->data, frame->linesize);
    }
    ::QueryPerformanceCounter(&end);
    return Seconds(start, end) * 1e6 / frames;
}
} // namespace

int main(int argc, char** argv)
{
    int width = 640, height = 480, frames = 500;
    // Both numbers must be read: "640" alone yields one and ends in the usage text.
    if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
    {
        fprintf(stderr, "usage: decorations-bench [WIDTHxHEIGHT] [FRAMES]\n");
        return 1;
    }
    if (argc > 2)
        frames = atoi(argv[2]);
    // Stays 1 unless the figures are printed, so a frame that cannot be made also ends in failure.
    // The block below destroys the job before the exit handlers run at the end.
    int result = 1;
    {
        char folder[MAX_PATH];
        ::GetTempPathA(MAX_PATH, folder);
        std::string srt = std::string(folder) + "decorations-bench.srt";
        HANDLE file =
            ::CreateFileA(srt.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        // The length leaves out the string's closing zero, which is not part of the subtitle text.
        DWORD written = 0;
        ::WriteFile(file, kSubtitles, sizeof(kSubtitles) - 1, &written, nullptr);
        ::CloseHandle(file);
        WCHAR wideSrt[MAX_PATH];
        ::MultiByteToWideChar(CP_ACP, 0, srt.c_str(), -1, wideSrt, MAX_PATH);

        CFFMpegEncoder job;
        job.m_subtitles = new SubtitleRenderer;
        // Text sizes follow the frame: at a height of 480 the subtitle gets 32 pixels and the
        // watermark, at a twelfth, 40.
        job.m_subtitles->SetPixelSize(height / 15);
        // Both a loaded cue and a font are required; otherwise the run stops before anything is
        // timed.
        if (job.m_subtitles->Load(kSubtitleModeFile, "", wideSrt) <= 0 || !job.m_subtitles->HasFont())
        {
            fprintf(stderr, "decorations-bench: subtitles or their font cannot be loaded\n");
            AfxRunExitHandlers();
            return 1;
        }
        job.m_subtitles->SetPixelSize(height / 15);
        const int placement[kPlacementCount] = {0, 0, 0, 0, 160, 0, 0};
        TextWatermarkStyle style = {};
        style.fontHeight = height / 12;
        style.fontStyle = FW_BOLD;
        ::lstrcpyW(style.faceName, L"Tahoma");
        style.textColour = 0xFFFFFF;
        style.backgroundColour = kTransparentColour;
        ::lstrcpyW(style.text, L"Reelwright");
        job.m_textWatermark = new TextWatermark;
        job.m_textWatermark->Render(placement, style);
        job.m_overlaysNeeded = 1;

        AVFrame* frame = MakeFrame(width, height);
        if (frame)
        {
            TimeOverlays(job, frame, 10); // warm-up: scalers, glyph layout
            double on = TimeOverlays(job, frame, frames);
            double conversion = TimeConversion(frame, frames);
            // The interval is 40000 us, so an overlay cost of 2000 us would print as 5.0 %.
            double interval = 1e6 / 25;
            printf("frames: %d of %dx%d YUV 4:2:0\n", frames, width, height);
            printf("decorations off: 0 us per frame (the frame is not touched)\n");
            printf("decorations on (watermark + two-line subtitle): %.1f us per frame, %.1f %% of a 25 fps frame "
                   "interval\n",
                   on, on * 100 / interval);
            printf("  of which the conversion to BGRA and back: %.1f us\n", conversion);
            av_frame_free(&frame);
            result = 0;
        }
        ::DeleteFileA(srt.c_str());
    }
    AfxRunExitHandlers();
    return result;
}
