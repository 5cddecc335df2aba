/*
 * Turns the decoration fields of a job's settings into up to three heap objects and later runs
 * them over the pictures handed in. The caller owns the three pointers and must start them as
 * null, since the create functions set one only when they make its object, and drawing skips a
 * decoration whose pointer is null. Reasons for leaving one out are gathered as lines in the
 * caller's log. DestroyDecorations frees what exists and sets the pointers back to null.
 */
#include "engine/decorations/FrameDecorations.h"

#include "engine/decorations/LogoSequence.h"
#include "engine/decorations/SubtitleRenderer.h"
#include "engine/decorations/TextWatermark.h"
#include "engine/FaultSeam.h"

#include <cstdio>

// The log must outlive the logo, because the logo's sink holds a reference to it and not a copy.
// Results are joined with a bitwise or, so a single negative one keeps the whole negative: 0 | -1
// is -1.
int CreateDecorations(const JobSettings& s, TextWatermark*& watermark, LogoSequence*& logo,
                      std::vector<std::string>& log)
{
    FaultIfAsked(kFaultDecorations);
    int result = 0;
    if ((s.decorationFlags & kDecorationTextWatermark) && s.watermarkText[0])
    {
        TextWatermarkStyle style = {};
        style.fontHeight = s.watermarkFontHeight;
        style.fontStyle = s.watermarkFontStyle;
        ::lstrcpynW(style.faceName, s.watermarkFontName, kWatermarkTextSize);
        style.textColour = s.watermarkTextColor;
        style.backgroundColour = s.watermarkBackColor;
        ::lstrcpynW(style.text, s.watermarkText, kWatermarkTextSize);
        watermark = new TextWatermark;
        int rendered = watermark->Render(s.placement, style);
        result |= rendered;
        // The pointer goes back to null so that drawing skips the watermark; a negative result
        // still reaches the caller through result.
        if (rendered < 0 || !watermark->HasPicture())
        {
            log.push_back("Text watermark left out: its font or picture cannot be made");
            delete watermark;
            watermark = nullptr;
        }
    }
    if ((s.decorationFlags & kDecorationLogo) && s.logoList[0])
    {
        logo = new LogoSequence;
        // Logged with the next frame (on the worker), also for the files opened here at the start.
        logo->SetLogSink([&log](const std::string& line) { log.push_back(line); });
        // Unlike the watermark, the logo is kept even when this result is negative; drawing then
        // decides frame by frame through Advance.
        result |= logo->Open(s.placement, s.logoList, sizeof(s.logoList), s.logoOwnAlpha, s.logoInterval);
    }
    return result;
}

// Why the subtitles were left out, in words.
static std::string SubtitleFailureLine(int key)
{
    struct Reason
    {
        int key;
        const char* words;
    };
    static const Reason kReasons[] = {
        {kSubtitleCannotOpen, "the subtitle file cannot be opened"},
        {kSubtitleCannotConvert, "the subtitle file's text is in an encoding that cannot be read"},
        {kSubtitleNoEntries, "the subtitle file holds no subtitles in SRT form"},
        {kSubtitleNoCandidate, "no subtitle file lies beside the source"},
        {kSubtitleNoFolder, "the source's folder cannot be told"},
    };
    char line[128];
    if (key == kSubtitleFileTooLarge)
    {
        std::snprintf(line, sizeof(line), "Subtitles left out: the subtitle file is larger than %lld MB",
                      kMaxSubtitleFileBytes / (1024 * 1024));
        return line;
    }
    // Stays in use for a key that the table does not list.
    const char* words = "the subtitle file cannot be read";
    for (const Reason& reason : kReasons)
        if (reason.key == key)
            words = reason.words;
    std::snprintf(line, sizeof(line), "Subtitles left out: %s", words);
    return line;
}

void CreateSubtitleDecoration(const JobSettings& s, SubtitleRenderer*& subtitles, std::vector<std::string>& log)
{
    if (s.subtitleMode == kSubtitleNone)
        return;
    SubtitleRenderer* renderer = new SubtitleRenderer;
    int key = renderer->Load(s.subtitleMode, s.sourcePath, s.subtitleFile);
    if (key < 0)
    {
        // Looking beside the source and finding no subtitle file is no failure: nothing to say.
        const bool nothingBeside =
            s.subtitleMode == kSubtitleBesideSource && (key == kSubtitleNoCandidate || key == kSubtitleNoFolder);
        if (!nothingBeside)
            log.push_back(SubtitleFailureLine(key));
        // The caller's pointer has not been set yet, so it keeps its null and drawing skips the
        // subtitles.
        delete renderer;
        return;
    }
    // A margin of 1 or less leaves the renderer's own margin in place, as a pixel size of 0 or
    // less does for its size below.
    if (s.subtitleMargin > 1)
        renderer->SetBottomMargin(s.subtitleMargin);
    if (s.subtitlePixelSize > 0)
        renderer->SetPixelSize(s.subtitlePixelSize);
    if (s.subtitleText[0])
        renderer->SetStoredText(s.subtitleText);
    if (!renderer->HasFont())
        log.push_back("Subtitles left out: the subtitle font cannot be opened");
    subtitles = renderer;
}

void DestroyDecorations(TextWatermark*& watermark, LogoSequence*& logo, SubtitleRenderer*& subtitles)
{
    delete subtitles;
    subtitles = nullptr;
    delete watermark;
    watermark = nullptr;
    if (logo)
        logo->Close();
    delete logo;
    logo = nullptr;
}

void DrawDecorations(uint8_t* pixels, int width, int height, int milliseconds, double drawScale, LogoSequence* logo,
                     TextWatermark* watermark, SubtitleRenderer* subtitles)
{
    // A negative result leaves the logo out of this frame only, as the next call asks again.
    if (logo && logo->Advance(milliseconds) >= 0)
        logo->Apply(pixels, width, height);
    if (watermark)
    {
        // Fitted anew on each call and before Apply, since drawScale and width may differ from one
        // picture to the next.
        watermark->Fit(drawScale, width);
        watermark->Apply(pixels, width, height);
    }
    if (subtitles)
    {
        subtitles->SetDrawScale(drawScale);
        subtitles->Draw(height, pixels, width, milliseconds);
    }
}
