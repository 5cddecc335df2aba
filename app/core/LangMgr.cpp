#include "app/core/LangMgr.h"

#include "app/core/ComHolders.h"
#include "common/HandleHolder.h"
#include "app/core/Helpers.h"
#include "app/core/XmlDocument.h"
#include "platform/mfc/ExitSequence.h"

namespace
{
const int kTextMapBlockSize = 10;

// The three globals live on the heap and are emptied by the exit sequence: static destructors
// run too late on this platform to free framework strings.
struct LanguageState
{
    CArray<LangMgr::LangInfo, const LangMgr::LangInfo&> languages;
    CMapStringToString texts{kTextMapBlockSize};
    CString file;
    // The English texts built into the program: what a key reads as when no language file has
    // it (a missing, damaged or incomplete file). Read when first needed.
    CMapStringToString builtin{kTextMapBlockSize};
    bool builtinRead = false;
};

void EmptyLanguageState(void* context)
{
    LanguageState* state = static_cast<LanguageState*>(context);
    state->languages.RemoveAll();
    state->texts.RemoveAll();
    state->file.Empty();
    state->builtin.RemoveAll();
}

LanguageState& State()
{
    static LanguageState* state = [] {
        LanguageState* created = new LanguageState();
        AfxRegisterExitHandler(EmptyLanguageState, created);
        return created;
    }();
    return *state;
}

const WCHAR kFallbackLanguage[] = L"English";
// The resource that holds the built-in English language file (UTF-8).
const WCHAR kBuiltinLanguageName[] = L"BUILTIN_ENGLISH";
const WCHAR kBuiltinLanguageType[] = L"TEXTFILE";

struct LocaleLanguage
{
    LCID locale;
    const char16_t* name;
};

const LocaleLanguage kLocaleLanguages[] = {
    {0x804, u"\u7B80\u4F53\u4E2D\u6587"}, // Simplified Chinese
    {0xC04, u"\u7E41\u9AD4\u4E2D\u6587"}, // Traditional Chinese
    {0x40C, u"Fran\u00E7ais"},
    {0x47E, u"Fran\u00E7ais"},
    {0x484, u"Fran\u00E7ais"},
    {0x411, u"\u65E5\u672C\u8A9E"},
    {0x407, u"deutsch"},
};

// "\n" and "\t" (backslash and letter) stand for a line break and a tab.
CString Unescape(const CString& text)
{
    CString result = text;
    result.Replace(L"\\n", L"\n");
    result.Replace(L"\\t", L"\t");
    return result;
}

// Reads the texts of a language document into the map, with their blanks ("Tasks: " is followed by
// a number); an empty element gives no text. False when the budget ran out first.
bool ReadLanguageTexts(CXmlDocument* xml, CMapStringToString& texts)
{
    CComHolder<IXMLDOMNode> root(CXmlDocument::SelectNode(xml, nullptr, L"langfile"));
    CComHolder<IXMLDOMNode> language(CXmlDocument::SelectNode(xml, root.Get(), L"language"));
    CComHolder<IXMLDOMNode> node(CXmlDocument::FirstChild(language.Get()));
    CXmlEntryBudget budget;
    while (node && budget.Take())
    {
        CString key, text;
        if (CXmlDocument::GetNodeType(node.Get()) == NODE_ELEMENT && CXmlDocument::GetNodeName(node.Get(), key) &&
            CXmlDocument::GetNodeTextAsWritten(node.Get(), text) && !text.IsEmpty())
            texts.SetAt(key, Unescape(text));
        CComHolder<IXMLDOMNode> next(CXmlDocument::NextSibling(node.Get()));
        *node.Receive() = next.Detach();
    }
    return !budget.Exceeded();
}

const CMapStringToString& BuiltinTexts()
{
    LanguageState& state = State();
    if (state.builtinRead)
        return state.builtin;
    state.builtinRead = true;
    HRSRC found = ::FindResourceW(nullptr, kBuiltinLanguageName, kBuiltinLanguageType);
    HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    const int size = found ? int(::SizeofResource(nullptr, found)) : 0;
    const int length = bytes ? ::MultiByteToWideChar(CP_UTF8, 0, bytes, size, nullptr, 0) : 0;
    if (length <= 0)
        return state.builtin;
    CString text;
    ::MultiByteToWideChar(CP_UTF8, 0, bytes, size, text.GetBuffer(length), length);
    text.ReleaseBuffer(length);
    CXmlFile xml;
    if (CXmlDocument::LoadText(xml.Get(), text))
        ReadLanguageTexts(xml.Get(), state.builtin);
    return state.builtin;
}

bool FindLanguage(const CString& name, CString& path)
{
    for (INT_PTR i = 0; i < State().languages.GetSize(); ++i)
        if (State().languages.GetAt(i).name.CompareNoCase(name) == 0)
        {
            path = State().languages.GetAt(i).path;
            return true;
        }
    return false;
}
} // namespace

