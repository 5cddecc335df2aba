// CWVPToolTipContextToolTip: the library's own tooltip window. The tooltip context drives it with
// the common-control tooltip messages; it keeps its tools, decides when to show and hide, places the
// tip below the cursor or an anchor, follows the mouse with a thread hook and draws itself (plain,
// raised, Office 2007). The rich-text, markup and HTML tips and the Luna look derive from it.
#pragma once

#include "platform/mfc/Mfc.h"
#include "uilib/foundation/ScriptText.h"

#include <memory>
#include <vector>

class CWVPToolTipContext;
class CWVPImageManagerIcon;

class CWVPToolTipContextToolTip : public CWnd
{
  public:
    // One registered tool.
    struct TOOLITEM
    {
        CString strText;
        BOOL bCallback = FALSE; // the text is asked of the tool's window when next needed
        UINT uFlags = 0;
        RECT rect = {};
        HINSTANCE hInstance = nullptr;
        HWND hwnd = nullptr;
        UINT_PTR uId = UINT_PTR(-1);
        RECT rcAnchor = {}; // client coordinates of the tool's window; empty: below the cursor

        // Same window and id; a record without a window stands for "none".
        BOOL IsSame(const TOOLITEM& other) const
        {
            return hwnd == other.hwnd && (!hwnd || uId == other.uId);
        }
        BOOL IsNull() const
        {
            return hwnd == nullptr;
        }
        void Clear()
        {
            *this = TOOLITEM();
        }
    };

    explicit CWVPToolTipContextToolTip(CWVPToolTipContext* context);
    ~CWVPToolTipContextToolTip() override;

    BOOL Create(CWnd* owner, DWORD style);

    void Activate(BOOL active);
    BOOL AddTool(const TOOLINFOW* info);
    void DelTool(const TOOLINFOW* info);
    void RelayEvent(const MSG* msg);
    // The tool's text (asked once of its window for a callback tool).
    CString GetToolText(TOOLITEM& tool);
    int GetMaxTipWidth() const;
    // The distance from the cursor's hot spot to its lowest visible row; 21 when it cannot be read.
    static int GetCursorHeight(HCURSOR cursor);

    const TOOLITEM& GetShownTool() const
    {
        return m_shownTool;
    }
    int GetToolCount() const
    {
        return int(m_tools.size());
    }
    CWVPToolTipContext* GetContext() const
    {
        return m_pContext;
    }

    virtual CSize CalcTipSize(TOOLITEM& tool);
    virtual void DrawTipContent(CDC* dc, TOOLITEM& tool, CRect rect);
    virtual void DrawTipBackground(CDC* dc, TOOLITEM& tool, CRect rect);
    virtual void OnTipVisibleChanged(BOOL shown);

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The plain-text size and content that the formatted tips fall back to.
    CSize CalcPlainTipSize(TOOLITEM& tool);
    void DrawPlainTipContent(CDC* dc, TOOLITEM& tool, CRect rect);
    // The window rectangle less the margins and the three-pixel inner border.
    CRect GetContentRect(CRect rect) const;
    // The window size around content of the given size.
    CSize GetTipSizeForContent(CSize content) const;
    // The tip width available to content: the maximum tip width less margins and border.
    int GetMaxContentWidth() const;
    void ShowTip(const TOOLITEM* tool);

  private:
    void DrawOffice2007Background(CDC* dc, CRect rect);
    static LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
    void InstallHook();
    void RemoveHook();
    TOOLITEM* FindTool(HWND hwnd, UINT_PTR id, size_t* index = nullptr);
    TOOLITEM* ToolFromPoint();
    void OnTimer(UINT_PTR id);
    void OnPaint();
    void OnDestroy();
    void UpdateToolText(const TOOLINFOW* info);
    BOOL EnumTool(UINT index, TOOLINFOW* info) const;
    void KillPendingTimer();

    std::vector<std::unique_ptr<TOOLITEM>> m_tools;
    BOOL m_bActive;
    CWVPToolTipContext* m_pContext;
    TOOLITEM m_shownTool;
    TOOLITEM m_pressedTool;
    TOOLITEM m_pendingTool;
    UINT_PTR m_nTimer;
    DWORD m_dwLastChange;
    int m_nInitialDelay;
    int m_nReshow;
    CString m_strTitle;
    CWVPImageManagerIcon* m_pImage;
    // Draws and measures the texts run by run, each in a face that has its letters.
    CWVPScriptText m_scriptText;
};
