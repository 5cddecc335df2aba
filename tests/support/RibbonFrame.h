// A ribbon docked in a frame, for the suites and screenshots of the ribbon and of its theme: the
// frame is placed with SetWindowPos (exact in the classic test prefix), the ribbon lays out with the
// frame, and the groups are filled with buttons whose sizes follow their style (so layouts are the
// same in every theme): large 40 x 66, icon and caption 60 x 22, icon only 22 x 22.
#pragma once

#include <windows.h>

#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/foundation/ImageManager.h"

#include <vector>

namespace ribbontest
{
const CSize kLargeSize(40, 66);
const CSize kMediumSize(60, 22);
const CSize kSmallSize(22, 22);
// Commands from this id on have large icons in the manager's image manager.
const UINT kFirstLargeIcon = 5000;
const int kLargeIcons = 64;

class SizedButton : public CWVPControlButton
{
  public:
    CSize GetSize(CDC*) override
    {
        switch (GetStyle())
        {
        case wvpButtonIconAndCaptionBelow:
            return kLargeSize;
        case wvpButtonIcon:
            return kSmallSize;
        default:
            return kMediumSize;
        }
    }
    void Draw(CDC* pDC) override
    {
        const CRect rc = GetRect();
        const BOOL large = GetStyle() == wvpButtonIconAndCaptionBelow;
        pDC->FillSolidRect(rc, large ? RGB(200, 220, 250) : RGB(225, 235, 250));
        pDC->Draw3dRect(rc, RGB(90, 120, 170), RGB(90, 120, 170));
        const CRect icon = large ? CRect(rc.CenterPoint().x - 8, rc.top + 6, rc.CenterPoint().x + 8, rc.top + 38)
                                 : CRect(rc.left + 3, rc.top + 3, rc.left + 19, rc.top + 19);
        pDC->FillSolidRect(icon, RGB(70, 130, 200));
        if (GetStyle() == wvpButtonIcon)
            return;
        CRect text =
            large ? CRect(rc.left, rc.top + 40, rc.right, rc.bottom) : CRect(rc.left + 22, rc.top, rc.right, rc.bottom);
        pDC->SetBkMode(TRANSPARENT);
        pDC->DrawText(GetCaption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
};

inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The frame, its manager and the docked ribbon.
class Frame
{
  public:
    // A ribbon of the given run-time class (a suite's subclass of the ribbon).
    Frame(int width, int height, CRuntimeClass* ribbonClass)
        : Frame(width, height, nullptr, static_cast<CWVPRibbonBar*>(ribbonClass->CreateObject()))
    {
    }
    // A suite may give its own frame window and ribbon (the fixture takes them over).
    explicit Frame(int width = 800, int height = 400, CFrameWnd* ownFrame = nullptr, CWVPRibbonBar* ownRibbon = nullptr)
    {
        frame = ownFrame ? ownFrame : new CFrameWnd;
        frame->Create(nullptr, L"Ribbon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height));
        manager = new CWVPCommandBarManager;
        manager->Create(frame);
        ribbon = ownRibbon ? ownRibbon : static_cast<CWVPRibbonBar*>(RUNTIME_CLASS(CWVPRibbonBar)->CreateObject());
        manager->AddCommandBar(ribbon);
        ribbon->SetVisible(TRUE);
        manager->DockCommandBarAt(ribbon, 0);
        AddLargeIcons();
        Place(width, height);
    }
    ~Frame()
    {
        manager->InternalRelease();
        frame->DestroyWindow();
        PumpMessages();
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Gives the frame a size and lays it out.
    void Place(int width, int height)
    {
        ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        Relayout();
    }
    void Relayout()
    {
        PumpMessages();
        frame->RecalcLayout();
        PumpMessages();
    }
    // The ribbon's height as docked (0 while hidden).
    int Height() const
    {
        if (!::IsWindowVisible(ribbon->m_hWnd))
            return 0;
        CRect rc;
        ::GetWindowRect(ribbon->m_hWnd, &rc);
        return rc.Height();
    }

    // A group of `count` buttons; the first `large` of them have large icons.
    CWVPRibbonGroup* AddGroup(CWVPRibbonTab* tab, LPCWSTR caption, int count, int large)
    {
        CWVPRibbonGroup* group = tab->GetGroups()->Add(caption, 7000 + tab->GetGroups()->GetCount());
        for (int i = 0; i < count; ++i)
        {
            CWVPControl* button = group->Insert(new SizedButton);
            const int id = i < large ? int(kFirstLargeIcon) + nextLarge++ % kLargeIcons : 6000 + i;
            button->SetID(id);
            CString text;
            text.Format(L"Cmd %d", i + 1);
            button->SetCaption(text);
        }
        return group;
    }

    CFrameWnd* frame = nullptr;
    CWVPCommandBarManager* manager = nullptr;
    CWVPRibbonBar* ribbon = nullptr;

  private:
    void AddLargeIcons()
    {
        std::vector<UINT> ids;
        for (int i = 0; i < kLargeIcons; ++i)
            ids.push_back(kFirstLargeIcon + UINT(i));
        HDC screen = ::GetDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32 * kLargeIcons, 32);
        ::ReleaseDC(nullptr, screen);
        manager->GetImageManager()->SetIconsFromBitmap(bitmap, ids.data(), kLargeIcons, 32, 32, 0, FALSE);
        ::DeleteObject(bitmap);
    }
    int nextLarge = 0;
};
} // namespace ribbontest
