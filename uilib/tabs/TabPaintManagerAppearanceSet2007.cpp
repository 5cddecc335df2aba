// Tabs drawn from the Office 2007 image set: the ribbon-style tabs and the Access tabs that
// overlap the next item. Without a loaded image set they draw no tabs at all.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabShapeFrame.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

#include <algorithm>

namespace
{
const RECT k2007HeaderMargin = {4, 1, 0, 0};
const int kAccessButtonHeight = 24;
const COLORREF kImageKey = RGB(255, 0, 255);
const CRect kGroupsMargins(8, 8, 8, 8);
const CRect kRibbonTabMargins(5, 5, 5, 5);
const CRect kAccessTabMargins(5, 10, 22, 10);

// States of the ribbon tab picture.
enum
{
    // The values are the frame indices passed to GetSource, and the last entry is the number of
    // frames. Their order must match the order of the frames in the picture, so a new state needs
    // a new frame at the same place.
    kRibbonTabNormal,
    kRibbonTabHighlighted,
    kRibbonTabPressed,
    kRibbonTabSelected,
    kRibbonTabSelectedHighlighted,
    kRibbonTabSelectedFocused,
    kRibbonTabStates,
};
// States of the Access tab picture.
enum
{
    // As above, the order is that of the frames in the picture. This set has no frames for pressed
    // or focused tabs.
    kAccessTabNormal,
    kAccessTabHighlighted,
    kAccessTabSelected,
    kAccessTabSelectedHighlighted,
    kAccessTabStates,
};

BOOL ImagesValid()
{
    // The answer is not cached: each paint asks again, so a change of the image set shows at the
    // next repaint.
    return CWVPOffice2007Images::Instance()->IsValid();
}

// The item rectangle lengthened at its end (right on horizontal strips, bottom on vertical ones).
CRect Lengthened(const CWVPTabManagerItem* item, int by)
{
    // GetButtonDrawRect and DrawSingleButton of the Access tabs both use this with different
    // amounts, so the picture and the rectangle reported for it grow at the same end.
    CRect rc = item->GetRect();
    if (WVPIsTabPositionVertical(item->GetTabManager()->GetPosition()))
        rc.bottom += by;
    else
        rc.right += by;
    return rc;
}
} // namespace

