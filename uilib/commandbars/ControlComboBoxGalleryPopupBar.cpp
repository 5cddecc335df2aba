/*
 * Answers the list questions of a combo box (current selection, search, item text, scrolling) by
 * passing them to the gallery that is the bar's first control. Opening selects that control,
 * matches the gallery to the edit text and then tells the owner. Enter or a mouse release on the
 * gallery commits the choice through the combo box's OnSelChanged and then OnExecute. Without a
 * gallery the index queries return -1 and the setters do nothing.
 */
#include "uilib/commandbars/ControlComboBoxGalleryPopupBar.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/Controls.h"

IMPLEMENT_SERIAL(CWVPControlComboBoxGalleryPopupBar, CWVPControlComboBoxPopupBar, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPControlComboBoxGalleryPopupBar, CWVPControlComboBoxPopupBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CWVPControlComboBoxGalleryPopupBar::CWVPControlComboBoxGalleryPopupBar()
{
}

CWVPControlGallery* CWVPControlComboBoxGalleryPopupBar::GetGallery() const
{
    // Only position 0 counts: a gallery placed behind another control is not found, and a first
    // control of another class gives null.
    CWVPControl* pControl = GetControlCount() > 0 ? GetControl(0) : nullptr;
    return pControl && pControl->IsKindOf(RUNTIME_CLASS(CWVPControlGallery))
               ? static_cast<CWVPControlGallery*>(pControl)
               : nullptr;
}

int CWVPControlComboBoxGalleryPopupBar::GetCurSel() const
{
    CWVPControlGallery* pGallery = GetGallery();
    return pGallery ? pGallery->GetSelectedItem() : -1;
}

int CWVPControlComboBoxGalleryPopupBar::FindString(int start, LPCWSTR text) const
{
    CWVPControlGallery* pGallery = GetGallery();
    return pGallery ? pGallery->FindItemByText(start, text, FALSE) : -1;
}

int CWVPControlComboBoxGalleryPopupBar::FindStringExact(int start, LPCWSTR text) const
{
    CWVPControlGallery* pGallery = GetGallery();
    return pGallery ? pGallery->FindItemByText(start, text, TRUE) : -1;
}

int CWVPControlComboBoxGalleryPopupBar::SetTopIndex(int index)
{
    CWVPControlGallery* pGallery = GetGallery();
    return pGallery ? pGallery->ScrollItemToTop(index) : -1;
}

void CWVPControlComboBoxGalleryPopupBar::SetCurSel(int index)
{
    if (CWVPControlGallery* pGallery = GetGallery())
        pGallery->SetSelectedItem(index);
}

void CWVPControlComboBoxGalleryPopupBar::GetText(int index, CString& text) const
{
    CWVPControlGallery* pGallery = GetGallery();
    // The index is checked here, so -1 (no selection) or an index past the end gives an empty text
    // and never reaches the gallery.
    text = pGallery && index >= 0 && index < pGallery->GetItemCount() ? pGallery->GetItemText(index) : CString();
}

BOOL CWVPControlComboBoxGalleryPopupBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    // Leaving forgets the combo box: it is taken first. As with the list, the owner hears of the
    // close-up before leaving closes the combo box's popup (which cancels or keeps the selection).
    CWVPControlComboBox* pCombo = GetParentCombo();
    // Read before the base class changes m_nTrackingMode. Switching off a bar that is not tracking
    // is no close-up and sends no notification.
    const BOOL leaving = !mode && m_nTrackingMode;
    if (leaving && pCombo)
        pCombo->NotifyOwner(CBN_CLOSEUP);
    // On opening, the base class is told not to select a first control, because the gallery is
    // selected explicitly below.
    if (!CWVPControlComboBoxPopupBar::SetTrackingMode(mode, mode ? FALSE : selectFirst, keyboard))
        return FALSE;
    if (mode)
    {
        // OnHookKeyDown accepts Enter only while control 0 is the selected one, so this makes
        // Enter work right after opening.
        if (GetGallery())
            SetSelected(0, TRUE);
        if (pCombo)
        {
            // The selection is matched before the notification, so a CBN_DROPDOWN handler already
            // sees the item that belongs to the edit text.
            pCombo->SelectMatchingItem();
            pCombo->NotifyOwner(CBN_DROPDOWN);
        }
    }
    return TRUE;
}

int CWVPControlComboBoxGalleryPopupBar::OnHookKeyDown(UINT key, LPARAM lParam)
{
    CWVPControlComboBox* pCombo = GetParentCombo();
    // With another control of the bar selected, Enter falls through to the base class and does not
    // commit the gallery's item.
    if (pCombo && key == VK_RETURN && GetGallery() && GetSelected() == 0)
    {
        pCombo->OnSelChanged();
        pCombo->OnExecute();
        return HookHandled;
    }
    return CWVPControlComboBoxPopupBar::OnHookKeyDown(key, lParam);
}

void CWVPControlComboBoxGalleryPopupBar::OnLButtonUp(UINT flags, CPoint pt)
{
    CWVPControlComboBox* pCombo = GetParentCombo();
    CWVPControlGallery* pGallery = GetGallery();
    // A release outside the gallery's rectangle, for instance on another control of the bar, is
    // ordinary popup bar input.
    if (!pCombo || !pGallery || !pGallery->GetRect().PtInRect(pt))
    {
        CWVPControlComboBoxPopupBar::OnLButtonUp(flags, pt);
        return;
    }
    // The owner's handlers run inside these two calls and may drop their references to the combo
    // box; the extra reference keeps it alive until both have returned.
    pCombo->InternalAddRef();
    pCombo->OnSelChanged();
    pCombo->OnExecute();
    pCombo->InternalRelease();
}
