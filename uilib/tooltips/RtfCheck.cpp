#include "uilib/tooltips/RtfCheck.h"

#include <cstring>
#include <vector>

namespace
{
const WVPRtfLimits kTipRtfLimits = {
    16,   // the text services overflow their stack from 32 groups, and no tip needs more than a few
    8,    // each level of table nesting multiplies the services' work
    63,   // the services abort on a row of 64 cells or more
    256,  // names of fonts, colours and styles are short
    4096, // a style entry holds its formatting as control words
};

// The longest control word the RTF syntax allows, and the most digits of an argument.
const int kRtfMaxWordLength = 32;
const int kRtfMaxDigits = 10;
// The range of a control word's argument: RTF arguments are 16-bit numbers, except the words below.
const long long kRtfArgumentLow = -32768;
const long long kRtfArgumentHigh = 65535;

// Words whose arguments are identifiers or counts, not sizes the layout uses: any 32-bit value.
const char* const kRtfWideArgumentWords[] = {"bliptag",
                                             "blipupi",
                                             "edmins",
                                             "id",
                                             "nofchars",
                                             "nofcharsws",
                                             "nofpages",
                                             "nofwords",
                                             "version",
                                             "vern",
                                             "yr",
                                             "mo",
                                             "dy",
                                             "hr",
                                             "min",
                                             "sec",
                                             "pgnstart",
                                             "pgnstarts",
                                             "levelstartat",
                                             "ls",
                                             "lsid",
                                             "listid",
                                             "listtemplateid",
                                             "listsimple",
                                             "ilvl",
                                             "ts"};

// Words whose arguments have a narrower range than a 16-bit number: font sizes (in half points) up
// to the largest a screen shows, tab and numbering positions that are not before the margin.
struct RtfArgumentRange
{
    const char* word;
    long long low, high;
};
const RtfArgumentRange kRtfArgumentRanges[] = {
    {"fs", 1, 1536},        {"tx", 0, 32767},   {"tb", 0, 32767},       {"pnstart", 0, 32767},
    {"pnindent", 0, 32767}, {"pnsp", 0, 32767}, {"charscalex", 1, 600}, {"pnlvl", 0, 9},
};

// The destinations whose groups hold tables of entries separated by ";".
const char* const kRtfTableDestinations[] = {"fonttbl",           "colortbl", "stylesheet", "listtable",
                                             "listoverridetable", "revtbl",   "rsidtbl",    "latentstyles"};

// The destinations whose text is no part of the document's text.
const char* const kRtfHiddenDestinations[] = {
    "fonttbl", "colortbl", "stylesheet", "listtable",    "info",      "listoverridetable",  "revtbl",    "rsidtbl",
    "pict",    "object",   "generator",  "latentstyles", "themedata", "colorschememapping", "datastore", "xmlnstbl"};

// The words that stand for one character of text.
const char* const kRtfCharacterWords[] = {"par",     "line",    "tab",    "cell",      "row",       "nestcell",
                                          "nestrow", "sect",    "page",   "u",         "bullet",    "emdash",
                                          "endash",  "lquote",  "rquote", "ldblquote", "rdblquote", "emspace",
                                          "enspace", "qmspace", "zwj",    "zwnj",      "ltrmark",   "rtlmark"};

template <size_t N> bool RtfWordIn(const char* const (&words)[N], const std::string& word)
{
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}

bool RtfEndsWith(const std::string& word, const char* tail)
{
    const size_t n = std::strlen(tail);
    return word.size() >= n && word.compare(word.size() - n, n, tail) == 0;
}

bool RtfIsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool RtfIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What the check keeps of each open group.
struct RtfGroup
{
    bool first;  // no control word read in the group yet
    bool table;  // within a table of entries
    bool hidden; // within a destination whose text is not shown
};
} // namespace

const WVPRtfLimits& WVPTipRtfLimits()
{
    return kTipRtfLimits;
}

