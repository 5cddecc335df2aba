/*
 * Measures and draws a tip through one windowless rich-text renderer. Measuring loads the tool's
 * text into the renderer and drawing paints what is loaded there, so the tool must be measured
 * before it is drawn.
 */
#include "uilib/tooltips/RichEditToolTip.h"

namespace
{
const int kTwipsPerInch = 1440;
const DWORD kTipCharMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_COLOR;
} // namespace

CSize CWVPToolTipContext::CRichEditToolTip::CalcTipSize(TOOLITEM& tool)
{
    CString text = GetToolText(tool);
    if (!m_render.HasTextServices() || text.IsEmpty())
        return CSize(0, 0);
    CWVPToolTipContext* context = GetContext();
    CClientDC dc(this);
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), static_cast<HFONT>(*context->GetFont()));

    // The tip's own font and text colour, unless the text sets others.
    CHARFORMATW format = {};
    format.cbSize = sizeof format;
    format.dwMask = kTipCharMask;
    format.crTextColor = context->GetTipTextColor();
    LOGFONTW font = {};
    if (::GetObjectW(static_cast<HFONT>(*context->GetFont()), sizeof font, &font))
    {
        // Rich edit wants the height in twips and positive, while a font's character height in
        // pixels is negative: -12 at 96 dpi gives 180 twips, 9 points.
        format.yHeight = -::MulDiv(font.lfHeight, kTwipsPerInch, ::GetDeviceCaps(dc.GetSafeHdc(), LOGPIXELSY));
        ::lstrcpynW(format.szFaceName, font.lfFaceName, LF_FACESIZE);
        format.dwMask |= CFM_SIZE | CFM_FACE;
    }
    // The previous tool's text goes first, so the new default format is set on an empty document
    // and the new text is loaded under it.
    m_render.SetText(nullptr);
    m_render.SetDefaultCharFormat(format);
    m_render.SetText(text);
    CSize size = m_render.GetTextExtent(&dc, GetMaxContentWidth());
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    // Text of which nothing could be laid out takes no room at all.
    if (size.cx <= 0 || size.cy <= 0)
        return CSize(0, 0);
    return GetTipSizeForContent(size);
}

void CWVPToolTipContext::CRichEditToolTip::DrawTipContent(CDC* dc, TOOLITEM&, CRect rect)
{
    m_render.DrawText(dc, GetContentRect(rect));
}
