/*
 * Reads subtitle files into timed entries and looks up the text for a moment. ReadTextAsWide
 * brings the bytes to UTF-16, ParseSrtText evens out the line ends and cuts the text into blocks,
 * and ParseSrtBlock with ParseSrtTimeLine turns each block into an entry or rejects it. Store
 * files the entries under a new key, which FindText takes later. LoadCompanion first finds the
 * files through the name-matching functions and then follows the same path. Failures travel as
 * negative results, and exceptions while loading are turned into one.
 */
#include "engine/decorations/SubtitleParse.h"

#include "engine/decorations/SubtitleCompanion.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
const UINT kCodePageUtf8 = 65001;
// A blank line ends an entry. The text must have passed NormaliseLineEnds for this to match.
const WideText kBlockEnd = u"\r\n\r\n";
const WideText kLineEnd = u"\r\n";
const size_t kArrowWindow = 8;

struct FileHandle
{
    // Owned here so that every return and exception in ReadTextAsWide closes the file.
    HANDLE handle;
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};

// Line ends written as a bare line feed or a bare carriage return become CR LF, so that files
// saved on other systems split into their entries too.
WideText NormaliseLineEnds(const WideText& text)
{
    WideText result;
    // An eighth more leaves room for the carriage returns that get inserted; a text with very
    // short lines just grows further.
    result.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t c = text[i];
        if (c == u'\r')
        {
            result += kLineEnd;
            // The line feed of a CR LF pair is skipped, or one line end would become two and look
            // like the blank line between entries.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        }
        else if (c == u'\n')
            result += kLineEnd;
        else
            result += c;
    }
    return result;
}

// Reads the coordinate after the next ":" of text and removes it from text; false without ":".
bool ParseSrtCoordinate(WideText& text, int& value)
{
    text = TrimWide(text);
    size_t colon = text.find(u':');
    if (colon == WideText::npos)
        return false;
    // What stands before the ":" is not looked at, so the order of the coordinates decides their
    // meaning. "X1:100 X2:200" yields 100 and leaves "X2:200" for the next call.
    WideText rest = text.substr(colon + 1);
    size_t blank = rest.find(u' ');
    value = ParseWideDecimal(rest.substr(0, blank));
    text = blank == WideText::npos ? WideText() : rest.substr(blank + 1);
    return true;
}

void CopyEntryText(const WideText& text, SubtitleEntry& entry)
{
    // Text beyond 255 characters is cut to leave room for the terminator.
    size_t count = std::min<size_t>(text.size(), kSubtitleTextSize - 1);
    std::memcpy(entry.text, text.data(), count * sizeof(WCHAR));
    entry.text[count] = 0;
}
} // namespace

int IsValidUtf8(const unsigned char* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    // Number of continuation bytes still due for the current character.
    int expected = 0;
    bool highBit = false;
    for (int i = 0; i < length; ++i)
    {
        unsigned char b = bytes[i];
        if (expected > 0)
        {
            if ((b & 0xC0) != 0x80)
                return 0;
            --expected;
            continue;
        }
        if (!(b & 0x80))
            continue;
        highBit = true;
        // A continuation byte with no lead byte before it.
        if ((b & 0xC0) == 0x80)
            return 0;
        // Counts the one bits after the top bit: 0xE2 is 1110 0010 in binary, so two continuation
        // bytes must follow.
        for (unsigned char mask = 0x40; mask && (b & mask); mask >>= 1)
            ++expected;
    }
    // A character cut off at the end fails. Plain ASCII gives 0 as well, which sends it through
    // the ANSI code page in ReadTextAsWide.
    return expected == 0 && highBit ? 1 : 0;
}