CWVPTabPaintManager::CAppearanceSetPropertyPage2007::CAppearanceSetPropertyPage2007()
{
    m_rcHeaderMargin = k2007HeaderMargin;
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPage2007::FillTabControl(CWVPTabManager* manager, CDC* dc,
                                                                          CRect rcControl)
{
    const CRect header = GetHeaderRect(rcControl, manager);
    // Without images nothing is painted, but the header rectangle is still returned, so the caller
    // gets the same result either way.
    if (!ImagesValid())
        return header;
    CColorSet* colors = m_pPaintManager->GetColorSet();
    dc->FillSolidRect(header, colors->m_clrHeaderFace.clrLight);
    const CRect client = GetClientRect(rcControl, manager);
    if (m_pPaintManager->m_nClientFrame == wvpTabFrameBorder)
    {
        // LoadFile can come back empty even when the image set is valid; the frame is then left
        // out and the header stays as filled. GetSource(0, 1) takes the whole picture as a single
        // frame.
        if (CWVPOffice2007Image* groups = CWVPOffice2007Images::Instance()->LoadFile(L"RIBBONGROUPS"))
            groups->DrawImage(dc, client, groups->GetSource(0, 1), kGroupsMargins);
    }
    else if (m_pPaintManager->m_nClientFrame == wvpTabFrameSingleLine)
        DrawClientFrameLine(dc, client, manager->GetPosition(), colors->m_clrEdgeShadow, colors->m_clrEdgeShadow);
    return header;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPage2007::DrawImageTab(CDC* dc, CWVPTabManagerItem* item, CRect rc)
{
    CWVPOffice2007Image* image = CWVPOffice2007Images::Instance()->LoadFile(L"RIBBONTAB");
    if (!image)
        return;
    // The first match wins, so the order sets the priority: focus beats highlighting on a selected
    // tab, and pressed beats highlighted on the others. DrawSingleButton comes here just for
    // selected or highlighted tabs, so a pressed tab shows its frame only while it is highlighted
    // too.
    int state = kRibbonTabNormal;
    if (item->IsSelected() && item->GetTabManager()->HasFocus())
        state = kRibbonTabSelectedFocused;
    else if (item->IsSelected() && item->IsHighlighted())
        state = kRibbonTabSelectedHighlighted;
    else if (item->IsSelected())
        state = kRibbonTabSelected;
    else if (item->IsPressed())
        state = kRibbonTabPressed;
    else if (item->IsHighlighted())
        state = kRibbonTabHighlighted;
    image->DrawImageTransparent(dc, rc, image->GetSource(state, kRibbonTabStates), kRibbonTabMargins, kImageKey);
}

void CWVPTabPaintManager::CAppearanceSetPropertyPage2007::DrawRotatedTab(CDC* dc, CRect rc, CWVPTabManagerItem* item,
                                                                         BOOL copyBackground)
{
    // The callback must draw on the device context and rectangle it is handed, not on dc and rc,
    // because those are the upright ones that get turned afterwards. The colour passed along is
    // the one FillTabControl fills the header with; change both together or the turned tabs stand
    // out from the strip.
    CWVPTabShapeFrame::DrawTurned(dc, rc, item->GetTabManager()->GetPosition(), copyBackground,
                                  m_pPaintManager->GetColorSet()->m_clrHeaderFace.clrLight,
                                  [this, item](CDC* upright, const CRect& up) { DrawImageTab(upright, item, up); });
}

void CWVPTabPaintManager::CAppearanceSetPropertyPage2007::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    if (!ImagesValid())
        return;
    const CRect rc = item->GetRect();
    // A tab that is neither selected nor highlighted gets just its caption on the bare header. The
    // picture is made for a top strip, so the other positions go through DrawRotatedTab.
    if (item->IsSelected() || item->IsHighlighted())
    {
        if (item->GetTabManager()->GetPosition() == wvpTabPositionTop)
            DrawImageTab(dc, item, rc);
        else
            DrawRotatedTab(dc, rc, item, FALSE);
    }
    m_pPaintManager->DrawItemCaption(dc, item, rc, TRUE);
}

int CWVPTabPaintManager::CAppearanceSetPropertyPage2007::GetSupportedColorSets()
{
    return wvpTabColorOffice2007;
}

int CWVPTabPaintManager::CAppearanceSetPropertyPage2007::GetDefaultColorSet()
{
    return wvpTabColorOffice2007;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007::RefreshMetrics()
{
    // The base call comes first so that the minimum applies to the height it leaves behind: 19
    // becomes 24, while 30 stays 30.
    CAppearanceSetPropertyPage2007::RefreshMetrics();
    m_nButtonHeight = std::max(m_nButtonHeight, kAccessButtonHeight);
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007::GetButtonDrawRect(const CWVPTabManagerItem* item)
{
    // This is one pixel longer than what DrawSingleButton paints. With a button height of 24 the
    // rectangle grows by 12 and the picture by 11, so the overlap stays inside it.
    return Lengthened(item, m_nButtonHeight / 2);
}

CRect CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007::FillTabControl(CWVPTabManager* manager, CDC* dc,
                                                                                CRect rcControl)
{
    // The header and client use palette colours alone, so unlike the base class this needs no
    // check for images. With no image set loaded the background is still painted and just the tabs
    // are missing.
    CColorSet* colors = m_pPaintManager->GetColorSet();
    const CRect header = GetHeaderRect(rcControl, manager);
    dc->FillSolidRect(header, colors->m_clrHeaderFace.clrLight);
    FillFramedClient(manager, dc, rcControl, colors->m_clrFrameBorder);
    return header;
}

void CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007::DrawImageTab(CDC* dc, CWVPTabManagerItem* item,
                                                                             CRect rc)
{
    CWVPOffice2007Image* image = CWVPOffice2007Images::Instance()->LoadFile(L"ACCESSTAB");
    if (!image)
        return;
    // Selection is tested first and highlighting then picks between its two frames. Unlike the
    // ribbon tabs, a normal tab does get drawn here, since DrawSingleButton calls this for every
    // item.
    int state = kAccessTabNormal;
    if (item->IsSelected())
        state = item->IsHighlighted() ? kAccessTabSelectedHighlighted : kAccessTabSelected;
    else if (item->IsHighlighted())
        state = kAccessTabHighlighted;
    image->DrawImageTransparent(dc, rc, image->GetSource(state, kAccessTabStates), kAccessTabMargins, kImageKey);
}

void CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007::DrawSingleButton(CDC* dc, CWVPTabManagerItem* item)
{
    if (!ImagesValid())
        return;
    // Each tab reaches under the next one; the tabs already drawn show through its transparent parts.
    const CRect rc = Lengthened(item, m_nButtonHeight / 2 - 1);
    // TRUE asks for the background to be copied, because a turned tab lies over its neighbour; the
    // ribbon tabs pass FALSE.
    if (item->GetTabManager()->GetPosition() == wvpTabPositionTop)
        DrawImageTab(dc, item, rc);
    else
        DrawRotatedTab(dc, rc, item, TRUE);
    // The caption gets the item's own rectangle, not the lengthened one, so that the text is
    // placed clear of the part shared with the next tab.
    m_pPaintManager->DrawItemCaption(dc, item, item->GetRect(), TRUE);
}

int CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007::GetSupportedColorSets()
{
    return wvpTabColorAccess2007;
}

int CWVPTabPaintManager::CAppearanceSetPropertyPageAccess2007::GetDefaultColorSet()
{
    return wvpTabColorAccess2007;
}
