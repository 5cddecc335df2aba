/*
 * Gives spans their formatting, one text property set in the constructor of each bold, italic or
 * underline span, and finds the first inline within nested spans.
 */
#include "uilib/markup/MarkupSpan.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

CWVPMarkupInline* CWVPMarkupSpan::GetFirstInline()
{
    // The call descends through first children; a span with no first inline answers with itself,
    // so the result is never null here.
    CWVPMarkupInline* first = m_pInlines->GetInline(0);
    return first ? first->GetFirstInline() : this;
}

namespace
{
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupSpan, kTypeSpan)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupBold, kTypeBold)
CWVPMarkupBold::CWVPMarkupBold()
{
    SetFontWeight(FW_BOLD);
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupItalic, kTypeItalic)
CWVPMarkupItalic::CWVPMarkupItalic()
{
    SetFontStyle(styleItalic);
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupUnderline, kTypeUnderline)
CWVPMarkupUnderline::CWVPMarkupUnderline()
{
    SetTextDecorations(decorationUnderline);
}
