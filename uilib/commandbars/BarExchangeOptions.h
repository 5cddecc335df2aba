#pragma once
// What the command-bar manager tells its bars and controls while it saves or loads them: the
// record rides on the property exchange as its caller data (and so reaches every section).
#include "uilib/foundation/PropExchange.h"

class CWVPCommandBarList;
class CWVPCommandBarManager;

struct BAR_EXCHANGE_OPTIONS
{
    // Whether a collection saves its original controls (what the program built) with its own.
    BOOL bSaveOriginalControls = TRUE;
    // The manager whose bars are exchanged; loaded bars and controls are bound to it.
    CWVPCommandBarManager* pCommandBars = nullptr;
    // While bars are saved, the bars the state holds: a popup names only one of them.
    const CWVPCommandBarList* pSavedBars = nullptr;
};

// The record on the exchange, or null when the exchange carries none.
inline BAR_EXCHANGE_OPTIONS* WVPGetBarExchangeOptions(CWVPPropExchange* pPX)
{
    return pPX ? static_cast<BAR_EXCHANGE_OPTIONS*>(pPX->m_pCallerData) : nullptr;
}

// Stops a load whose element count cannot be true: in a binary stream every element takes at
// least one byte, so a count beyond the stream's length is damage (archive exception), never a
// reason to make that many objects.
void AFXAPI WVPCheckLoadedCount(CWVPPropExchange* pPX, DWORD count);
// Whether a binary load has read its whole stream: a part added to the end of a stream in a later
// version is missing from one saved before.
BOOL AFXAPI WVPIsAtEndOfStream(CWVPPropExchange* pPX);
// The object of the run-time class saved in the section (which must derive from the base); a
// section that yields none stops the load with the archive exception.
CObject* AFXAPI WVPCreateSavedObject(CWVPPropExchange* pSection, CRuntimeClass* pBase);

// The numbered sections of bar state ("Control0", "MDIMenu0"...): a loaded count is checked
// against the stream before any element is made.
class CWVPBarStateEnumerator : public CWVPPropExchangeEnumerator
{
  public:
    CWVPBarStateEnumerator(CWVPPropExchange* pPX, LPCWSTR pszSection) : CWVPPropExchangeEnumerator(pPX, pszSection)
    {
    }
    POSITION GetPosition(DWORD dwCount = 0, BOOL bCompactMode = TRUE) override
    {
        POSITION pos = CWVPPropExchangeEnumerator::GetPosition(dwCount, bCompactMode);
        WVPCheckLoadedCount(m_pContainer, m_nCount);
        return pos;
    }
};
