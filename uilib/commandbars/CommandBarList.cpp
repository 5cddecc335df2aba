/*
 * Holds the bars that take part in saving or loading bar state, with a reference on each, and
 * bounds the walks over their popup menus. Gathering measures depth with a running level,
 * restoring with the length of a chain of bars. Both remember the shallowest level a bar was
 * reached at, so a bar is walked again just when a shorter path leads to it. The free functions
 * serve the reading side, turning impossible counts and missing objects into archive exceptions.
 */
#include "uilib/commandbars/CommandBarList.h"

#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuWalkStep.h"
#include "uilib/foundation/PropExchangeArchive.h"

CWVPCommandBarList::~CWVPCommandBarList()
{
    RemoveAll();
}

void CWVPCommandBarList::Add(CWVPCommandBar* pBar)
{
    if (!pBar)
        return;
    pBar->InternalAddRef();
    m_bars.push_back(pBar);
}

BOOL CWVPCommandBarList::Contains(CWVPCommandBar* pBar) const
{
    for (CWVPCommandBar* pEntry : m_bars)
        if (pEntry == pBar)
            return TRUE;
    return FALSE;
}

CWVPCommandBar* CWVPCommandBarList::FindCommandBar(UINT barId) const
{
    for (CWVPCommandBar* pEntry : m_bars)
        if (pEntry->GetBarID() == barId)
            return pEntry;
    return nullptr;
}

void CWVPCommandBarList::RemoveAll()
{
    std::vector<CWVPCommandBar*> bars;
    // The list is emptied before the references go, so code run by a bar's last release finds no
    // half-released entries here.
    bars.swap(m_bars);
    for (CWVPCommandBar* pEntry : bars)
        pEntry->InternalRelease();
}

void CWVPCommandBarList::RestoreLinksOf(CWVPCommandBar* pBar)
{
    // Leaves the chain also when a refused link ends the load.
    class ChainEntry
    {
      public:
        ChainEntry(std::vector<const CWVPCommandBar*>& chain, const CWVPCommandBar* pBar) : m_chain(chain)
        {
            m_chain.push_back(pBar);
        }
        ~ChainEntry()
        {
            m_chain.pop_back();
        }
        ChainEntry(const ChainEntry&) = delete;
        ChainEntry& operator=(const ChainEntry&) = delete;

      private:
        std::vector<const CWVPCommandBar*>& m_chain;
    };
    const int level = int(m_restoring.size()) + 1;
    const auto found = m_restoredLevels.find(pBar);
    // The first bar restored has level 1. A bar recorded at level 4 is walked again when reached
    // at 3, and skipped at 4 or 5.
    if (found != m_restoredLevels.end() && found->second <= level)
        return;
    m_restoredLevels[pBar] = level;
    ChainEntry entry(m_restoring, pBar);
    pBar->RestoreCommandBarLinks(this);
}

BOOL CWVPCommandBarList::CanRestoreDeeper() const
{
    return m_restoring.size() < size_t(CWVPMenuWalkStep::kMaxMenuDepth);
}

void CWVPCommandBarList::CollectPopupBar(CWVPCommandBar* pBar, UINT& counter, BAR_EXCHANGE_OPTIONS* pOptions)
{
    if (m_nCollectLevel >= CWVPMenuWalkStep::kMaxMenuDepth)
        return;
    const int level = m_nCollectLevel + 1;
    const auto found = m_collectedLevels.find(pBar);
    if (found != m_collectedLevels.end() && found->second <= level)
        return;
    const bool again = found != m_collectedLevels.end();
    // Recorded before the walk: a menu leading back to this bar arrives at a deeper level and ends
    // at the test above.
    m_collectedLevels[pBar] = level;
    ++m_nCollectLevel;
    try
    {
        if (again)
            pBar->GetControls()->CollectCommandBars(counter, this, pOptions);
        else
            pBar->CollectCommandBars(counter, this, pOptions);
    }
    catch (...)
    {
        --m_nCollectLevel;
        throw;
    }
    --m_nCollectLevel;
}

BOOL CWVPCommandBarList::IsRestoringLinksOf(const CWVPCommandBar* pBar) const
{
    for (const CWVPCommandBar* pEntry : m_restoring)
        if (pEntry == pBar)
            return TRUE;
    return FALSE;
}

void AFXAPI WVPCheckLoadedCount(CWVPPropExchange* pPX, DWORD count)
{
    if (!pPX || !pPX->IsLoading() || !pPX->IsBinaryStream())
        return;
    CFile* pFile = static_cast<CWVPPropExchangeArchive*>(pPX)->GetArchiveRef().GetFile();
    // The count is held against the whole file's length in bytes, so 5000 items in a 1200-byte
    // file throw. An archive without a file is not checked.
    if (pFile && ULONGLONG(count) > pFile->GetLength())
        AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
}

BOOL AFXAPI WVPIsAtEndOfStream(CWVPPropExchange* pPX)
{
    if (!pPX || !pPX->IsLoading() || !pPX->IsBinaryStream())
        return FALSE;
    CArchive& ar = static_cast<CWVPPropExchangeArchive*>(pPX)->GetArchiveRef();
    CFile* pFile = ar.GetFile();
    // The archive reads ahead in blocks, so the file position can be at the end while unread bytes
    // still wait in the buffer; both must be exhausted.
    return ar.IsBufferEmpty() && pFile && pFile->GetPosition() >= pFile->GetLength();
}

CObject* AFXAPI WVPCreateSavedObject(CWVPPropExchange* pSection, CRuntimeClass* pBase)
{
    CObject* pObject = nullptr;
    if (!pSection->ExchangeObjectInstance(pObject, pBase) || !pObject)
        AfxThrowArchiveException(CArchiveException::badClass, nullptr);
    return pObject;
}
