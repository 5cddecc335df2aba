/*
 * Turns a command line into option values and the converter's failures into messages.
 * SplitCommandLine cuts the text into words, and ParseOptions matches them against the option
 * table, storing each value or calling the row's handler. FindOptionValue walks the words the same
 * way but sets nothing, so both have to agree on which words are option values. A bad option
 * prints its message first and then leaves through FailParse, which is expected not to return.
 * Source open errors are looked up by the codes LegacyErrorCode gives, output errors by FFmpeg's
 * own.
 */
#include "engine/converter/CommandLine.h"

#include "common/WriteFailure.h"
#include "engine/Engine.h"

#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>

extern "C"
{
#include <libavutil/error.h>
#include <libavutil/log.h>
}

void ConverterMessageV(int level, const char* format, va_list args)
{
    va_list copy;
    // Measuring the text uses up an argument list, so the first pass runs on a copy and args is
    // still unread for the second.
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return;
    // vsnprintf needs room for its closing zero; the resize below takes that byte off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, args);
    text.resize(length);
    // The job whose worker parses or transcodes shows it in its log; a line outside any job goes
    // to the standard error stream. Never both: a console that prints the log would show it twice.
    if (!EngineLogToCurrentJob(level, text.c_str()))
        fputs(text.c_str(), stderr);
}

void ConverterMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConverterMessageV(AV_LOG_ERROR, format, args);
    va_end(args);
}

void ConverterInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConverterMessageV(AV_LOG_INFO, format, args);
    va_end(args);
}

// Quotes group characters but are not kept, and they may begin or end inside a word: a"b c"d is
// the single word ab cd. There is no escape for a quote, and one left open runs to the end of the
// text.
char** SplitCommandLine(const char* text, int* wordCount)
{
    size_t length = strlen(text);
    // Words are separated by at least one character, so there are at most (n + 1) / 2 of them.
    size_t slots = length / 2 + 2;
    // The pointers come first and the characters follow them. Each closing zero takes the place of
    // a blank or of the text's end, so the characters cannot outgrow their part. For "a b" (length
    // 3) there are 3 slots: two words and the null pointer.
    char** words = static_cast<char**>(malloc(slots * sizeof(char*) + length + 2));
    if (!words)
    {
        *wordCount = 0;
        return nullptr;
    }
    char* out = reinterpret_cast<char*>(words + slots);
    int count = 0;
    bool atWordStart = true, wordOpen = false, inQuotes = false;
    for (const char* p = text; *p; ++p)
    {
        char c = *p;
        if (inQuotes)
        {
            if (c == '"')
                inQuotes = false;
            else
                *out++ = c;
        }
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            // Only the first blank after a word closes it; leading and repeated blanks write
            // nothing.
            if (wordOpen)
                *out++ = 0;
            atWordStart = true;
            wordOpen = false;
        }
        else if (c == '"')
        {
            // The word is counted at its opening quote, so an empty pair of quotes still gives an
            // empty word.
            if (atWordStart)
                words[count++] = out;
            atWordStart = false;
            wordOpen = true;
            inQuotes = true;
        }
        else
        {
            if (atWordStart)
                words[count++] = out;
            *out++ = c;
            atWordStart = false;
            wordOpen = true;
        }
    }
    *out = 0;
    words[count] = nullptr;
    *wordCount = count;
    return words;
}

// An unknown name gives the closing row, not null: callers test row->name.
const OptionDef* FindOption(const char* name)
{
    const OptionDef* row = ConverterOptionTable();
    for (; row->name; ++row)
        if (!strcmp(row->name, name))
            break;
    return row;
}

// The walk goes on after a match, so the last one wins: "-t 5 -t 9" leaves "9". It starts at word
// 0, as this text has no program name in front. Without a match, *name and *value stay as they
// were.
bool FindOptionValue(const char* arguments, const char* const names[], std::string* name, std::string* value)
{
    int wordCount = 0;
    std::unique_ptr<char*, void (*)(void*)> words(SplitCommandLine(arguments ? arguments : "", &wordCount), free);
    if (!words)
        return false;
    bool found = false;
    for (int i = 0; i < wordCount; ++i)
    {
        const char* word = words.get()[i];
        if (!strcmp(word, "--"))
            break;
        if (word[0] != '-' || !word[1])
            continue;
        const OptionDef* row = FindOption(word + 1);
        // Rows are compared, not spellings. A wanted name missing from the table finds the closing
        // row, which the test of row->name keeps from matching.
        for (const char* const* wanted = names; row->name && *wanted; ++wanted)
            if (row == FindOption(*wanted))
            {
                found = true;
                *name = row->name;
                *value = i + 1 < wordCount ? words.get()[i + 1] : "";
            }
        // ParseOptions treats an unknown option by this row too, so its value word is skipped here
        // alike.
        if (!row->name)
            row = FindOption("default");
        if (row->flags & kOptHasArg)
            ++i; // the option's value, whatever it looks like
    }
    return found;
}

