/*
 * Shows CPropertyPage objects in the system's tabbed sheet, modal or modeless. Both ways go
 * through CreateSheet, which asks the system for a modeless window and uses the creation hook to
 * bind it to this object; DoModal then runs its own loop over it. m_pages holds pointers the sheet
 * does not own, and its indexes are used as the system's page indexes. Reports from the pages set
 * m_nClosingResult, which ContinueModal copies to m_nModalResult once the system has no current
 * page left.
 */
#include "platform/mfc/PropertySheet.h"

#include "platform/mfc/TabCtrl.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

namespace
{
// Called by the system when the sheet's window is made and initialised.
int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM)
{
    // Exceptions must not pass into the system code that calls this.
    try
    {
        if (message == PSCB_INITIALIZED)
        {
            CPropertySheet* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(hWnd));
            if (sheet)
                sheet->OnInitDialog();
        }
    }
    catch (...)
    {
    }
    return 0;
}
} // namespace

CPropertySheet::CPropertySheet() : m_psh(), m_pParentWnd(nullptr), m_bModeless(FALSE), m_nClosingResult(IDCANCEL)
{
    m_psh.dwSize = sizeof(m_psh);
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : CPropertySheet()
{
    Construct(captionId, parent, selectPage);
}

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage) : CPropertySheet()
{
    Construct(caption, parent, selectPage);
}

CPropertySheet::~CPropertySheet()
{
    // Destroys the window only while the handle still maps to this object.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

void CPropertySheet::Construct(UINT captionId, CWnd* parent, UINT selectPage)
{
    CString caption;
    caption.LoadString(captionId);
    Construct((LPCWSTR)caption, parent, selectPage);
}

// Clears the whole header, so wizard mode and other flags must be set after this call.
void CPropertySheet::Construct(LPCWSTR caption, CWnd* parent, UINT selectPage)
{
    ::ZeroMemory(&m_psh, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    m_psh.nStartPage = selectPage;
    m_strCaption = caption;
    m_pParentWnd = parent;
}

// The caller keeps ownership, and the page must outlive its place in the list.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    m_pages.Add(page);
    if (m_hWnd)
    {
        // A sheet on screen takes the page at once.
        page->PreparePage();
        HPROPSHEETPAGE handle = ::CreatePropertySheetPageW(&page->m_psp);
        // A sheet that accepts the page takes over the handle; a refused handle has to be
        // destroyed here.
        if (handle && !SendMessage(PSM_ADDPAGE, 0, (LPARAM)handle))
            ::DestroyPropertySheetPage(handle);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    int index = GetPageIndex(page);
    if (index >= 0)
        RemovePage(index);
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    // Both lists lose the same index, which keeps m_pages in step with the tabs.
    if (m_hWnd)
        SendMessage(PSM_REMOVEPAGE, (WPARAM)index);
    m_pages.RemoveAt(index);
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (GetPage(i) == page)
            return i;
    }
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Before the window exists, the start page counts as the active one. It may be out of range,
    // so both bounds are checked.
    if (!m_hWnd)
    {
        int start = (int)m_psh.nStartPage;
        return start >= 0 && start < GetPageCount() ? GetPage(start) : nullptr;
    }
    HWND page = (HWND)SendMessage(PSM_GETCURRENTPAGEHWND);
    // Null when the current page's window has no CPropertyPage attached.
    return dynamic_cast<CPropertyPage*>(CWnd::FromHandlePermanent(page));
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd)
        return (int)m_psh.nStartPage;
    CPropertyPage* page = GetActivePage();
    return page ? GetPageIndex(page) : -1;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!m_hWnd)
    {
        // Stored unchecked, because pages may still be added. CreateSheet replaces a value outside
        // the list: with three pages, 5 becomes 0, and so does -1, which is huge as a UINT.
        m_psh.nStartPage = (UINT)index;
        return TRUE;
    }
    return (BOOL)SendMessage(PSM_SETCURSEL, (WPARAM)index);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    int index = GetPageIndex(page);
    return index >= 0 ? SetActivePage(index) : FALSE;
}

void CPropertySheet::SetTitle(LPCWSTR title, UINT style)
{
    m_strCaption = title;
    // Takes only PSH_PROPTITLE from style and leaves the other header flags alone. With that flag
    // set, WindowProc no longer replaces the caption at creation.
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (style & PSH_PROPTITLE);
    if (m_hWnd)
        SendMessage(PSM_SETTITLEW, style, (LPARAM)title);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return static_cast<CTabCtrl*>(CWnd::FromHandle((HWND)SendMessage(PSM_GETTABCONTROL)));
}

PROPSHEETPAGEW* CPropertySheet::BuildPropPageArray()
{
    int count = GetPageCount();
    PROPSHEETPAGEW* pages = new PROPSHEETPAGEW[count > 0 ? count : 1];
    for (int i = 0; i < count; ++i)
    {
        // Must come before the copy: the array holds records by value, so later changes to m_psp
        // would not reach it.
        GetPage(i)->PreparePage();
        pages[i] = GetPage(i)->m_psp;
    }
    return pages;
}

