/*
 * Rebuilds the skin's colours, brushes, fonts and sizes in one pass and answers lookups from the
 * stored results. RefreshMetrics reads the system's values first, lays the skin's sizes and fonts
 * over them when the apply option asks for it, and then fills the colour table, from which the
 * edge colours and the button-face brush are derived. Brushes that go out of use pass through
 * RetireBrush into a list, which is emptied at the start of the next refresh or on destruction.
 * Colours and brushes are asked for by COLOR_ index, and indexes out of range get 0 or null.
 */
#include "uilib/skin/SkinManagerMetrics.h"

#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerValidator.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>

namespace
{

// The position is the COLOR_ index: entry 5 is the window colour, white. Index 25 has no
// documented COLOR_ name, but its entry must stay so that those after it keep their places.
const COLORREF kDefaultColors[CWVPSkinManagerMetrics::kColorCount] = {
    RGB(192, 192, 192), RGB(58, 110, 165),  RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(180, 180, 180), RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
    RGB(192, 192, 192),
};

// A caption or scroll-bar size the skin asks for (for a 96-dpi screen) at the screen's scale, as its
// fonts are, held between the smallest sensible size and the bound a loading skin was checked
// against (the screen may have shrunk since).
int BoundedSize(int nValue, int nMinimum)
{
    // The upper bound is applied last and therefore wins over the minimum. With a minimum of 0, a
    // scaled value of -5 becomes 0.
    return std::min(std::max(CWVPSkinManagerValidator::ScaleToScreen(nValue), nMinimum),
                    CWVPSkinManagerValidator::GetMaxMetricSize());
}

} // namespace

CWVPSkinManagerMetrics::CWVPSkinManagerMetrics(CWVPSkinManager* pManager) : m_pManager(pManager)
{
    for (int i = 0; i < kColorCount; ++i)
    {
        // Until the first refresh a colour reads as CLR_INVALID and a brush as null; the null
        // brush is what makes that refresh create one.
        m_clrTheme[i] = CLR_INVALID;
        m_brTheme[i] = nullptr;
    }
}

CWVPSkinManagerMetrics::~CWVPSkinManagerMetrics()
{
    // Live brushes join the retired ones first, so a single call deletes them all.
    for (HBRUSH& brush : m_brTheme)
        RetireBrush(brush);
    RetireBrush(m_brushBtnFace);
    RetireBrush(m_brushTabControl);
    FreeRetiredBrushes();
}

void CWVPSkinManagerMetrics::FreeRetiredBrushes()
{
    for (HBRUSH brush : m_retiredBrushes)
        ::DeleteObject(brush);
    // The handles are dead now; leaving them in the list would delete them a second time at the
    // next refresh.
    m_retiredBrushes.clear();
}

COLORREF CWVPSkinManagerMetrics::GetDefaultColor(int nIndex)
{
    return nIndex >= 0 && nIndex < kColorCount ? kDefaultColors[nIndex] : 0;
}

COLORREF CWVPSkinManagerMetrics::GetColor(int nIndex) const
{
    return nIndex >= 0 && nIndex < kColorCount ? m_clrTheme[nIndex] : 0;
}

HBRUSH CWVPSkinManagerMetrics::GetBrush(int nIndex) const
{
    return nIndex >= 0 && nIndex < kColorCount ? m_brTheme[nIndex] : nullptr;
}

BOOL CWVPSkinManagerMetrics::IsMetricObject(HGDIOBJ hObject) const
{
    // Null, a stale handle or another kind of object is turned away before the search. Retired
    // brushes, the button-face brush and the tab-body brush do not match either.
    if (!hObject || ::GetObjectType(hObject) != OBJ_BRUSH)
        return FALSE;
    for (HBRUSH brush : m_brTheme)
        if (brush == hObject)
            return TRUE;
    return FALSE;
}

void CWVPSkinManagerMetrics::SetTabBodyBrush(HBRUSH brush, int height)
{
    // This object now owns the new brush. It must not be the one already held, which would then
    // sit in the retired list while still in use.
    RetireBrush(m_brushTabControl);
    m_brushTabControl = brush;
    m_tabControlBrushHeight = height;
}

void CWVPSkinManagerMetrics::RetireBrush(HBRUSH& hBrush)
{
    if (hBrush)
        m_retiredBrushes.push_back(hBrush);
    // Clearing the caller's variable through the reference keeps the same handle from being
    // retired, and later deleted, twice.
    hBrush = nullptr;
}

void CWVPSkinManagerMetrics::ReplaceFont(CFont& font, const LOGFONTW& logFont)
{
    // The old font is deleted at once, without the grace period brushes get, so a raw font handle
    // taken earlier is invalid after a refresh. The CFont object itself stays the same.
    font.DeleteObject();
    font.CreateFontIndirect(&logFont);
}