// Only the presence of either option counts; its value is not looked at.
bool IsSegmentedJob(const char* arguments)
{
    static const char* const kLimits[] = {"t", "fs", nullptr};
    std::string name, value;
    return FindOptionValue(arguments, kLimits, &name, &value);
}

// "vn" wins wherever it stands, before or after the codec.
bool AsksForVideo(const char* arguments)
{
    // A picture codec, or a disc or camcorder target (VCD, SVCD, DVD, DV), which all write video.
    static const char* const kVideoCodec[] = {"vcodec", "target", nullptr};
    static const char* const kNoVideo[] = {"vn", nullptr};
    std::string name, value;
    return FindOptionValue(arguments, kVideoCodec, &name, &value) &&
           !FindOptionValue(arguments, kNoVideo, &name, &value);
}

static void FailParse()
{
    ConverterFatalExit(1);
}

// Word 0 is the program's name and is passed over. Options take effect as they are read, so those
// before a failing word have already been set. A lone "-" is a plain word.
void ParseOptions(int wordCount, char** words, PlainWordCallback callback)
{
    bool optionsEnded = false;
    for (int i = 1; i < wordCount;)
    {
        const char* word = words[i++];
        if (!optionsEnded && !strcmp(word, "--"))
        {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || word[0] != '-' || !word[1])
        {
            if (callback)
                callback(word);
            continue;
        }
        const char* name = word + 1;
        const OptionDef* row = FindOption(name);
        // name keeps the spelling typed, so a named handler on the default row learns which option
        // was meant.
        if (!row->name)
            row = FindOption("default");
        const char* arg = nullptr;
        if (row->flags & kOptHasArg)
        {
            if (i >= wordCount)
            {
                ConverterMessage("%s: missing argument for option '%s'\n", ConverterProgramLabel(), name);
                FailParse();
            }
            arg = words[i++];
        }
        // The first type bit that matches decides. Rows that store a string or a number need
        // kOptHasArg as well, since arg is null without it.
        if (row->flags & kOptString)
        {
            // The variable owns its string: it must start as null or as malloc's memory, because a
            // repeated option frees the earlier value.
            char** target = static_cast<char**>(row->variable);
            free(*target);
            *target = strdup(arg);
        }
        else if (row->flags & kOptBool)
            *static_cast<int*>(row->variable) = 1;
        else if (row->flags & kOptInt)
            *static_cast<int*>(row->variable) = static_cast<int>(ParseIntegerOrDie(name, arg, INT32_MIN, INT32_MAX));
        else if (row->flags & kOptInt64)
            *static_cast<int64_t*>(row->variable) = ParseIntegerOrDie(name, arg, INT64_MIN, INT64_MAX);
        else if (row->flags & kOptFloat)
            *static_cast<float*>(row->variable) =
                static_cast<float>(ParseNumberOrDie(name, arg, kOptFloat, -INFINITY, INFINITY));
        else if (row->flags & kOptNamedHandler)
        {
            if (row->namedHandler(name, arg) < 0)
            {
                ConverterMessage("%s: unrecognized option '%s'\n", ConverterProgramLabel(), name);
                FailParse();
            }
        }
        else
            row->handler(arg);
    }
}

// The whole text has to be a number: "12abc" and an empty text are refused. With kOptInt64 a
// fraction is refused too, so "2.5" passes only for the other kinds.
double ParseNumberOrDie(const char* name, const char* text, int kind, double minimum, double maximum)
{
    char* tail = nullptr;
    double value = strtod(text, &tail);
    if (tail == text || *tail)
        ConverterMessage("Expected number for %s but found: %s\n", name, text);
    else if (value < minimum || value > maximum)
        ConverterMessage("The value for %s was %s which is not within %f - %f\n", name, text, minimum, maximum);
    else if (kind == kOptInt64 && static_cast<double>(static_cast<int64_t>(value)) != value)
        ConverterMessage("Expected int64 for %s but found %s\n", name, text);
    else
        return value;
    FailParse();
    return 0;
}

