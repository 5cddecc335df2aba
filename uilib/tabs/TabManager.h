// CWVPTabManager: the model and behaviour of one tab strip (items, selection, hot and pressed
// item, navigate buttons, scrolling, keys, hot tracking, click and reorder tracking, tooltips). It
// owns no window: its owner supplies the paint manager, repositions and redraws, and forwards
// input. CWVPTabManagerAtom is what a tab paint manager notifies when its options change.
#pragma once

#include "platform/mfc/Mfc.h"
#include "uilib/tabs/TabManagerItem.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/foundation/WinThemeWrapper.h"

class CWVPTabPaintManager;
class CWVPMarkupContext;

class CWVPTabManagerAtom
{
  public:
    CWVPTabManagerAtom() : m_pNotifier(nullptr)
    {
    }
    virtual void OnPropertyChanged()
    {
        Reposition();
    }
    virtual void Reposition() = 0;
    // Leaves the paint manager it is registered with, so that its notices never reach a strip
    // that is gone.
    virtual ~CWVPTabManagerAtom();
    CWVPTabManagerAtom(const CWVPTabManagerAtom&) = delete;
    CWVPTabManagerAtom& operator=(const CWVPTabManagerAtom&) = delete;

    CWVPTabPaintManager* GetNotifier() const
    {
        return m_pNotifier;
    }

  private:
    // The paint manager this strip is registered with (CWVPTabPaintManager::AddTabManager).
    CWVPTabPaintManager* m_pNotifier;
    friend class CWVPTabPaintManager;
};

class CWVPTabManager : public CWVPTabManagerAtom
{
  public:
    // The rows of the multiple-rows layout: per row the first and the last item index.
    class CRowIndexer
    {
      public:
        struct ROW
        {
            int nFirstItem;
            int nLastItem;
        };
        explicit CRowIndexer(CWVPTabManager* manager);
        ~CRowIndexer();
        CRowIndexer(const CRowIndexer&) = delete;
        CRowIndexer& operator=(const CRowIndexer&) = delete;

        // Reallocates when the count changes (null rows when that fails); row 0 spans all items.
        ROW* SetRowCount(int count);
        ROW* GetRows() const
        {
            return m_pRows;
        }
        int GetRowCount() const
        {
            return m_nRowCount;
        }

      private:
        ROW* m_pRows;
        int m_nRowCount;
        CWVPTabManager* m_pManager;
    };

    class CNavigateButtonArrow : public CWVPTabManagerNavigateButton
    {
      public:
        using CWVPTabManagerNavigateButton::CWVPTabManagerNavigateButton;
        void AdjustWidth(int* length) override;
        void Reposition(RECT* remaining) override;

      protected:
        // Tooltip and enabled flag of this arrow, set each time it is placed.
        virtual void Refresh(int headerLength, int itemsLength, int offset, const RECT& margin) = 0;
    };
    class CNavigateButtonArrowLeft : public CNavigateButtonArrow
    {
      public:
        explicit CNavigateButtonArrowLeft(CWVPTabManager* manager);
        void DrawGlyph(CDC* dc, int left, int top, int right, int bottom) override;
        void OnExecute(BOOL repeat) override;

      protected:
        void Refresh(int headerLength, int itemsLength, int offset, const RECT& margin) override;
    };
    class CNavigateButtonArrowRight : public CNavigateButtonArrow
    {
      public:
        explicit CNavigateButtonArrowRight(CWVPTabManager* manager);
        void DrawGlyph(CDC* dc, int left, int top, int right, int bottom) override;
        void OnExecute(BOOL repeat) override;

      protected:
        void Refresh(int headerLength, int itemsLength, int offset, const RECT& margin) override;
    };
    class CNavigateButtonClose : public CWVPTabManagerNavigateButton
    {
      public:
        CNavigateButtonClose(CWVPTabManager* manager, int showMode);
        void DrawGlyph(CDC* dc, int left, int top, int right, int bottom) override;
    };
    class CNavigateButtonTabClose : public CNavigateButtonClose
    {
      public:
        CNavigateButtonTabClose(CWVPTabManager* manager, CWVPTabManagerItem* item, int showMode);
    };

