/*
 * Ties element trees to a window and manages the lifetimes between them. Each input element
 * created here holds a reference on the context and gives it back through OnElementReleased, so
 * the context outlives its elements, while its own pointers to the hovered, captured and active
 * elements hold none and are cleared at that moment. Fonts work the other way round: users own
 * them, the cache list only finds them, and a font unlinks itself when destroyed. Parsing turns
 * exceptions into a null result, and invalidations become window repaints.
 */
#include "uilib/markup/MarkupContext.h"

#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupFrameworkElement.h"
#include "uilib/markup/MarkupInputElement.h"
#include "uilib/markup/MarkupParser.h"
#include "uilib/markup/MarkupTooltipContext.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupVisual.h"

#include <stddef.h>

namespace
{
// The size the non-client metrics are read with.
const UINT kNonClientMetricsSize = 500;
// Shared by all contexts: the first one created registers the types for the rest.
BOOL g_typesRegistered;

BOOL SameFaceName(const LOGFONTW& a, const LOGFONTW& b)
{
    // Characters after the terminator are ignored, and the bound also ends the loop for a name
    // that fills the array without one.
    for (int i = 0; i < LF_FACESIZE; ++i)
    {
        if (a.lfFaceName[i] != b.lfFaceName[i])
            return FALSE;
        if (!a.lfFaceName[i])
            break;
    }
    return TRUE;
}

// The cache shares one font between descriptions that differ only in width, angles, precisions,
// quality or pitch.
BOOL SameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           SameFaceName(a, b);
}

// Every field equal (the face name up to its terminator).
BOOL SameDescription(const LOGFONTW& a, const LOGFONTW& b)
{
    // The fields before the face name are five LONGs and eight BYTEs, 28 bytes without padding, so
    // comparing bytes equals comparing fields.
    return ::memcmp(&a, &b, offsetof(LOGFONTW, lfFaceName)) == 0 && SameFaceName(a, b);
}
} // namespace

// Owns its copy of the name and one reference on the handler.
struct CWVPMarkupContext::DelegateEntry
{
    LPWSTR name;
    CWVPMarkupDelegate* handler;
    DelegateEntry* next;
};

// ---- Fonts ----------------------------------------------------------------------------------
CWVPMarkupFont::CWVPMarkupFont(CWVPMarkupContext* owner, const LOGFONTW& description)
    : m_hFont(::CreateFontIndirectW(&description)), m_lf(description), m_pNext(nullptr), m_pOwner(owner)
{
}

CWVPMarkupFont::~CWVPMarkupFont()
{
    // The owner is null when the context went first; there is then no list left to leave.
    if (m_pOwner)
    {
        CWVPMarkupFont* previous = nullptr;
        // The list is singly linked, so the walk is needed to find the predecessor. Removing the
        // last font makes that predecessor the tail, or null when the list becomes empty.
        for (CWVPMarkupFont* f = m_pOwner->m_pFontHead; f; previous = f, f = f->m_pNext)
        {
            if (f != this)
                continue;
            (previous ? previous->m_pNext : m_pOwner->m_pFontHead) = m_pNext;
            if (m_pOwner->m_pFontTail == this)
                m_pOwner->m_pFontTail = previous;
            break;
        }
    }
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

// ---- Context --------------------------------------------------------------------------------
CWVPMarkupContext::CWVPMarkupContext(HWND hwnd)
    : m_hWnd(hwnd), m_clrDefaultText(0), m_lfDefault(), m_pHoverElement(nullptr), m_pCapturedElement(nullptr),
      m_pActiveRoot(nullptr), m_pFontHead(nullptr), m_pFontTail(nullptr), m_pDelegates(nullptr),
      m_pKeyboardNavigation(nullptr), m_pTooltipContext(nullptr), m_nRef(1), m_nFontGeneration(0)
{
    BYTE metrics[kNonClientMetricsSize > sizeof(NONCLIENTMETRICSW) ? kNonClientMetricsSize
                                                                   : sizeof(NONCLIENTMETRICSW)] = {};
    NONCLIENTMETRICSW* ncm = reinterpret_cast<NONCLIENTMETRICSW*>(metrics);
    ncm->cbSize = sizeof(NONCLIENTMETRICSW);
    // If the call fails, the default description stays zeroed.
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICSW), ncm, 0))
        m_lfDefault = ncm->lfMessageFont;
    // Types are registered before the helpers below are created, so their properties exist by
    // then.
    RegisterAllTypes();
    m_pKeyboardNavigation = new CWVPMarkupKeyboardNavigation(this);
    m_pTooltipContext = new CTooltipContext(this);
}

