/*
 * Runs a dialog as one page of a system property sheet. Construct sets the template and caption,
 * and PreparePage later fills the system's record with the object's address in lParam.
 * PageCallback and AfxPropPageDlgProc read that address back to bind the new window to its object.
 * From then on the sheet's notifications arrive in OnNotify, which calls the virtual handlers,
 * turns their answers into the codes the sheet expects, and reports apply and reset to the owning
 * CPropertySheet.
 */
#include "platform/mfc/PropertyPage.h"

#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace
{
// Called by the system as the page's window is about to be made: the page object takes the
// window through the creation hook.
UINT CALLBACK PageCallback(HWND, UINT message, LPPROPSHEETPAGEW psp)
{
    // The system calls this function, so no exception may leave it.
    try
    {
        if (message == PSPCB_CREATE && psp)
        {
            CPropertyPage* page = reinterpret_cast<CPropertyPage*>(psp->lParam);
            // A page that already has a window is not hooked, or the next window made would be
            // given to an object in use.
            if (page && !page->m_hWnd)
                AfxHookWindowCreate(page);
        }
    }
    catch (...)
    {
    }
    // For PSPCB_CREATE, zero would stop the page from being created.
    return 1;
}
} // namespace

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up belong to the sheet, whose dialog
    // handling turns the pages: the page's own would take Ctrl+Tab for a Tab, and the others for
    // nothing, before the key reached the sheet.
    if (pMsg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
        (pMsg->wParam == VK_TAB || pMsg->wParam == VK_NEXT || pMsg->wParam == VK_PRIOR))
        return CWnd::PreTranslateMessage(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        try
        {
            const PROPSHEETPAGEW* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
            CPropertyPage* page = psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr;
            // A page the hook did not reach is subclassed here.
            if (page && !page->m_hWnd)
            {
                // The pending hook goes first, so that it cannot give this page a later window.
                AfxUnhookWindowCreate();
                page->SubclassWindow(hWnd);
            }
        }
        catch (...)
        {
        }
    }
    return AfxDlgProc(hWnd, message, wParam, lParam);
}

CPropertyPage::CPropertyPage() : m_psp(), m_bFirstSetActive(TRUE)
{
}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CPropertyPage()
{
    Construct(templateId, captionId);
}

CPropertyPage::CPropertyPage(LPCWSTR templateName, UINT captionId) : CPropertyPage()
{
    Construct(templateName, captionId);
}

CPropertyPage::~CPropertyPage()
{
}

void CPropertyPage::Construct(UINT templateId, UINT captionId)
{
    Construct(MAKEINTRESOURCEW(templateId), captionId);
    // Only a numeric template supplies a help ID here; a page built from a name gets none.
    m_nIDHelp = templateId;
}

void CPropertyPage::Construct(LPCWSTR templateName, UINT captionId)
{
    m_lpszTemplateName = templateName;
    // Zero means no caption: PreparePage then leaves PSP_USETITLE unset and the template's title
    // stands.
    if (captionId)
        m_strCaption.LoadString(captionId);
    ::ZeroMemory(&m_psp, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_USECALLBACK;
}

void CPropertyPage::PreparePage()
{
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags |= PSP_USECALLBACK;
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pfnDlgProc = AfxPropPageDlgProc;
    m_psp.pfnCallback = PageCallback;
    // The object must stay at this address until its window has been made.
    m_psp.lParam = (LPARAM)this;
    if (m_lpDialogTemplate)
    {
        m_psp.dwFlags |= PSP_DLGINDIRECT;
        m_psp.pResource = m_lpDialogTemplate;
    }
    else
    {
        // PreparePage can run more than once for a page, so the flag is cleared as well as set.
        m_psp.dwFlags &= ~PSP_DLGINDIRECT;
        m_psp.hInstance = AfxFindResourceHandle(m_lpszTemplateName, (LPCWSTR)RT_DIALOG);
        m_psp.pszTemplate = m_lpszTemplateName;
    }
    if (!m_strCaption.IsEmpty())
    {
        m_psp.dwFlags |= PSP_USETITLE;
        // Points into m_strCaption, which must not change before the system has read the record.
        m_psp.pszTitle = m_strCaption;
    }
}

CPropertySheet* CPropertyPage::GetSheet() const
{
    return dynamic_cast<CPropertySheet*>(GetParent());
}

// Turns OK into Close and disables Cancel, for changes that can no longer be undone.
void CPropertyPage::CancelToClose()
{
    if (HWND sheet = ::GetParent(m_hWnd))
        ::SendMessageW(sheet, PSM_CANCELTOCLOSE, 0, 0);
}

void CPropertyPage::SetModified(BOOL changed)
{
    // The sheet enables Apply on PSM_CHANGED, and disables it on PSM_UNCHANGED once no other page
    // has changes.
    if (HWND sheet = ::GetParent(m_hWnd))
        ::SendMessageW(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    HWND sheet = ::GetParent(m_hWnd);
    // The sheet passes the message from page to page until one returns nonzero, and that value
    // comes back.
    return sheet ? ::SendMessageW(sheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation skips the transfer; later ones reload the controls from the members.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // Leaving the page validates it; a failure keeps the page.
    return UpdateData(TRUE);
}

// An override that returns FALSE vetoes the apply, and OnNotify then keeps the sheet open.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::OnOK()
{
    // The sheet ends itself; the page only keeps its data.
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

// Zero turns the page and -1 stays on it; OnWizardNext follows the same rule.
LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT result = 0;
    bool handled = true;
    switch (header->code)
    {
    case PSN_SETACTIVE:
        result = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // The sheet wants nonzero to refuse, so the virtual's answer is inverted: TRUE becomes 0
        // and the page may be left. Query-cancel and finish are inverted for the same reason.
        result = !OnKillActive();
        break;
    case PSN_APPLY: {
        // A page that refuses keeps the sheet open on itself.
        BOOL accepted = OnApply();
        result = accepted ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        if (accepted)
        {
            // The notification's lParam is nonzero for OK and zero for Apply.
            if (CPropertySheet* sheet = GetSheet())
                sheet->OnPageApplied(((PSHNOTIFY*)lParam)->lParam != 0);
        }
        break;
    }
    case PSN_RESET:
        OnReset();
        if (CPropertySheet* sheet = GetSheet())
            sheet->OnPageReset();
        break;
    case PSN_QUERYCANCEL:
        result = !OnQueryCancel();
        break;
    case PSN_WIZNEXT:
        result = OnWizardNext();
        break;
    case PSN_WIZBACK:
        result = OnWizardBack();
        break;
    case PSN_WIZFINISH:
        result = !OnWizardFinish();
        break;
    case PSN_HELP:
        ::SendMessageW(m_hWnd, WM_COMMAND, ID_HELP, 0);
        break;
    default:
        handled = false;
    }
    // Other codes go to CDialog. For the codes above, the answer goes into DWLP_MSGRESULT, because
    // a dialog procedure's return value only says that the message was handled.
    if (!handled)
        return CDialog::OnNotify(wParam, lParam, pResult);
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    if (pResult)
        *pResult = result;
    return TRUE;
}
