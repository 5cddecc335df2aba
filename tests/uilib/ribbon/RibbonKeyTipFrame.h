// A ribbon frame for the keyboard-tip suites: the frame records the commands it runs, the ribbon
// has a row of quick access commands placed in its caption band, and the shown tips read back as
// texts, visibility and screen rectangles.
#pragma once

#include "CommandBarHost.h"
#include "RibbonFrame.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"

#include <string>
#include <vector>

namespace ribbontest
{
// Quick access commands: ids from here on, 20 x 20 buttons in a row in the caption band.
const int kFirstQuickAccessId = 6500;
const int kQuickAccessLeft = 30;
const int kQuickAccessTop = 2;
const int kQuickAccessSize = 20;

class CommandFrame : public CFrameWnd
{
  public:
    std::vector<int> commands;
    void OnRibbonCommand(UINT id)
    {
        commands.push_back(int(id));
    }
    DECLARE_MESSAGE_MAP()
};

// Included by one suite each: the map is defined once per program.
BEGIN_MESSAGE_MAP(CommandFrame, CFrameWnd)
ON_COMMAND_RANGE(5000, 7999, OnRibbonCommand)
END_MESSAGE_MAP()

// The quick access commands come from a collection of the suite's own until the ribbon has its
// quick access bar.
class QuickAccessRibbon : public CWVPRibbonBar
{
  public:
    QuickAccessRibbon() : quickAccess(new CWVPControls)
    {
    }
    ~QuickAccessRibbon() override
    {
        quickAccess->RemoveAll();
        quickAccess->InternalRelease();
    }
    CWVPControls* GetKeyTipQuickAccessControls() const override
    {
        return quickAccess;
    }
    // `count` commands in a row; each gets a caption "Quick N".
    void AddQuickAccess(int count)
    {
        quickAccess->SetParent(this);
        for (int i = 0; i < count; ++i)
        {
            CWVPControl* button = quickAccess->Add(new CWVPControlButton);
            button->SetID(kFirstQuickAccessId + quickAccess->GetCount() - 1);
            CString caption;
            caption.Format(L"Quick %d", quickAccess->GetCount());
            button->SetCaption(caption);
            const int left = kQuickAccessLeft + (quickAccess->GetCount() - 1) * kQuickAccessSize;
            button->SetRect(CRect(left, kQuickAccessTop, left + kQuickAccessSize, kQuickAccessTop + kQuickAccessSize));
        }
    }
    CWVPControls* quickAccess;
};

struct ShownTip
{
    std::string text;
    BOOL visible;
    CRect window; // screen rectangle, empty for an invisible tip
    CCmdTarget* owner;
};

inline std::vector<ShownTip> ShownTips(CWVPCommandBarManager* manager)
{
    std::vector<ShownTip> tips;
    CArray<CWVPCommandBarKeyboardTip*, CWVPCommandBarKeyboardTip*>& all = manager->GetKeyboardTips();
    for (INT_PTR i = 0; i < all.GetSize(); ++i)
    {
        CWVPCommandBarKeyboardTip* tip = all[i];
        CRect rc(0, 0, 0, 0);
        if (tip->GetSafeHwnd() && ::IsWindowVisible(tip->GetSafeHwnd()))
            ::GetWindowRect(tip->GetSafeHwnd(), &rc);
        tips.push_back({std::string(CStringA(tip->GetTipText()).GetString()), tip->IsVisible(), rc, tip->GetOwner()});
    }
    return tips;
}

inline std::vector<std::string> TipTexts(CWVPCommandBarManager* manager)
{
    std::vector<std::string> texts;
    for (const ShownTip& tip : ShownTips(manager))
        texts.push_back(tip.text);
    return texts;
}

// The first group of the tab that is folded into its popup button, or none.
inline CWVPRibbonGroup* FirstFoldedGroup(CWVPRibbonTab* tab)
{
    for (int i = 0; i < tab->GetGroups()->GetCount(); ++i)
        if (tab->GetGroups()->GetAt(i)->IsReduced())
            return tab->GetGroups()->GetAt(i);
    return nullptr;
}

inline const ShownTip* FindTip(const std::vector<ShownTip>& tips, CCmdTarget* owner)
{
    for (const ShownTip& tip : tips)
        if (tip.owner == owner)
            return &tip;
    return nullptr;
}
} // namespace ribbontest
