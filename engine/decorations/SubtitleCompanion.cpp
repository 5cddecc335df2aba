/*
 * Chooses the ".srt" file that fits a video by comparing names. FindSubtitleCandidates lists the
 * base names in a folder, FilterSimilarCandidates drops those that share too few words with the
 * video, and BuildCompanionPath has SelectCompanionName pick one by part number and then by
 * language suffix. The functions keep no state: the caller carries the candidate list from one
 * step to the next, and its order decides between equal matches.
 */
#include "engine/decorations/SubtitleCompanion.h"

#include "engine/decorations/SubtitleParse.h"

#include <algorithm>

namespace
{
const DWORD kDirectoryOnly = FILE_ATTRIBUTE_DIRECTORY;
const int kLocaleTextSize = 64;

bool IsWordSeparator(char16_t c)
{
    return c == u'.' || c == u'-' || c == u'_' || c == u' ';
}

// Separators that end a part number ("CD2.avi", "CD2 eng", "part_2-x").
bool IsSeparatorA(char16_t c)
{
    return c == u'.' || c == u'_' || c == u'-' || c == u' ';
}

bool IsBracket(char16_t c)
{
    return c == u')' || c == u'(' || c == u']' || c == u'[';
}

bool IsSeparatorB(char16_t c)
{
    return IsSeparatorA(c) || IsBracket(c);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Lower-cases the name first, so that words compare without regard to case. "My.Movie - CD1.avi"
// gives my, movie, cd1 and avi; a run of separators adds no empty word.
std::vector<WideText> SplitWords(const WideText& name)
{
    std::vector<WideText> words;
    WideText lower = LowerWide(name);
    WideText word;
    for (char16_t c : lower)
    {
        if (IsWordSeparator(c))
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Value of the run of digits that ends at position last.
int DigitRunValue(const WideText& name, size_t last)
{
    // For "CD12" with last on the "2", first walks back to the "1" and the value is 12.
    size_t first = last;
    while (first > 0 && IsDigit(name[first - 1]))
        --first;
    return ParseWideDecimal(name.substr(first, last - first + 1));
}

// The letter rule: a lone "a" to "f" between separators; its position, or npos.
size_t FindPartLetter(const WideText& name)
{
    const size_t last = name.size() - 1;
    // Runs from the end, so the last fitting letter wins. In "film (b)" the "b" stands between
    // brackets and counts; in "abc" no letter stands alone. The start and the end of the name
    // serve as separators, and capital letters do not count.
    for (size_t i = name.size(); i-- > 0;)
    {
        char16_t c = name[i];
        if (c < u'a' || c > u'f')
            continue;
        bool afterSeparator = i == 0 || IsSeparatorB(name[i - 1]);
        if (i == last ? afterSeparator : afterSeparator && IsSeparatorB(name[i + 1]))
            return i;
    }
    return WideText::npos;
}
} // namespace

int FindSubtitleCandidates(const WideText& folderName, std::vector<WideText>& candidates)
{
    WideText folder = folderName.substr(0, MAX_PATH - 1);
    // Trailing backslashes go, since the search pattern adds its own. A folder of backslashes
    // alone becomes empty and gives -1.
    while (!folder.empty() && folder.back() == u'\\')
        folder.pop_back();
    if (folder.empty())
        return -1;
    WideText pattern = folder + u"\\*.*";
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(Win32Text(pattern), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int appended = 0;
    do
    {
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still moves on to
        // the next entry.
        if (data.dwFileAttributes == kDirectoryOnly)
            continue;
        WideText name = ToWideText(data.cFileName);
        size_t dot = name.rfind(u'.');
        if (dot == WideText::npos)
            continue;
        if (::lstrcmpiW(Win32Text(name.substr(dot + 1)), L"srt") == 0)
        {
            // Just the last extension is cut: "Film.eng.srt" becomes "Film.eng" and keeps the
            // suffix that HasLanguageSuffix looks for.
            candidates.push_back(name.substr(0, dot));
            ++appended;
        }
    } while (::FindNextFileW(find, &data));
    // The error is read before FindClose, which could overwrite it. Names found before a failed
    // listing stay in candidates even though -2 is returned.
    DWORD error = ::GetLastError();
    ::FindClose(find);
    return error == ERROR_NO_MORE_FILES ? appended : -2;
}

bool NamesSimilar(const WideText& candidate, const WideText& videoName)
{
    std::vector<WideText> videoWords = SplitWords(videoName);
    const int n = static_cast<int>(videoWords.size());
    // A video name of one word or none is too little to judge by, so every candidate passes.
    if (n <= 1)
        return true;
    std::vector<WideText> candidateWords = SplitWords(candidate);
    int found = 0;
    for (const WideText& word : videoWords)
        if (std::find(candidateWords.begin(), candidateWords.end(), word) != candidateWords.end())
            ++found;
    // Up to four words one may be missing, from five on two: "My.Movie.CD1.avi" has four words and
    // needs three, which "My.Movie.CD1.eng" reaches without "avi". Words of the candidate that the
    // video lacks do not count against it.
    return found >= (n > 4 ? n - 2 : n - 1);
}

int FilterSimilarCandidates(std::vector<WideText>& candidates, const WideText& videoName)
{
    // remove_if keeps the order of the survivors, on which the first-match choice in
    // SelectCompanionName depends.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const WideText& c) { return !NamesSimilar(c, videoName); }),
                     candidates.end());
    return static_cast<int>(candidates.size());
}

int FindPartNumber(const WideText& name)
{
    if (name.empty())
        return -1;
    const size_t last = name.size() - 1;
    // Searches from the end for a digit that closes a number. A digit followed by a letter is
    // passed over, so the "1080" of "film.1080p" is no part number.
    for (size_t i = name.size(); i-- > 0;)
    {
        if (!IsDigit(name[i]))
            continue;
        if (i == last || IsSeparatorA(name[i + 1]))
            return DigitRunValue(name, i);
        // A number before a bracket is often a year, so a lone letter further right goes first:
        // "Film (2001) b" gives 1, while "Film (2)" has no such letter and gives 2. Reading name[i
        // + 1] is within bounds because i == last returned above.
        if (IsBracket(name[i + 1]))
        {
            size_t letter = FindPartLetter(name);
            if (letter != WideText::npos && (letter == last || letter > i))
                return name[letter] - u'a';
            return DigitRunValue(name, i);
        }
    }
    size_t letter = FindPartLetter(name);
    return letter == WideText::npos ? -1 : name[letter] - u'a';
}

bool SamePartNumber(const WideText& a, const WideText& b)
{
    int part = FindPartNumber(a);
    // Two names without a part number do not match each other; -1 is excluded first.
    return part != -1 && part == FindPartNumber(b);
}

int GetLocaleLanguageNames(std::vector<WideText>& names, int localeId)
{
    LCID locale = localeId == kDefaultLocale ? ::GetSystemDefaultLCID() : static_cast<LCID>(localeId);
    WCHAR buffer[kLocaleTextSize];
    // The ISO language code must stay last: buffer still holds it after the loop, and it becomes
    // the first half of the combined name below. For US English the list holds "en", "US" and
    // "en-US" among others.
    const LCTYPE kinds[] = {LOCALE_SABBREVLANGNAME, LOCALE_SABBREVCTRYNAME, LOCALE_SNAME, LOCALE_SENGLANGUAGE,
                            LOCALE_SISO639LANGNAME};
    for (LCTYPE kind : kinds)
        if (::GetLocaleInfoW(locale, kind, buffer, kLocaleTextSize))
            names.push_back(ToWideText(buffer));
    WideText base = ToWideText(buffer);
    if (::GetLocaleInfoW(locale, LOCALE_SISO3166CTRYNAME, buffer, kLocaleTextSize))
        names.push_back(ToWideText(buffer));
    names.push_back(base + u"-" + ToWideText(buffer));
    return static_cast<int>(names.size());
}

bool HasLanguageSuffix(const WideText& name, const std::vector<WideText>& languageNames)
{
    // The separators are tried in order, not by position: an underscore matters only without a
    // dot, a hyphen only without both. "Film.en-US" therefore gives the suffix "en-US", whole.
    size_t at = name.rfind(u'.');
    if (at == WideText::npos)
        at = name.rfind(u'_');
    if (at == WideText::npos)
        at = name.rfind(u'-');
    if (at == WideText::npos)
        return false;
    WideText suffix = name.substr(at + 1);
    for (const WideText& language : languageNames)
        if (::lstrcmpiW(Win32Text(suffix), Win32Text(language)) == 0)
            return true;
    return false;
}

WideText SelectCompanionName(int localeId, const WideText& videoName, const std::vector<WideText>& candidates)
{
    std::vector<WideText> languages;
    GetLocaleLanguageNames(languages, localeId);
    std::vector<WideText> matches;
    for (const WideText& candidate : candidates)
        if (SamePartNumber(candidate, videoName))
            matches.push_back(candidate);
    // The part number narrows the choice only if some candidate has the video's part; otherwise
    // all candidates stay in play.
    const std::vector<WideText>& pool = matches.empty() ? candidates : matches;
    for (const WideText& name : pool)
        if (HasLanguageSuffix(name, languages))
            return name;
    // Only the default locale accepts a file without a matching language suffix. Any other locale
    // gets an empty name, which BuildCompanionPath passes on as an empty path.
    if (localeId == kDefaultLocale && !pool.empty())
        return pool.front();
    return WideText();
}

WideText BuildCompanionPath(const WideText& folder, const WideText& videoName, int localeId,
                            const std::vector<WideText>& candidates, const WideText& extension)
{
    // folder comes without a trailing backslash and extension without its dot, as both are added
    // here.
    WideText name = SelectCompanionName(localeId, videoName, candidates);
    if (name.empty())
        return WideText();
    return folder + u"\\" + name + u"." + extension;
}