int64_t ParseIntegerOrDie(const char* name, const char* text, int64_t minimum, int64_t maximum)
{
    // Whole numbers are read in 64 bits: a double cannot hold every one of them.
    char* tail = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    long long whole = strtoll(text, &tail, 10);
    if (tail != text && !*tail)
    {
        // On overflow strtoll returns the nearest 64-bit limit, which would pass the bounds of a
        // 64-bit option; ERANGE tells the two apart.
        if (errno != ERANGE && whole >= minimum && whole <= maximum)
            return whole;
        ConverterMessage("The value for %s was %s which is not within %f - %f\n", name, text,
                         static_cast<double>(minimum), static_cast<double>(maximum));
        FailParse();
    }
    // Other spellings ("1e3", "0x10", "2.0") go through the decimal conversion; the bounds are
    // those of a double that converts back without overflow.
    const double kTwoPow63 = 9223372036854775808.0;
    double lower = std::max(static_cast<double>(minimum), -kTwoPow63);
    // INT64_MAX as a double rounds up to 2^63, one too many to convert back. The next double below
    // is 2^63 - 1024; a smaller maximum such as 2147483647 stays as it is.
    double upper = std::min(static_cast<double>(maximum), std::nextafter(kTwoPow63, 0.0));
    return static_cast<int64_t>(ParseNumberOrDie(name, text, kOptInt64, lower, upper));
}

namespace
{
struct ErrorMapping
{
    int avError;
    int legacyCode;
};

// Has to equal the key of the "Unknown format" row in kOpenErrorTexts.
const int kLegacyUnknownFormat = -42;

// FFmpeg's error numbers of today mapped onto the ones the converter's messages are keyed by.
const ErrorMapping kErrorMappings[] = {
    {AVERROR(ENOENT), -2},
    {AVERROR(EIO), -5},
    {AVERROR_EOF, -5},
    {AVERROR(ENOMEM), -12},
    {AVERROR(EINVAL), -22},
    {AVERROR_INVALIDDATA, -22},
    {AVERROR(EDOM), -33},
    {AVERROR(EILSEQ), kLegacyUnknownFormat},
    {AVERROR_DEMUXER_NOT_FOUND, kLegacyUnknownFormat},
    {AVERROR_MUXER_NOT_FOUND, kLegacyUnknownFormat},
};

struct OpenErrorText
{
    int legacyCode;
    // Used as a printf format with the file name as its one argument, so a percent sign to be
    // shown is doubled: "%%03d" prints as "%03d".
    const char* format;
};

const OpenErrorText kOpenErrorTexts[] = {
    {-42, "%s: Unknown format\n"},
    {-33, "%s: Incorrect image filename syntax.\nUse '%%d' to specify the image number:\n"
          "  for img1.jpg, img2.jpg, ..., use 'img%%d.jpg';\n"
          "  for img001.jpg, img002.jpg, ..., use 'img%%03d.jpg'.\n"},
    {-22, "%s: Error while parsing header\n"},
    {-12, "%s: memory allocation error occurred\n"},
    {-5, "%s: I/O error occurred\nUsually that means that input file is truncated and/or corrupted.\n"},
    {-2, "%s: no such file or directory\n"},
};
} // namespace

// A code without a row comes back unchanged, and PrintOpenError then falls to its general line
// unless the number is one of its keys.
int LegacyErrorCode(int avError)
{
    for (const ErrorMapping& mapping : kErrorMappings)
        if (mapping.avError == avError)
            return mapping.legacyCode;
    return avError;
}

void PrintOpenError(int legacyCode, const char* fileName)
{
    for (const OpenErrorText& text : kOpenErrorTexts)
        if (text.legacyCode == legacyCode)
        {
            ConverterMessage(text.format, fileName);
            return;
        }
    ConverterMessage("%s: Error while opening file\n", fileName);
}

void PrintSourceOpenError(int legacyCode, const char* fileName)
{
    // Invalid data in a known format (an MP4 whose index was never written), a read that ends in
    // the header, or no format at all.
    if (legacyCode == -22 || legacyCode == -5 || legacyCode == kLegacyUnknownFormat)
        ConverterMessage("%s: The file is not a media file Reelwright can read, or it is damaged.\n", fileName);
    else
        PrintOpenError(legacyCode, fileName);
}

// AVERROR(ENOSPC), -28 where ENOSPC is 28, is worded as errno 28. FFmpeg's own codes, such as
// AVERROR_INVALIDDATA, are built from four characters and lie far below -4096.
std::string OutputErrorWords(int avError)
{
    // A system error as FFmpeg gives it (AVERROR(errno)) in words; FFmpeg's own text for the others.
    if (avError < 0 && avError > -4096)
        return WriteFailureWords(-avError);
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(avError, reason, sizeof(reason));
    return reason;
}

// Takes the code as FFmpeg gave it: a -42 from LegacyErrorCode would be worded as errno 42.
void PrintOutputOpenError(int avError, const char* fileName)
{
    ConverterMessage("Could not open '%s' for writing: %s\n", fileName, OutputErrorWords(avError).c_str());
}

void PrintWriteError(int avError, const char* fileName)
{
    ConverterMessage("Could not write '%s': %s\n", fileName, OutputErrorWords(avError).c_str());
}
