#pragma once
// CWVPRibbonGroup: a captioned block of controls in the ribbon's groups area. It owns no window:
// its controls live in the control collection of the bar that shows it (the ribbon bar, or a
// popup bar showing a copy), as one run followed by the group's option button and its popup
// control (the single large button the group turns into when the ribbon is too narrow). The group
// lays its controls out in columns (or rows of control groups) and shrinks them step by step.
#include "platform/mfc/Mfc.h"

#include <vector>

class CWVPControl;
class CWVPCommandBar;
class CWVPPropExchange;
class CWVPRibbonBar;
class CWVPRibbonGroups;
class CWVPRibbonTab;
class CWVPRibbonGroupOption;
class CWVPRibbonGroupControlPopup;

// Hide flags the groups give their controls.
const DWORD WVP_HIDE_RIBBONGROUP = 0x80; // the group is not shown (other tab, or invisible)

// Sets or clears one hide flag of a control, keeping the others.
void WVPSetHideFlag(CWVPControl* pControl, DWORD flag, BOOL set);

// The layout of one control within a pass.
struct GROUP_CONTROL_INFO
{
    // Between the measuring steps of a column group, the rectangle (and the column's left edge)
    // may lag behind by the columns' shift that the layout record keeps from this entry on; they
    // are settled when the group arranges its controls.
    CRect rcControl;
    CRect rcColumn;
    CSize size;
    BOOL hidden = FALSE;
    BOOL wrapped = FALSE;
    BOOL beginGroup = FALSE;
    BOOL wrap = FALSE;
    int style = 0;
    CWVPControl* pControl = nullptr;
    int restWidth = 0;
    // Column groups: the control began a column when last measured; that column's left edge and
    // its width so far.
    BOOL newColumn = FALSE;
    int columnX = 0;
    int columnWidth = 0;
};

// What a group remembers between BeginLayout and EndLayout.
struct GROUP_LAYOUT_INFO
{
    std::vector<GROUP_CONTROL_INFO> entries;
    int captionWidth = 0;
    int contentWidth = 0;
    BOOL reducedAtStart = FALSE;
    // Column groups measure again only from the first control a step changed, and only until the
    // columns fall back into the places they had, moved by a shift (kept, per entry it starts at,
    // in a Fenwick tree of `shifts`): a step costs the columns it changes, not the whole group.
    BOOL measured = FALSE;
    int changedFrom = 0;
    int changedTo = 0;
    std::vector<int> shifts;
    int lastColumnRight = 0;
    // The reduction steps search from the end towards the start, and what they passed over cannot
    // qualify later in the pass: each search goes on where the one before it stopped (runs of
    // level 0, of level 1, columns of level 2, galleries).
    int searchFrom[3] = {-1, -1, -1};
    int galleryFrom = -1;
    // Entries visited by the pass's measuring and searches.
    long long visits = 0;
};

class CWVPRibbonGroup : public CCmdTarget
{
    DECLARE_SERIAL(CWVPRibbonGroup)

  public:
    CWVPRibbonGroup();
    ~CWVPRibbonGroup() override;

    virtual void SetRect(CRect rc);
    virtual void Copy(CWVPRibbonGroup* pSource);
    virtual void Draw(CDC* pDC, CRect rcClip);
    virtual void DoPropExchange(CWVPPropExchange* pPX);
    virtual void ArrangeControlsInRow(CDC* pDC);
    virtual void OnAdded();
    virtual void OnRemoved();
    virtual int GetCaptionWidth(CDC* pDC);
    // Layout pass (RibbonGroupLayout.cpp).
    virtual void BeginLayout(CDC* pDC);
    virtual void EndLayout();
    virtual int CalcWidth(CDC* pDC);
    virtual BOOL ReduceSize(int level, int amount);
    virtual BOOL ExpandSize(int amount);

    void ArrangeControls(int width, CRect rcOrigin);
    void CenterColumn(int first, int last, int height);
    int WrapRows(int width, BOOL forced);
    int ArrangeRows();
    BOOL TryThreeRows();
    int CalcGroupingWidth(CDC* pDC);