BOOL CPropertySheet::CreateSheet(CWnd* parent, BOOL modal)
{
    // A sheet that already has a window or has no pages is refused before anything is allocated.
    if (m_hWnd || GetPageCount() == 0)
        return FALSE;
    PROPSHEETPAGEW* pages = BuildPropPageArray();
    m_psh.dwSize = sizeof(m_psh);
    // Modeless even for DoModal, so that PropertySheetW returns the window at once and the modal
    // loop can be this class's own.
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_MODELESS;
    m_psh.pfnCallback = SheetCallback;
    m_psh.hwndParent = parent->GetSafeHwnd();
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.nPages = (UINT)GetPageCount();
    m_psh.ppsp = pages;
    if (m_psh.nStartPage >= m_psh.nPages)
        m_psh.nStartPage = 0;
    // Closing counts as a cancel until a page reports an accepted OK.
    m_nClosingResult = IDCANCEL;
    m_bModeless = !modal;

    // The sheet's window is the first one made: the hook gives it to this object.
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetW(&m_psh);
    // Drops the hook in case no window was made to use it up.
    AfxUnhookWindowCreate();
    delete[] pages;
    // The array is gone, so the header must not go on pointing at it.
    m_psh.ppsp = nullptr;
    if (!hWnd || hWnd == (HWND)-1)
        return FALSE; // a window that got as far as the hook was cleaned up by its WM_NCDESTROY
    // Binds the window here if the hook did not.
    if (!m_hWnd)
        SubclassWindow(hWnd);
    return m_hWnd != nullptr;
}

// Both style arguments are ignored. A null parent falls back to the one given at construction.
BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    (void)style;
    (void)exStyle;
    return CreateSheet(parent ? parent : m_pParentWnd, FALSE);
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

void CPropertySheet::OnPageApplied(BOOL closing)
{
    // Apply leaves the result alone, so applying and then cancelling still ends in IDCANCEL.
    if (closing)
        m_nClosingResult = IDOK;
}

void CPropertySheet::OnPageReset()
{
    // Needed after an OK that one page accepted and another refused: the result is already IDOK
    // while the sheet stays open, and a later cancel must undo that.
    m_nClosingResult = IDCANCEL;
}

BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // The system ends a modeless sheet by leaving it without a current page.
    if (!::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0))
    {
        // Copied before the loop stops, or DoModal would return its initial -1.
        m_nModalResult = m_nClosingResult;
        return FALSE;
    }
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    CModalOwner owner(m_pParentWnd);
    // Returned as it is when the sheet cannot be created.
    m_nModalResult = -1;
    if (CreateSheet(owner.GetOwner(), TRUE))
    {
        m_nFlags |= WF_CONTINUEMODAL;
        RunModalLoop(MLF_SHOWONIDLE);
        // The window is only hidden here, since owner.Release below still takes its handle;
        // destruction comes last.
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    owner.Release(m_hWnd);
    if (m_hWnd)
        DestroyWindow();
    return m_nModalResult;
}

// A modal sheet only leaves its loop here, and DoModal destroys the window afterwards. A modeless
// one is destroyed at once.
void CPropertySheet::EndDialog(int result)
{
    m_nClosingResult = result;
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(result);
    else if (m_hWnd)
        DestroyWindow();
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Keys of the sheet and its pages go through the sheet's dialog handling.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd)
        return (BOOL)::SendMessageW(m_hWnd, PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
    return FALSE;
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The sheet's own buttons belong to the system's sheet handling.
    if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || nID == IDOK || nID == IDCANCEL || nID >= 0xF000)
        return FALSE;
    CWinThread* thread = AfxGetThread();
    // The qualified name calls CCmdTarget's version directly, passing over any override in the
    // thread's class.
    return thread ? thread->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The system's sheet template is captioned "Properties for %s", which the sheet keeps until
    // its pages are made and the caption set: a moment on screen, and the title a window manager
    // or a screen reader takes at creation. The caption goes in at creation instead.
    if (message == WM_NCCREATE && lParam && !(m_psh.dwFlags & PSH_PROPTITLE) && !m_strCaption.IsEmpty())
        reinterpret_cast<CREATESTRUCTW*>(lParam)->lpszName = m_strCaption;
    // The base class runs after the change, so default handling stores the new caption.
    return CWnd::WindowProc(message, wParam, lParam);
}

void CPropertySheet::PostNcDestroy()
{
    // Pages lose their windows with the sheet.
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CPropertyPage* page = GetPage(i);
        // Pages whose windows still exist keep them. Detaching the others clears the way for
        // showing the sheet again, because PageCallback hooks only a page without a window.
        if (page->m_hWnd && !::IsWindow(page->m_hWnd))
            page->Detach();
    }
}
