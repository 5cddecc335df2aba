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
    kRtfFormat,    // changes the formatting: written on
    kRtfCharacter, // stands for one character of text
    kRtfTable,     // starts a table of entries whose text is not shown (fonts, colours)
    kRtfStarred,   // a destination that is only read after "\*"
    kRtfUnicode,   // \uN: one character, with the fallback characters after it skipped
    kRtfSkipCount, // \ucN: how many fallback characters follow a \uN in this group
};

struct RtfWord
{
    const char* word;
    RtfWordKind kind;
    long long low, high; // the argument's range, when it has one
};

const long long kAny16 = 65535;
// Any nesting an argument can spell: a table nested past the limit is shown as its text.
const long long kAnyDepth = 9999999999;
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
    {"itap", kRtfFormat, 0, kAnyDepth},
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
const char* const kRtfDroppedDestinations[] = {"info",      "stylesheet",   "listtable", "listoverridetable",
                                               "revtbl",    "rsidtbl",      "pict",      "object",
                                               "objdata",   "shp",          "shppict",   "nonshppict",
                                               "header",    "headerl",      "headerr",   "headerf",
                                               "footer",    "footerl",      "footerr",   "footerf",
                                               "footnote",  "annotation",   "fldinst",   "pn",
                                               "pnseclvl",  "latentstyles", "themedata", "colorschememapping",
                                               "datastore", "xmlnstbl",     "filetbl",   "nonesttables",
                                               "xe",        "tc",           "txe",       "bkmkstart",
                                               "bkmkend",   "template",     "userprops", "docvar",
                                               "generator", "author",       "title",     "subject",
                                               "operator",  "keywords",     "comment",   "doccomm",
                                               "company",   "creatim",      "revtim",    "printim",
                                               "buptim",    "ftnsep",       "ftnsepc",   "ftncn",
                                               "aftnsep",   "aftnsepc",     "aftncn",    "atnid",
                                               "atnauthor", "atnref",       "atndate",   "atnicn",
                                               "atntime",   "falt",         "panose",    "fontemb",
                                               "fontfile"};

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