CWVPMarkupContext::~CWVPMarkupContext()
{
    m_pHoverElement = nullptr;
    m_pCapturedElement = nullptr;
    m_pActiveRoot = nullptr;
    if (m_pKeyboardNavigation)
        m_pKeyboardNavigation->Release();
    if (m_pTooltipContext)
    {
        // Detached before the release, because the release need not be the last one and the object
        // must not keep a pointer to a dead context.
        m_pTooltipContext->DetachMarkupContext();
        m_pTooltipContext->InternalRelease();
    }
    while (m_pDelegates)
    {
        DelegateEntry* e = m_pDelegates;
        m_pDelegates = e->next;
        e->handler->Release();
        delete[] e->name;
        delete e;
    }
    // Fonts still in use outlive the context. Without an owner, their destructors no longer reach
    // into this list.
    for (CWVPMarkupFont* f = m_pFontHead; f; f = f->m_pNext)
        f->m_pOwner = nullptr;
}

void CWVPMarkupContext::RegisterAllTypes()
{
    if (g_typesRegistered)
        return;
    // Set before the loop, so a nested call during registration returns at once.
    g_typesRegistered = TRUE;
    for (CWVPMarkupType* type = CWVPMarkupType::GetFirstType(); type; type = type->GetNext())
        type->EnsureRegistered();
}

LONG CWVPMarkupContext::AddRef()
{
    return ++m_nRef;
}

LONG CWVPMarkupContext::Release()
{
    // The count is already 0 while the destructor runs; a release arriving then must not delete
    // the object a second time.
    if (m_nRef == 0)
        return 0;
    LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0)
        delete this;
    return n;
}

CWVPMarkupObject* CWVPMarkupContext::Parse(LPCWSTR text)
{
    return Parse(text, nullptr, 0);
}

CWVPMarkupObject* CWVPMarkupContext::Parse(LPCWSTR text, LPWSTR error, int errorSize)
{
    // Emptied first, so the buffer holds a valid string on the paths that never reach the copy
    // below: null text and an exception.
    if (error && errorSize > 0)
        error[0] = 0;
    if (!text)
        return nullptr;
    CWVPMarkupObject* root = nullptr;
    try
    {
        CWVPMarkupParser parser;
        // The end pointer is exclusive: it points at the terminator.
        parser.SetBuffer(text, text + MarkupTextLength(text));
        CWVPMarkupBuilder builder(this);
        root = builder.Parse(&parser);
        // Copied here because the builder, which holds the text, goes away at the end of this
        // block.
        if (error && errorSize > 0)
            CWVPMarkupBuilder::FormatMessage(error, errorSize, L"%ls", builder.GetLastError(), nullptr, nullptr);
    }
    catch (CException* e)
    {
        // MFC exceptions caught by pointer have to be freed through Delete.
        e->Delete();
        root = nullptr;
    }
    catch (...)
    {
        root = nullptr;
    }
    return root;
}

CWVPMarkupObject* CWVPMarkupContext::CreateObject(CWVPMarkupType* type)
{
    if (!type)
        return nullptr;
    CWVPMarkupObject* object = type->CreateObject();
    // Only input elements store a context, so only they take a reference on it. OnElementReleased
    // must be called once for each to balance this.
    if (object && object->IsKindOf(CWVPMarkupInputElement::Type()))
    {
        static_cast<CWVPMarkupInputElement*>(object)->SetMarkupContext(this);
        AddRef();
    }
    return object;
}

void CWVPMarkupContext::OnElementReleased(CWVPMarkupInputElement* element)
{
    if (m_pHoverElement == element)
        m_pHoverElement = nullptr;
    if (m_pActiveRoot == element)
        m_pActiveRoot = nullptr;
    if (m_pCapturedElement == element)
        m_pCapturedElement = nullptr;
    // The element's link is cut before the release, which may delete this context; nothing may
    // touch a member after it.
    element->SetMarkupContext(nullptr);
    Release();
}

void CWVPMarkupContext::SetDefaultFont(HFONT font)
{
    LOGFONTW lf;
    // Anything that is not a font, or whose description cannot be read in full, leaves the current
    // default as it is.
    if (!font || ::GetObjectType(font) != OBJ_FONT || ::GetObjectW(font, sizeof(lf), &lf) != sizeof(lf))
        return;
    // An equal description must not raise the generation, or all trees would be measured again for
    // nothing.
    if (SameDescription(lf, m_lfDefault))
        return;
    m_lfDefault = lf;
    // Text elements build their fonts from the default while measuring, and measures are cached.
    ++m_nFontGeneration;
}

