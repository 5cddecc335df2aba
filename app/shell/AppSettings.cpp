/*
 * Keeps the user's settings in an XML file and brings them into a usable state. One table of
 * fields drives both reading and writing of the basic section, while the update manager reads and
 * writes its own section. Loading reads the fields, then validates numbers, names and folders, and
 * only then applies the result to the rest of the program. Saving loads the document, sets the
 * values in it and writes it back. A file that is too large or cannot be parsed is renamed instead
 * of being overwritten.
 */
#include "app/shell/AppSettings.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/UpdateManager.h"
#include "app/core/VideoManager.h"
#include "app/core/XmlDocument.h"
#include "app/shell/AppLog.h"
#include "engine/Engine.h"

#include <shlobj.h>

#include <algorithm>

namespace
{
const WCHAR kSettingsFile[] = L"Reelwright.xml";
const WCHAR kMovedAsideSuffix[] = L".bad";
// Later copies moved aside are numbered: "Reelwright.xml.2.bad" up to this number, the last
// replaced after that.
const int kMaxMovedAsideCopies = 99;
const WCHAR kRoot[] = L"Corvantis";
const WCHAR kBasic[] = L"Basic";
const WCHAR kUpdate[] = L"Update";

// The "Basic" section: key and field, in the file's element order.
enum Kind
{
    kBool,
    kInt,
    kText,
    kRect
};
// One table row: the element's name, how its value is converted, and where it lies in AppSettings.
// The kind must match the member's real type, because At casts to the type chosen by the kind
// without a check.
struct Field
{
    const WCHAR* key;
    Kind kind;
    size_t offset;
};
// The key is made from the member's name, so renaming a member also renames its element, and a
// value saved under the old name is no longer looked up.
#define RW_FIELD(name, kind)                                                                                           \
    {                                                                                                                  \
        L## #name, kind, offsetof(AppSettings, name)                                                                   \
    }
// ReadField and WriteField are both run over this table, so a new basic setting needs its member
// and one row here. The row order is the order in which SaveSettings sets the elements.
const Field kBasicFields[] = {
    RW_FIELD(showmenu, kBool),        RW_FIELD(autoupdate, kBool),  RW_FIELD(istray, kBool),
    RW_FIELD(snap_path, kText),       RW_FIELD(background, kBool),  RW_FIELD(del_uncompleted, kBool),
    RW_FIELD(action_completed, kInt), RW_FIELD(max_tasks, kInt),    RW_FIELD(voice_enable, kBool),
    RW_FIELD(voice_volume, kInt),     RW_FIELD(skinstyle, kText),   RW_FIELD(skincolor, kInt),
    RW_FIELD(language, kText),        RW_FIELD(output_path, kText), RW_FIELD(param_sel, kText),
    RW_FIELD(mainwndpos, kRect),      RW_FIELD(mainwndstate, kInt), RW_FIELD(addfolder_path, kText),
    RW_FIELD(addfiles_path, kText),
};
#undef RW_FIELD

template <typename T> T& At(AppSettings& settings, const Field& field)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&settings) + field.offset);
}
template <typename T> const T& At(const AppSettings& settings, const Field& field)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&settings) + field.offset);
}

void ReadField(CXmlDocument* doc, IXMLDOMNode* section, const Field& f, AppSettings& settings)
{
    switch (f.kind)
    {
    case kBool:
        CXmlDocument::GetChildBool(doc, section, f.key, At<bool>(settings, f));
        break;
    case kInt:
        CXmlDocument::GetChildInt(doc, section, f.key, At<INT32>(settings, f));
        break;
    case kText:
        CXmlDocument::GetChildString(doc, section, f.key, At<CString>(settings, f));
        break;
    case kRect:
        CXmlDocument::GetChildRect(doc, section, f.key, At<RECT>(settings, f));
        break;
    }
}

bool WriteField(CXmlDocument* doc, IXMLDOMNode* section, const Field& f, const AppSettings& settings)
{
    switch (f.kind)
    {
    case kBool:
        return CXmlDocument::SetChildBool(doc, section, f.key, At<bool>(settings, f));
    case kInt:
        return CXmlDocument::SetChildInt(doc, section, f.key, At<INT32>(settings, f));
    case kText:
        return CXmlDocument::SetChildString(doc, section, f.key, At<CString>(settings, f));
    case kRect:
        return CXmlDocument::SetChildRect(doc, section, f.key, At<RECT>(settings, f));
    }
    // Reached only for a kind that has no case above; the false result makes SaveSettings give up
    // before it writes the file.
    return false;
}

