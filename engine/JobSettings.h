// The settings block one conversion job starts from: plain fixed-size values, filled by the task
// manager inside its task and copied whole by the engine when the job starts. 8-bit texts are in
// the system ANSI code page; paths are Win32 paths (a path beginning with "/" is taken as Unix).
#pragma once

#include "common/SegmentParts.h"

#include <windows.h>

#include <string.h>

const int kJobPathCapacity = 260;
const int kJobArgumentCapacity = 1024;
const int kJobPlacementCount = 7;
const int kJobShortTextCapacity = 128;
const int kJobLogoListCapacity = 2048;
const int kJobSubtitleFileCapacity = 1024;

// Bits of JobSettings::decorationFlags.
const int kDecorationTextWatermark = 0x1;
const int kDecorationLogo = 0x2;

// Values of JobSettings::subtitleMode.
const int kSubtitleNone = 0;
const int kSubtitleGivenFile = 1;
const int kSubtitleBesideSource = 3;

// The largest frame (width times height, bands included) a job encodes, and the size the message
// names. Encoder memory grows with the picture: x264 needed 1.2 GB at 4096x2304 on three threads,
// 2.1 GB at 4096x4096 and more than 12 GB at 8192x8192, enough for the system to end programs.
const int kMaxFrameAreaWidth = 4096;
const int kMaxFrameAreaHeight = 2304;
const long long kMaxFrameArea = static_cast<long long>(kMaxFrameAreaWidth) * kMaxFrameAreaHeight;

// What a size limit ("fs", bytes) leaves for the container's own bytes: a split's parts are cut
// this much short of it.
const long long kFileSizeReserve = 307200;
// The least a part holds besides that reserve. A limit at or below the reserve would mean no limit
// at all, and one just above it would end parts before every stream had its first frames (a
// failure with a stream that received no data).
const long long kLeastSegmentBytes = 65536;
// The smallest size limit a job splits its output by: smaller ones are refused.
const long long kLeastSplitBytes = kFileSizeReserve + kLeastSegmentBytes;

// The separator of JobSettings::logoList.
const char kLogoListSeparator = '|';

struct JobSettings
{
    char sourcePath[kJobPathCapacity];
    char outputPath[kJobPathCapacity]; // the encoder is chosen by the extension after its last "."
    char argumentText[kJobArgumentCapacity];
    INT32 decorationFlags;
    // Handed to both decorations: [2] and [3] limit the logo's drawn width and height (0: its own
    // size), [4] is the constant opacity 0-255.
    INT32 placement[kJobPlacementCount];
    INT32 watermarkFontHeight;
    INT32 watermarkFontStyle; // weight in the low 16 bits; bit 16 italic, 17 underline, 18 strike-out
    WCHAR watermarkFontName[kJobShortTextCapacity];
    INT32 watermarkTextColor; // COLORREF; -1: the system window-text colour
    INT32 watermarkBackColor; // COLORREF; -1: transparent
    WCHAR watermarkText[kJobShortTextCapacity];
    char logoList[kJobLogoListCapacity];
    INT32 logoOwnAlpha;
    INT32 logoInterval; // milliseconds per listed logo file
    INT32 subtitleMode;
    WCHAR subtitleFile[kJobSubtitleFileCapacity];
    INT32 subtitleMargin;    // 1 or less: the renderer's default
    INT32 subtitlePixelSize; // 0 or less: the renderer's default
    WCHAR subtitleText[kJobShortTextCapacity];
};

// Ends every text of a copied block inside its array, whatever the copy brought along.
inline void TerminateJobTexts(JobSettings* settings)
{
    settings->sourcePath[kJobPathCapacity - 1] = 0;
    settings->outputPath[kJobPathCapacity - 1] = 0;
    settings->argumentText[kJobArgumentCapacity - 1] = 0;
    settings->watermarkFontName[kJobShortTextCapacity - 1] = 0;
    settings->watermarkText[kJobShortTextCapacity - 1] = 0;
    settings->logoList[kJobLogoListCapacity - 1] = 0;
    settings->subtitleFile[kJobSubtitleFileCapacity - 1] = 0;
    settings->subtitleText[kJobShortTextCapacity - 1] = 0;
}

// True when the argument text sets a time ("-t") or size ("-fs") limit (the job writes numbered parts,
// kSegmentNameFormat), read as the converter's
// parser reads it (words, quotes and the options that take a value).
bool IsSegmentedJob(const char* arguments);
