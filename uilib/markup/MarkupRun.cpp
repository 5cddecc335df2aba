/*
 * Measures and draws stretches of a text in a single font. Callers walk the text with the position
 * methods and pass pairs of positions to MeasureRange and RenderRange, which have GetStretch check
 * them against the current text. Both create the font through PrepareMeasure if none is held, but
 * do not look for changed font properties. A new size or weight therefore takes effect at the next
 * PrepareMeasure call, which also refreshes the descent behind GetBaselineOffset.
 */
#include "uilib/markup/MarkupRun.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"

#include <algorithm>

namespace
{
const WCHAR kLineFeed = L'\n';
// The largest font size a run asks GDI for, in pixels: a glyph's cost grows with its area, and no
// screen shows a larger one whole. Sizes below one pixel keep the inherited size.
const int kMaxRunFontSize = 1024;

BOOL SameLogFont(const LOGFONTW& a, const LOGFONTW& b)
{
    // Compared field by field, because the characters behind the face name's terminating zero can
    // differ between two equal fonts.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           ::lstrcmpW(a.lfFaceName, b.lfFaceName) == 0;
}
} // namespace

CWVPMarkupRun::CWVPMarkupRun() : m_nDescent(0), m_pFont(nullptr)
{
}

CWVPMarkupRun::~CWVPMarkupRun()
{
    ReleaseFont();
}

void CWVPMarkupRun::OnFinalRelease()
{
    // The font is given up here, ahead of the destructor. ReleaseFont clears the pointer, so the
    // destructor's second call does nothing.
    ReleaseFont();
    CWVPMarkupInline::OnFinalRelease();
}

void CWVPMarkupRun::ReleaseFont()
{
    if (m_pFont)
    {
        CWVPMarkupFont* font = m_pFont;
        m_pFont = nullptr;
        font->Release();
    }
}

MarkupTextPosition CWVPMarkupRun::GetFirstPosition() const
{
    // An empty text has no position at all, not even that of its terminating zero.
    LPCWSTR text = GetText();
    return text && text[0] ? reinterpret_cast<MarkupTextPosition>(text) : kNoTextPosition;
}

void CWVPMarkupRun::GetNextPosition(MarkupTextPosition& position) const
{
    if (position == kNoTextPosition || position == 0)
        return;
    LPCWSTR at = reinterpret_cast<LPCWSTR>(position);
    // The terminating zero is itself a position, the end of the last character. For "ab" the walk
    // goes a, b, the zero, then kNoTextPosition, where it stays.
    if (*at == 0)
        position = kNoTextPosition;
    else if (IS_HIGH_SURROGATE(at[0]) && IS_LOW_SURROGATE(at[1]))
        position += 2 * sizeof(WCHAR); // a surrogate pair is one character: no position falls inside it
    else
        position += sizeof(WCHAR);
}

BOOL CWVPMarkupRun::IsWordBreakPosition(MarkupTextPosition position) const
{
    // The position is read directly, without the range check GetStretch makes, so it must point
    // into text that is still alive.
    if (position == kNoTextPosition || position == 0)
        return FALSE;
    WCHAR c = *reinterpret_cast<LPCWSTR>(position);
    return c == L' ' || c == L'\t' || c == kLineFeed;
}

BOOL CWVPMarkupRun::IsLineBreakPosition(MarkupTextPosition position) const
{
    return position != kNoTextPosition && position != 0 && *reinterpret_cast<LPCWSTR>(position) == kLineFeed;
}

BOOL CWVPMarkupRun::IsWhiteSpacePosition(MarkupTextPosition position) const
{
    if (position == kNoTextPosition || position == 0)
        return FALSE;
    WCHAR c = *reinterpret_cast<LPCWSTR>(position);
    return c == L' ' || c == L'\t';
}

BOOL CWVPMarkupRun::GetStretch(MarkupTextPosition first, MarkupTextPosition last, LPCWSTR* text, int* length) const
{
    if (first == 0 || last == 0 || first == kNoTextPosition || last == kNoTextPosition || first >= last)
        return FALSE;
    const CWVPMarkupString* value = MarkupCast<CWVPMarkupString>(GetValue(s_pTextProperty));
    if (!value || !value->GetText())
        return FALSE;
    // Positions kept from a text that has since been replaced point nowhere: draw nothing for them.
    MarkupTextPosition begin = reinterpret_cast<MarkupTextPosition>(value->GetText());
    // The end is the address of the terminating zero, and last may equal it. Example: three
    // characters at address 1000 end at 1006; a stretch from 1002 to 1006 has a length of 2.
    MarkupTextPosition end = begin + (MarkupTextPosition)value->GetLength() * (MarkupTextPosition)sizeof(WCHAR);
    if (first < begin || last > end)
        return FALSE;
    *text = reinterpret_cast<LPCWSTR>(first);
    *length = (int)((last - first) / (MarkupTextPosition)sizeof(WCHAR));
    // A closing line feed takes up the line's height but is never drawn.
    while (*length > 0 && (*text)[*length - 1] == kLineFeed)
        --*length;
    // The length can be zero here, for a stretch of nothing but line feeds. MeasureRange still
    // gives it a height, while RenderRange skips it.
    return TRUE;
}