bool LangMgr::ScanLanguages(const CString& folderIn)
{
    State().languages.RemoveAll();
    if (folderIn.GetLength() < 3)
        return false;
    CString folder = folderIn;
    if (folder[folder.GetLength() - 1] != L'\\')
        folder += L"\\";
    WIN32_FIND_DATAW found;
    CFindHandle find(::FindFirstFileW(folder + L"*.xml", &found));
    if (!find.Valid())
        return false;
    do
    {
        // A listed name can still be one Windows keeps for a device ("aux.xml" made by another
        // system): opening it would wait on the device.
        const CString path = NamedFilePath(folder, found.cFileName, folder);
        if (path.IsEmpty())
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            LogFolderInPlaceOfFile(path, L"The language file", L"it is not offered");
            continue;
        }
        CXmlFile xml;
        const bool loaded = CXmlDocument::Load(xml.Get(), path, false);
        CComHolder<IXMLDOMNode> root(loaded ? CXmlDocument::SelectNode(xml.Get(), nullptr, L"langfile") : nullptr);
        CComHolder<IXMLDOMNode> info(CXmlDocument::SelectNode(xml.Get(), root.Get(), L"langinfo"));
        if (!root || !info)
        {
            WriteAppLog(L"The language file %s could not be read and is not offered\n", (LPCWSTR)path);
            continue;
        }
        LangInfo language;
        CXmlDocument::GetChildString(xml.Get(), info.Get(), L"name", language.name);
        CXmlDocument::GetChildString(xml.Get(), info.Get(), L"creator", language.creator);
        CXmlDocument::GetChildString(xml.Get(), info.Get(), L"desc", language.description);
        CXmlDocument::GetChildString(xml.Get(), info.Get(), L"tip", language.tip);
        CXmlDocument::GetChildString(xml.Get(), info.Get(), L"localid", language.localeId);
        language.path = path;
        if (!language.name.IsEmpty())
            State().languages.Add(language);
    } while (::FindNextFileW(find.Get(), &found));
    return State().languages.GetSize() > 0;
}

CString LangMgr::GetLanguageName(int index)
{
    if (index < 0 || index >= State().languages.GetSize())
        return CString();
    return State().languages.GetAt(index).name;
}

int LangMgr::GetLanguageCount()
{
    return (int)State().languages.GetSize();
}

bool LangMgr::LoadLanguageFile(const CString& path)
{
    CXmlFile xml;
    CMapStringToString texts(kTextMapBlockSize);
    const bool loaded = CXmlDocument::Load(xml.Get(), path, false);
    if (loaded && !ReadLanguageTexts(xml.Get(), texts))
        WriteAppLog(L"The language file %s holds more than %d texts; the rest were left out\n", (LPCWSTR)path,
                    CXmlEntryBudget::kMaxEntries);
    if (texts.IsEmpty())
    {
        // The texts in use stay (keys no file gives read as the built-in English ones): a file that
        // gives no text would otherwise take every text of the language in use away.
        WriteAppLog(L"The language file %s %s; the texts in use are kept\n", (LPCWSTR)path,
                    loaded ? L"holds no texts" : L"could not be read");
        return false;
    }
    State().texts.RemoveAll();
    for (POSITION at = texts.GetStartPosition(); at;)
    {
        CString key, text;
        texts.GetNextAssoc(at, key, text);
        State().texts.SetAt(key, text);
    }
    return true;
}

bool LangMgr::SelectLanguage(const CString& nameIn)
{
    CString name = nameIn.IsEmpty() ? GetDefaultLanguage() : nameIn;
    for (;;)
    {
        CString path;
        if (FindLanguage(name, path))
        {
            if (!LoadLanguageFile(path))
                return false;
            State().file = path;
            return true;
        }
        if (name.CompareNoCase(kFallbackLanguage) == 0)
            return false;
        name = kFallbackLanguage;
    }
}

CString LangMgr::LanguageForLocale(LCID locale)
{
    for (const LocaleLanguage& row : kLocaleLanguages)
        if (row.locale == locale)
            return reinterpret_cast<const WCHAR*>(row.name);
    return kFallbackLanguage;
}

CString LangMgr::GetDefaultLanguage()
{
    return LanguageForLocale(::GetSystemDefaultLCID());
}

CString LangMgr::GetText(const CString& key)
{
    CString text;
    if (State().texts.Lookup(key, text) && !text.IsEmpty())
        return text;
    BuiltinTexts().Lookup(key, text);
    return text;
}

CString LangMgr::GetNameText(const CString& name)
{
    CString text;
    if (!name.IsEmpty() && State().texts.Lookup(MakeLanguageKey(name), text) && !text.IsEmpty())
        return text;
    return name;
}

void LangMgr::ClearLanguages()
{
    State().languages.RemoveAll();
}

CString LangMgr::GetLanguageFile()
{
    return State().file;
}

CString LangMgr::GetSelectedLanguage()
{
    const LanguageState& state = State();
    if (state.file.IsEmpty())
        return CString();
    for (INT_PTR i = 0; i < state.languages.GetSize(); ++i)
        if (state.languages.GetAt(i).path.CompareNoCase(state.file) == 0)
            return state.languages.GetAt(i).name;
    return CString();
}

CString MakeLanguageKey(const CString& name)
{
    CString key = name;
    for (int i = 0; i < key.GetLength(); ++i)
    {
        const WCHAR c = key[i];
        const bool keep = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
        if (!keep)
            key.SetAt(i, L'_');
    }
    if (!key.IsEmpty() && key[0] >= L'0' && key[0] <= L'9')
        key.Insert(0, L'_');
    return key;
}