    CWVPTabManager();
    ~CWVPTabManager() override;
    CWVPTabManager(const CWVPTabManager&) = delete;
    CWVPTabManager& operator=(const CWVPTabManager&) = delete;

    virtual CString GetItemCaption(const CWVPTabManagerItem* item) const;
    virtual HICON GetItemIcon(const CWVPTabManagerItem* item) const;
    virtual COLORREF GetItemColor(const CWVPTabManagerItem* item) const;
    virtual CString GetItemTooltip(const CWVPTabManagerItem* item) const;
    virtual void OnItemsChanged();
    virtual void SetSelectedItem(CWVPTabManagerItem* item);
    virtual void OnItemClick(CWVPTabManagerItem* item);
    virtual void GetItemMetrics(CSize* length, CSize* minLength, CSize* maxLength) const;
    virtual CWVPTabPaintManager* GetPaintManager() const = 0;
    virtual void RedrawControl(LPCRECT rect, BOOL animate) = 0;
    virtual BOOL IsAllowReorder() const;
    virtual void SetAllowReorder(BOOL allow);
    virtual BOOL IsDrawStaticFrame() const;
    // Draws (draw TRUE) or measures the item's icon and answers whether it has one. A query may
    // come without a DC and without an item: the header height asks for the strip's icon size.
    virtual BOOL DrawIcon(CDC* dc, CPoint point, CWVPTabManagerItem* item, BOOL draw, CSize* size) const = 0;
    virtual int GetPosition() const;
    virtual void ScrollHeader(BOOL towardsEnd);
    virtual INT_PTR PerformToolHitTest(HWND hwnd, CPoint point, TOOLINFOW* info) const;
    virtual BOOL PerformKeyDown(HWND hwnd, UINT key);
    virtual BOOL IsNavigateButtonVisible(const CWVPTabManagerNavigateButton* button) const;
    virtual void ActivateItem(CWVPTabManagerItem* item);
    virtual BOOL OnBeforeItemClick(CWVPTabManagerItem* item);
    virtual void TrackReorder(HWND hwnd, CPoint point, CWVPTabManagerItem* item);
    virtual void OnNavigateButtonCommand(int id);
    virtual void OnNavigateButtonClick(CWVPTabManagerNavigateButton* button);
    virtual BOOL IsMouseLocked() const;
    virtual BOOL HasFocus() const;

    CWVPTabManagerItem* InsertItem(int index, CWVPTabManagerItem* item = nullptr);
    // Changes to the items (inserting, deleting, captions) outside an update lay the strip out when
    // it is next drawn, hit-tested or asked where an item or button is (FlushLayout), not at once:
    // items added one by one take time linear in them.
    void FlushLayout() const;
    BOOL IsLayoutPending() const
    {
        return m_bLayoutPending;
    }
    // Between BeginUpdate and the matching EndUpdate, changes to the items lay the strip out once,
    // at the end, instead of once each. Calls nest; CUpdateBatch holds a strip for one scope.
    void BeginUpdate();
    void EndUpdate();
    BOOL IsUpdating() const
    {
        return m_nUpdateDepth > 0;
    }
    class CUpdateBatch
    {
      public:
        explicit CUpdateBatch(CWVPTabManager* manager) : m_pManager(manager)
        {
            m_pManager->BeginUpdate();
        }
        ~CUpdateBatch()
        {
            m_pManager->EndUpdate();
        }
        CUpdateBatch(const CUpdateBatch&) = delete;
        CUpdateBatch& operator=(const CUpdateBatch&) = delete;

