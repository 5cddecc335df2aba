#pragma once
// CWVPRibbonControlSystemRecentFileList: the heading of the system menu's list column followed by
// the application's recent files, one numbered item per entry, rebuilt before every layout of the
// menu. An empty list leaves the heading alone in its column.
#include "uilib/ribbon/RibbonControlSystemPopupBarListCaption.h"
#include "uilib/ribbon/RibbonControlSystemPopupBarListItem.h"

class CRecentFileList;

class CWVPRibbonControlSystemRecentFileList : public CWVPRibbonControlSystemPopupBarListCaption
{
    DECLARE_SERIAL(CWVPRibbonControlSystemRecentFileList)

  public:
    // One recent file: a numbered list item.
    class CControlFileItem : public CWVPRibbonControlSystemPopupBarListItem
    {
      public:
        CControlFileItem()
        {
            m_bNumbered = TRUE;
        }
    };

    // A file title is cut to this many characters.
    static const int kMaxTitleLength = 260;

    CWVPRibbonControlSystemRecentFileList();

    void OnCalcDynamicSize(DWORD mode) override;

    // The caption of entry `number` (from 1): ampersands doubled, "&n " before the numbers 1 to 9.
    static CString AFX_CDECL FormatFileCaption(LPCWSTR title, int number);
    // The file name part of a path (after the last '\', '/' or ':'), at most kMaxTitleLength long.
    static CString AFX_CDECL GetFileTitle(const CString& path);
    int GetFirstMruId() const;

  protected:
    // The application's list; null leaves the heading and its items as they are.
    virtual CRecentFileList* GetRecentFileList();
};