// Releases a node reference at the end of its scope.
class NodeRef
{
  public:
    // Takes over the caller's reference. Null is allowed and leaves nothing to release.
    explicit NodeRef(IXMLDOMNode* node) : m_node(node)
    {
    }
    ~NodeRef()
    {
        if (m_node)
            m_node->Release();
    }
    // A copy would release the same reference a second time.
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;
    IXMLDOMNode* Get() const
    {
        return m_node;
    }

  private:
    IXMLDOMNode* m_node;
};

CString ShellFolder(int csidl)
{
    WCHAR path[MAX_PATH] = {};
    // A call that succeeds with an empty path counts as a failure too, so callers need only test
    // for an empty string.
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || !path[0])
        return CString();
    return CString(path);
}

void MoveAside(const CString& path, const WCHAR* why)
{
    MoveUnreadableFileAside(path, L"The settings file", why);
}

const WCHAR kUnreadable[] = L"could not be read";
const WCHAR kOversized[] = L"is far larger than any real one";
} // namespace

// Tries "Reelwright.xml.bad" first, then "Reelwright.xml.2.bad", "Reelwright.xml.3.bad" and so on
// until a name is free. The file is renamed, not copied, so after success nothing is left at the
// old path.
void MoveUnreadableFileAside(const CString& path, const WCHAR* what, const WCHAR* why)
{
    CString aside = path + kMovedAsideSuffix;
    BOOL moved = ::MoveFileExW(path, aside, 0);
    // Only a name already taken is worth another number. Any other error, such as a file held open
    // elsewhere, would fail for the next name as well, so the loop ends and the error is logged.
    for (int number = 2; !moved && ::GetLastError() == ERROR_ALREADY_EXISTS && number <= kMaxMovedAsideCopies; ++number)
    {
        aside.Format(L"%s.%d%s", (LPCWSTR)path, number, kMovedAsideSuffix);
        // Up to 98 an existing copy makes the move fail and is kept; number 99 replaces its
        // predecessor, so the number of copies is bounded.
        moved = ::MoveFileExW(path, aside, number == kMaxMovedAsideCopies ? MOVEFILE_REPLACE_EXISTING : 0);
    }
    if (moved)
        WriteLog(L"%s %s %s; it was kept as %s\n", what, (LPCWSTR)path, why, (LPCWSTR)aside);
    else
        WriteLog(L"%s %s %s, and it could not be moved aside (error %u)\n", what, (LPCWSTR)path, why, ::GetLastError());
}

CString GetSettingsPath(const CString& programDir)
{
    // Plain concatenation: programDir must end with a backslash.
    return programDir + kSettingsFile;
}

CString GetDefaultMediaFolder(const CString& programDir)
{
    CString folder = ShellFolder(CSIDL_MYVIDEO);
    if (folder.IsEmpty())
        folder = ShellFolder(CSIDL_PERSONAL);
    return folder.IsEmpty() ? programDir : folder;
}

// Fills in the members the program needs a value for; addfolder_path and addfiles_path are left as
// they are. The numbers here have to lie in the ranges ValidateSettings checks, or the next load
// would replace them.
void SetDefaultSettings(AppSettings& settings, const CString& programDir)
{
    const CString media = GetDefaultMediaFolder(programDir);
    settings.showmenu = false;
    settings.istray = true;
    settings.autoupdate = true;
    settings.snap_path = media;
    settings.del_uncompleted = true;
    settings.background = false;
    settings.action_completed = 0;
    settings.max_tasks = 3;
    settings.voice_enable = true;
    settings.voice_volume = 80;
    settings.skinstyle = L"simple";
    settings.skincolor = 4;
    settings.language = LangMgr::GetDefaultLanguage();
    settings.output_path = media;
    settings.param_sel = L"DivX Movie";
    // A rectangle without width or height: FitToWorkArea returns false for it and leaves it alone.
    settings.mainwndpos = {-1, -1, -1, -1};
    settings.mainwndstate = 0;
}

