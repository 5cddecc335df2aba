#include "app/shell/FolderBrowser.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "common/HandleHolder.h"
#include "uilib/foundation/CoveringFont.h"
#include "uilib/foundation/ScriptFont.h"

#include <commctrl.h>
#include <shlobj.h>

#include <vector>

namespace
{
// What the folder browser's callback learns and keeps: the start folder, whether the user moved
// the selection after it opened, the folder typed into its box, and the box's window procedure
// while the browser's OK is followed.
struct FolderBrowserState
{
    LPCWSTR start = nullptr;
    bool initialised = false;
    bool probing = false;
    bool userMoved = false;
    CString selected;
    CString typed;
    WNDPROC browserProc = nullptr;
    HFONT treeFont = nullptr; // made for the tree, deleted once the browser is gone
    CWVPScriptFont boxFont;   // the box's, for the name it shows
};

const WCHAR kFolderBrowserState[] = L"RwFolderBrowserState";
const WCHAR kNoSuchFolderKey[] = L"err_no_folder";
// How deep the browser's tree is followed towards the start folder.
const int kFolderBrowserDepth = 64;

CString PathOfIdList(LPCITEMIDLIST list)
{
    WCHAR path[MAX_PATH] = {};
    return list && ::SHGetPathFromIDListW(list, path) ? CString(path) : CString();
}

CString WithoutTrailingSlash(CString path)
{
    path.TrimRight(L'\\');
    return path;
}

bool SameFolder(const CString& a, const CString& b)
{
    const CString left = WithoutTrailingSlash(a);
    return !left.IsEmpty() && left.CompareNoCase(WithoutTrailingSlash(b)) == 0;
}

// True when the folder holds the path somewhere below it (or is it).
bool FolderHolds(const CString& folder, const CString& path)
{
    const CString base = WithoutTrailingSlash(folder);
    if (base.IsEmpty() || path.GetLength() < base.GetLength() || path.Left(base.GetLength()).CompareNoCase(base) != 0)
        return false;
    return path.GetLength() == base.GetLength() || path[base.GetLength()] == L'\\';
}

HTREEITEM TreeItem(HWND tree, UINT relation, HTREEITEM from)
{
    return HTREEITEM(::SendMessageW(tree, TVM_GETNEXTITEM, relation, LPARAM(from)));
}

// Selects an item and answers the folder the browser reports for it (empty for one without a
// file-system path, such as My Computer).
CString ProbeTreeItem(HWND tree, HTREEITEM item, FolderBrowserState& state)
{
    state.selected.Empty();
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(item));
    return state.selected;
}

// Finds the start folder below the item, whose folder is known (empty for one without a
// file-system path), by selecting its way down: a child whose folder holds the start is followed;
// children without a folder (My Computer) are searched when none holds it.
bool WalkTreeTo(HWND tree, HTREEITEM item, const CString& path, FolderBrowserState& state, int depth)
{
    if (SameFolder(path, state.start))
        return true;
    if (depth > kFolderBrowserDepth || (!path.IsEmpty() && !FolderHolds(path, state.start)))
        return false;
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(item));
    std::vector<HTREEITEM> virtualChildren;
    for (HTREEITEM child = TreeItem(tree, TVGN_CHILD, item); child; child = TreeItem(tree, TVGN_NEXT, child))
    {
        const CString childPath = ProbeTreeItem(tree, child, state);
        if (childPath.IsEmpty())
            virtualChildren.push_back(child);
        else if (FolderHolds(childPath, state.start))
            return WalkTreeTo(tree, child, childPath, state, depth + 1);
    }
    for (HTREEITEM child : virtualChildren)
        if (WalkTreeTo(tree, child, ProbeTreeItem(tree, child, state), state, depth + 1))
            return true;
    return false;
}

// The tree shows folder names in any script: the dialog's face draws Hebrew names as boxes, since
// Wine draws right-to-left text in the font's own face alone.
void GiveTreeEveryScript(HWND browser, FolderBrowserState& state)
{
    HWND tree = ::FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    if (!tree || state.treeFont)
        return;
    HFONT base = reinterpret_cast<HFONT>(::SendMessageW(tree, WM_GETFONT, 0, 0));
    if (!base)
        base = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    state.treeFont = CWVPCoveringFont::ForEveryScript(base);
    if (state.treeFont)
        ::SendMessageW(tree, WM_SETFONT, WPARAM(state.treeFont), TRUE);
}

void ShowTreeSelection(HWND tree)
{
    if (HTREEITEM item = TreeItem(tree, TVGN_CARET, nullptr))
        ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, LPARAM(item));
}

// Selects the start folder, scrolled into view. The browser's own selection stops at a parent
// when the tree's items and the parsed path differ in detail: the tree is then walked by hand.
void SelectStartFolder(HWND browser, FolderBrowserState& state)
{
    HWND tree = ::FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    state.probing = true;
    state.selected.Empty();
    ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state.start));
    if (tree && !SameFolder(state.selected, state.start))
    {
        HTREEITEM root = TreeItem(tree, TVGN_ROOT, nullptr);
        if (!root || !WalkTreeTo(tree, root, CString(), state, 0))
            WriteAppLog(L"The folder browser could not show %s\n", state.start);
    }
    state.probing = false;
    if (tree)
        ShowTreeSelection(tree);
}

HWND FolderBrowserEdit(HWND browser)
{
    return ::FindWindowExW(browser, nullptr, WC_EDITW, nullptr);
}

