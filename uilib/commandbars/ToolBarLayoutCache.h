#pragma once
// The sizes a docked tool bar's layout gave, for each length and mode it was asked, kept while
// nothing the layout reads has changed: a frame laid out again (a bar added, docked, shown or
// restored) answers from them for the bars that did not change, instead of measuring every control
// of every bar again through a device context. Used by CWVPToolBar::CalcDockingLayout.
#include "platform/mfc/Mfc.h"

#include <vector>

class CWVPToolBar;

class CWVPToolBarLayoutCache
{
  public:
    // What a docked layout of the bar reads, in one number, taken afresh on every call: the bar's
    // place, flags and sizes; each control's kind, style, caption, icon and visibility; the paint
    // manager's fonts and metrics; the icons; the manager's options; the dpi. 0 for a bar whose
    // layout reads more than that (a class of its own, or a control that measures itself, such as
    // an edit field, combo box, gallery or hosted window): such a bar is measured every time.
    static ULONGLONG AFX_CDECL Stamp(CWVPToolBar* pBar);

    // The size kept for the length and mode under the stamp.
    BOOL Find(ULONGLONG stamp, int length, DWORD mode, CSize& size) const;
    void Store(ULONGLONG stamp, int length, DWORD mode, CSize size);
    // Whether the controls stand where the last committed layout put them for these inputs: no
    // layout of the bar measured anything since.
    BOOL IsCommitted(ULONGLONG stamp, int length, DWORD mode) const;
    void SetCommitted(ULONGLONG stamp, int length, DWORD mode);
    // A layout measured the controls again (which changes their state): the last commit no longer
    // stands.
    void ForgetCommitted()
    {
        m_bCommitted = FALSE;
    }
    void Clear();

  private:
    struct Entry
    {
        ULONGLONG stamp;
        int length;
        DWORD mode;
        CSize size;
    };
    // A layout asks a bar for a few lengths (the row's, the bar's own, the shortest): enough for
    // every one of them in each orientation.
    static const size_t kMaxEntries = 8;
    std::vector<Entry> m_entries;
    Entry m_committed = {0, 0, 0, CSize(0, 0)};
    BOOL m_bCommitted = FALSE;
};
