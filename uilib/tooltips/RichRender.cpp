/*
 * Hosts the system's windowless rich-edit services to measure and draw text without a window. Text
 * goes in either as filtered RTF through a stream callback or as plain text. Measuring lays the
 * text out at one trial width after another; the services answer by calling back into the host
 * object, which leaves the wanted size in its owner's members. Drawing uses the same services and
 * the same layout rectangle. When the library or its services are not to be had, the services
 * pointer stays null and the methods return empty results.
 */
#include "uilib/tooltips/RichRender.h"

#include "uilib/tooltips/RtfCheck.h"
#include "uilib/tooltips/TipText.h"

#include <algorithm>
#include <climits>
#include <string>

namespace
{

const wchar_t kRichEditLibrary[] = L"RICHED20.dll";
const char kCreateTextServices[] = "CreateTextServices";
// The text-services interface, as the rich-edit library defines it.
const IID kIIDTextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
const IID kIIDUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIIDTextHost = {0xc5bdd8d0, 0xd26e, 0x11ce, {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
const DWORD kMaxLength = 0x1000000;
// Word wrap is what makes the height depend on the width; the width search in GetTextExtent rests
// on it.
const DWORD kPropertyBits = TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP;
const DWORD kCharMask =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET | CFM_FACE | CFM_COLOR | CFM_SIZE;
const DWORD kParaMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING |
                        PFM_RTLPARA | PFM_OFFSETINDENT;
const int kRichTwipsPerInch = 1440;
const wchar_t kRtfHeader[] = L"{\\rtf";
// A layout is one pixel high: only the size the text services ask for matters.
const int kLayoutHeight = 1;
// The text services lay a long text out in more than linear time and measuring lays it out a dozen
// times: a tip holds at most kWVPMaxTipTextLength characters, and at most this many bytes of RTF
// are read; RTF is cut to them before the services read it.
const size_t kMaxRtfBytes = 64 * 1024;

typedef HRESULT(WINAPI* CreateTextServicesProc)(IUnknown*, ITextHost*, IUnknown**);

// The length is checked first because the comparison is told to read five characters of the text,
// the header without its terminator. Case counts: a text starting with an upper-case header is
// taken as plain text.
bool StartsWithRtfHeader(LPCWSTR text)
{
    const int length = int(sizeof kRtfHeader / sizeof kRtfHeader[0]) - 1;
    return ::lstrlenW(text) >= length &&
           ::CompareStringW(LOCALE_INVARIANT, 0, text, length, kRtfHeader, length) == CSTR_EQUAL;
}

// Reading position in a borrowed string, which must outlive the streaming. The offset never passes
// the string's size, so the subtraction in ReadStream cannot wrap.
struct StreamSource
{
    const std::string* bytes;
    size_t offset;
};

// Hands out the next piece of at most the wanted size. With 10000 bytes and requests of 4096 the
// pieces are 4096, 4096 and 1808, then 0, which tells the services that the stream has ended.
DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* read)
{
    StreamSource* source = reinterpret_cast<StreamSource*>(cookie);
    size_t count = std::min(size_t(std::max(wanted, LONG(0))), source->bytes->size() - source->offset);
    ::CopyMemory(buffer, source->bytes->data() + source->offset, count);
    source->offset += count;
    *read = LONG(count);
    // Zero means no error; another value would abort the streaming.
    return 0;
}

} // namespace

CWVPRichRender::CWVPRichRender()
    : m_xTextHost(this), m_pTextServices(nullptr), m_charFormat(), m_paraFormat(), m_hLibrary(nullptr), m_rcLayout(),
      m_nRequestedWidth(0), m_nRequestedHeight(0), m_bResizeRequested(FALSE)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // Both formats are filled in before the services are created, since these can ask the host for
    // them as early as their creation.
    m_charFormat.cbSize = sizeof m_charFormat;
    m_charFormat.dwMask = kCharMask;
    m_charFormat.yHeight = -::MulDiv(metrics.lfMessageFont.lfHeight, kRichTwipsPerInch, dpi);
    ::lstrcpynW(m_charFormat.szFaceName, metrics.lfMessageFont.lfFaceName, LF_FACESIZE);
    m_charFormat.crTextColor = ::GetSysColor(COLOR_BTNTEXT);
    m_paraFormat.cbSize = sizeof m_paraFormat;
    m_paraFormat.dwMask = kParaMask;
    m_paraFormat.wAlignment = PFA_LEFT;