// Text in a Unicode form other than little-endian UTF-16 with an even length: UTF-32 with its byte
// order mark, UTF-16 with a big-endian mark or, without a mark, with its zero bytes first, and UTF-16
// whose last byte is left over. True when the bytes were one of them and `out` holds the text.
static bool ReadUnicodeForms(const unsigned char* bytes, size_t length, WideText& out)
{
    // Tested before UTF-16, because the little-endian UTF-32 mark begins with the two bytes of the
    // UTF-16 one.
    const bool utf32Little = length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0;
    const bool utf32Big = length >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF;
    if (utf32Little || utf32Big)
    {
        out.clear();
        for (size_t at = 4; at + 4 <= length; at += 4)
        {
            uint32_t code = utf32Little ? bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24
                                        : bytes[at + 3] | bytes[at + 2] << 8 | bytes[at + 1] << 16 | bytes[at] << 24;
            // Characters above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
            // gives 0xD83D and 0xDE00. Values past 0x10FFFF become the replacement character
            // 0xFFFD.
            if (code >= 0x10000 && code <= 0x10FFFF)
            {
                code -= 0x10000;
                out += static_cast<char16_t>(0xD800 + (code >> 10));
                out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
            }
            else
                out += static_cast<char16_t>(code <= 0xFFFF ? code : 0xFFFD);
        }
        return true;
    }
    const bool little = length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    bool big = length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (!little && !big && length >= 4)
    {
        // Without a mark: text of the Latin letters has a zero byte before each character's own.
        size_t zeroFirst = 0, zeroSecond = 0;
        // An even number of bytes, 512 at most, so that the loop reads whole pairs.
        const size_t sample = std::min<size_t>(length & ~static_cast<size_t>(1), 512);
        for (size_t at = 0; at < sample; at += 2)
        {
            zeroFirst += bytes[at] == 0 && bytes[at + 1] != 0;
            zeroSecond += bytes[at + 1] == 0 && bytes[at] != 0;
        }
        // sample counts bytes, two to a pair, so this asks for a zero first byte in more than half
        // of the pairs: over 128 of 256 in a full sample. A single pair with its zero second rules
        // big-endian out.
        big = zeroFirst * 4 > sample && zeroSecond == 0;
    }
    // Little-endian text of even length is left to the IsTextUnicode branch of the caller.
    if (!big && !(little && length % 2))
        return false;
    out.clear();
    // Starts behind the mark if there is one; a last single byte is dropped.
    for (size_t at = little || (big && bytes[0] == 0xFE) ? 2 : 0; at + 2 <= length; at += 2)
        out += static_cast<char16_t>(big ? bytes[at] << 8 | bytes[at + 1] : bytes[at] | bytes[at + 1] << 8);
    return true;
}

int ReadTextAsWide(const WCHAR* path, WideText& out)
{
    try
    {
        // Sharing for writing lets a file be read while another program has it open for changes.
        FileHandle file{::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE)
            return kSubtitleCannotOpen;
        LARGE_INTEGER size;
        if (!::GetFileSizeEx(file.handle, &size))
            return kSubtitleNothingRead;
        // Checked before the buffer is allocated; it also guarantees that the size fits the DWORD
        // and int casts below.
        if (size.QuadPart > kMaxSubtitleFileBytes)
            return kSubtitleFileTooLarge;
        // An empty file is a success with no text. Without this case the read of zero bytes below
        // would report kSubtitleNothingRead.
        if (size.QuadPart == 0)
        {
            out.clear();
            return 0;
        }
        const DWORD length = static_cast<DWORD>(size.QuadPart);
        std::vector<unsigned char> bytes(length + 2, 0);
        DWORD read = 0;
        if (!::ReadFile(file.handle, bytes.data(), length, &read, nullptr) || read == 0)
            return kSubtitleNothingRead;

        // Comes first, since the branches below would take these bytes for little-endian UTF-16 or
        // for code page text.
        if (ReadUnicodeForms(bytes.data(), read, out))
            return static_cast<int>(out.size());
        if (::IsTextUnicode(bytes.data(), static_cast<int>(read), nullptr))
        {
            const char16_t* wide = reinterpret_cast<const char16_t*>(bytes.data());
            size_t count = read / sizeof(char16_t);
            // On input flags names the tests to run, on output those that passed. This second call
            // asks only about the byte order mark, which is then stepped over.
            int flags = IS_TEXT_UNICODE_SIGNATURE;
            if (::IsTextUnicode(bytes.data(), static_cast<int>(read), &flags) && (flags & IS_TEXT_UNICODE_SIGNATURE))
            {
                ++wide;
                --count;
            }
            out.assign(wide, count);
            return static_cast<int>(out.size());
        }
        const UINT codePage = IsValidUtf8(bytes.data(), static_cast<int>(read)) ? kCodePageUtf8 : ::GetACP();
        // One UTF-16 unit per byte is enough for UTF-8, whose characters never take more units
        // than bytes.
        std::vector<WCHAR> wide(read + 1, 0);
        int count = ::MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<int>(read), wide.data(), static_cast<int>(read + 1));
        if (count <= 0)
            return kSubtitleCannotConvert;
        const char16_t* text = reinterpret_cast<const char16_t*>(wide.data());
        // A UTF-8 mark arrives as 0xFEFF and would otherwise stand in front of the first entry's
        // number.
        if (text[0] == 0xFEFF)
        {
            ++text;
            --count;
        }
        out.assign(text, count);
        return static_cast<int>(out.size());
    }
    catch (...)
    {
        return kSubtitleReadException;
    }
}

