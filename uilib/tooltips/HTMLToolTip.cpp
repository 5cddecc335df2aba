/*
 * Shows a tool tip's HTML in a browser control that lives in a child window of the tip.
 * CalcTipSize drives the work: it creates the browser on first use, waits for an empty styled page
 * to load, puts the tip's text into the page body and searches for the narrowest width that does
 * not make the text taller. The browser and its window are then kept for later tips, while the
 * painting is left to the browser window. A failure on the way yields a zero size, and a page that
 * does not load in time stops further attempts by this object.
 */
#include "uilib/tooltips/HTMLToolTip.h"

#include "uilib/tooltips/TipText.h"

#include <cstdio>
#include <memory>

#include <mshtml.h>

namespace
{

// The interfaces and the browser class, named here so that no GUID library is needed.
const CLSID kCLSIDWebBrowser = {0x8856f961, 0x340a, 0x11d0, {0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2}};
const IID kIIDWebBrowser2 = {0xd30c1661, 0xcdaf, 0x11d0, {0x8a, 0x3e, 0x00, 0xc0, 0x4f, 0xc9, 0xe2, 0x6e}};
const IID kIIDOleObject = {0x00000112, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIIDOleClientSite = {0x00000118, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIIDDocHostUIHandler = {0xbd3f23c0, 0xd43e, 0x11cf, {0x89, 0x3b, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x1a}};
const IID kIIDHTMLDocument2 = {0x332c4425, 0x26cb, 0x11d0, {0xb4, 0x83, 0x00, 0xc0, 0x4f, 0xd9, 0x01, 0x19}};
const IID kIIDHTMLElement2 = {0x3050f434, 0x98b5, 0x11cf, {0xbb, 0x82, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x0b}};

const UINT kHostId = 0xE900;
const DWORD kHostStyle = WS_CHILD | WS_VISIBLE;
const int kFirstHostSize = 200;
// The page is first laid out this wide to find its reference height.
const int kReferenceWidth = 650;
const wchar_t kDefaultFace[] = L"Arial";
const int kDefaultFontSize = 11;
// With no scroll bars and no border, the page has the whole window width to itself, which the
// width search counts on when it compares the two.
const DWORD kHostFlags =
    DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_THEME;
// Takes face, size, face, size and colour, in that order. The page has no doctype, and in quirks
// mode tables do not inherit the body's font size, so they get a rule of their own.
const wchar_t kPageFormat[] =
    L"about:<head><style> body {font-family:%ls; font-size:%i;}table {font-family:%ls; font-size:%i;}</style></head>"
    L"<body topmargin=0 leftmargin=0 bottommargin=0 rightmargin=0 bgColor=%ls></body>";

// unique_ptr does not call its deleter for null, so no test is needed here.
struct ComRelease
{
    void operator()(IUnknown* unknown) const
    {
        unknown->Release();
    }
};
// Takes over a reference that has already been counted; it does not add one.
template <typename T> using ComRef = std::unique_ptr<T, ComRelease>;

// The result owns the reference that QueryInterface added. It is null when the source is null or
// lacks the interface, so callers test one thing for both cases.
template <typename T> ComRef<T> QueryRef(IUnknown* from, REFIID iid)
{
    T* p = nullptr;
    if (!from || FAILED(from->QueryInterface(iid, reinterpret_cast<void**>(&p))))
        p = nullptr;
    return ComRef<T>(p);
}

// Frees the string on every way out of a function. Freeing null is allowed, so an empty owner
// needs no special case.
struct BstrOwner
{
    BSTR value = nullptr;
    explicit BstrOwner(LPCWSTR text = nullptr) : value(text ? ::SysAllocString(text) : nullptr)
    {
    }
    ~BstrOwner()
    {
        ::SysFreeString(value);
    }
};

// The data must be an IWebBrowser2 pointer. A failed query counts as not ready, so PumpUntil keeps
// waiting up to its limit.
BOOL IsPageComplete(void* data)
{
    READYSTATE state = READYSTATE_UNINITIALIZED;
    return SUCCEEDED(static_cast<IWebBrowser2*>(data)->get_ReadyState(&state)) && state == READYSTATE_COMPLETE;
}

// The page's body, read through the host window's browser.
class CBodyMeasure : public CWVPToolTipContext::CHTMLToolTip::CPageMeasure
{
  public:
    // Borrows both the window and the body, which must outlive this object.
    CBodyMeasure(CWnd& host, IHTMLElement2* body) : m_host(host), m_body(body)
    {
    }
    BOOL Resize(int width, int height) override
    {
        // Also moves the window to the origin, so MeasurePage has to position it again once the
        // search is over.
        return ::SetWindowPos(m_host.GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    BOOL GetScrollSize(LONG* width, LONG* height) override
    {
        return SUCCEEDED(m_body->get_scrollWidth(width)) && SUCCEEDED(m_body->get_scrollHeight(height));
    }

  private:
    CWnd& m_host;
    IHTMLElement2* m_body;
};

} // namespace

// The browser asks its client site for the UI handler, so both interfaces must be reachable
// through this object's map.
BEGIN_INTERFACE_MAP(CWVPToolTipContext::CHTMLToolTip, CWVPToolTipContextToolTip)
INTERFACE_PART(CWVPToolTipContext::CHTMLToolTip, kIIDOleClientSite, OleClientSite)
INTERFACE_PART(CWVPToolTipContext::CHTMLToolTip, kIIDDocHostUIHandler, DocHostUIHandler)
END_INTERFACE_MAP()

IMPLEMENT_IUNKNOWN(CWVPToolTipContext::CHTMLToolTip, OleClientSite)
IMPLEMENT_IUNKNOWN(CWVPToolTipContext::CHTMLToolTip, DocHostUIHandler)

CWVPToolTipContext::CHTMLToolTip::CHTMLToolTip(CWVPToolTipContext* context)
    : CWVPToolTipContextToolTip(context), m_pBrowser(nullptr), m_bBrowserFailed(FALSE)
{
    // MFC must have its control container support enabled before CreateControl can succeed.
    AfxEnableControlContainer();
}

CWVPToolTipContext::CHTMLToolTip::~CHTMLToolTip()
{
    // Gives back the reference that CreateBrowser kept, before the window that hosts the control
    // goes away.
    if (m_pBrowser)
        m_pBrowser->Release();
    m_pBrowser = nullptr;
    if (m_wndHost.GetSafeHwnd())
        m_wndHost.DestroyWindow();
}

// Keeps the thread's messages flowing while it waits, because the page load needs them. Other
// windows of the thread get their messages too, so their handlers can run during this call. The
// condition is tested before the time, so a limit of 0 still succeeds if it already holds.
BOOL CWVPToolTipContext::CHTMLToolTip::PumpUntil(BOOL (*ready)(void* data), void* data, DWORD limit)
{
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        if (ready(data))
            return TRUE;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= limit)
            return FALSE;
        MSG msg;
        // With an empty queue, sleeps until input arrives or the remaining time is up, then tests
        // the condition again.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, limit - spent, QS_ALLINPUT);
            continue;
        }
        // The quit message has been taken off the queue, so it is posted again for the outer
        // message loop, and the wait ends at once.
        if (msg.message == WM_QUIT)
        {
            ::PostQuitMessage(int(msg.wParam));
            return ready(data);
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Binary search for the smallest width at which the page is no taller than referenceHeight. With
// maxWidth 300 and text that needs 200, it tries 300 (fits), 149 (too tall), 224 (fits) and so on
// down to 200. The upper bound is twice maxWidth, so the result can exceed maxWidth when the text
// would otherwise grow taller. Returns -1 if resizing or measuring fails.
int CWVPToolTipContext::CHTMLToolTip::SearchTipWidth(CPageMeasure& page, int maxWidth, LONG referenceHeight)
{
    int low = 0, high = 2 * maxWidth, best = maxWidth;
    LONG lastHeight = referenceHeight;
    while (low <= high)
    {
        const int mid = (low + high) / 2;
        LONG scrollWidth = 0, scrollHeight = 0;
        if (!page.Resize(mid, int(lastHeight)) || !page.GetScrollSize(&scrollWidth, &scrollHeight))
            return -1;
        // The next probe gives the window the height measured in this one.
        lastHeight = scrollHeight;
        if (scrollWidth > mid)
        {
            // Content wider than the window: when it keeps the height, it does not wrap at all.
            if (scrollHeight <= referenceHeight)
                return int(scrollWidth);
            // Too wide and too tall, so some text wraps while another part cannot; a wider window
            // is needed.
            low = mid + 1;
        }
        else if (scrollHeight <= referenceHeight)
        {
            // Fits, so remember this width and look for a narrower one. If no probe fits, best is
            // still maxWidth.
            high = mid - 1;
            best = mid;
        }
        else
            low = mid + 1;
    }
    return best;
}

// Returns FALSE in two ways. If the control cannot be made, no window is left and a later call
// tries again; if the page does not load in time, m_bBrowserFailed is set and CalcTipSize gives up
// from then on.
BOOL CWVPToolTipContext::CHTMLToolTip::CreateBrowser()
{
    CRect rect(0, 0, kFirstHostSize, kFirstHostSize);
    if (!m_wndHost.CreateControl(kCLSIDWebBrowser, nullptr, kHostStyle, rect, this, kHostId))
        return FALSE;
    ComRef<IWebBrowser2> browser = QueryRef<IWebBrowser2>(m_wndHost.GetControlUnknown(), kIIDWebBrowser2);
    if (!browser)
    {
        m_wndHost.DestroyWindow();
        return FALSE;
    }
    // Must come before Navigate, so that the page is loaded with this object's host flags.
    if (ComRef<IOleObject> object = QueryRef<IOleObject>(browser.get(), kIIDOleObject))
        object->SetClientSite(&m_xOleClientSite);

    CString face = kDefaultFace;
    int size = kDefaultFontSize;
    // A negative lfHeight is a character height, so -12 becomes a font size of 12. If the font
    // cannot be read, the default face and size remain.
    LOGFONTW font = {};
    if (::GetObjectW(static_cast<HFONT>(*GetContext()->GetFont()), sizeof font, &font))
    {
        face = font.lfFaceName;
        size = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    }
    const COLORREF back = GetContext()->GetTipBkColor();
    // Seven characters and the terminator: RGB(255, 255, 225) becomes #ffffe1.
    wchar_t colour[16] = {};
    ::wsprintfW(colour, L"#%02x%02x%02x", GetRValue(back), GetGValue(back), GetBValue(back));
    CString page;
    page.Format(kPageFormat, static_cast<LPCWSTR>(face), size, static_cast<LPCWSTR>(face), size, colour);
    BstrOwner url(page);
    VARIANT empty;
    ::VariantInit(&empty);
    browser->Navigate(url.value, &empty, &empty, &empty, &empty);
    // The reference passes to the member and is released in the destructor, also when the wait
    // below fails.
    m_pBrowser = browser.release();
    if (!PumpUntil(&IsPageComplete, m_pBrowser, kPageLoadLimit))
        m_bBrowserFailed = TRUE;
    return !m_bBrowserFailed;
}

// The zero size returned for a failed browser or empty text means there is nothing to show. The
// failure flag is tested first, so a page that timed out does not cost another wait.
CSize CWVPToolTipContext::CHTMLToolTip::CalcTipSize(TOOLITEM& tool)
{
    m_bitmap.DeleteObject();
    if (m_bBrowserFailed)
        return CSize(0, 0);
    if (!m_wndHost.GetSafeHwnd() && !CreateBrowser())
        return CSize(0, 0);
    const CString text = WVPCutTipText(GetToolText(tool));
    if (text.IsEmpty())
        return CSize(0, 0);
    return MeasurePage(text);
}

// Only the body's content is replaced, so the font and background colour written by CreateBrowser
// stay as they were then.
CSize CWVPToolTipContext::CHTMLToolTip::MeasurePage(const CString& text)
{
    IDispatch* dispatch = nullptr;
    if (!m_pBrowser || FAILED(m_pBrowser->get_Document(&dispatch)) || !dispatch)
        return CSize(0, 0);
    // Owns the reference from get_Document, so the early returns below release it.
    ComRef<IDispatch> documentDispatch(dispatch);
    ComRef<IHTMLDocument2> document = QueryRef<IHTMLDocument2>(dispatch, kIIDHTMLDocument2);
    IHTMLElement* bodyElement = nullptr;
    if (!document || FAILED(document->get_body(&bodyElement)) || !bodyElement)
        return CSize(0, 0);
    ComRef<IHTMLElement> body(bodyElement);
    BstrOwner html(text);
    if (FAILED(body->put_innerHTML(html.value)))
        return CSize(0, 0);
    ComRef<IHTMLElement2> body2 = QueryRef<IHTMLElement2>(body.get(), kIIDHTMLElement2);
    if (!body2)
        return CSize(0, 0);
    ::SetWindowPos(m_wndHost.GetSafeHwnd(), nullptr, 0, 0, kReferenceWidth, kFirstHostSize,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // Measured at the reference width of 650 set just above. This is the height the search must
    // not exceed.
    LONG referenceHeight = 0;
    if (FAILED(body2->get_scrollHeight(&referenceHeight)))
        return CSize(0, 0);
    CBodyMeasure measure(m_wndHost, body2.get());
    const int width = SearchTipWidth(measure, GetMaxTipWidth(), referenceHeight);
    if (width < 0)
        return CSize(0, 0);
    // An empty rectangle is enough here, since just the offset of the content's top left corner is
    // used.
    const CRect content = GetContentRect(CRect(0, 0, 0, 0));
    ::SetWindowPos(m_wndHost.GetSafeHwnd(), nullptr, content.left, content.top, width, int(referenceHeight),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return GetTipSizeForContent(CSize(width, int(referenceHeight)));
}

void CWVPToolTipContext::CHTMLToolTip::DrawTipContent(CDC*, TOOLITEM&, CRect)
{
    // The browser window inside the tip shows the page.
}

void CWVPToolTipContext::CHTMLToolTip::OnTipVisibleChanged(BOOL shown)
{
    if (!shown)
        m_bitmap.DeleteObject();
}

// The site is there so that the browser can reach the UI handler; its own services are not
// implemented.
HRESULT CWVPToolTipContext::CHTMLToolTip::XOleClientSite::SaveObject()
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XOleClientSite::GetMoniker(DWORD, DWORD, IMoniker**)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XOleClientSite::GetContainer(IOleContainer**)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XOleClientSite::ShowObject()
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XOleClientSite::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XOleClientSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

// S_OK tells the browser that the host has dealt with the menu, so it does not open its own.
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // The tip shows no context menu.
    return S_OK;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_POINTER;
    info->dwFlags = kHostFlags;
    info->dwDoubleClick = 0;
    return S_OK;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                                                    IOleInPlaceFrame*, IOleInPlaceUIWindow*)
{
    // S_OK keeps the browser from adding menus or toolbars of its own.
    return S_OK;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::HideUI()
{
    return S_OK;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::UpdateUI()
{
    return S_OK;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::EnableModeless(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::OnDocWindowActivate(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::OnFrameWindowActivate(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    // S_FALSE means the key was not handled here, so the browser treats it in its usual way.
    return S_FALSE;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR*, DWORD)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget**)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetExternal(IDispatch**)
{
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::TranslateUrl(DWORD, OLECHAR*, OLECHAR**)
{
    // Not implementing this leaves addresses as they are.
    return E_NOTIMPL;
}
HRESULT CWVPToolTipContext::CHTMLToolTip::XDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject**)
{
    return E_NOTIMPL;
}
