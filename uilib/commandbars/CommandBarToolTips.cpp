// The command bar's tooltip hit test: the control under the pointer gives the tooltip (its own
// answer, or its tooltip text with the shortcut, title, description and image), as the manager's
// options allow.
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <cstdlib>

namespace
{
// The tracking mode of a bar whose control has its popup open.
const int kTrackingWithPopup = 2;

WVP_TOOLTIP_EXTRA* ExtraOf(TOOLINFOW* info)
{
    if (!info || info->cbSize != WVP_TOOLINFO_EX_SIZE || !info->lParam)
        return nullptr;
    return reinterpret_cast<WVP_TOOLTIP_EXTRA*>(info->lParam);
}

// Drops what a control's refused answer put into the record, so that the bar can fill it anew.
void ClearRecord(TOOLINFOW* info)
{
    if (!info)
        return;
    if (info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info->lpszText) && !info->hinst)
        std::free(info->lpszText);
    info->lpszText = nullptr;
    if (WVP_TOOLTIP_EXTRA* extra = ExtraOf(info))
    {
        std::free(extra->pszDescription);
        std::free(extra->pszTitle);
        extra->pszDescription = extra->pszTitle = nullptr;
    }
}
} // namespace

INT_PTR CWVPCommandBar::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    if (m_nTrackingMode == kTrackingWithPopup && m_barPosition != wvpBarPopup)
        return -1;
    if (m_nPopuped != -1)
        return -1;
    CWVPCommandBar* pThis = const_cast<CWVPCommandBar*>(this);
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    if (mouse && (mouse->IsLocked() || mouse->IsBarInputBlocked(pThis)))
        return -1;
    const CWVPCommandBarManagerOptions* options = m_pCommandBars ? m_pCommandBars->GetCommandBarsOptions() : nullptr;
    if (options && !options->bToolBarScreenTips)
        return -1;

    CWVPControl* pControl = m_pControls ? m_pControls->HitTest(point) : nullptr;
    if (!pControl)
        return -1;
    if (m_barType == wvpBarTypePopup && !(options && options->bShowPopupBarToolTips) &&
        !(pControl->GetFlags() & WVP_CONTROLFLAG_SHOWPOPUPTOOLTIP))
        return -1;

    const INT_PTR own = pControl->OnToolHitTest(point, info);
    if (own != -1)
    {
        if (info && info->hwnd == m_hWnd)
        {
            if (WVP_TOOLTIP_EXTRA* extra = ExtraOf(info))
                extra->dwUserValue = reinterpret_cast<DWORD_PTR>(pControl);
            return own;
        }
        ClearRecord(info);
    }

    // A tool needs an id and a text (no record is filled without them).
    const INT_PTR id = pControl->GetIconId();
    CString text = pControl->GetTooltip();
    if (text.IsEmpty() || id == 0)
        return -1;
    if (options && options->bToolBarAccelTips)
    {
        CString shortcut = pControl->GetShortcutText();
        if (shortcut.IsEmpty() && m_pCommandBars)
            shortcut = m_pCommandBars->GetShortcutText(UINT(pControl->GetID()));
        // A tip in markup keeps its text as written.
        if (!shortcut.IsEmpty() && text[0] != L'<')
            text += L" (" + shortcut + L")";
    }
    CWVPToolTipContext::InitToolInfoEx(info, m_hWnd, pControl->GetRect(), id, text, text, pControl->GetDescription(),
                                       GetImageManager());
    if (WVP_TOOLTIP_EXTRA* extra = ExtraOf(info))
        extra->dwUserValue = reinterpret_cast<DWORD_PTR>(pControl);
    return id;
}