// Each false return comes before the first field is read, so the caller's settings then still hold
// what they held before the call. A file without a basic section still counts as loaded.
bool LoadSettings(AppSettings& settings, UpdateManager& update, const CString& programDir)
{
    const CString path = GetSettingsPath(programDir);
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Checked before parsing, so that a huge file is never read into memory as a document.
    if (IsOversizedXmlFile(path))
    {
        MoveAside(path, kOversized);
        return false;
    }
    CXmlFile file;
    if (!file.Get() || !CXmlDocument::Load(file.Get(), path, false))
    {
        // A document that exists but did not parse is the file's fault; without one, XML is
        // not available at all and the file may be fine.
        if (file.Get() && file.Get()->m_document)
            MoveAside(path, kUnreadable);
        return false;
    }
    CXmlDocument* doc = file.Get();
    NodeRef root(CXmlDocument::GetOrCreateChild(doc, nullptr, kRoot));
    if (!root.Get())
    {
        // The document parsed but gives no usable root element, so it is treated like one that did
        // not parse.
        MoveAside(path, kUnreadable);
        return false;
    }
    {
        NodeRef basic(CXmlDocument::SelectNode(doc, root.Get(), kBasic));
        if (basic.Get())
            for (const Field& f : kBasicFields)
                ReadField(doc, basic.Get(), f, settings);
    }
    {
        NodeRef section(CXmlDocument::SelectNode(doc, root.Get(), kUpdate));
        // Called even when no update section was found; the section may then be null.
        update.LoadSettings(doc, section.Get());
    }
    // Validation comes before ApplySettings, which hands the values on unchecked: a task limit of
    // 0 from the file must have become 1 by then.
    ValidateSettings(settings);
    ValidateSettingFolders(settings, programDir);
    ApplySettings(settings, update);
    return true;
}

void ValidateSettingFolders(AppSettings& settings, const CString& programDir)
{
    struct Folder
    {
        CString AppSettings::*field;
        const WCHAR* key;
    };
    static const Folder kFolders[] = {{&AppSettings::output_path, L"output_path"},
                                      {&AppSettings::snap_path, L"snap_path"}};
    for (const Folder& folder : kFolders)
    {
        // A reference into the settings, so the assignment at the end of the loop changes the
        // setting itself. The log line comes before it because it still needs the old path.
        CString& path = settings.*folder.field;
        if (FolderExists(path))
            continue;
        const CString replacement = GetDefaultMediaFolder(programDir);
        WriteLog(L"The settings name the folder \"%s\" as %s, which does not exist; \"%s\" is used\n", (LPCWSTR)path,
                 folder.key, (LPCWSTR)replacement);
        path = replacement;
    }
}

bool ValidateSettings(AppSettings& settings)
{
    // The comparison is exact, so a name in different case also counts as unknown.
    if (settings.skinstyle != L"normal" && settings.skinstyle != L"aroma" && settings.skinstyle != L"simple")
    {
        WriteLog(L"The settings name the skin \"%s\", which does not exist; the skin \"normal\" is used\n",
                 (LPCWSTR)settings.skinstyle);
        settings.skinstyle = L"normal";
    }
    if (settings.language.IsEmpty())
        settings.language = L"English";
    // Numbers outside what the program offers: a task limit that would run no task or too many, a
    // colour, completion action, volume or window state that does not exist.
    struct Range
    {
        INT32 AppSettings::*field;
        const WCHAR* key;
        INT32 low, high;
        // What replaces a value outside: the nearer bound, or this one.
        bool clamp;
        INT32 fallback;
    };
    // For a count or a volume the nearer bound is closest to what was asked. Colours, actions and
    // window states are choices, where a neighbour means nothing, so these fall back to 0.
    static const Range kRanges[] = {
        {&AppSettings::max_tasks, L"max_tasks", kMinTasks, kMaxTasks, true, 0},
        {&AppSettings::skincolor, L"skincolor", 0, kMaxSkinColor, false, 0},
        {&AppSettings::action_completed, L"action_completed", 0, kMaxActionCompleted, false, 0},
        {&AppSettings::voice_volume, L"voice_volume", 0, kMaxVolume, true, 0},
        {&AppSettings::mainwndstate, L"mainwndstate", 0, kMaxWindowState, false, 0},
    };
    for (const Range& range : kRanges)
    {
        INT32& value = settings.*range.field;
        if (value >= range.low && value <= range.high)
            continue;
        // With limits 1 to 9 a max_tasks of 0 becomes 1 and 50 becomes 9; a skincolor of 12, above
        // 8, becomes 0.
        const INT32 replacement = !range.clamp ? range.fallback : value < range.low ? range.low : range.high;
        WriteLog(L"The settings hold %s %d, outside %d to %d; %d is used\n", range.key, int(value), int(range.low),
                 int(range.high), int(replacement));
        value = replacement;
    }
    return true;
}