bool ParseSrtTime(const WideText& text, int& milliseconds)
{
    size_t first = text.find(u':');
    if (first == WideText::npos)
        return false;
    size_t second = text.find(u':', first + 1);
    if (second == WideText::npos)
        return false;
    int hours = ParseWideDecimal(text.substr(0, first));
    int minutes = ParseWideDecimal(text.substr(first + 1, second - first - 1));
    WideText rest = text.substr(second + 1);
    // The comma separates the milliseconds; without one they are 0.
    size_t comma = rest.find(u',');
    int seconds = ParseWideDecimal(rest.substr(0, comma));
    int millis = comma == WideText::npos ? 0 : ParseWideDecimal(rest.substr(comma + 1));
    // "00:01:02,500" gives 500 + 60000 + 2000 = 62500. The sum is made in 64 bits because about
    // 597 hours already exceed an int, and such a time is refused.
    long long total = millis + hours * 3600000LL + minutes * 60000LL + seconds * 1000LL;
    if (total > INT32_MAX || total < INT32_MIN)
        return false;
    milliseconds = static_cast<int>(total);
    return true;
}

bool ParseSrtTimeLine(const WideText& timeLine, SubtitleEntry& entry)
{
    const WideText line = TrimWide(timeLine);
    size_t blank = line.find(u' ');
    WideText startText = line.substr(0, blank);
    // With rest as "--> 00:00:04,000 X1:10", the blank at position 3 lies inside the window and
    // the arrow goes; the next one, at 12, ends the loop. An end time followed by coordinates must
    // therefore be at least eight characters long.
    WideText rest = blank == WideText::npos ? WideText() : line.substr(blank + 1);
    // Drop the arrow (and blanks) between the two times.
    for (size_t at = rest.find(u' '); at != WideText::npos && at < kArrowWindow; at = rest.find(u' '))
        rest = rest.substr(at + 1);
    blank = rest.find(u' ');
    WideText endText = rest.substr(0, blank);
    WideText more = blank == WideText::npos ? WideText() : TrimWide(rest.substr(blank + 1));

    int start = 0;
    int end = 0;
    // A start of 0 is valid, an end of 0 is not.
    if (!ParseSrtTime(startText, start) || !ParseSrtTime(endText, end) || start < 0 || end <= 0)
        return false;
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!more.empty())
    {
        // The coordinates are optional, but once anything follows the end time all four must be
        // there, in the order left, right, top, bottom.
        if (!ParseSrtCoordinate(more, left) || !ParseSrtCoordinate(more, right) || !ParseSrtCoordinate(more, top) ||
            !ParseSrtCoordinate(more, bottom))
            return false;
        if (left < 0 || right < 0 || top < 0 || bottom < 0)
            return false;
    }
    // entry is written only after every check, so a rejected line leaves it as it was.
    entry.start = start;
    entry.end = end;
    entry.left = left;
    entry.right = right;
    entry.top = top;
    entry.bottom = bottom;
    return true;
}

bool ParseSrtBlock(const WideText& rawBlock, std::vector<SubtitleEntry>& entries)
{
    // Trimming also removes the line end that ParseSrtText leaves at the front of each block after
    // the first.
    const WideText block = TrimWide(rawBlock);
    size_t firstEnd = block.find(kLineEnd);
    if (firstEnd == WideText::npos)
        return false;
    SubtitleEntry entry = {};
    entry.index = ParseWideDecimal(block.substr(0, firstEnd));
    if (entry.index < 0)
        return false;
    size_t timeStart = firstEnd + kLineEnd.size();
    size_t timeEnd = block.find(kLineEnd, timeStart);
    WideText timeLine = block.substr(timeStart, timeEnd == WideText::npos ? WideText::npos : timeEnd - timeStart);
    WideText text = timeEnd == WideText::npos ? WideText() : TrimWide(block.substr(timeEnd + kLineEnd.size()));
    // An entry without a time line or without text is dropped, and ParseSrtText goes on with the
    // next block.
    if (TrimWide(timeLine).empty() || text.empty())
        return false;
    if (!ParseSrtTimeLine(timeLine, entry))
        return false;
    CopyEntryText(text, entry);
    entries.push_back(entry);
    return true;
}

int ParseSrtText(const WideText& fileText, std::vector<SubtitleEntry>& entries)
{
    // The appended block end closes the last entry, which in a file often has no blank line after
    // it.
    WideText text = TrimWideRight(NormaliseLineEnds(fileText)) + kBlockEnd;
    int count = 0;
    size_t position = 0;
    for (size_t found = text.find(kBlockEnd); found != WideText::npos; found = text.find(kBlockEnd, position))
    {
        if (ParseSrtBlock(text.substr(position, found - position), entries))
            ++count;
        // Steps over one of the two line ends. Additional blank lines then produce empty blocks,
        // which ParseSrtBlock rejects, and the search still moves forward by at least two
        // characters each time.
        position = found + 2;
    }
    return count;
}