SIZE CWVPMarkupRun::MeasureRange(CWVPMarkupDrawingContext* dc, MarkupTextPosition first, MarkupTextPosition last)
{
    LPCWSTR text = nullptr;
    int length = 0;
    if (!dc || !GetStretch(first, last, &text, &length))
        return {0, 0};
    if (!m_pFont)
        PrepareMeasure(dc);
    dc->SetFont(m_pFont);
    if (length > 0)
        return dc->GetTextExtent(text, length);
    // With no characters to measure, the width is zero and the height comes from the font's
    // metrics, so an empty line keeps its place.
    TEXTMETRICW tm = {};
    if (!dc->GetAttributeDC() || !::GetTextMetricsW(dc->GetAttributeDC(), &tm))
        return {0, 0};
    return {0, tm.tmHeight};
}

void CWVPMarkupRun::RenderRange(CWVPMarkupDrawingContext* dc, const RECT& rect, MarkupTextPosition first,
                                MarkupTextPosition last)
{
    LPCWSTR text = nullptr;
    int length = 0;
    if (!dc || !GetStretch(first, last, &text, &length) || length == 0)
        return;
    if (!m_pFont)
        PrepareMeasure(dc);
    dc->SetFont(m_pFont);
    dc->DrawTextLine(text, length, &rect);
}

void CWVPMarkupRun::GetLogFont(LOGFONTW* font) const
{
    CWVPMarkupContext* context = GetMarkupContext();
    // Start from a complete record, since the properties below replace single fields. If the stock
    // font cannot be read in full, a zeroed record leaves no field undefined.
    if (context)
        *font = context->GetDefaultFont();
    else if (::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), font) != sizeof(LOGFONTW))
        *font = LOGFONTW();
    if (CWVPMarkupObject* size = GetValue(s_pFontSizeProperty))
    {
        // A negative height asks GDI for the character height without internal leading. Example:
        // 24 gives -24, 5000 gives -1024, and 0 leaves the base height alone. The parentheses
        // around std::min keep a min macro from expanding.
        const int pixels = CWVPMarkupInt::ValueOf(size, 0);
        if (pixels > 0)
            font->lfHeight = -(std::min)(pixels, kMaxRunFontSize);
    }
    if (CWVPMarkupObject* weight = GetValue(s_pFontWeightProperty))
        font->lfWeight = CWVPMarkupEnum::ValueOf(weight, FW_NORMAL);
    if (CWVPMarkupObject* style = GetValue(s_pFontStyleProperty))
        font->lfItalic = CWVPMarkupEnum::ValueOf(style, 0) != 0;
    CWVPMarkupObject* quality = GetValue(s_pFontQualityProperty);
    // Before Windows XP the base font's quality stays in force.
    if (quality && WVPOSVersionInfo().IsWinXPOrGreater())
        font->lfQuality = (BYTE)CWVPMarkupEnum::ValueOf(quality, DEFAULT_QUALITY);
    // A longer face name is cut to what the record holds.
    if (const CWVPMarkupString* family = MarkupCast<CWVPMarkupString>(GetValue(s_pFontFamilyProperty)))
        ::lstrcpynW(font->lfFaceName, family->GetText() ? family->GetText() : L"", LF_FACESIZE);
}

void CWVPMarkupRun::PrepareMeasure(CWVPMarkupDrawingContext* dc)
{
    LOGFONTW lf;
    GetLogFont(&lf);
    // The font is replaced only when its description has changed, so repeated calls during layout
    // stay cheap.
    if (!m_pFont || !SameLogFont(m_pFont->GetDescription(), lf))
    {
        CWVPMarkupContext* context = GetMarkupContext();
        // Without a context there is no cache to ask, so the run makes a font for itself. In both
        // cases m_pFont holds a reference that ReleaseFont gives back.
        CWVPMarkupFont* font = context ? context->GetFont(lf) : new CWVPMarkupFont(nullptr, lf);
        ReleaseFont();
        m_pFont = font;
    }
    // Without a drawing context the font is up to date, but the descent keeps its earlier value.
    if (!dc)
        return;
    dc->SetFont(m_pFont);
    TEXTMETRICW tm = {};
    if (dc->GetAttributeDC() && ::GetTextMetricsW(dc->GetAttributeDC(), &tm))
        m_nDescent = tm.tmDescent;
}

int CWVPMarkupRun::GetBaselineOffset() const
{
    // The distance from the baseline down to the bottom of the text, in the units of the last
    // metrics read; zero until PrepareMeasure has read some.
    return m_nDescent;
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupRun, kTypeRun)
Property* CWVPMarkupRun::s_pTextProperty;

void CWVPMarkupRun::RegisterProperties()
{
    s_pTextProperty = Property::Register(L"Text", CWVPMarkupString::Type(), Type(),
                                         new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
}

void CWVPMarkupRun::SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content)
{
    // A string becomes the text of the run. Other content, null included, is left to
    // CWVPMarkupObject.
    if (content && content->GetType() == CWVPMarkupString::Type())
        SetValue(s_pTextProperty, content);
    else
        CWVPMarkupObject::SetContentObject(builder, content);
}

BOOL CWVPMarkupRun::HasContentObject() const
{
    return GetValue(s_pTextProperty) != nullptr;
}

LPCWSTR CWVPMarkupRun::GetText() const
{
    CWVPMarkupObject* v = GetValue(s_pTextProperty);
    // The cast is unchecked and relies on the property holding strings, the type it is registered
    // with.
    return v ? static_cast<CWVPMarkupString*>(v)->GetText() : nullptr;
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupLineBreak, kTypeLineBreak)

CWVPMarkupLineBreak::CWVPMarkupLineBreak()
{
    // Being ordinary text, the line feed gives the break one character position that
    // IsLineBreakPosition recognises. It measures as zero wide and one line high.
    SetValue(s_pTextProperty, CWVPMarkupString::CreateValue(L"\n", 1));
}
