#pragma once
// CWVPRibbonControlSystemPopupBarListItem: one entry of the list column of the system menu (a
// recent file, for instance), a fixed-size row whose text ends in an ellipsis where it is too long.
// A numbered item shows its mnemonic number ("&3 ") in a column of its own.
#include "uilib/commandbars/ControlButton.h"

class CWVPRibbonControlSystemPopupBarListItem : public CWVPControlButton
{
    DECLARE_SERIAL(CWVPRibbonControlSystemPopupBarListItem)

  public:
    static const int kDefaultWidth = 300;
    static const int kDefaultHeight = 21;
    // The text starts this far right of the item's left edge (and of the number column).
    static const int kTextIndent = 7;

    CWVPRibbonControlSystemPopupBarListItem();

    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void Copy(CWVPControl* pSource, BOOL recursive = FALSE) override;

    BOOL IsNumbered() const
    {
        return m_bNumbered;
    }
    // Splits a numbered caption ("&3 name") into its mnemonic ("&3") and its text ("name"); FALSE
    // (text = caption) when it does not start with one.
    static BOOL AFX_CDECL SplitNumber(const CString& caption, CString& number, CString& text);

  protected:
    int m_nItemWidth;
    int m_nItemHeight;
    BOOL m_bNumbered;
};