      private:
        CWVPTabManager* m_pManager;
    };
    BOOL DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const
    {
        return int(m_arrItems.GetSize());
    }
    CWVPTabManagerItem* GetItem(int index) const;
    void SetCurSel(int index);
    int GetCurSel() const;
    CWVPTabManagerItem* GetSelectedItem() const
    {
        return m_pSelected;
    }
    CWVPTabManagerItem* GetHighlightedItem() const
    {
        return m_pHighlighted;
    }
    CWVPTabManagerItem* GetPressedItem() const
    {
        return m_pPressed;
    }
    CWVPTabManagerNavigateButton* GetHighlightedNavigateButton() const
    {
        return m_pHighlightedNavigateButton;
    }
    int GetScrollOffset() const
    {
        return m_nHeaderOffset;
    }
    void SetScrollOffset(int offset);
    void EnsureVisible(CWVPTabManagerItem* item);
    BOOL IsActive() const
    {
        return m_bActive;
    }
    void SetActive(BOOL active);
    int GetItemsLength() const;
    BOOL IsHorizontal() const;
    int GetStripLength(const RECT& rc) const;
    CWVPTabManagerItem* HitTest(CPoint point) const;
    CWVPTabManagerNavigateButton* HitTestNavigateButton(CPoint point, BOOL stripButtonsOnly, int* index) const;
    CWVPTabManagerItem* FindNextFocusable(int start, int step) const;
    void PerformMouseMove(HWND hwnd, CPoint point);
    BOOL PerformClick(HWND hwnd, CPoint point, BOOL buttonsOnly = FALSE);
    void TrackClick(HWND hwnd, CPoint point, CWVPTabManagerItem* item);

    int GetCloseButtonMode() const
    {
        return m_nCloseButtonMode;
    }
    void SetCloseButtonMode(int mode)
    {
        m_nCloseButtonMode = mode;
    }
    int GetScrollStep() const
    {
        return m_nScrollStep;
    }
    CWVPTabManagerNavigateButton* GetNavigateButton(int index) const;
    int GetNavigateButtonCount() const
    {
        return int(m_arrNavigateButtons.GetSize());
    }
    // Captions of items inserted from now on are parsed as markup in a context of the window.
    void EnableMarkup(HWND hwnd, BOOL enable = TRUE);
    CWVPMarkupContext* GetMarkupContext() const
    {
        return m_pMarkupContext;
    }
    CRowIndexer* GetRowIndexer() const
    {
        return m_pRowIndexer;
    }
    CWVPWinThemeWrapper* GetThemeWrapper()
    {
        return &m_themeTabButton;
    }
    // For the modal loops: the hot item while an item is tracked, and two items exchanged.
    void SetHotItemDuringTracking(CWVPTabManagerItem* item);
    void SwapItems(int first, int second);
    // The start of a reorder drag: the item selected (without notice) and hot, the strip laid out,
    // and the places of all items as they stand. During it, the item takes the place under the point.
    void BeginReorder(CWVPTabManagerItem* item, CArray<CRect>* places);
    void ReorderToPlace(CWVPTabManagerItem* item, CPoint point, const CArray<CRect>& places);

    CRect m_rcHeaderRect;
    CRect m_rcControl;
    CRect m_rcClient;

  protected:
    void SetHighlighted(CWVPTabManagerItem* item, HWND hwnd);
    void SetHighlightedNavigateButton(CWVPTabManagerNavigateButton* button, HWND hwnd);
    CRect GetItemDrawRect(const CWVPTabManagerItem* item) const;
    // Lays the strip out when next needed, or at the end of the current update.
    void RepositionItems();
    // Marks the layout pending (FlushLayout does it) and asks for a redraw; a strip laid out by its
    // host may leave it to the host instead.
    virtual void LayOutLater();

    CWVPTabManagerItem* m_pSelected;
    CWVPTabManagerItem* m_pHighlighted;
    CWVPTabManagerItem* m_pPressed;
    CWVPTabManagerNavigateButton* m_pHighlightedNavigateButton;
    int m_nHeaderOffset;
    BOOL m_bAllowReorder;
    BOOL m_bActive;
    int m_nCloseButtonMode;
    CArray<CWVPTabManagerItem*> m_arrItems;
    CArray<CWVPTabManagerNavigateButton*> m_arrNavigateButtons;
    CWVPWinThemeWrapper m_themeTabButton;
    CRowIndexer* m_pRowIndexer;
    int m_nScrollStep;
    CWVPMarkupContext* m_pMarkupContext;
    int m_nUpdateDepth;
    BOOL m_bItemsChangedInUpdate;
    // Items changed since the last layout; cleared by every layout of the strip.
    mutable BOOL m_bLayoutPending = FALSE;

    friend class CWVPTabManagerNavigateButton;
    friend class CWVPTabManagerItem;
    friend class CWVPTabPaintManager;
};