// For the work area {0, 0, 1920, 1040}, the place {1800, 100, 2600, 700} is 800 by 600 and becomes
// {1120, 100, 1920, 700}: moved left just far enough, its top and size kept.
bool FitToWorkArea(RECT& place, const RECT& work)
{
    // 64 bits: a file may hold any two numbers.
    const LONGLONG width = LONGLONG(place.right) - place.left, height = LONGLONG(place.bottom) - place.top;
    const LONGLONG workWidth = LONGLONG(work.right) - work.left, workHeight = LONGLONG(work.bottom) - work.top;
    if (width <= 0 || height <= 0 || workWidth <= 0 || workHeight <= 0)
        return false;
    // The results fit into 32 bits again because neither exceeds the size of the work area.
    const LONG fittedWidth = LONG(std::min(width, workWidth)), fittedHeight = LONG(std::min(height, workHeight));
    // The inner minimum pulls the window back from the right edge, the outer maximum keeps it from
    // passing the left one. The two cannot conflict, since the fitted width is never more than the
    // area's.
    const LONG left = LONG(std::max<LONGLONG>(work.left, std::min<LONGLONG>(place.left, work.right - fittedWidth)));
    const LONG top = LONG(std::max<LONGLONG>(work.top, std::min<LONGLONG>(place.top, work.bottom - fittedHeight)));
    place = {left, top, left + fittedWidth, top + fittedHeight};
    return true;
}

// Copies the values on without checking them, so settings that come from a file must pass
// ValidateSettings first.
void ApplySettings(const AppSettings& settings, UpdateManager& update)
{
    g_deleteUncompleted = settings.del_uncompleted;
    CVideoManager::SetMaxTasks(settings.max_tasks);
    g_backgroundConversion = settings.background ? 1 : 0;
    // Off maps to the update manager's no-check mode, so no check starts by itself.
    update.SetAutoUpdate(settings.autoupdate);
}

// Each failure returns before Save is reached, so a half-filled document is not saved by this
// function.
bool SaveSettings(const AppSettings& settings, const UpdateManager& update, const CString& programDir)
{
    const CString path = GetSettingsPath(programDir);
    // The settings are written into the file as it is: one too large to read is moved aside first.
    if (IsOversizedXmlFile(path))
        MoveAside(path, kOversized);
    // Declared before the node references, so those are released first when the function ends.
    CXmlFile file;
    // The size is tested again because moving the file aside can fail; the oversized file is then
    // still there and is neither parsed nor replaced.
    if (IsOversizedXmlFile(path) || !file.Get() || !CXmlDocument::Load(file.Get(), path, true))
        return false;
    CXmlDocument* doc = file.Get();
    NodeRef root(CXmlDocument::GetOrCreateChild(doc, nullptr, kRoot));
    if (!root.Get())
        return false;
    // Created when absent, unlike in LoadSettings, which only looks for the section: the first
    // save has to build it.
    NodeRef basic(CXmlDocument::GetOrCreateChild(doc, root.Get(), kBasic));
    if (!basic.Get())
        return false;
    for (const Field& f : kBasicFields)
        if (!WriteField(doc, basic.Get(), f, settings))
            return false;
    NodeRef section(CXmlDocument::GetOrCreateChild(doc, root.Get(), kUpdate));
    if (!update.SaveSettings(doc, section.Get()))
        return false;
    return CXmlDocument::Save(doc);
}