int CSubtitleParse::Store(std::vector<SubtitleEntry>&& entries)
{
    // A file without entries uses up no key.
    if (entries.empty())
        return kSubtitleNoEntries;
    // Counted up before use, so keys start at 1 and cannot be confused with the negative results.
    // Entries are not removed, so a key stays valid as long as the object.
    ++m_fileCount;
    m_files[m_fileCount] = std::move(entries);
    return m_fileCount;
}

int CSubtitleParse::LoadFile(const WCHAR* path)
{
    WideText text;
    int read = ReadTextAsWide(path, text);
    // 0 is not a failure here: an empty text goes on and ends as kSubtitleNoEntries in Store.
    if (read < 0)
        return read;
    try
    {
        std::vector<SubtitleEntry> entries;
        ParseSrtText(text, entries);
        return Store(std::move(entries));
    }
    catch (...)
    {
        return kSubtitleReadException;
    }
}

int CSubtitleParse::LoadCompanion(const std::vector<int>& localeIds, const char* videoPath)
{
    char bounded[MAX_PATH + 1];
    // Cuts the path to 260 characters and always terminates it; a null path becomes an empty one.
    lstrcpynA(bounded, videoPath ? videoPath : "", MAX_PATH + 1);
    WideText wide = WideFromMultiByte(bounded, CP_ACP);
    // A source whose name the code page cannot spell comes by its short name ("FILM~1.AVI"): the
    // subtitle files beside it are named after its real name.
    WCHAR full[MAX_PATH] = {};
    const DWORD length = ::GetLongPathNameW(Win32Text(wide), full, MAX_PATH);
    // 0 means the lookup failed, and a length of MAX_PATH or more that the buffer was too small.
    // In both cases the path stays as it was given.
    if (length > 0 && length < MAX_PATH)
        wide = ToWideText(full);
    return LoadCompanion(localeIds, Win32Text(wide));
}

int CSubtitleParse::LoadCompanion(const std::vector<int>& localeIds, const WCHAR* videoPath)
{
    try
    {
        const WideText path = ToWideText(videoPath);
        size_t slash = path.rfind(u'\\');
        if (slash == WideText::npos)
            return kSubtitleNoFolder;
        const WideText folder = path.substr(0, slash);
        // Keeps the extension, which NamesSimilar counts as one of the video's words.
        const WideText videoName = path.substr(slash + 1);
        std::vector<WideText> candidates;
        FindSubtitleCandidates(folder, candidates);
        // The result of the listing is not looked at; a folder that could not be listed shows up
        // here as no candidates.
        if (FilterSimilarCandidates(candidates, videoName) == 0)
            return kSubtitleNoCandidate;
        std::vector<WideText> tried;
        std::vector<SubtitleEntry> entries;
        // Why the first file that could not be read was not: the reason to give when none held
        // subtitles (a file over the size bound is too large, not empty).
        int readFailure = 0;
        // The entries of all files chosen for the locales collect in one vector, in the order of
        // localeIds, and share one key.
        for (int id : localeIds)
        {
            WideText candidatePath = BuildCompanionPath(folder, videoName, id, candidates, u"srt");
            // Two locales may choose the same file; loading it again would show its text twice.
            if (candidatePath.empty() || std::find(tried.begin(), tried.end(), candidatePath) != tried.end())
                continue;
            tried.push_back(candidatePath);
            WideText text;
            const int read = ReadTextAsWide(Win32Text(candidatePath), text);
            if (read >= 0)
                ParseSrtText(text, entries);
            else if (!readFailure)
                readFailure = read;
        }
        // A read failure counts only when no other file gave entries.
        if (entries.empty() && readFailure)
            return readFailure;
        return Store(std::move(entries));
    }
    catch (...)
    {
        return kSubtitleReadException;
    }
}

int CSubtitleParse::FindText(int key, int time, WCHAR* out, int* capacity) const
{
    auto file = m_files.find(key);
    if (file == m_files.end() || !out || !capacity)
        return kSubtitleNoText;
    WideText text;
    bool shown = false;
    // Both ends are inclusive. Entries that overlap at this time are joined in stored order with
    // nothing between them.
    for (const SubtitleEntry& entry : file->second)
        if (entry.start <= time && time <= entry.end)
        {
            text += reinterpret_cast<const char16_t*>(entry.text);
            shown = true;
        }
    if (!shown)
        return kSubtitleNoText;
    // Equal is too long as well, because the terminator needs a place: a capacity of 10 takes 9
    // characters.
    if (static_cast<int>(text.size()) >= *capacity)
        return kSubtitleTooLong;
    // capacity comes in as the size of out and leaves as the length of the text, so a caller must
    // set it again before the next call. On failure both stay untouched.
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *capacity = static_cast<int>(text.size());
    return 0;
}
