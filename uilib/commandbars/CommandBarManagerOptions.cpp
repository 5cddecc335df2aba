/*
 * Gives a manager's options their starting values and exchanges some of them (the two full-menu
 * flags, the popup animation and the used commands) with a saved state. One function serves both
 * directions: saving fills locals from the members, and loading copies the locals back once every
 * read and range check has succeeded. The used commands travel as a count followed by that many
 * ids.
 */
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/foundation/PropExchange.h"

#include <vector>

namespace
{
// More used commands than a program has command ids mark a damaged stream.
const long kMaxUsedCommands = 0x10000;
} // namespace

CWVPCommandBarManagerOptions::CWVPCommandBarManagerOptions()
    : bAlwaysShowFullMenus(TRUE), bShowFullAfterDelay(TRUE), bAutoUpdateShortcuts(TRUE), bShowStatusDescriptions(TRUE),
      bDisableCommandIfNoHandler(TRUE), bSyncFloatingBars(TRUE), bAlwaysShowExpandButton(FALSE), bDblClickFloat(TRUE),
      bLayoutChanged(FALSE), bToolBarScreenTips(TRUE), bToolBarAccelTips(FALSE), bShowPopupBarToolTips(FALSE),
      animationType(wvpAnimateSystem)
{
}

BOOL CWVPCommandBarManagerOptions::DoPropExchange(CWVPPropExchange* pPX)
{
    BOOL fullMenus = bAlwaysShowFullMenus, fullAfterDelay = bShowFullAfterDelay;
    long animation = animationType;
    std::vector<long> used;
    if (pPX->IsStoring())
    {
        POSITION pos = usedCommands.GetStartPosition();
        while (pos)
        {
            UINT id = 0;
            BOOL value = FALSE;
            usedCommands.GetNextAssoc(pos, id, value);
            if (value)
                used.push_back(long(id));
        }
    }
    // Zero on loading, because the list is filled only when storing; the exchange below then reads
    // the real count.
    long count = long(used.size());
    if (!WVPExchangeBool(pPX, L"AlwaysShowFullMenus", fullMenus, TRUE) ||
        !WVPExchangeBool(pPX, L"ShowFullAfterDelay", fullAfterDelay, TRUE) ||
        !WVPExchangeLong(pPX, L"AnimationType", animation, wvpAnimateSystem) ||
        !WVPExchangeLong(pPX, L"UsedCommandCount", count, 0))
        return FALSE;
    // Tested before the resize, so that a damaged count such as -1 cannot ask for a huge vector.
    if (count < 0 || count > kMaxUsedCommands || animation < wvpAnimateSystem || animation > wvpAnimateNone)
        return FALSE;
    used.resize(size_t(count));
    for (long& id : used)
        if (!WVPExchangeLong(pPX, L"UsedCommand", id))
            return FALSE;
    if (pPX->IsLoading())
    {
        bAlwaysShowFullMenus = fullMenus;
        bShowFullAfterDelay = fullAfterDelay;
        animationType = int(animation);
        // A load replaces the recorded commands instead of adding to them.
        usedCommands.RemoveAll();
        for (long id : used)
            usedCommands.SetAt(UINT(id), TRUE);
    }
    return TRUE;
}
