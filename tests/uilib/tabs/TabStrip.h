// Test strips for the tab suites and the tab screenshots: a tab manager that lays itself out in a
// rectangle or in a window's client area, an appearance set whose item lengths come from a table,
// and one that draws each item as a framed face with its caption (the base shape draws no items).
#pragma once

#include <windows.h>

#include <vector>

#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManager.h"

namespace tabtest
{
// A strip without a window lays out in `layout`; with one, in the window's client area.
class Strip : public CWVPTabManager
{
  public:
    explicit Strip(CWVPTabPaintManager* paintManager, HWND hwnd = nullptr, CRect layout = CRect(0, 0, 0, 0))
        : m_pPaintManager(paintManager), m_hwnd(hwnd), m_rcLayout(layout)
    {
        paintManager->AddTabManager(this);
    }

    void Reposition() override
    {
        CRect rc = m_rcLayout;
        if (m_hwnd)
            ::GetClientRect(m_hwnd, &rc);
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        m_pPaintManager->RepositionTabControl(this, CDC::FromHandle(memory), rc);
        ::DeleteDC(memory);
        ++repositions;
        if (m_hwnd)
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }
    CWVPTabPaintManager* GetPaintManager() const override
    {
        return m_pPaintManager;
    }
    void RedrawControl(LPCRECT rect, BOOL) override
    {
        ++redraws;
        if (m_hwnd)
            ::InvalidateRect(m_hwnd, rect, FALSE);
    }
    BOOL DrawIcon(CDC*, CPoint, CWVPTabManagerItem*, BOOL, CSize*) const override
    {
        return FALSE;
    }
    void ActivateItem(CWVPTabManagerItem* item) override
    {
        activations.push_back(item ? item->GetIndex() : -1);
        CWVPTabManager::ActivateItem(item);
    }
    void OnNavigateButtonCommand(int id) override
    {
        commands.push_back(id);
    }

    void SetLayoutRect(const CRect& rc)
    {
        m_rcLayout = rc;
        Reposition();
    }
    CWVPTabManagerItem* Add(LPCWSTR caption)
    {
        CWVPTabManagerItem* item = InsertItem(-1);
        item->SetCaption(caption);
        return item;
    }
    // The states the tracking loops give, set directly for drawing tests.
    void Hover(CWVPTabManagerItem* item)
    {
        m_pHighlighted = item;
    }
    void Press(CWVPTabManagerItem* item)
    {
        m_pPressed = item;
    }
    void HoverButton(CWVPTabManagerNavigateButton* button)
    {
        m_pHighlightedNavigateButton = button;
    }
    void Paint(HDC dc)
    {
        CRect rc = m_rcLayout;
        if (m_hwnd)
            ::GetClientRect(m_hwnd, &rc);
        m_pPaintManager->DrawTabControl(this, CDC::FromHandle(dc), rc);
    }

    int repositions = 0;
    int redraws = 0;
    std::vector<int> activations;
    std::vector<int> commands;

  private:
    CWVPTabPaintManager* m_pPaintManager;
    HWND m_hwnd;
    CRect m_rcLayout;
};

// Item lengths from a table (by item index); items beyond it measure as usual.
class LengthSet : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    explicit LengthSet(std::vector<int> lengths) : m_lengths(std::move(lengths))
    {
    }
    int GetButtonLength(CDC* dc, CWVPTabManagerItem* item) override
    {
        const int index = item->GetIndex();
        if (index >= 0 && index < int(m_lengths.size()))
            return m_lengths[index];
        return CAppearanceSet::GetButtonLength(dc, item);
    }

  private:
    std::vector<int> m_lengths;
};

// Each item a face in the palette's item colour, framed in the frame colour, with its caption;
// the client area filled and framed.
class FaceSet : public CWVPTabPaintManager::CAppearanceSet
{
  public:
    CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl) override
    {
        CWVPTabPaintManager::CColorSet* colors = GetPaintManager()->GetColorSet();
        const CRect header = GetHeaderRect(rcControl, manager);
        colors->FillHeader(dc, header, manager);
        const CRect client = GetClientRect(rcControl, manager);
        colors->FillClient(dc, client, manager);
        dc->Draw3dRect(client, colors->m_clrFrameBorder, colors->m_clrFrameBorder);
        return header;
    }
    void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item) override
    {
        CWVPTabPaintManager::CColorSet* colors = GetPaintManager()->GetColorSet();
        const CRect rc = item->GetRect();
        colors->FillPropertyButton(dc, rc, item);
        dc->Draw3dRect(rc, colors->m_clrFrameBorder, colors->m_clrFrameBorder);
        GetPaintManager()->DrawItemCaption(dc, item, rc, TRUE);
    }
};
} // namespace tabtest