CWVPMarkupFont* CWVPMarkupContext::GetFont(const LOGFONTW& description)
{
    // A match gains a reference for the caller, while a new font is handed over with the one it
    // was created with. Either way the caller releases it once. New fonts go to the tail, so among
    // matching ones the oldest is returned.
    for (CWVPMarkupFont* f = m_pFontHead; f; f = f->m_pNext)
    {
        if (SameFont(f->m_lf, description))
        {
            f->AddRef();
            return f;
        }
    }
    CWVPMarkupFont* font = new CWVPMarkupFont(this, description);
    if (m_pFontTail)
        m_pFontTail->m_pNext = font;
    else
        m_pFontHead = font;
    m_pFontTail = font;
    return font;
}

void CWVPMarkupContext::SetCapture(CWVPMarkupInputElement* element)
{
    // Without a window only the element is recorded, and no system capture is taken.
    m_pCapturedElement = element;
    if (m_hWnd)
        ::SetCapture(m_hWnd);
}

void CWVPMarkupContext::ReleaseCapture()
{
    // Cleared first, because ::ReleaseCapture sends WM_CAPTURECHANGED, and a handler should find
    // no captured element by then.
    m_pCapturedElement = nullptr;
    if (!m_hWnd)
        return;
    ::ReleaseCapture();
    // A leave that came under the capture was set aside and ended the window's tracking: without
    // it, a pointer that leaves without a move the window takes first would leave the element
    // under the mouse for good.
    TrackLeave();
}

// The handler is returned without an added reference.
CWVPMarkupDelegate* CWVPMarkupContext::FindDelegate(LPCWSTR name) const
{
    for (DelegateEntry* e = m_pDelegates; e; e = e->next)
        if (MarkupTextEqual(e->name, name))
            return e->handler;
    return nullptr;
}

void CWVPMarkupContext::AddDelegate(LPCWSTR name, CWVPMarkupDelegate* handler)
{
    if (!name || !handler)
        return;
    // Taken before the old handler is released, so storing the same one again under its name
    // cannot destroy it in between.
    handler->AddRef();
    for (DelegateEntry* e = m_pDelegates; e; e = e->next)
    {
        if (MarkupTextEqual(e->name, name))
        {
            e->handler->Release();
            e->handler = handler;
            return;
        }
    }
    // The name is copied with its terminator, so the caller's string need not last: a name of 3
    // characters takes 4 WCHARs.
    int n = MarkupTextLength(name);
    LPWSTR copy = new WCHAR[n + 1];
    ::CopyMemory(copy, name, (n + 1) * sizeof(WCHAR));
    m_pDelegates = new DelegateEntry{copy, handler, m_pDelegates};
}

void CWVPMarkupContext::RaiseContextEvent(CWVPMarkupInputElement*, CWVPMarkupRoutedEventArgs*)
{
    // No context-level handlers are installed by the library.
}

RECT CWVPMarkupContext::GetElementRect(CWVPMarkupInputElement* element) const
{
    RECT rect = {0, 0, 0, 0};
    CWVPMarkupVisual* visual = nullptr;
    if (element && element->IsKindOf(CWVPMarkupVisual::Type()))
        visual = static_cast<CWVPMarkupVisual*>(element);
    else if (element && element->IsKindOf(CWVPMarkupFrameworkContentElement::Type()))
    {
        // Text content is drawn by the framework element that hosts it: its nearest such ancestor.
        for (CWVPMarkupObject* p = element->GetLogicalParent(); p && !visual; p = p->GetLogicalParent())
            if (p->IsKindOf(CWVPMarkupFrameworkElement::Type()))
                visual = static_cast<CWVPMarkupVisual*>(p);
    }
    // With no visual to stand for the element, the rectangle stays empty.
    if (!visual)
        return rect;
    rect = visual->GetBoundingBox();
    // The visual's own offset and those of its ancestors add up to window coordinates. A box of
    // (0, 0, 40, 20) with offsets (5, 5) and (10, 30) becomes (15, 35, 55, 55).
    for (CWVPMarkupVisual* v = visual; v; v = v->GetVisualParent())
        ::OffsetRect(&rect, v->GetVisualOffset().x, v->GetVisualOffset().y);
    return rect;
}

void CWVPMarkupContext::OnInvalidateVisual(CWVPMarkupInputElement* element)
{
    if (!m_hWnd)
        return;
    RECT rect = GetElementRect(element);
    ::InvalidateRect(m_hWnd, &rect, FALSE);
}

void CWVPMarkupContext::OnInvalidateArrange(CWVPMarkupInputElement*)
{
    // A new arrangement can move other elements too, so the whole client area is repainted, not
    // just one element's rectangle.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}