    m_hLibrary = ::LoadLibraryW(kRichEditLibrary);
    CreateTextServicesProc create =
        m_hLibrary ? reinterpret_cast<CreateTextServicesProc>(::GetProcAddress(m_hLibrary, kCreateTextServices))
                   : nullptr;
    IUnknown* unknown = nullptr;
    if (create && SUCCEEDED(create(nullptr, &m_xTextHost, &unknown)) && unknown)
    {
        // The query takes a reference of its own, which the destructor gives back, so the one from
        // creation is released here.
        unknown->QueryInterface(kIIDTextServices, reinterpret_cast<void**>(&m_pTextServices));
        unknown->Release();
    }
}

CWVPRichRender::~CWVPRichRender()
{
    // The text services live in the library: they go before it does.
    if (m_pTextServices)
        m_pTextServices->Release();
    m_pTextServices = nullptr;
    if (m_hLibrary)
        ::FreeLibrary(m_hLibrary);
}

// The format is kept as well as sent: TxGetCharFormat hands the services a pointer to this member.
// The size field is set again whatever the caller put there.
void CWVPRichRender::SetDefaultCharFormat(const CHARFORMATW& format)
{
    m_charFormat = format;
    m_charFormat.cbSize = sizeof m_charFormat;
    if (m_pTextServices)
        m_pTextServices->TxSendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&m_charFormat), nullptr);
}

// Returns the number of characters loaded, 0 for empty text or when the services are missing or
// refuse it. RTF the filter rejects, or that yields no characters, is loaded as plain text.
int CWVPRichRender::SetText(LPCWSTR text)
{
    if (!m_pTextServices)
        return 0;
    m_nStreamedBytes = 0;
    if (!text || !*text)
    {
        m_pTextServices->TxSetText(L"");
        return 0;
    }
    std::string bytes;
    if (StartsWithRtfHeader(text) && WVPFilterRtf(text, bytes, WVPTipRtfLimits(), kWVPMaxTipTextLength, kMaxRtfBytes))
    {
        StreamSource source = {&bytes, 0};
        // The cookie points to a local, which is enough because the message returns only when
        // streaming is over.
        EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&source), 0, &ReadStream};
        LRESULT read = 0;
        m_pTextServices->TxSendMessage(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream), &read);
        m_nStreamedBytes = source.offset;
        if (read > 0)
            return CutText(int(std::min(read, LRESULT(INT_MAX))));
    }
    // Plain text, or RTF of which nothing could be read: the text as it stands, in UTF-16.
    const CString shown = WVPCutTipText(text);
    return SUCCEEDED(m_pTextServices->TxSetText(shown)) ? shown.GetLength() : 0;
}

// Takes the count the streaming reported and returns it unchanged when the text is within the
// limit. Otherwise everything from the limit to the end is selected and replaced by nothing, which
// keeps the formatting of what remains.
int CWVPRichRender::CutText(int read)
{
    if (GetText().GetLength() <= kWVPMaxTipTextLength)
        return read;
    LRESULT ignored = 0;
    m_pTextServices->TxSendMessage(EM_SETSEL, kWVPMaxTipTextLength, -1, &ignored);
    m_pTextServices->TxSendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""), &ignored);
    return kWVPMaxTipTextLength;
}

// The string the services return belongs to the caller, so it is copied and then freed; a null one
// becomes an empty text.
CString CWVPRichRender::GetText() const
{
    BSTR text = nullptr;
    if (!m_pTextServices || FAILED(m_pTextServices->TxGetText(&text)))
        return CString();
    CString copy(text ? text : L"");
    ::SysFreeString(text);
    return copy;
}

// Lays the text out at one width and returns the size the services want. The answer arrives
// through TxNotify while one of the calls below is running, not as a return value.
CSize CWVPRichRender::LayoutAt(HDC dc, int width)
{
    if (!m_pTextServices)
        return CSize(0, 0);
    LRESULT ignored = 0;
    // Without this mask the services send no resize notification.
    m_pTextServices->TxSendMessage(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE, &ignored);
    // Cleared before each layout, so that an earlier width's answer is not taken for this one's.
    m_nRequestedWidth = m_nRequestedHeight = 0;
    m_bResizeRequested = FALSE;
    RECTL bounds = {0, 0, width, kLayoutHeight};
    ::SetRect(&m_rcLayout, 0, 0, width, kLayoutHeight);
    m_pTextServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, nullptr, nullptr, 0,
                            TXTVIEW_ACTIVE);
    // The services report a wanted size only when it changed since the last report: ask for it.
    if (!m_bResizeRequested)
        m_pTextServices->TxSendMessage(EM_REQUESTRESIZE, 0, 0, &ignored);
    if (m_bResizeRequested)
        return CSize(m_nRequestedWidth, m_nRequestedHeight);
    // Text services that report no wanted size are asked for their natural size instead.
    SIZEL extent = {0, 0};
    // Both are in and out: the trial size goes in and the natural size comes back.
    LONG w = width, h = kLayoutHeight;
    if (FAILED(m_pTextServices->TxGetNaturalSize(DVASPECT_CONTENT, dc, nullptr, nullptr, TXTNS_FITTOCONTENT, &extent,
                                                 &w, &h)))
        return CSize(0, 0);
    m_nRequestedWidth = w;
    m_nRequestedHeight = h;
    return CSize(w, h);
}