void CWVPSkinManagerMetrics::RefreshMetrics()
{
    // The brushes the previous refresh retired have had their generation: whoever held one has
    // been told of the change since and asked again.
    FreeRetiredBrushes();
    CWVPSkinManagerSchema* schema = m_pManager ? m_pManager->GetSchema() : nullptr;
    if (!schema)
    {
        // Without a schema only the colours and their brushes change. GetBrush then returns null,
        // and the next refresh with a skin makes new brushes even where the colour is the same.
        for (int i = 0; i < kColorCount; ++i)
        {
            m_clrTheme[i] = ::GetSysColor(i);
            RetireBrush(m_brTheme[i]);
        }
        return;
    }
    NONCLIENTMETRICSW ncm = {};
    // Windows checks this size field, so it must be filled in before the call. If the call fails,
    // the fonts stay as they were.
    ncm.cbSize = sizeof ncm;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
    {
        ReplaceFont(m_fntCaption, ncm.lfCaptionFont);
        ReplaceFont(m_fntSmCaption, ncm.lfSmCaptionFont);
        ReplaceFont(m_fntMenu, ncm.lfMenuFont);
    }
    if (!::SystemParametersInfoW(SPI_GETBORDER, 0, &m_nBorderSize, 0))
        m_nBorderSize = 1;
    m_cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    m_cyBorder = ::GetSystemMetrics(SM_CYBORDER);
    m_cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    m_cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    m_cxHScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    m_cyVScroll = ::GetSystemMetrics(SM_CYVSCROLL);
    // The system's own caption heights are kept beside the working ones, which the skin may
    // replace below.
    m_cyCaption = m_cyOsCaption = ::GetSystemMetrics(SM_CYCAPTION);
    m_cySmallCaption = m_cyOsSmallCaption = ::GetSystemMetrics(SM_CYSMCAPTION);

    if (m_pManager->GetApplyOptions() & CWVPSkinManager::kApplyMetrics)
    {
        int value = 0;
        if (SUCCEEDED(schema->GetIntProperty(kSkinClassSysMetrics, 0, 0, kSkinPropCaptionBarHeight, value)))
            m_cyCaption = BoundedSize(value, 0);
        // The extra pixel is added whether the height came from the skin or from the system: a
        // bounded height of 25 is stored as 26.
        ++m_cyCaption;
        if (SUCCEEDED(schema->GetIntProperty(kSkinClassSysMetrics, 0, 0, kSkinPropSmCaptionBarHeight, value)))
            m_cySmallCaption = BoundedSize(value, 0);
        ++m_cySmallCaption;
        // A missing, zero or negative width leaves the system's sizes in place; the minimum of 1
        // keeps a small width from scaling down to nothing.
        if (SUCCEEDED(schema->GetIntProperty(kSkinClassSysMetrics, 0, 0, kSkinPropScrollBarWidth, value)) && value > 0)
            m_cxVScroll = m_cxHScroll = BoundedSize(value, 1);
        if (SUCCEEDED(schema->GetIntProperty(kSkinClassSysMetrics, 0, 0, kSkinPropScrollBarHeight, value)) && value > 0)
            m_cyHScroll = m_cyVScroll = BoundedSize(value, 1);
        LOGFONTW font;
        if (SUCCEEDED(schema->GetFontProperty(kSkinClassSysMetrics, 0, 0, kSkinPropCaptionFont, font)))
            ReplaceFont(m_fntCaption, font);
        if (SUCCEEDED(schema->GetFontProperty(kSkinClassSysMetrics, 0, 0, kSkinPropSmallCaptionFont, font)))
            ReplaceFont(m_fntSmCaption, font);
    }

    for (int i = 0; i < kColorCount; ++i)
    {
        COLORREF clr;
        // The colour properties have consecutive ids in COLOR_ order, so index 5 asks for the
        // first id plus 5.
        if (FAILED(schema->GetColorProperty(kSkinClassSysMetrics, 0, 0, kSkinPropFirstSysColor + i, clr)))
        {
            clr = kDefaultColors[i];
            // The default table holds unfiltered colours, so a fall-back passes the filters here;
            // a colour from the schema is used as returned.
            m_pManager->ApplyColorFilters(clr);
        }
        // An unchanged colour keeps its brush, so handles already given out stay valid. The
        // comparison needs the old colour, which is why the table is updated only afterwards.
        if (clr != m_clrTheme[i] || !m_brTheme[i])
        {
            RetireBrush(m_brTheme[i]);
            m_brTheme[i] = ::CreateSolidBrush(clr);
        }
        m_clrTheme[i] = clr;
    }
    // These copies come from the finished table and so have to follow the loop.
    m_clrEdgeLight = m_clrTheme[COLOR_3DLIGHT];
    m_clrEdgeHighLight = m_clrTheme[COLOR_BTNHIGHLIGHT];
    m_clrEdgeShadow = m_clrTheme[COLOR_BTNSHADOW];
    m_clrEdgeDkShadow = m_clrTheme[COLOR_3DDKSHADOW];
    RetireBrush(m_brushBtnFace);
    m_brushBtnFace = ::CreateSolidBrush(m_clrTheme[COLOR_BTNFACE]);
    // The tab-body brush is dropped without a replacement and stays null until SetTabBodyBrush
    // supplies one.
    RetireBrush(m_brushTabControl);
}
