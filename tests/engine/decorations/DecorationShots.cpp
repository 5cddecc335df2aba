// Draws burned-in subtitles and a text watermark with letters that reach below the baseline (Latin
// and Cyrillic) into a frame, for a person to look at (tools/screenshots.sh runs it; it is not a
// test). The frame is written twice its size, so that each glyph row can be seen.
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
const int kWatermarkPlacement[kPlacementCount] = {0, 0, 0, 0, 255, 0, 0};

// Writes the subtitle file into the temporary folder, its Win32 path into path.
bool WriteSubtitleFile(WCHAR (&path)[MAX_PATH])
{
    WCHAR folder[MAX_PATH];
    if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"rws", 0, path))
        return false;
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, kSubtitles, sizeof kSubtitles - 1, &written, nullptr);
    ::CloseHandle(file);
    return ok && written == sizeof kSubtitles - 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    WCHAR subtitles[MAX_PATH];
    if (!WriteSubtitleFile(subtitles))
    {
        printf("the subtitle file could not be written\n");
        return 1;
    }
    std::vector<uint8_t> frame(static_cast<size_t>(kFrameWidth) * kFrameHeight * 4, kFrameShade);

    TextWatermarkStyle style = {};
    style.fontHeight = 20;
    style.fontStyle = FW_NORMAL;
    ::lstrcpyW(style.faceName, L"Tahoma");
    style.textColour = 0xFFFF00;
    style.backgroundColour = kTransparentColour;
    ::lstrcpyW(style.text, L"Typography pqyg \x0440\x0443");
    TextWatermark watermark;
    if (watermark.Render(kWatermarkPlacement, style) == 0)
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

    DibCanvas canvas(kFrameWidth * kZoom, kFrameHeight * kZoom);
    for (int y = 0; y < kFrameHeight * kZoom; ++y)
        for (int x = 0; x < kFrameWidth * kZoom; ++x)
        {
            const uint8_t* p = &frame[(static_cast<size_t>(y / kZoom) * kFrameWidth + x / kZoom) * 4];
            canvas.bits()[y * kFrameWidth * kZoom + x] = p[0] | p[1] << 8 | p[2] << 16;
        }
    const RECT all = {0, 0, kFrameWidth * kZoom, kFrameHeight * kZoom};
    const std::string path = folder + "/decorations-descenders.png";
    if (!rwtest::WritePng(path, canvas, all))
    {
        printf("%s could not be written\n", path.c_str());
        return 1;
    }
    printf("%s\n", path.c_str());
    return 0;
}