// A binary search over widths, relying on text not getting taller as it gets wider. For a width of
// 400 and text that needs 250, it tries 200 (too tall, low becomes 201), 300 (fits, high becomes
// 300), 250 (fits), and closes in until both ends are 250.
CSize CWVPRichRender::GetTextExtent(CDC* dc, int width)
{
    if (!m_pTextServices || !dc || width <= 0)
        return CSize(0, 0);
    // Layouts draw nothing that matters, but they go to a memory copy of the DC, never to a window.
    HDC memory = ::CreateCompatibleDC(dc->GetSafeHdc());
    HDC layoutDC = memory ? memory : dc->GetSafeHdc();
    // The narrowest layout width whose height is still the height at the full width: the text
    // wraps no more there, and it is drawn at that width.
    const int reference = LayoutAt(layoutDC, width).cy;
    int low = 1, high = width;
    while (low < high)
    {
        const int mid = (low + high) / 2;
        if (LayoutAt(layoutDC, mid).cy > reference)
            low = mid + 1;
        else
            high = mid;
    }
    // The last width tried need not be the one found, so the text is laid out once more there for
    // its height.
    const CSize size(low, LayoutAt(layoutDC, low).cy);
    if (memory)
        ::DeleteDC(memory);
    return size;
}

void CWVPRichRender::DrawText(CDC* dc, CRect rect)
{
    if (!m_pTextServices || !dc)
        return;
    RECTL bounds = {rect.left, rect.top, rect.right, rect.bottom};
    // The host reports this rectangle as the client area, so it has to match the bounds being
    // drawn.
    m_rcLayout = rect;
    m_pTextServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc->GetSafeHdc(), nullptr, &bounds, nullptr, nullptr,
                            nullptr, 0, TXTVIEW_ACTIVE);
}

HRESULT CWVPRichRender::XTextHost::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, kIIDUnknown) || IsEqualIID(riid, kIIDTextHost))
    {
        *object = static_cast<ITextHost*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CWVPRichRender::XTextHost::TxGetClientRect(LPRECT rect)
{
    *rect = m_pOwner->m_rcLayout;
    return S_OK;
}

HRESULT CWVPRichRender::XTextHost::TxGetViewInset(LPRECT inset)
{
    ::SetRectEmpty(inset);
    return S_OK;
}

// The services get a pointer, not a copy, so the format must be a member that lives as long as
// they do.
HRESULT CWVPRichRender::XTextHost::TxGetCharFormat(const CHARFORMATW** format)
{
    *format = &m_pOwner->m_charFormat;
    return S_OK;
}

HRESULT CWVPRichRender::XTextHost::TxGetParaFormat(const PARAFORMAT** format)
{
    *format = &m_pOwner->m_paraFormat;
    return S_OK;
}

HRESULT CWVPRichRender::XTextHost::TxGetBackStyle(TXTBACKSTYLE* style)
{
    *style = TXTBACK_TRANSPARENT;
    return S_OK;
}

HRESULT CWVPRichRender::XTextHost::TxGetMaxLength(DWORD* length)
{
    *length = kMaxLength;
    return S_OK;
}

HRESULT CWVPRichRender::XTextHost::TxGetScrollBars(DWORD* bars)
{
    *bars = 0;
    return S_OK;
}

HRESULT CWVPRichRender::XTextHost::TxGetAcceleratorPos(LONG* position)
{
    *position = -1;
    return S_OK;
}

// Reports just the bits asked about; those in the mask but not among the constant's come back as
// off.
HRESULT CWVPRichRender::XTextHost::TxGetPropertyBits(DWORD mask, DWORD* bits)
{
    *bits = mask & kPropertyBits;
    return S_OK;
}

// Stores the wanted size for LayoutAt, which is waiting further up the call stack, and raises the
// flag that tells a reported size from none. Other notifications are accepted and ignored.
HRESULT CWVPRichRender::XTextHost::TxNotify(DWORD notification, void* data)
{
    if (notification == EN_REQUESTRESIZE && data)
    {
        const REQRESIZE* request = static_cast<const REQRESIZE*>(data);
        m_pOwner->m_nRequestedWidth = request->rc.right - request->rc.left;
        m_pOwner->m_nRequestedHeight = request->rc.bottom - request->rc.top;
        m_pOwner->m_bResizeRequested = TRUE;
    }
    return S_OK;
}

HRESULT CWVPRichRender::XTextHost::TxGetSelectionBarWidth(LONG* width)
{
    *width = 0;
    return S_OK;
}
