// Saving and loading the contents of the manager's bars through a property exchange.
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarList.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchange.h"

#include <vector>

namespace
{
// Puts the options on the exchange for the duration of a save or load.
class CallerDataScope
{
  public:
    CallerDataScope(CWVPPropExchange* pPX, BAR_EXCHANGE_OPTIONS* options) : m_pPX(pPX), m_pPrevious(pPX->m_pCallerData)
    {
        pPX->m_pCallerData = options;
    }
    ~CallerDataScope()
    {
        m_pPX->m_pCallerData = m_pPrevious;
    }
    CallerDataScope(const CallerDataScope&) = delete;
    CallerDataScope& operator=(const CallerDataScope&) = delete;

  private:
    CWVPPropExchange* m_pPX;
    void* m_pPrevious;
};
} // namespace

void CWVPCommandBarManager::SaveCommandBars(CWVPPropExchange* pPX, BOOL saveOriginalControls)
{
    BAR_EXCHANGE_OPTIONS options;
    options.bSaveOriginalControls = saveOriginalControls;
    options.pCommandBars = this;
    CallerDataScope scope(pPX, &options);
    pPX->ExchangeSchema();
    CWVPCommandBarList list;
    UINT counter = CWVPCommandBar::kFirstCollectedBarId;
    std::vector<CWVPToolBar*> toolBars;
    for (int i = 0; i < GetBarCount(); ++i)
        if (auto* pBar = DYNAMIC_DOWNCAST(CWVPToolBar, GetBar(i)))
        {
            toolBars.push_back(pBar);
            pBar->CollectCommandBars(counter, &list, &options);
        }
    options.pSavedBars = &list;
    CWVPBarStateEnumerator bars(pPX, L"CommandBar");
    POSITION pos = bars.GetPosition(DWORD(list.GetCount()), FALSE);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CWVPPropExchangeSectionRef section(bars.GetNext(pos));
        CObject* pObject = list.GetAt(i);
        section->ExchangeObjectInstance(pObject, RUNTIME_CLASS(CWVPCommandBar));
        list.GetAt(i)->DoPropExchange(section);
    }
    // The manager's own bars, by their place among the saved ones.
    CWVPBarStateEnumerator own(pPX, L"ToolBar");
    pos = own.GetPosition(DWORD(toolBars.size()), FALSE);
    for (CWVPToolBar* pBar : toolBars)
    {
        CWVPPropExchangeSectionRef section(own.GetNext(pos));
        long index = 0;
        while (list.GetAt(int(index)) != pBar)
            ++index;
        WVPExchangeLong(section, L"Index", index, 0);
    }
    // The options travel with the bars: short menus keep showing the commands the user ran.
    CWVPPropExchangeSectionRef optionsSection(pPX->GetSection(L"Options"));
    m_pOptions->DoPropExchange(optionsSection);
}

void CWVPCommandBarManager::LoadCommandBars(CWVPPropExchange* pPX, BOOL silent)
{
    BAR_EXCHANGE_OPTIONS options;
    options.pCommandBars = this;
    CallerDataScope scope(pPX, &options);
    pPX->ExchangeSchema();
    CWVPCommandBarList loaded;
    CWVPBarStateEnumerator bars(pPX, L"CommandBar");
    POSITION pos = bars.GetPosition(0, FALSE);
    while (pos)
    {
        CWVPPropExchangeSectionRef section(bars.GetNext(pos));
        auto* pBar = static_cast<CWVPCommandBar*>(WVPCreateSavedObject(section, RUNTIME_CLASS(CWVPCommandBar)));
        loaded.Add(pBar);
        pBar->InternalRelease();
        pBar->SetCommandBars(this);
        pBar->DoPropExchange(section);
    }
    std::vector<CWVPToolBar*> toolBars;
    CWVPBarStateEnumerator own(pPX, L"ToolBar");
    pos = own.GetPosition(0, FALSE);
    while (pos)
    {
        CWVPPropExchangeSectionRef section(own.GetNext(pos));
        long index = -1;
        WVPExchangeLong(section, L"Index", index, -1);
        auto* pBar = DYNAMIC_DOWNCAST(CWVPToolBar, loaded.GetAt(int(index)));
        if (!pBar)
            AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
        toolBars.push_back(pBar);
    }
    for (CWVPToolBar* pBar : toolBars)
        loaded.RestoreLinksOf(pBar);
    // The last part of the stream; the options change only when all of it was read. Streams
    // saved before the options travelled with the bars end here and leave the options as they are.
    if (!WVPIsAtEndOfStream(pPX))
    {
        CWVPPropExchangeSectionRef optionsSection(pPX->GetSection(L"Options"));
        CWVPPropExchange* pOptions = optionsSection;
        if (pOptions && !m_pOptions->DoPropExchange(pOptions))
            AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    }
    // Everything is read: only now do the manager's bars change, with the frame laid out once
    // after all of them.
    CLayoutHold hold(this);
    for (CWVPToolBar* pLoaded : toolBars)
        if (auto* pBar = DYNAMIC_DOWNCAST(CWVPToolBar, FindCommandBar(pLoaded->GetBarID())))
            if (pBar->GetRuntimeClass() == pLoaded->GetRuntimeClass())
                pBar->MergeLoadedState(pLoaded, silent);
}
