// Draws burned-in subtitles and a text watermark into frames, for a person to look at
// (tools/screenshots.sh runs it; it is not a test): letters that reach below the baseline (Latin
// and Cyrillic), written twice the frame's size so that each glyph row can be seen; and lines
// wider than the picture, on a 4:3 frame and on a portrait frame drawn four times larger and
// shown at a quarter of its size, as a conversion to a small landscape picture scales it.
// Usage: DecorationShots OUTPUT-FOLDER
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "engine/decorations/SubtitleRenderer.h"
#include "engine/decorations/TextWatermark.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace
{
const int kFrameWidth = 320;
const int kFrameHeight = 120;
const int kZoom = 2;
const uint8_t kFrameShade = 0x50;
// "clip pqyg" above "Привет, второй субтитр" (UTF-8).
const char kSubtitles[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nclip pqyg\r\n"
                          "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0"
                          "\xBE\xD0\xB9 \xD1\x81\xD1\x83\xD0\xB1\xD1\x82\xD0\xB8\xD1\x82\xD1\x80\r\n";
const int kShownAtMs = 1500;
// Lines wider than their pictures: the subtitle on both frames, the watermark on the 4:3 one.
const char kWideSubtitles[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\n"
                              "The quick brown fox jumps over the lazy dog while a band plays on the square.\r\n\r\n"
                              "2\r\n00:00:03,000 --> 00:00:04,000\r\nportrait clip, happy yoga gqpy\r\n";
const int kWideShownAtMs = 1500;
const int kPortraitShownAtMs = 3500;
const int kPortraitWidth = 720;
const int kPortraitHeight = 1280;
const int kPortraitShrink = 4; // the shown picture is a quarter of the drawn one
const WCHAR kWideWatermark[] = L"Reelwright holiday trip watermark that is wider than the picture";
const int kWatermarkPlacement[kPlacementCount] = {0, 0, 0, 0, 255, 0, 0};

// The watermark of the pictures: yellow 20-pixel Tahoma on no background.
TextWatermarkStyle ShotStyle(const WCHAR* text)
{
    TextWatermarkStyle style = {};
    style.fontHeight = 20;
    style.fontStyle = FW_NORMAL;
    ::lstrcpyW(style.faceName, L"Tahoma");
    style.textColour = 0xFFFF00;
    style.backgroundColour = kTransparentColour;
    ::lstrcpynW(style.text, text, kWatermarkTextSize);
    return style;
}

// Writes the subtitle file into the temporary folder, its Win32 path into path.
bool WriteSubtitleFile(WCHAR (&path)[MAX_PATH], const char* text, DWORD size)
{
    WCHAR folder[MAX_PATH];
    if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"rws", 0, path))
        return false;
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text, size, &written, nullptr);
    ::CloseHandle(file);
    return ok && written == size;
}

// Writes a BGRA frame as a PNG: each pixel zoom times as large, or each shrink x shrink square of
// pixels as their mean. Whether it was written (the path goes to standard output).
bool WriteFrame(const std::string& path, const std::vector<uint8_t>& frame, int width, int height, int zoom,
                int shrink = 1)
{
    const int w = width * zoom / shrink, h = height * zoom / shrink;
    DibCanvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < shrink; ++dy)
                for (int dx = 0; dx < shrink; ++dx)
                {
                    const int fx = (x * shrink + dx) / zoom, fy = (y * shrink + dy) / zoom;
                    const uint8_t* p = &frame[(static_cast<size_t>(fy) * width + fx) * 4];
                    for (int k = 0; k < 3; ++k)
                        sum[k] += p[k];
                }
            const unsigned n = static_cast<unsigned>(shrink * shrink);
            canvas.bits()[y * w + x] = sum[0] / n | (sum[1] / n) << 8 | (sum[2] / n) << 16;
        }
    const RECT all = {0, 0, w, h};
    if (!rwtest::WritePng(path, canvas, all))
    {
        printf("%s could not be written\n", path.c_str());
        return false;
    }
    printf("%s\n", path.c_str());
    return true;
}

// Lines wider than their pictures: a 4:3 frame with the subtitle and the watermark, and a
// portrait frame with the subtitle drawn as a conversion to a picture a quarter its size does.
bool WriteWideLines(const std::string& folder)
{
    WCHAR subtitles[MAX_PATH];
    if (!WriteSubtitleFile(subtitles, kWideSubtitles, sizeof kWideSubtitles - 1))
        return false;
    SubtitleRenderer renderer;
    const int key = renderer.Load(kSubtitleModeFile, "", subtitles);
    ::DeleteFileW(subtitles);
    if (key <= 0 || !renderer.HasFont())
        return false;

    std::vector<uint8_t> frame(static_cast<size_t>(kFrameWidth) * kFrameHeight * 2 * 4, kFrameShade);
    TextWatermark watermark;
    if (watermark.Render(kWatermarkPlacement, ShotStyle(kWideWatermark)) == 0 &&
        watermark.Fit(kUnscaledDraw, kFrameWidth) == 0)
        watermark.Apply(frame.data(), kFrameWidth, kFrameHeight * 2);
    renderer.Draw(kFrameHeight * 2, frame.data(), kFrameWidth, kWideShownAtMs);
    if (!WriteFrame(folder + "/decorations-wide-line.png", frame, kFrameWidth, kFrameHeight * 2, kZoom))
        return false;

    std::vector<uint8_t> portrait(static_cast<size_t>(kPortraitWidth) * kPortraitHeight * 4, kFrameShade);
    renderer.SetDrawScale(kPortraitShrink);
    renderer.Draw(kPortraitHeight, portrait.data(), kPortraitWidth, kPortraitShownAtMs);
    return WriteFrame(folder + "/decorations-portrait.png", portrait, kPortraitWidth, kPortraitHeight, 1,
                      kPortraitShrink);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    WCHAR subtitles[MAX_PATH];
    if (!WriteSubtitleFile(subtitles, kSubtitles, sizeof kSubtitles - 1))
    {
        printf("the subtitle file could not be written\n");
        return 1;
    }
    std::vector<uint8_t> frame(static_cast<size_t>(kFrameWidth) * kFrameHeight * 4, kFrameShade);

    TextWatermark watermark;
    if (watermark.Render(kWatermarkPlacement, ShotStyle(L"Typography pqyg \x0440\x0443")) == 0)
        watermark.Apply(frame.data(), kFrameWidth, kFrameHeight);

    SubtitleRenderer renderer;
    const int key = renderer.Load(kSubtitleModeFile, "", subtitles);
    ::DeleteFileW(subtitles);
    if (key <= 0 || !renderer.HasFont())
    {
        printf("the subtitles could not be loaded (%d) or their font is missing\n", key);
        return 1;
    }
    renderer.Draw(kFrameHeight, frame.data(), kFrameWidth, kShownAtMs);

    if (!WriteFrame(folder + "/decorations-descenders.png", frame, kFrameWidth, kFrameHeight, kZoom))
        return 1;
    if (!WriteWideLines(folder))
    {
        printf("the wide lines could not be drawn\n");
        return 1;
    }
    return 0;
}
