/*
 * Plain functions through which a host creates a context, parses markup into an element tree, then
 * measures and draws it, relays messages to it and reads its text. A null context or element gives
 * a null, FALSE, zero or empty result. Contexts and parsed elements are given back through the two
 * release functions, which also clear the caller's pointer.
 */
#include "uilib/markup/MarkupEntryPoints.h"

#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupRun.h"
#include "uilib/markup/MarkupUIElement.h"

#include <algorithm>
#include <new>

namespace
{
const COLORREF kKeepTextColor = static_cast<COLORREF>(-1);

// Collects the characters of the runs below an object into buffer, folding white space into single
// blanks; pending says a blank waits for the next visible character.
struct TextCollector
{
    LPWSTR buffer;
    int size;
    int length;
    BOOL pending;

    void Add(WCHAR c)
    {
        if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n')
        {
            // Blanks before the first visible character are dropped, and one still pending at the
            // end is not written: " a \n b " gives "a b", length 3.
            pending = length > 0;
            return;
        }
        if (pending)
            Put(L' ');
        pending = FALSE;
        Put(c);
    }
    void Put(WCHAR c)
    {
        // One place is kept for the terminator. The length counts on when the buffer is full, so
        // the caller learns the whole size.
        if (buffer && length < size - 1)
            buffer[length] = c;
        ++length;
    }
    void Walk(const CWVPMarkupObject* object)
    {
        if (!object)
            return;
        if (object->IsKindOf(CWVPMarkupRun::Type()))
        {
            LPCWSTR text = static_cast<const CWVPMarkupRun*>(object)->GetText();
            for (; text && *text; ++text)
                Add(*text);
            return;
        }
        // The texts of separate elements (two text blocks of a panel) stay apart by a blank.
        const BOOL block = object->IsKindOf(CWVPMarkupUIElement::Type());
        // Objects that are not UI elements leave pending alone, so a word split over two runs of
        // one text stays whole.
        if (block)
            pending = length > 0;
        const int count = object->GetLogicalChildrenCount();
        for (int i = 0; i < count; ++i)
            Walk(object->GetLogicalChild(i));
        if (block)
            pending = length > 0;
    }
};
} // namespace

CWVPMarkupContext* MarkupCreateContext(HWND hwnd)
{
    // Only running out of memory becomes null; other exceptions pass on to the caller.
    try
    {
        return new CWVPMarkupContext(hwnd);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void MarkupReleaseContext(CWVPMarkupContext** context)
{
    if (!context || !*context)
        return;
    // The caller's pointer is already null when Release runs, so code reached from there does not
    // see the old value.
    CWVPMarkupContext* released = *context;
    *context = nullptr;
    released->Release();
}

void MarkupReleaseElement(CWVPMarkupUIElement** element)
{
    if (!element || !*element)
        return;
    CWVPMarkupUIElement* released = *element;
    *element = nullptr;
    released->Release();
}

CWVPMarkupUIElement* MarkupParseText(CWVPMarkupContext* context, LPCWSTR text)
{
    if (!context || !text)
        return nullptr;
    CWVPMarkupObject* root = context->Parse(text);
    if (!root)
        return nullptr;
    if (!root->IsKindOf(CWVPMarkupUIElement::Type()))
    {
        root->Release();
        return nullptr;
    }
    return static_cast<CWVPMarkupUIElement*>(root);
}

CWVPMarkupContext* MarkupGetElementContext(CWVPMarkupUIElement* element)
{
    return element ? element->GetMarkupContext() : nullptr;
}

void MarkupSetDefaultFont(CWVPMarkupContext* context, HFONT font, COLORREF textColor)
{
    if (!context)
        return;
    if (font)
        context->SetDefaultFont(font);
    if (textColor != kKeepTextColor)
        context->SetDefaultTextColor(textColor);
}

BOOL MarkupRelayMessage(CWVPMarkupUIElement* element, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWVPMarkupContext* context = MarkupGetElementContext(element);
    if (!context)
        return FALSE;
    // Gives OnWndMsg a place to write to when the caller wants no result.
    LRESULT ignored = 0;
    return context->OnWndMsg(element, message, wParam, lParam, result ? result : &ignored);
}

SIZE MarkupMeasureElement(CWVPMarkupUIElement* element, int availableWidth, int availableHeight)
{
    SIZE size = {0, 0};
    if (!element)
        return size;
    CWVPMarkupDrawingContext dc;
    // Negative sizes count as 0. The parentheses around std::max keep the Windows max macro from
    // expanding.
    element->Measure(&dc, (std::max)(availableWidth, 0), (std::max)(availableHeight, 0));
    return element->GetDesiredSize();
}

BOOL MarkupRenderElement(CWVPMarkupUIElement* element, HDC dc, const RECT* rect)
{
    if (!element || !dc || !rect || ::IsRectEmpty(rect))
        return FALSE;
    element->Arrange(*rect);
    // The caller's device context gets its mode, origin and clipping back.
    const int saved = ::SaveDC(dc);
    {
        // The inner block ends the drawing context before RestoreDC, so its destructor puts the
        // font back while the device context is still in the state used for drawing.
        CWVPMarkupDrawingContext drawing(dc);
        element->Render(&drawing);
    }
    ::RestoreDC(dc, saved);
    return TRUE;
}

int MarkupGetElementText(CWVPMarkupUIElement* element, LPWSTR buffer, int size)
{
    TextCollector collector = {buffer, size, 0, FALSE};
    collector.Walk(element);
    // With size 5 and the text Hello, the buffer gets Hell and a terminator at index 4, and 5 is
    // returned. A null buffer only measures; the returned length plus 1 is the size that holds
    // everything.
    if (buffer && size > 0)
        buffer[collector.length < size - 1 ? collector.length : size - 1] = 0;
    return collector.length;
}
