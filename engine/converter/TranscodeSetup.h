// The setup of one run of the transcode loop (TranscodeSetup.cpp): what TranscodeMain calls before
// the loop, and what the loop's end shares with it.
#pragma once

#include <stdint.h>

extern "C"
{
#include <libavutil/avutil.h>
}

struct TranscodeRun;

// What a setup that ran out of memory gives (as TranscodeMain does for it).
const int kOutOfMemory = -12;

// The setup of one run: the streams paired, the codecs opened, the output files opened and their
// headers written; 0, or the result TranscodeMain gives for a failed setup.
int SetupRun(TranscodeRun* run);

// The word for a kind of stream in the log's lines: "picture", "sound" or "subtitle".
const char* KindName(AVMediaType type);
