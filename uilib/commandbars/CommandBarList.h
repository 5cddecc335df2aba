#pragma once
// The bars gathered while bar state is saved or loaded, each once and with a reference of its own:
// popup bars are reached through their popup controls and named by their bar ids in the stream.
#include "platform/mfc/Mfc.h"

#include <map>
#include <vector>

class CWVPCommandBar;
struct BAR_EXCHANGE_OPTIONS;

class CWVPCommandBarList
{
  public:
    CWVPCommandBarList() = default;
    ~CWVPCommandBarList();
    CWVPCommandBarList(const CWVPCommandBarList&) = delete;
    CWVPCommandBarList& operator=(const CWVPCommandBarList&) = delete;

    // Appends the bar and takes a reference on it.
    void Add(CWVPCommandBar* pBar);
    BOOL Contains(CWVPCommandBar* pBar) const;
    // The first bar whose bar id equals the id (0 included), null when none has it.
    CWVPCommandBar* FindCommandBar(UINT barId) const;
    int GetCount() const
    {
        return int(m_bars.size());
    }
    CWVPCommandBar* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_bars[size_t(index)] : nullptr;
    }
    void RemoveAll();

    // Gathers the bar a popup control of a gathered bar opens, and the bars below it, as deep as a
    // saved state keeps menus (CWVPMenuWalkStep::kMaxMenuDepth levels); deeper ones are left out.
    // A bar that several popups open counts at the shallowest level one of them reaches: a bar
    // gathered deep is walked again when a shallower popup reaches it.
    void CollectPopupBar(CWVPCommandBar* pBar, UINT& counter, BAR_EXCHANGE_OPTIONS* pOptions);

    // Restores the links of a loaded bar's popup controls, and of the bars they lead to, with the
    // bar on the chain of bars being restored. A bar restored before at a deeper level is walked
    // again, so that menus trimmed below it come back when a shallower popup opens it.
    void RestoreLinksOf(CWVPCommandBar* pBar);
    // Whether the bar's links were restored in this load (a popup that opens it was linked).
    BOOL WasRestored(const CWVPCommandBar* pBar) const
    {
        return m_restoredLevels.count(pBar) != 0;
    }
    // Whether the bar is on that chain: a popup that names it would lead back to itself, a loop
    // that no walk over the menus ends and no reference count frees.
    BOOL IsRestoringLinksOf(const CWVPCommandBar* pBar) const;
    // Whether a popup of the bar whose links are being restored may open a bar one level deeper:
    // a state saved before menus were bounded may nest further, and is trimmed at the bound.
    BOOL CanRestoreDeeper() const;

  private:
    std::vector<CWVPCommandBar*> m_bars;
    std::vector<const CWVPCommandBar*> m_restoring;
    int m_nCollectLevel = 1; // the level of the bar being gathered (a tool bar is the first)
    // The shallowest level each bar was gathered or restored at.
    std::map<const CWVPCommandBar*, int> m_collectedLevels;
    std::map<const CWVPCommandBar*, int> m_restoredLevels;
};