// The folder named in the browser's box: a full path as it stands, a name below the selected
// folder; empty when the box is empty or holds the selected folder's own name.
CString TypedFolder(HWND browser, const FolderBrowserState& state)
{
    HWND edit = FolderBrowserEdit(browser);
    if (!edit)
        return CString();
    CString text;
    CWnd::FromHandle(edit)->GetWindowText(text);
    text.Trim();
    text.Trim(L'"');
    if (text.IsEmpty())
        return CString();
    const bool full = (text.GetLength() >= 2 && text[1] == L':') || text.Left(2) == L"\\\\";
    if (full)
        return text.GetLength() == 2 ? text + L"\\" : text;
    // The browser fills the box with the name of the item it selects.
    HWND tree = ::FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    WCHAR name[MAX_PATH] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = tree ? TreeItem(tree, TVGN_CARET, nullptr) : nullptr;
    item.pszText = name;
    item.cchTextMax = MAX_PATH;
    if (item.hItem && ::SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&item)) && text.CompareNoCase(name) == 0)
        return CString();
    return WithoutTrailingSlash(state.selected) + L"\\" + text;
}

// The browser's box in front of its own procedure: Ctrl+A selects the whole path, as in the
// program's own fields, so that a path typed next replaces it. The browser runs its own loop, which
// the program's key handling never sees: the box handles the key itself.
LRESULT CALLBACK SelectAllOnCtrlA(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    try
    {
        const bool onlyControl =
            ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0;
        if (message == WM_KEYDOWN && wParam == 'A' && onlyControl)
        {
            ::SendMessageW(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        // The character the key makes (Ctrl+A is 1) is no text.
        if (message == WM_CHAR && wParam == 1)
            return 0;
        if (message == WM_NCDESTROY)
            ::RemoveWindowSubclass(edit, SelectAllOnCtrlA, id);
    }
    catch (...)
    {
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

// The browser's window procedure in front of its own: an OK with a folder typed into the box
// takes that folder, or says that it does not exist and keeps the browser open. The box shows the
// name in it, the selected folder's or a typed one, in a face that has its letters.
LRESULT CALLBACK FollowFolderBrowserOk(HWND browser, UINT message, WPARAM wParam, LPARAM lParam)
{
    FolderBrowserState* state = static_cast<FolderBrowserState*>(::GetPropW(browser, kFolderBrowserState));
    if (!state)
        return ::DefWindowProcW(browser, message, wParam, lParam);
    const WNDPROC next = state->browserProc;
    try
    {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && HWND(lParam) == FolderBrowserEdit(browser))
        {
            CString text;
            CWnd::FromHandle(HWND(lParam))->GetWindowText(text);
            state->boxFont.Apply(HWND(lParam), text);
        }
        else if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        {
            const CString typed = TypedFolder(browser, *state);
            if (!typed.IsEmpty() && !FolderExists(typed))
            {
                CString text;
                text.Format(LangMgr::GetText(kNoSuchFolderKey), (LPCWSTR)typed);
                ::MessageBoxW(browser, text, LangMgr::GetText(L"browsedlg_title"), MB_OK | MB_ICONEXCLAMATION);
                if (HWND edit = FolderBrowserEdit(browser))
                    ::SetFocus(edit);
                return 0;
            }
            state->typed = typed;
        }
        else if (message == WM_NCDESTROY)
        {
            ::SetWindowLongPtrW(browser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
            ::RemovePropW(browser, kFolderBrowserState);
        }
    }
    catch (...)
    {
    }
    return ::CallWindowProcW(next, browser, message, wParam, lParam);
}

// Opens the folder browser centred on the window it belongs to, at the start folder it is given,
// and follows its selection.
int CALLBACK FollowFolderBrowser(HWND browser, UINT message, LPARAM data, LPARAM stateData)
{
    try
    {
        FolderBrowserState* state = reinterpret_cast<FolderBrowserState*>(stateData);
        if (message == BFFM_INITIALIZED)
        {
            CWnd::FromHandle(browser)->CenterWindow();
            ::SetPropW(browser, kFolderBrowserState, state);
            state->browserProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(browser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FollowFolderBrowserOk)));
            GiveTreeEveryScript(browser, *state);
            if (HWND edit = FolderBrowserEdit(browser))
                ::SetWindowSubclass(edit, SelectAllOnCtrlA, 0, 0);
            if (state->start)
                SelectStartFolder(browser, *state);
            state->initialised = true;
        }
        else if (message == BFFM_SELCHANGED)
        {
            state->selected = PathOfIdList(LPCITEMIDLIST(data));
            if (state->initialised && !state->probing)
                state->userMoved = true;
        }
    }
    catch (...)
    {
    }
    return 0;
}

} // namespace

CString BrowseForFolderAt(const CString& start)
{
    const CString title = LangMgr::GetText(L"browsedlg_title");
    FolderBrowserState state;
    BROWSEINFOW info = {};
    info.hwndOwner = CWnd::GetSafeOwner(nullptr)->GetSafeHwnd();
    info.lpszTitle = title;
    // A box where a path can be typed or pasted; OK is offered only on a file-system folder.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    info.lpfn = FollowFolderBrowser;
    info.lParam = reinterpret_cast<LPARAM>(&state);
    // A folder that is gone leaves the browser at the desktop.
    CString folder = WithoutTrailingSlash(start);
    if (folder.GetLength() == 2 && folder[1] == L':')
        folder += L"\\";
    if (FolderExists(folder))
        state.start = folder;
    LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
    const CHandleHolder<HGDIOBJ, ::DeleteObject> treeFont(state.treeFont);
    if (!chosen)
        return CString();
    const CString path = PathOfIdList(chosen);
    ::ILFree(chosen);
    if (!state.typed.IsEmpty())
        return state.typed;
    // The browser answers whatever it had selected: when it could not select the start folder and
    // the user never moved, that is a folder nobody chose, and the caller keeps its own.
    if (state.start && !SameFolder(path, state.start) && !state.userMoved)
        return CString();
    return path;
}
