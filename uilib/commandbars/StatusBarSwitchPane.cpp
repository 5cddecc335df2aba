/*
 * Keeps a row of icon switches inside one status bar pane. Setting the switches gives them zero
 * widths and empty rectangles, so their widths must be filled in before PlaceSwitches runs, and
 * PlaceSwitches must run before DrawSwitchIcon, which centres the icon in the stored rectangle.
 */
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"

CWVPStatusBarSwitchPane::CWVPStatusBarSwitchPane(CWVPStatusBar* pBar, int index) : CWVPStatusBarPane(pBar, index)
{
    m_rcPadding = CRect(0, 0, 0, 0);
}

void CWVPStatusBarSwitchPane::SetSwitches(const UINT* ids, int count)
{
    m_switches.clear();
    // A null id array leaves the pane with no switches, whatever the count says.
    for (int i = 0; ids && i < count; ++i)
        m_switches.push_back(WVPStatusBarSwitch{ids[i], 0, FALSE, FALSE, FALSE, CRect(0, 0, 0, 0)});
    Redraw();
}

WVPStatusBarSwitch* CWVPStatusBarSwitchPane::GetSwitch(int index)
{
    if (index < 0 || index >= (int)m_switches.size())
        AfxThrowInvalidArgException();
    // Points into the vector, so the next SetSwitches call makes the pointer invalid.
    return &m_switches[index];
}

void CWVPStatusBarSwitchPane::SetChecked(UINT id)
{
    // An id that matches no switch unchecks them all; two switches with the same id are checked
    // together.
    for (WVPStatusBarSwitch& item : m_switches)
        item.bChecked = item.nID == id;
    Redraw();
}

void CWVPStatusBarSwitchPane::DrawSwitchIcon(CDC* pDC, const WVPStatusBarSwitch& item) const
{
    CWVPStatusBar* pBar = GetStatusBar();
    CWVPImageManager* images = pBar ? pBar->GetImageManager() : nullptr;
    CWVPImageManagerIcon* icon = images ? images->GetImage(item.nID, 0) : nullptr;
    if (!icon)
        return;
    const CPoint pt((item.rcSwitch.left + item.rcSwitch.right - icon->GetWidth()) / 2,
                    (item.rcSwitch.top + item.rcSwitch.bottom - icon->GetHeight()) / 2);
    const CWVPImageManagerIconImage& image = !IsEnabled()    ? icon->GetDisabledIcon()
                                             : item.bChecked ? icon->GetCheckedIcon()
                                                             : icon->GetNormalIcon();
    icon->DrawImage(pDC->GetSafeHdc(), pt, image);
}

void CWVPStatusBarSwitchPane::PlaceSwitches(CRect rc)
{
    int x = rc.left;
    for (WVPStatusBarSwitch& item : m_switches)
    {
        item.rcSwitch = CRect(x, rc.top, x + item.nWidth, rc.bottom);
        x += item.nWidth;
    }
}