BOOL WVPCheckRtf(std::string& bytes, const WVPRtfLimits& limits, int maxChars, size_t maxBytes)
{
    std::vector<RtfGroup> groups;
    int chars = 0, cellDefs = 0, cells = 0, nestedCells = 0, entryText = 0, entryBytes = 0;
    size_t pos = 0, cut = std::string::npos, openAtCut = 0;
    const size_t size = bytes.size();
    while (pos < size)
    {
        const size_t start = pos;
        const size_t depthBefore = groups.size();
        bool keepsFirst = false; // the token leaves the group's first control word to come
        const bool table = !groups.empty() && groups.back().table;
        const bool shown = groups.empty() || !groups.back().hidden;
        int shows = 0; // characters of text the token stands for
        const char c = bytes[pos];
        if (c == '{')
        {
            if (int(groups.size()) >= limits.nMaxGroupDepth)
                return FALSE;
            groups.push_back({true, table, !shown});
            keepsFirst = true;
            ++pos;
        }
        else if (c == '}')
        {
            if (!groups.empty())
                groups.pop_back();
            ++pos;
        }
        else if (c == '\\' && pos + 1 < size && RtfIsLetter(bytes[pos + 1]))
        {
            size_t end = pos + 1;
            while (end < size && RtfIsLetter(bytes[end]))
                ++end;
            if (end - pos - 1 > size_t(kRtfMaxWordLength))
                return FALSE;
            const std::string word = bytes.substr(pos + 1, end - pos - 1);
            bool hasArgument = false, negative = false;
            long long argument = 0;
            if (end < size && bytes[end] == '-')
                negative = true, ++end;
            const size_t digitsFrom = end;
            while (end < size && RtfIsDigit(bytes[end]))
            {
                if (end - digitsFrom >= size_t(kRtfMaxDigits))
                    return FALSE;
                argument = argument * 10 + (bytes[end] - '0');
                ++end;
            }
            hasArgument = end > digitsFrom;
            if (negative && !hasArgument)
                return FALSE;
            if (negative)
                argument = -argument;
            if (end < size && bytes[end] == ' ')
                ++end;
            pos = end;
            if (word == "bin")
                return FALSE;
            if (hasArgument && (argument < kRtfArgumentLow || argument > kRtfArgumentHigh) &&
                !RtfWordIn(kRtfWideArgumentWords, word) && !RtfEndsWith(word, "rsid"))
                return FALSE;
            if (word == "itap" && argument > limits.nMaxTableDepth)
                return FALSE;
            for (const RtfArgumentRange& range : kRtfArgumentRanges)
                if (hasArgument && word == range.word && (argument < range.low || argument > range.high))
                    return FALSE;
            if (word == "trowd")
                cellDefs = 0;
            else if (word == "cellx" && ++cellDefs > limits.nMaxCellsPerRow)
                return FALSE;
            else if (word == "cell" && ++cells > limits.nMaxCellsPerRow)
                return FALSE;
            else if (word == "row")
                cells = 0;
            else if (word == "nestcell" && ++nestedCells > limits.nMaxCellsPerRow)
                return FALSE;
            else if (word == "nestrow")
                nestedCells = 0;
            if (!groups.empty() && groups.back().first)
            {
                if (RtfWordIn(kRtfTableDestinations, word))
                    groups.back().table = true;
                if (RtfWordIn(kRtfHiddenDestinations, word))
                    groups.back().hidden = true;
            }
            if (RtfWordIn(kRtfCharacterWords, word))
                shows = 1;
        }
        else if (c == '\\' && pos + 1 < size)
        {
            // A control symbol: an escaped character, a hexadecimal byte, or a mark such as "\*".
            const char symbol = bytes[pos + 1];
            keepsFirst = symbol == '*';
            pos += 2;
            if (symbol == '\'')
            {
                for (int i = 0; i < 2 && pos < size && std::strchr("0123456789abcdefABCDEF", bytes[pos]); ++i)
                    ++pos;
                shows = 1;
            }
            else if (symbol == '\\' || symbol == '{' || symbol == '}' || symbol == '~' || symbol == '_')
                shows = 1;
        }
        else
        {
            ++pos;
            if (c != '\r' && c != '\n')
            {
                shows = 1;
                if (table)
                    ++entryText;
            }
        }
        if (table)
        {
            entryBytes += int(pos - start);
            if (entryText > limits.nMaxEntryLength || entryBytes > limits.nMaxEntryBytes)
                return FALSE;
            if (c == ';' || c == '{' || c == '}')
                entryText = entryBytes = 0;
        }
        else
            entryText = entryBytes = 0;
        if (!keepsFirst && !groups.empty())
            groups.back().first = false;
        if (shown && shows)
            chars += shows;
        if (cut == std::string::npos && (chars > maxChars || pos > maxBytes))
        {
            // What follows is never shown: the text ends before this token, its groups closed.
            cut = start;
            openAtCut = depthBefore;
            break;
        }
    }
    if (cut != std::string::npos)
    {
        bytes.resize(cut);
        bytes.append(openAtCut, '}');
    }
    return TRUE;
}