// The words that make tables: what is left of a table without them is its text.
bool IsTableWord(const std::string& word)
{
    static const char* const kTableWords[] = {"trowd", "trgaph", "trleft", "cellx",    "intbl",  "lastrow",
                                              "itap",  "cell",   "row",    "nestcell", "nestrow"};
    for (const char* w : kTableWords)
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

// What one token of the text does, as the filter reads it.
struct RtfStep
{
    size_t start = 0;         // where the token begins in the text
    size_t writtenBefore = 0; // the bytes written before it
    size_t openBefore = 0;    // the groups written and open before it
    bool keepsFirst = false;  // the token leaves the group's first control word to come
    bool fallback = false;    // the token is a text character, skipped while skipping lasts
    bool table = false;       // read within a table of entries
    bool dropped = false;     // read within a destination that is left out
    bool shown = false;       // its text would be shown
    bool tableMark = false;   // it ends a cell or row, of a table or a nested one
    int shows = 0;            // characters of text the token stands for
    std::string out;          // what it writes
};

// A control word as the text spells it: the letters, and the argument when it has one.
struct RtfControlWord
{
    std::string word;
    bool hasArgument = false;
    long long argument = 0;
};

// The filter's reading of one text: the tokenizer, the allow policy and the table counters, each
// a function of its own over the groups open and the bytes written.
class RtfFilter
{
  public:
    RtfFilter(LPCWSTR text, std::string& bytes, const WVPRtfLimits& limits, bool tablesAsText)
        : m_text(text), m_size(size_t(::lstrlenW(text))), m_bytes(bytes), m_limits(limits), m_tablesAsText(tablesAsText)
    {
    }

    BOOL Run(int maxChars, size_t maxBytes);

    // Whether the text was refused for a table larger than the services take: too many cells in a
    // row, more cells ended in a row than it defines, or tables nested too deep.
    bool TableTooLarge() const
    {
        return m_tableTooLarge;
    }

  private:
    enum Outcome
    {
        kGoOn,
        kRefuse, // the text breaks a limit or is malformed
        kCut     // the text is cut before this token
    };
    RtfStep BeginStep() const;
    bool ReadGroupStart(RtfStep& step);
    void ReadGroupEnd(RtfStep& step);
    bool ReadControlWord(RtfStep& step);
    bool ReadWordSpelling(RtfControlWord& cw);
    bool ApplyWord(RtfStep& step, const RtfControlWord& cw);
    bool CountTableWord(const RtfControlWord& cw, RtfStep& step);
    bool WithinTableLimit(long long count, long long limit);
    void WriteTableAsText(const RtfControlWord& cw, RtfStep& step) const;
    void ReadControlSymbol(RtfStep& step);
    void ReadText(RtfStep& step, WCHAR c);
    Outcome EndStep(RtfStep& step, WCHAR c, int maxChars, size_t maxBytes);

    LPCWSTR m_text;
    size_t m_size;
    std::string& m_bytes;
    const WVPRtfLimits& m_limits;
    const bool m_tablesAsText; // tables are written as their text: cells apart by tabs, rows as paragraphs
    bool m_tableTooLarge = false;
    size_t m_pos = 0;
    std::vector<RtfGroup> m_groups;
    int m_chars = 0;
    int m_cellDefs = 0, m_cells = 0, m_nestedCells = 0; // the current row's and nested row's cells
    long long m_tableLevel = 0;                         // the paragraph's table nesting (\itap), as the reader keeps it
    bool m_nestedOpen = false;                          // nested table text read that no \nestcell has ended yet
    int m_entryText = 0, m_entryBytes = 0;              // the current table entry
    // The fallback characters after the last \uN still to be skipped, as the reader skips them:
    // text characters only; any other token ends the skipping and is read as itself.
    long long m_skipping = 0;
};

RtfStep RtfFilter::BeginStep() const
{
    RtfStep step;
    step.start = m_pos;
    step.writtenBefore = m_bytes.size();
    for (const RtfGroup& g : m_groups)
        step.openBefore += !g.dropped;
    step.table = !m_groups.empty() && m_groups.back().table;
    step.dropped = !m_groups.empty() && m_groups.back().dropped;
    step.shown = !step.dropped && (m_groups.empty() || !m_groups.back().hidden);
    return step;
}

bool RtfFilter::ReadGroupStart(RtfStep& step)
{
    if (int(m_groups.size()) >= m_limits.nMaxGroupDepth)
        return false;
    const long long skip = m_groups.empty() ? kRtfDefaultSkip : m_groups.back().skip;
    m_groups.push_back({true, false, step.table, !step.shown, step.dropped, skip, m_bytes.size()});
    step.keepsFirst = true;
    step.out = "{";
    ++m_pos;
    return true;
}

void RtfFilter::ReadGroupEnd(RtfStep& step)
{
    if (!m_groups.empty())
        m_groups.pop_back();
    step.out = "}";
    ++m_pos;
}

// The letters, an optional signed argument of at most kRtfMaxDigits digits and the space that
// ends the word. Answers false for a word too long, an argument too long or a lone minus sign.
bool RtfFilter::ReadWordSpelling(RtfControlWord& cw)
{
    size_t end = m_pos + 1;
    while (end < m_size && RtfIsLetter(m_text[end]))
        ++end;
    if (end - m_pos - 1 > size_t(kRtfMaxWordLength))
        return false;
    for (size_t i = m_pos + 1; i < end; ++i)
        cw.word += char(m_text[i]);
    bool negative = false;
    if (end < m_size && m_text[end] == '-')
        negative = true, ++end;
    const size_t digitsFrom = end;
    while (end < m_size && RtfIsDigit(m_text[end]))
    {
        if (end - digitsFrom >= size_t(kRtfMaxDigits))
            return false;
        cw.argument = cw.argument * 10 + (m_text[end] - '0');
        ++end;
    }
    cw.hasArgument = end > digitsFrom;
    if (negative && !cw.hasArgument)
        return false;
    if (negative)
        cw.argument = -cw.argument;
    if (end < m_size && m_text[end] == ' ')
        ++end;
    m_pos = end;
    return true;
}

bool RtfFilter::ReadControlWord(RtfStep& step)
{
    RtfControlWord cw;
    if (!ReadWordSpelling(cw) || cw.word == "bin")
        return false;
    if (!ApplyWord(step, cw))
        return false;
    m_skipping = 0;
    const RtfWord* allowed = FindAllowed(cw.word);
    if (allowed && allowed->kind == kRtfUnicode)
        m_skipping = m_groups.empty() ? kRtfDefaultSkip : m_groups.back().skip;
    return true;
}

// The allow policy: a destination left out drops its whole group, an allowed word is written
// (with its argument checked against its range), any other word is dropped.
bool RtfFilter::ApplyWord(RtfStep& step, const RtfControlWord& cw)
{
    RtfGroup* group = m_groups.empty() ? nullptr : &m_groups.back();
    const RtfWord* allowed = FindAllowed(cw.word);
    // Without tables, a nested table's properties are no part of its text.
    const bool starredAllowed = allowed && allowed->kind == kRtfStarred && !m_tablesAsText;
    if (group && group->first && !group->dropped &&
        (IsDroppedDestination(cw.word) || (group->starred && !starredAllowed)))
    {
        // The whole group is left out: what was written of it goes.
        group->dropped = true;
        m_bytes.resize(group->written);
        return true;
    }
    if (!allowed || step.dropped || (allowed->kind == kRtfStarred && !(group && group->first && group->starred)))
        return true;
    if (cw.hasArgument && (cw.argument < allowed->low || cw.argument > allowed->high))
        return false;
    if (m_tablesAsText && IsTableWord(cw.word))
    {
        WriteTableAsText(cw, step);
        return true;
    }
    if (!CountTableWord(cw, step))
        return false;
    if (allowed->kind == kRtfSkipCount)
    {
        // Written by the filter itself: every \uN it writes has one fallback character.
        if (group)
            group->skip = cw.hasArgument ? cw.argument : kRtfDefaultSkip;
    }
    else if (allowed->kind == kRtfUnicode)
    {
        // A null character is no text: its fallback is skipped all the same.
        if (cw.argument != 0)
            step.out = "\\u" + std::to_string(cw.argument) + "?", step.shows = 1;
    }
    else
    {
        if (allowed->kind == kRtfStarred)
            step.out = "\\*";
        step.out += "\\" + cw.word + (cw.hasArgument ? std::to_string(cw.argument) : std::string()) + " ";
        if (allowed->kind == kRtfCharacter)
            step.shows = 1;
        if (allowed->kind == kRtfTable && group)
            group->table = group->hidden = true;
    }
    return true;
}

// The table counters: nesting depth, the cells defined and ended in a row and a nested row, and
// whether nested table text waits for its \nestcell. The services fault on a text cut inside nested
// text that an outer \cell or \row ended, and abort on a nested row that ends more cells than it
// defines: such tables are refused. Tables larger than the limits, and rows that end more cells
// than they define (the services fault on those too), are marked too large: they are shown as
// their text.
bool RtfFilter::CountTableWord(const RtfControlWord& cw, RtfStep& step)
{
    const std::string& word = cw.word;
    step.tableMark = word == "cell" || word == "row" || word == "nestcell" || word == "nestrow";
    if (word == "itap")
    {
        // The reader keeps the level past the group that set it; only \pard and \itap change it.
        m_tableLevel = cw.argument;
        return WithinTableLimit(cw.argument, m_limits.nMaxTableDepth);
    }
    if (word == "pard")
        m_tableLevel = 0;
    else if (word == "trowd")
        m_cellDefs = 0;
    else if (word == "cellx")
        return WithinTableLimit(++m_cellDefs, m_limits.nMaxCellsPerRow);
    else if (word == "cell" || word == "row")
    {
        // An outer cell or row ends only after the nested cells and rows in it have ended.
        if (m_nestedOpen || m_nestedCells > 0)
            return false;
        if (word == "row")
            m_cells = 0;
        else if (!WithinTableLimit(++m_cells, m_limits.nMaxCellsPerRow))
            return false;
        // The services fault on a row that ends two cells more than it defines, when it defines any.
        else if (m_cellDefs > 0)
            return WithinTableLimit(m_cells, m_cellDefs);
    }
    else if (word == "nestcell")
    {
        m_nestedOpen = false;
        return WithinTableLimit(++m_nestedCells, m_limits.nMaxCellsPerRow);
    }
    else if (word == "nestrow")
    {
        if (m_nestedOpen || m_nestedCells > m_cellDefs)
            return false;
        m_nestedCells = 0;
    }
    return true;
}

bool RtfFilter::WithinTableLimit(long long count, long long limit)
{
    if (count <= limit)
        return true;
    m_tableTooLarge = true;
    return false;
}

// A table word as the text of a table without the table: cell ends become tabs, row ends
// paragraph ends, and the words that shape the table go.
void RtfFilter::WriteTableAsText(const RtfControlWord& cw, RtfStep& step) const
{
    if (cw.word == "cell" || cw.word == "nestcell")
        step.out = "\\tab ", step.shows = 1;
    else if (cw.word == "row" || cw.word == "nestrow")
        step.out = "\\par ", step.shows = 1;
}

// A control symbol: an escaped character, a hexadecimal byte, or a mark such as "\*".
void RtfFilter::ReadControlSymbol(RtfStep& step)
{
    const WCHAR symbol = m_text[m_pos + 1];
    m_pos += 2;
    if (symbol == '*')
    {
        step.keepsFirst = true;
        if (!m_groups.empty() && m_groups.back().first)
            m_groups.back().starred = true;
    }
    else if (symbol == '\'')
    {
        step.out = "\\'";
        for (int i = 0; i < 2 && m_pos < m_size && RtfIsHexDigit(m_text[m_pos]); ++i)
            step.out += char(m_text[m_pos++]);
        if (step.out.size() == 4)
            step.shows = 1, step.fallback = true;
        else
            step.out.clear();
    }
    else if (symbol == '\\' || symbol == '{' || symbol == '}' || symbol == ':')
    {
        step.out = std::string("\\") + char(symbol);
        step.shows = 1, step.fallback = true;
    }
    else if (symbol == '~' || symbol == '_' || symbol == '-')
    {
        step.out = std::string("\\") + char(symbol);
        step.shows = 1;
    }
    else if (symbol == '\r' || symbol == '\n')
    {
        step.out = "\\par ";
        step.shows = 1;
    }
    // Any other symbol is dropped.
}

void RtfFilter::ReadText(RtfStep& step, WCHAR c)
{
    ++m_pos;
    if (c == '\t')
    {
        step.out = "\\tab ";
        step.shows = 1;
    }
    else if (c != '\r' && c != '\n')
    {
        // RTF is 7-bit text: a character beyond it is written as its \uN escape with its
        // fallback, so nothing is lost to a code page.
        step.out = c < 0x80 ? std::string(1, char(c)) : "\\u" + std::to_string(short(c)) + "?";
        step.shows = 1, step.fallback = true;
        if (step.table)
            ++m_entryText;
    }
}

// The token's part in the \uN skipping and the table entry's length, then its bytes and
// characters, and the cut when they are too many.
RtfFilter::Outcome RtfFilter::EndStep(RtfStep& step, WCHAR c, int maxChars, size_t maxBytes)
{
    if (c == '\r' || c == '\n')
    {
        // Line ends are no tokens: they neither end nor take part in the skipping.
    }
    else if (step.fallback && m_skipping > 0)
    {
        --m_skipping;
        step.out.clear();
        step.shows = 0;
    }
    else if (!(c == '\\' && m_pos - step.start > 1 && RtfIsLetter(m_text[step.start + 1])))
        m_skipping = 0;
    if (step.table)
    {
        m_entryBytes += int(m_pos - step.start);
        if (m_entryText > m_limits.nMaxEntryLength || m_entryBytes > m_limits.nMaxEntryBytes)
            return kRefuse;
        if (c == ';' || c == '{' || c == '}')
            m_entryText = m_entryBytes = 0;
    }
    else
        m_entryText = m_entryBytes = 0;
    if (!step.keepsFirst && !m_groups.empty())
        m_groups.back().first = false;
    if (!step.dropped)
        m_bytes += step.out;
    if (step.shown && step.shows)
    {
        m_chars += step.shows;
        if (m_tableLevel >= 2 && !step.tableMark)
            m_nestedOpen = true;
    }
    if (m_chars > maxChars || m_bytes.size() > maxBytes)
    {
        // What follows is never shown: the text ends before this token, its groups closed.
        if (m_bytes.size() >= step.writtenBefore)
            m_bytes.resize(step.writtenBefore);
        m_bytes.append(step.openBefore, '}');
        return kCut;
    }
    return kGoOn;
}

BOOL RtfFilter::Run(int maxChars, size_t maxBytes)
{
    while (m_pos < m_size)
    {
        RtfStep step = BeginStep();
        const WCHAR c = m_text[m_pos];
        bool ok = true;
        if (c == '{')
            ok = ReadGroupStart(step);
        else if (c == '}')
            ReadGroupEnd(step);
        else if (c == '\\' && m_pos + 1 < m_size && RtfIsLetter(m_text[m_pos + 1]))
            ok = ReadControlWord(step);
        else if (c == '\\' && m_pos + 1 < m_size)
            ReadControlSymbol(step);
        else if (c == '\\')
            ++m_pos; // a lone backslash at the end
        else
            ReadText(step, c);
        if (!ok)
            return FALSE;
        const Outcome outcome = EndStep(step, c, maxChars, maxBytes);
        if (outcome == kRefuse)
            return FALSE;
        if (outcome == kCut)
            break;
    }
    return TRUE;
}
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
    RtfFilter filter(text, bytes, limits, false);
    if (filter.Run(maxChars, maxBytes))
        return TRUE;
    if (!filter.TableTooLarge())
        return FALSE;
    // A table larger than the services take is shown as its text, the rest as it stands.
    bytes.clear();
    RtfFilter withoutTables(text, bytes, limits, true);
    return withoutTables.Run(maxChars, maxBytes);
}
