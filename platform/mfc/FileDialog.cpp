/*
 * Shows the system's open or save dialog through one OPENFILENAMEW, which the constructor fills
 * and DoModal passes on. The path methods read the result straight from the buffer at
 * m_ofn.lpstrFile, which a caller may have replaced with its own. After a multiple selection that
 * buffer holds the folder, then the names, with a null after each part and an extra null at the
 * end. A POSITION is a raw pointer into this buffer, so the buffer must not move or change during
 * a walk.
 */
#include "platform/mfc/FileDialog.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace
{
// The folder part of a multiple selection ends at the first null; the names follow.
bool IsMultipleSelection(const OPENFILENAMEW& ofn)
{
    // With a single file the buffer holds the full path and a second null follows, even if the
    // flag is set. For "C:\a", "x.txt", "y.txt" the character after the first null is "x", which
    // marks a multiple selection.
    if (!(ofn.Flags & OFN_ALLOWMULTISELECT) || !ofn.lpstrFile)
        return false;
    int first = ::lstrlenW(ofn.lpstrFile);
    return ofn.lpstrFile[first + 1] != 0;
}

// The dialog's own hook: it opens the dialog centred on its owner, as the framework's other
// dialogs open.
UINT_PTR CALLBACK CentreOnOwnerHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    // An exception must not escape into the system code that calls the hook.
    try
    {
        // An Explorer-style hook receives a child window of the dialog, so the window to centre is
        // its parent.
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
            CWnd::FromHandle(::GetParent(hook))->CenterWindow();
    }
    catch (...)
    {
    }
    return 0;
}

int LastSeparator(const CString& path)
{
    // ReverseFind gives -1 when nothing is found, so the result is -1 only if both separators are
    // missing.
    int slash = path.ReverseFind(L'\\');
    int forward = path.ReverseFind(L'/');
    return slash > forward ? slash : forward;
}
} // namespace

CString PASCAL CFileDialog::MakeFilter(LPCWSTR filter)
{
    CString result(filter ? filter : L"");
    // The text ends with "||": the system's list ends with two null characters.
    int length = result.GetLength();
    // "Text|*.txt||" becomes "Text", null, "*.txt", null, null. The two extra characters close the
    // list even when the text lacks its final bars.
    LPWSTR buffer = result.GetBuffer(length + 2);
    for (int i = 0; i < length; ++i)
    {
        if (buffer[i] == L'|')
            buffer[i] = 0;
    }
    buffer[length] = 0;
    buffer[length + 1] = 0;
    // The length is passed explicitly, because measuring to the first null would keep just "Text".
    result.ReleaseBufferSetLength(length);
    return result;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         CWnd* parent, DWORD size, BOOL)
    : m_ofn(), m_bOpenFileDialog(openFileDialog), m_strFilter(MakeFilter(filter)), m_strDefExt(defaultExtension)
{
    m_pParentWnd = parent;
    ::ZeroMemory(m_szFileName, sizeof(m_szFileName));
    ::ZeroMemory(m_szFileTitle, sizeof(m_szFileTitle));
    if (fileName)
        ::lstrcpynW(m_szFileName, fileName, MAX_PATH);
    m_ofn.lStructSize = size ? size : sizeof(OPENFILENAMEW);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    // An Explorer-style dialog with a hook can be resized only when OFN_ENABLESIZING is set.
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = CentreOnOwnerHook;
    // The structure keeps a pointer to the member's text, so m_strDefExt must not change between
    // here and DoModal.
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : (LPCWSTR)m_strDefExt;
    m_ofn.hInstance = AfxGetResourceHandle();
    if (filter)
    {
        m_ofn.lpstrFilter = m_strFilter;
        m_ofn.nFilterIndex = 1;
    }
}

CFileDialog::~CFileDialog()
{
}

INT_PTR CFileDialog::DoModal()
{
    // The filter text may have moved since construction.
    if (m_ofn.lpstrFilter && m_ofn.lpstrFilter != (LPCWSTR)m_strFilter && !m_strFilter.IsEmpty())
        m_ofn.lpstrFilter = m_strFilter;
    HWND top = nullptr;
    CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd, &top);
    m_ofn.hwndOwner = owner->GetSafeHwnd();
    // The built-in buffer gets its true size back; a caller's own buffer keeps the size the caller
    // set.
    if (m_ofn.lpstrFile == m_szFileName)
        m_ofn.nMaxFile = MAX_PATH;
    // FALSE covers both a cancelled dialog and an error, such as a buffer too small for the
    // selection, and both return IDCANCEL.
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

POSITION CFileDialog::GetStartPosition() const
{
    if (!m_ofn.lpstrFile || !m_ofn.lpstrFile[0])
        return nullptr;
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    // For "C:\a", "x.txt", "y.txt" the first call returns "C:\a\x.txt" and moves pos to "y.txt";
    // the second returns "C:\a\y.txt" and sets pos to null, ending the walk.
    LPCWSTR current = reinterpret_cast<LPCWSTR>(pos);
    if (!current || !*current)
    {
        pos = nullptr;
        return CString();
    }
    if (!IsMultipleSelection(m_ofn))
    {
        // One file: the buffer holds its whole path.
        pos = nullptr;
        return CString(m_ofn.lpstrFile);
    }
    LPCWSTR folder = m_ofn.lpstrFile;
    if (current == folder)
        current += ::lstrlenW(folder) + 1; // the first name follows the folder
    CString path(folder);
    // A root folder such as "C:\" already ends with its backslash.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\')
        path += L"\\";
    path += current;
    LPCWSTR next = current + ::lstrlenW(current) + 1;
    pos = *next ? reinterpret_cast<POSITION>(const_cast<LPWSTR>(next)) : nullptr;
    return path;
}

CString CFileDialog::GetPathName() const
{
    // A multiple selection answers with its first file.
    if (IsMultipleSelection(m_ofn))
    {
        POSITION pos = GetStartPosition();
        return GetNextPathName(pos);
    }
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    // Without a separator this is Mid(0), the whole text.
    return path.Mid(LastSeparator(path) + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot >= 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const
{
    // Read as a plain string, the buffer ends at the first null and so yields just the folder.
    if (IsMultipleSelection(m_ofn))
        return CString(m_ofn.lpstrFile);
    CString path = GetPathName();
    int separator = LastSeparator(path);
    return separator >= 0 ? path.Left(separator) : CString();
}
