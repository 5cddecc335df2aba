// The classic palettes of the tab strips: the default one, the Visual Studio one and the one that
// draws through the visual style when one is in use.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/tabs/TabShapeFrame.h"
#include "uilib/foundation/ColorManager.h"

namespace
{
// Visual-style parts and states of the tab and toolbar classes.
const int kTabPartItem = 5;
const int kTabPartItemLeftEdge = 6;
const int kTabPartItemRightEdge = 7;
const int kTabPartPane = 9;
// State numbers are counted separately for each class: 3 is the selected state of a tab but the
// pressed state of a toolbar button.
const int kTabStateNormal = 1;
const int kTabStateHot = 2;
const int kTabStateSelected = 3;
const int kToolbarPartButton = 1;
const int kToolbarStateNormal = 1;
const int kToolbarStateHot = 2;
const int kToolbarStatePressed = 3;
const int kToolbarStateChecked = 5;
const int kToolbarStateHotChecked = 6;

COLORREF DefaultSysColor(int index)
{
    return WVPColorManager()->GetColor(UINT(index));
}

// Hot is not stored in the button: it is hot while its manager names it as the highlighted one. A
// button without a manager is never hot.
BOOL IsHot(CWVPTabManagerNavigateButton* button)
{
    return button->GetManager() && button->GetManager()->GetHighlightedNavigateButton() == button;
}
} // namespace

// Starts from the base colours and turns the sheet-tab scheme round: here the selected tab has the
// light and shadow lines and the others have them unset, the opposite of the base set.
void CWVPTabPaintManager::CColorSetDefault::RefreshMetrics()
{
    CColorSet::RefreshMetrics();
    // The marker makes GradientFill dither the face of a selected state button instead of blending
    // two colours.
    m_clrStateButtonFace.SetDefaultSolid(WVP_TAB_DITHERED_FACE);
    m_clrStateButtonBorder.SetDefaults(DefaultSysColor(COLOR_BTNSHADOW), DefaultSysColor(COLOR_BTNHIGHLIGHT));
    m_clrExcelSelectedBorder.SetDefault(DefaultSysColor(COLOR_BTNTEXT));
    m_clrExcelSelectedBorderRight.SetDefault(DefaultSysColor(COLOR_BTNTEXT));
    m_clrExcelSelectedLight.SetDefault(DefaultSysColor(COLOR_WINDOW));
    m_clrExcelSelectedShadow.SetDefault(DefaultSysColor(COLOR_BTNSHADOW));
    m_clrExcelBorder = m_clrExcelSelectedBorder;
    m_clrExcelBorderRight = m_clrExcelSelectedBorderRight;
    m_clrExcelLight.SetDefault(WVP_COLOR_UNSET);
    m_clrExcelShadow.SetDefault(WVP_COLOR_UNSET);
    if (m_pPaintManager && m_pPaintManager->GetAppearance() == wvpTabAppearanceExcel)
    {
        // Replaces the window colour that the base refresh gave the selected sheet tab. Selected
        // tabs now take the button face and the others the window colour.
        m_clrButtonSelected.SetDefault(DefaultSysColor(COLOR_BTNFACE));
        m_clrButtonNormal.SetDefault(DefaultSysColor(COLOR_WINDOW));
        m_clrFrameBorder.SetDefault(DefaultSysColor(COLOR_BTNTEXT));
    }
}

// Returns whether a frame was drawn. Pressed is tested before hot, so a button that is both looks
// sunken. A disabled button is left untouched.
BOOL CWVPTabPaintManager::CColorSetDefault::FrameNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button,
                                                                CRect* rc, COLORREF dark, COLORREF light)
{
    if (!button->IsEnabled())
        return FALSE;
    if (button->IsPressed())
    {
        dc->Draw3dRect(rc, dark, light);
        // Moves the caller's rectangle after the frame is drawn, so the frame stays put while what
        // the caller draws next shifts: (10,4)-(24,18) becomes (11,5)-(25,19).
        rc->OffsetRect(1, 1);
        return TRUE;
    }
    if (IsHot(button))
    {
        dc->Draw3dRect(rc, light, dark);
        return TRUE;
    }
    return FALSE;
}

void CWVPTabPaintManager::CColorSetDefault::FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc)
{
    FrameNavigateButton(dc, button, rc, DefaultSysColor(COLOR_BTNSHADOW), DefaultSysColor(COLOR_BTNHIGHLIGHT));
    dc->SetTextColor(DefaultSysColor(COLOR_BTNTEXT));
}

