#include "uilib/tooltips/RtfCheck.h"

#include <cstring>
#include <vector>

namespace
{
const WVPRtfLimits kTipRtfLimits = {
    16,   // the text services overflow their stack from 32 groups, and no tip needs more than a few
    8,    // each level of table nesting multiplies the services' work
    63,   // the services abort on a row of 64 cells or more
    256,  // names of fonts and colours are short
    4096, // an entry holds its formatting as control words
};

// The longest control word the RTF syntax allows, and the most digits of an argument.
const int kRtfMaxWordLength = 32;
const int kRtfMaxDigits = 10;

// What an allowed control word is.
enum RtfWordKind
{
    kRtfFormat,     // changes the formatting: written on
    kRtfCharacter,  // stands for one character of text
    kRtfTable,      // starts a table of entries whose text is not shown (fonts, colours)
    kRtfStarred,    // a destination that is only read after "\*"
    kRtfUnicode,    // \uN: one character, with the fallback characters after it skipped
    kRtfSkipCount,  // \ucN: how many fallback characters follow a \uN in this group
};

struct RtfWord
{
    const char* word;
    RtfWordKind kind;
    long long low, high; // the argument's range, when it has one
};

const long long kAny16 = 65535;
// A tip is a few inches wide: indents, spacing and cell edges stay within ten inches (in twips).
const long long kTenInches = 14400;

// The control words a tip needs; every other word is dropped.
const RtfWord kRtfAllowed[] = {
    // The header and text.
    {"rtf", kRtfFormat, 0, 1},
    {"ansi", kRtfFormat, 0, 0},
    {"mac", kRtfFormat, 0, 0},
    {"pc", kRtfFormat, 0, 0},
    {"pca", kRtfFormat, 0, 0},
    {"ansicpg", kRtfFormat, 0, kAny16},
    {"deff", kRtfFormat, 0, 32767},
    {"u", kRtfUnicode, -32768, kAny16},
    {"uc", kRtfSkipCount, 0, kAny16},
    // Fonts and sizes.
    {"fonttbl", kRtfTable, 0, 0},
    {"f", kRtfFormat, 0, 32767},
    {"fnil", kRtfFormat, 0, 0},
    {"froman", kRtfFormat, 0, 0},
    {"fswiss", kRtfFormat, 0, 0},
    {"fmodern", kRtfFormat, 0, 0},
    {"fscript", kRtfFormat, 0, 0},
    {"fdecor", kRtfFormat, 0, 0},
    {"ftech", kRtfFormat, 0, 0},
    {"fbidi", kRtfFormat, 0, 0},
    {"fcharset", kRtfFormat, 0, 255},
    {"fprq", kRtfFormat, 0, 2},
    {"fs", kRtfFormat, 1, 1536}, // half points, up to the largest a screen shows
    // Colours.
    {"colortbl", kRtfTable, 0, 0},
    {"red", kRtfFormat, 0, 255},
    {"green", kRtfFormat, 0, 255},
    {"blue", kRtfFormat, 0, 255},
    {"cf", kRtfFormat, 0, 32767},
    {"cb", kRtfFormat, 0, 32767},
    {"highlight", kRtfFormat, 0, 32767},
    // Bold, italic, underline, struck out.
    {"b", kRtfFormat, 0, 1},
    {"i", kRtfFormat, 0, 1},
    {"ul", kRtfFormat, 0, 1},
    {"ulnone", kRtfFormat, 0, 0},
    {"strike", kRtfFormat, 0, 1},
    {"plain", kRtfFormat, 0, 0},
    // Paragraphs and alignment.
    {"par", kRtfCharacter, 0, 0},
    {"line", kRtfCharacter, 0, 0},
    {"tab", kRtfCharacter, 0, 0},
    {"pard", kRtfFormat, 0, 0},
    {"ql", kRtfFormat, 0, 0},
    {"qr", kRtfFormat, 0, 0},
    {"qc", kRtfFormat, 0, 0},
    {"qj", kRtfFormat, 0, 0},
    {"li", kRtfFormat, 0, kTenInches},
    {"ri", kRtfFormat, 0, kTenInches},
    {"fi", kRtfFormat, -kTenInches, kTenInches},
    {"sa", kRtfFormat, 0, kTenInches},
    {"sb", kRtfFormat, 0, kTenInches},
    {"sl", kRtfFormat, -kTenInches, kTenInches},
    {"slmult", kRtfFormat, 0, 1},
    {"ltrpar", kRtfFormat, 0, 0},
    {"rtlpar", kRtfFormat, 0, 0},
    // Simple tables.
    {"trowd", kRtfFormat, 0, 0},
    {"trgaph", kRtfFormat, 0, kTenInches},
    {"trleft", kRtfFormat, -kTenInches, kTenInches},
    {"cellx", kRtfFormat, 0, 32767},
    {"intbl", kRtfFormat, 0, 0},
    {"lastrow", kRtfFormat, 0, 0},
    {"itap", kRtfFormat, 0, kAny16},
    {"cell", kRtfCharacter, 0, 0},
    {"row", kRtfCharacter, 0, 0},
    {"nestcell", kRtfCharacter, 0, 0},
    {"nestrow", kRtfCharacter, 0, 0},
    {"nesttableprops", kRtfStarred, 0, 0},
    // Characters.
    {"bullet", kRtfCharacter, 0, 0},
    {"emdash", kRtfCharacter, 0, 0},
    {"endash", kRtfCharacter, 0, 0},
    {"lquote", kRtfCharacter, 0, 0},
    {"rquote", kRtfCharacter, 0, 0},
    {"ldblquote", kRtfCharacter, 0, 0},
    {"rdblquote", kRtfCharacter, 0, 0},
    {"emspace", kRtfCharacter, 0, 0},
    {"enspace", kRtfCharacter, 0, 0},
    {"qmspace", kRtfCharacter, 0, 0},
    {"zwj", kRtfCharacter, 0, 0},
    {"zwnj", kRtfCharacter, 0, 0},
    {"ltrmark", kRtfCharacter, 0, 0},
    {"rtlmark", kRtfCharacter, 0, 0},
};

// Destinations whose text is no part of what a tip shows: a group that starts with one of them is
// dropped whole (dropping only the word would show its contents as text). Groups that start with
// "\*" are dropped unless their word is a starred destination of the allow-list.
const char* const kRtfDroppedDestinations[] = {
    "info",       "stylesheet", "listtable", "listoverridetable", "revtbl",       "rsidtbl",  "pict",
    "object",     "objdata",    "shp",       "shppict",           "nonshppict",   "header",   "headerl",
    "headerr",    "headerf",    "footer",    "footerl",           "footerr",      "footerf",  "footnote",
    "annotation", "fldinst",    "pn",        "pnseclvl",          "latentstyles", "themedata", "colorschememapping",
    "datastore",  "xmlnstbl",   "filetbl",   "nonesttables",      "xe",           "tc",       "txe",
    "bkmkstart",  "bkmkend",    "template",  "userprops",         "docvar",       "generator", "author",
    "title",      "subject",    "operator",  "keywords",          "comment",      "doccomm",  "company",
    "creatim",    "revtim",     "printim",   "buptim",            "ftnsep",       "ftnsepc",  "ftncn",
    "aftnsep",    "aftnsepc",   "aftncn",    "atnid",             "atnauthor",    "atnref",   "atndate",
    "atnicn",     "atntime",    "falt",      "panose",            "fontemb",      "fontfile"};

const RtfWord* FindAllowed(const std::string& word)
{
    for (const RtfWord& w : kRtfAllowed)
        if (word == w.word)
            return &w;
    return nullptr;
}

bool IsDroppedDestination(const std::string& word)
{
    for (const char* w : kRtfDroppedDestinations)
        if (word == w)
            return true;
    return false;
}

bool RtfIsLetter(WCHAR c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool RtfIsDigit(WCHAR c)
{
    return c >= '0' && c <= '9';
}

bool RtfIsHexDigit(WCHAR c)
{
    return RtfIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What the filter keeps of each open group.
struct RtfGroup
{
    bool first;     // no control word read in the group yet
    bool starred;   // the group started with "\*"
    bool table;     // within a table of entries
    bool hidden;    // within a destination whose text is not shown
    bool dropped;   // within a destination that is left out
    long long skip; // the fallback characters a \uN has in this group (\uc)
    size_t written; // where the group's "{" stands in the bytes written
};

// The fallback characters a \uN has outside every group.
const long long kRtfDefaultSkip = 1;
} // namespace

const WVPRtfLimits& WVPTipRtfLimits()
{
    return kTipRtfLimits;
}

BOOL WVPFilterRtf(LPCWSTR text, std::string& bytes, const WVPRtfLimits& limits, int maxChars, size_t maxBytes)
{
    bytes.clear();
    if (!text)
        return TRUE;
    const size_t size = size_t(::lstrlenW(text));
    std::vector<RtfGroup> groups;
    int chars = 0, cellDefs = 0, cells = 0, nestedCells = 0, entryText = 0, entryBytes = 0;
    // The fallback characters after the last \uN still to be skipped, as the reader skips them:
    // text characters only; any other token ends the skipping and is read as itself.
    long long skipping = 0;
    size_t pos = 0;
    while (pos < size)
    {
        const size_t start = pos;
        const size_t writtenBefore = bytes.size();
        size_t openBefore = 0; // the groups written and open before this token
        for (const RtfGroup& g : groups)
            openBefore += !g.dropped;
        bool keepsFirst = false; // the token leaves the group's first control word to come
        bool fallback = false;   // the token is a text character, skipped while skipping lasts
        const bool table = !groups.empty() && groups.back().table;
        const bool dropped = !groups.empty() && groups.back().dropped;
        const bool shown = !dropped && (groups.empty() || !groups.back().hidden);
        int shows = 0; // characters of text the token stands for
        std::string out;
        const WCHAR c = text[pos];
        if (c == '{')
        {
            if (int(groups.size()) >= limits.nMaxGroupDepth)
                return FALSE;
            const long long skip = groups.empty() ? kRtfDefaultSkip : groups.back().skip;
            groups.push_back({true, false, table, !shown, dropped, skip, bytes.size()});
            keepsFirst = true;
            out = "{";
            ++pos;
        }
        else if (c == '}')
        {
            if (!groups.empty())
                groups.pop_back();
            out = "}";
            ++pos;
        }
        else if (c == '\\' && pos + 1 < size && RtfIsLetter(text[pos + 1]))
        {
            size_t end = pos + 1;
            while (end < size && RtfIsLetter(text[end]))
                ++end;
            if (end - pos - 1 > size_t(kRtfMaxWordLength))
                return FALSE;
            std::string word;
            for (size_t i = pos + 1; i < end; ++i)
                word += char(text[i]);
            bool negative = false;
            long long argument = 0;
            if (end < size && text[end] == '-')
                negative = true, ++end;
            const size_t digitsFrom = end;
            while (end < size && RtfIsDigit(text[end]))
            {
                if (end - digitsFrom >= size_t(kRtfMaxDigits))
                    return FALSE;
                argument = argument * 10 + (text[end] - '0');
                ++end;
            }
            const bool hasArgument = end > digitsFrom;
            if (negative && !hasArgument)
                return FALSE;
            if (negative)
                argument = -argument;
            if (end < size && text[end] == ' ')
                ++end;
            pos = end;
            if (word == "bin")
                return FALSE;
            RtfGroup* group = groups.empty() ? nullptr : &groups.back();
            const RtfWord* allowed = FindAllowed(word);
            if (group && group->first && !group->dropped &&
                (IsDroppedDestination(word) || (group->starred && (!allowed || allowed->kind != kRtfStarred))))
            {
                // The whole group is left out: what was written of it goes.
                group->dropped = true;
                bytes.resize(group->written);
            }
            else if (allowed && !dropped && (allowed->kind != kRtfStarred || (group && group->first && group->starred)))
            {
                if (hasArgument && (argument < allowed->low || argument > allowed->high))
                    return FALSE;
                if (word == "itap" && argument > limits.nMaxTableDepth)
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
                {
                    // The services abort on a nested row that ends more cells than it defines.
                    if (nestedCells > cellDefs)
                        return FALSE;
                    nestedCells = 0;
                }
                if (allowed->kind == kRtfSkipCount)
                {
                    // Written by the filter itself: every \uN it writes has one fallback character.
                    const long long skip = hasArgument ? argument : kRtfDefaultSkip;
                    if (group)
                        group->skip = skip;
                }
                else if (allowed->kind == kRtfUnicode)
                {
                    // A null character is no text: its fallback is skipped all the same.
                    if (argument != 0)
                        out = "\\u" + std::to_string(argument) + "?", shows = 1;
                }
                else
                {
                    if (allowed->kind == kRtfStarred)
                        out = "\\*";
                    out += "\\" + word + (hasArgument ? std::to_string(argument) : std::string()) + " ";
                    if (allowed->kind == kRtfCharacter)
                        shows = 1;
                    if (allowed->kind == kRtfTable && group)
                        group->table = group->hidden = true;
                }
            }
            // Any other word is dropped.
            skipping = 0;
            if (allowed && allowed->kind == kRtfUnicode)
                skipping = groups.empty() ? kRtfDefaultSkip : groups.back().skip;
        }
        else if (c == '\\' && pos + 1 < size)
        {
            // A control symbol: an escaped character, a hexadecimal byte, or a mark such as "\*".
            const WCHAR symbol = text[pos + 1];
            pos += 2;
            if (symbol == '*')
            {
                keepsFirst = true;
                if (!groups.empty() && groups.back().first)
                    groups.back().starred = true;
            }
            else if (symbol == '\'')
            {
                out = "\\'";
                for (int i = 0; i < 2 && pos < size && RtfIsHexDigit(text[pos]); ++i)
                    out += char(text[pos++]);
                if (out.size() == 4)
                    shows = 1, fallback = true;
                else
                    out.clear();
            }
            else if (symbol == '\\' || symbol == '{' || symbol == '}' || symbol == ':')
            {
                out = std::string("\\") + char(symbol);
                shows = 1, fallback = true;
            }
            else if (symbol == '~' || symbol == '_' || symbol == '-')
            {
                out = std::string("\\") + char(symbol);
                shows = 1;
            }
            else if (symbol == '\r' || symbol == '\n')
            {
                out = "\\par ";
                shows = 1;
            }
            // Any other symbol is dropped.
        }
        else if (c == '\\')
            ++pos; // a lone backslash at the end
        else
        {
            ++pos;
            if (c == '\t')
            {
                out = "\\tab ";
                shows = 1;
            }
            else if (c != '\r' && c != '\n')
            {
                // RTF is 7-bit text: a character beyond it is written as its \uN escape with its
                // fallback, so nothing is lost to a code page.
                out = c < 0x80 ? std::string(1, char(c)) : "\\u" + std::to_string(short(c)) + "?";
                shows = 1, fallback = true;
                if (table)
                    ++entryText;
            }
        }
        if (c == '\r' || c == '\n')
        {
            // Line ends are no tokens: they neither end nor take part in the skipping.
        }
        else if (fallback && skipping > 0)
        {
            --skipping;
            out.clear();
            shows = 0;
        }
        else if (!(c == '\\' && pos - start > 1 && RtfIsLetter(text[start + 1])))
            skipping = 0;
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
        if (!dropped)
            bytes += out;
        if (shown && shows)
            chars += shows;
        if (chars > maxChars || bytes.size() > maxBytes)
        {
            // What follows is never shown: the text ends before this token, its groups closed.
            if (bytes.size() >= writtenBefore)
                bytes.resize(writtenBefore);
            bytes.append(openBefore, '}');
            break;
        }
    }
    return TRUE;
}