    CString GetCaption() const
    {
        return m_strCaption;
    }
    void SetCaption(LPCWSTR caption);
    CWVPRibbonTab* GetParentTab() const;
    CWVPRibbonGroups* GetGroups() const
    {
        return m_pGroups;
    }
    BOOL IsVisible() const;
    void SetVisible(BOOL visible);
    // The group's own "Visible" setting, whatever tab is selected.
    BOOL GetVisibleFlag() const
    {
        return m_bVisible;
    }
    BOOL IsHighlighted() const;
    BOOL IsOptionButtonVisible() const;
    CRect GetRect() const
    {
        return m_rcGroup;
    }
    CRect GetCaptionRect() const;
    int GetIndex() const
    {
        return m_nIndex;
    }
    int GetID() const
    {
        return m_nId;
    }
    void SetID(int id)
    {
        m_nId = id;
    }
    int GetIconId() const
    {
        return m_nIconId;
    }
    void SetIconId(int id)
    {
        m_nIconId = id;
    }
    BOOL IsReduced() const
    {
        return m_bReduced;
    }
    BOOL IsShowOptionButton() const
    {
        return m_bShowOptionButton;
    }
    void ShowOptionButton(BOOL show)
    {
        m_bShowOptionButton = show;
    }
    BOOL IsControlsGrouping() const
    {
        return m_bControlsGrouping;
    }
    void SetControlsGrouping(BOOL grouping)
    {
        m_bControlsGrouping = grouping;
    }
    BOOL IsControlsCentering() const
    {
        return m_bControlsCentering;
    }
    void SetControlsCentering(BOOL centering)
    {
        m_bControlsCentering = centering;
    }
    int GetReduceLimit() const
    {
        return m_nAllowReduce;
    }
    int GetGroupingRows() const
    {
        return m_nRowsCount;
    }
    CWVPCommandBar* GetParentBar() const
    {
        return m_pParent;
    }
    CWVPRibbonBar* GetRibbonBar() const
    {
        return m_pRibbonBar;
    }
    void SetBars(CWVPCommandBar* pParent, CWVPRibbonBar* pRibbonBar)
    {
        m_pParent = pParent;
        m_pRibbonBar = pRibbonBar;
    }
    CWVPRibbonGroupOption* GetControlGroupOption() const
    {
        return m_pControlGroupOption;
    }
    CWVPRibbonGroupControlPopup* GetControlGroupPopup() const
    {
        return m_pControlGroupPopup;
    }
    const GROUP_LAYOUT_INFO* GetLayoutInfo() const
    {
        return m_pLayoutInfo;
    }
    // The entries the last finished layout pass visited while measuring and searching for steps
    // (what the tests of large groups count).
    long long GetLastLayoutVisits() const
    {
        return m_nLastLayoutVisits;
    }

    // The group's controls.
    int GetCount() const
    {
        return int(m_arrControls.size());
    }
    CWVPControl* GetAt(int index) const;
    int IndexOf(CWVPControl* pControl) const;
    // Appends (or inserts) a control of the given type and id; the group's way to be filled.
    CWVPControl* Add(int type, int id, LPCWSTR caption = nullptr, int before = -1);
    // Inserts the control (the group takes the caller's reference) at the index (-1 the end).
    CWVPControl* Insert(CWVPControl* pControl, int before = -1);
    CWVPControl* AddClone(CWVPControl* pControl, int before = -1, BOOL recursive = FALSE);
    void RemoveAt(int index);
    void Remove(CWVPControl* pControl);
    void RemoveAll();
    // The bar's collection removed the control: the group lets it go too.
    void Forget(CWVPControl* pControl);

  protected:
    // Where a control inserted at the group index lands in the parent bar's collection.
    int GetCollectionIndex(int index) const;
    // An index past the end (or below 0) means the end.
    int ClampIndex(int before) const;
    // Takes a control already placed in the parent bar's collection into the group at the index.
    CWVPControl* Adopt(CWVPControl* pControl, int before);
    void MarkShown(CWVPControl* pControl) const;
    // Layout helpers (RibbonGroupLayout.cpp).
    int GetRowsPerColumn() const;
    int GetContentHeight() const;
    int GetGroupsHeight() const;
    int GetCaptionHeight() const;
    int GetEditHeight() const;
    // Searches runs of `rows` entries whose last entry lies at `from` or before, backwards.
    BOOL FindRun(int rows, BOOL (*test)(const GROUP_CONTROL_INFO&), BOOL all, int from, int* first) const;
    // A column of `rows` entries of style 3 whose last entry lies at `from` or before, backwards.
    BOOL FindColumn(int rows, int from, int* first) const;
    // Measures a column group again from the first entry the last steps changed.
    int MeasureColumns(CDC* pDC);
    // The shift the entry's stored place lags behind by, and a new one from an entry on.
    int ShiftAt(int index) const;
    void AddShift(int index, int dx);
    // Marks entries a step changed, for the next measuring.
    void MarkChanged(int first, int last);

    BOOL m_bControlsCentering;
    BOOL m_bControlsGrouping;
    CString m_strCaption;
    int m_nIndex;
    CWVPRibbonGroups* m_pGroups;
    CRect m_rcGroup;
    std::vector<CWVPControl*> m_arrControls;
    CWVPCommandBar* m_pParent;
    CWVPRibbonBar* m_pRibbonBar;
    int m_nId;
    int m_nIconId;
    CWVPRibbonGroupOption* m_pControlGroupOption;
    CWVPRibbonGroupControlPopup* m_pControlGroupPopup;
    BOOL m_bReduced;
    BOOL m_bShowOptionButton;
    BOOL m_bVisible;
    int m_nAllowReduce;
    int m_nRowsCount;
    GROUP_LAYOUT_INFO* m_pLayoutInfo;
    long long m_nLastLayoutVisits = 0;

    friend class CWVPRibbonGroups;
};