// Calls CColorSet directly and passes over CColorSetDefault, so the dithered state button and the
// reversed sheet-tab colours do not apply here. Without a paint manager the property-page
// appearance is assumed.
void CWVPTabPaintManager::CColorSetVisualStudio::RefreshMetrics()
{
    CColorSet::RefreshMetrics();
    const int appearance = m_pPaintManager ? m_pPaintManager->GetAppearance() : wvpTabAppearancePropertyPage;
    if (appearance != wvpTabAppearanceExcel && appearance != wvpTabAppearanceStateButtons)
        m_clrHeaderFace.SetDefaultSolid(DefaultSysColor(wvpColorToolWindowFace));
    if (appearance == wvpTabAppearanceVisualStudio)
    {
        m_clrTextInactive.SetDefault(DefaultSysColor(wvpColorToolWindowText));
        m_clrTextNormal.SetDefault(DefaultSysColor(wvpColorToolWindowText));
    }
}

// The two appearances excluded here are those whose header keeps the button face in
// RefreshMetrics. They use the classic frame and text colour; on the tool window face both come
// from other colours, so the two conditions have to change together.
void CWVPTabPaintManager::CColorSetVisualStudio::FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button,
                                                                    CRect* rc)
{
    const int appearance = m_pPaintManager ? m_pPaintManager->GetAppearance() : wvpTabAppearancePropertyPage;
    if (appearance == wvpTabAppearanceExcel || appearance == wvpTabAppearanceStateButtons)
    {
        CColorSetDefault::FillNavigateButton(dc, button, rc);
        return;
    }
    FrameNavigateButton(dc, button, rc, DefaultSysColor(COLOR_BTNTEXT), DefaultSysColor(COLOR_BTNFACE));
    dc->SetTextColor(DefaultSysColor(wvpColorToolWindowText));
}

CWVPTabPaintManager::CColorSetWinXP::CColorSetWinXP() : m_themeTabButton(TRUE), m_themeToolbar(TRUE)
{
}

// The base refresh has to come first, since it would otherwise fill in the edge colours again that
// are unset here. The tab and toolbar themes are opened and tested separately, so one can be in
// use while the other falls back to classic drawing.
void CWVPTabPaintManager::CColorSetWinXP::RefreshMetrics()
{
    CColorSetDefault::RefreshMetrics();
    m_themeTabButton.OpenThemeData(nullptr, L"TAB");
    if (m_themeTabButton.IsThemeUsable())
    {
        m_clrEdgeHighlight.SetDefault(WVP_COLOR_UNSET);
        m_clrEdgeShadow.SetDefault(WVP_COLOR_UNSET);
        m_clrEdgeDarkShadow.SetDefault(WVP_COLOR_UNSET);
        // Drops the fixed highlight colour of the base set; on themed tabs the hot state of the
        // background marks the item instead.
        m_clrTextHighlighted = m_clrTextNormal;
    }
    m_themeToolbar.OpenThemeData(nullptr, L"TOOLBAR");
}

BOOL CWVPTabPaintManager::CColorSetWinXP::IsAppThemed()
{
    return m_themeTabButton.IsThemeUsable();
}

// Draws the themed pane. rc is a copy, so growing it by one pixel for bottom and right strips does
// not reach the caller.
COLORREF CWVPTabPaintManager::CColorSetWinXP::FillClient(CDC* dc, CRect rc, CWVPTabManager* manager)
{
    if (!m_themeTabButton.IsThemeUsable())
        return CColorSetDefault::FillClient(dc, rc, manager);
    const int position = manager->GetPosition();
    if (position == wvpTabPositionBottom)
        rc.bottom += 1;
    else if (position == wvpTabPositionRight)
        rc.right += 1;
    m_themeTabButton.DrawThemeBackground(dc->GetSafeHdc(), kTabPartPane, 0, rc, nullptr);
    // The pane is drawn by the theme, so this value is not a colour taken from it.
    return 0;
}

// Only a selected item is themed, as a checked toolbar button, and item colours are not used for
// it. Other items, and a selected one without a usable toolbar theme, go to the classic code,
// which also draws the separators.
void CWVPTabPaintManager::CColorSetWinXP::FillStateButton(CDC* dc, CRect rc, CWVPTabManagerItem* item)
{
    if (item->IsSelected() && m_themeToolbar.IsThemeUsable())
    {
        const int state = item->IsHighlighted() ? kToolbarStateHotChecked : kToolbarStateChecked;
        m_themeToolbar.DrawThemeBackground(dc->GetSafeHdc(), kToolbarPartButton, state, rc, nullptr);
        return;
    }
    CColorSetDefault::FillStateButton(dc, rc, item);
}

// Themed drawing needs an item that has a manager, since position and item count are read from it.
// The rectangle is widened in two steps, first for the selected state and then by position. A
// selected top tab at (10,0)-(60,20) first reaches down to 22 and is then drawn at (9,-1)-(61,22).
COLORREF CWVPTabPaintManager::CColorSetWinXP::FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item)
{
    if (!m_themeTabButton.IsThemeUsable())
        return CColorSetDefault::FillPropertyButton(dc, rc, item);
    CWVPTabManager* manager = item->GetTabManager();
    const int position = manager->GetPosition();
    const BOOL selected = item->IsSelected();
    if (selected && position == wvpTabPositionTop)
        rc.bottom += 2;
    else if (selected && position == wvpTabPositionLeft)
        rc.right += 1;
    const int state = selected ? kTabStateSelected : item->IsHighlighted() ? kTabStateHot : kTabStateNormal;
    int part = kTabPartItem;
    // The index test comes first, so a single item takes the left-edge part. The last item takes
    // the right-edge part only while it is not selected.
    if (item->GetIndex() == 0)
        part = kTabPartItemLeftEdge;
    else if (item->GetIndex() == manager->GetItemCount() - 1 && !selected)
        part = kTabPartItemRightEdge;
    switch (position)
    {
    case wvpTabPositionLeft:
        DrawRotatedThemeTab(dc, CRect(rc.left - 1, rc.top - 1, rc.right, rc.bottom + 1), part, state, position);
        break;
    case wvpTabPositionBottom:
        DrawRotatedThemeTab(dc, CRect(rc.left - 1, rc.top, rc.right + 1, rc.bottom + 2), part, state, position);
        break;
    case wvpTabPositionRight:
        DrawRotatedThemeTab(dc, CRect(rc.left, rc.top - 1, rc.right + 2, rc.bottom + 1), part, state, position);
        break;
    default: {
        const CRect rcTab(rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom);
        m_themeTabButton.DrawThemeBackground(dc->GetSafeHdc(), part, state, rcTab, nullptr);
        break;
    }
    }
    // No fill colour: the shapes leave out the line that would open the selected tab.
    return WVP_COLOR_UNSET;
}

// The theme draws its tab upright into the DC and rectangle that DrawTurned hands to the callback;
// DrawTurned then brings it to the strip's position. That way one set of theme parts serves the
// left, bottom and right strips.
void CWVPTabPaintManager::CColorSetWinXP::DrawRotatedThemeTab(CDC* dc, CRect rc, int part, int state, int position)
{
    CWVPTabShapeFrame::DrawTurned(
        dc, rc, position, FALSE, DefaultSysColor(COLOR_BTNFACE), [this, part, state](CDC* upright, const CRect& up) {
            m_themeTabButton.DrawThemeBackground(upright->GetSafeHdc(), part, state, up, nullptr);
        });
}

// Cuts a single pixel at a corner of the client area out of the clipping region: the top left for
// top and left strips. For a bottom strip with the client at (0,0)-(200,128) it is the pixel
// (0,126). The exclusion stays on the DC until its clipping is restored. Needs a paint manager
// when the theme is usable.
void CWVPTabPaintManager::CColorSetWinXP::ExcludeClientCorner(CDC* dc, CRect rcControl, CWVPTabManager* manager)
{
    if (!m_themeTabButton.IsThemeUsable())
        return;
    const CRect client = m_pPaintManager->GetAppearanceSet()->GetClientRect(rcControl, manager);
    CPoint corner(client.left, client.top);
    if (manager->GetPosition() == wvpTabPositionBottom)
        corner.y = client.bottom - 2;
    else if (manager->GetPosition() == wvpTabPositionRight)
        corner.x = client.right - 2;
    dc->ExcludeClipRect(corner.x, corner.y, corner.x + 1, corner.y + 1);
}

// Unlike the classic frame, the themed one leaves rc where it is when pressed. A disabled button
// gets no background, but the text colour is still set.
void CWVPTabPaintManager::CColorSetWinXP::FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc)
{
    if (!m_themeToolbar.IsThemeUsable())
    {
        CColorSetDefault::FillNavigateButton(dc, button, rc);
        return;
    }
    if (button->IsEnabled())
    {
        const int state = button->IsPressed() ? kToolbarStatePressed
                          : IsHot(button)     ? kToolbarStateHot
                                              : kToolbarStateNormal;
        m_themeToolbar.DrawThemeBackground(dc->GetSafeHdc(), kToolbarPartButton, state, *rc, nullptr);
    }
    dc->SetTextColor(DefaultSysColor(COLOR_BTNTEXT));
}
