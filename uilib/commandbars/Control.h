#pragma once
// One item of a command bar: a button, popup, split button, combo box, edit, label, check box,
// radio button or gallery. The base holds what every control shares (identity, texts, state,
// geometry, style, saved keys, the bound action) and the operations through which bars lay out,
// draw, hit-test, track and execute controls; the control classes override them.
#include "platform/mfc/Mfc.h"
#include "uilib/foundation/Accessible.h"

class CWVPControls;
class CWVPControl;
class CWVPCommandBar;
class CWVPControlAction;
class CWVPPaintManager;
class CWVPImageManager;
class CWVPImageManagerIcon;
class CWVPPropExchange;
class CWVPCommandBarManager;
class CWVPCommandBarList;
struct BAR_EXCHANGE_OPTIONS;
class CWVPRibbonGroup;

enum WVPControlType
{
    wvpControlError = 0,
    wvpControlButton = 1,
    wvpControlPopup = 2,
    wvpControlButtonPopup = 3,
    wvpControlSplitButtonPopup = 4,
    wvpControlComboBox = 5,
    wvpControlEdit = 6,
    wvpControlCustom = 7,
    wvpControlLabel = 8,
    wvpControlCheckBox = 9,
    wvpControlGallery = 10,
    wvpControlRadioButton = 11,
};

enum WVPButtonStyle
{
    wvpButtonAutomatic = 0,
    wvpButtonCaption = 1,
    wvpButtonIcon = 2,
    wvpButtonIconAndCaption = 3,
    wvpButtonIconAndCaptionBelow = 4,
    wvpButtonCaptionAndDescription = 5,
};

// Control flags ("Flags").
const DWORD WVP_CONTROLFLAG_RIGHTALIGN = 0x01;
const DWORD WVP_CONTROLFLAG_SKIPFOCUS = 0x02;
const DWORD WVP_CONTROLFLAG_MANUALUPDATE = 0x08;
const DWORD WVP_CONTROLFLAG_NOMOVABLE = 0x10;
const DWORD WVP_CONTROLFLAG_STRETCHED = 0x20;
// The control shows its tooltip even on a popup bar whose manager keeps popup tooltips off.
const DWORD WVP_CONTROLFLAG_SHOWPOPUPTOOLTIP = 0x40;
const DWORD WVP_CONTROLFLAG_WRAPROW = 0x80;

// Hide flags ("HideFlags").
const DWORD WVP_HIDE_HIDDEN = 0x01;
const DWORD WVP_HIDE_WRAP = 0x02;
const DWORD WVP_HIDE_SCROLL = 0x08;
const DWORD WVP_HIDE_EXPAND = 0x20;
const DWORD WVP_HIDE_DOCTEMPLATE = 0x40;

// The notification record a control sends to its site with message 10338.
struct NMWVPCONTROL
{
    NMHDR hdr;
    CWVPControl* pControl;
};

const UINT WVP_WM_CONTROLNOTIFY = 10338;
const UINT WVP_NOTIFY_EXECUTE = 100;
const UINT WVP_TIMER_EXECUTEREPEAT = 4269;

class CWVPControl : public CCmdTarget, public CWVPAccessible
{
    DECLARE_SERIAL(CWVPControl)

  public:
    // The largest width or height a control takes, from a program, a saved state or its own
    // measure: sums of control sizes along a bar then stay far inside the int type.
    static const int kMaxControlExtent = 0x7FFF;
    // A width or height brought into 0..kMaxControlExtent.
    static int ClampExtent(long long extent)
    {
        return extent < 0 ? 0 : extent > kMaxControlExtent ? kMaxControlExtent : int(extent);
    }
    // The largest icon edge a saved state may ask for (icons are drawn into bitmaps of that size).
    static const int kMaxIconExtent = 256;
    // An icon size whose edges are brought into 0..kMaxIconExtent (0 keeps the default size).
    static CSize ClampIconSize(CSize size)
    {
        const auto edge = [](LONG value) { return value < 0 ? 0 : value > kMaxIconExtent ? kMaxIconExtent : value; };
        return CSize(edge(size.cx), edge(size.cy));
    }

    class CDocTemplateMap : public CMap<UINT, UINT, BOOL, BOOL>
    {
      public:
        CDocTemplateMap() : CMap<UINT, UINT, BOOL, BOOL>(10)
        {
        }
        void CopyFrom(const CDocTemplateMap& other);
    };

    CWVPControl();
    ~CWVPControl() override;

    virtual CString GetCaption() const;
    virtual CString GetDescription() const;
    virtual CString GetTooltip() const;
    virtual void SetBeginGroup(BOOL beginGroup);
    virtual void SetEnabled(int enabled);
    virtual int GetSelected() const;
    // A selection the keyboard made (GetSelected gives 2 moving forward, 3 moving backward).
    static BOOL IsKeyboardSelection(int selected)
    {
        return selected == 2 || selected == 3;
    }
    virtual void SetFocused(BOOL focused);
    virtual BOOL IsFocused() const;
    virtual int GetPressed() const;
    virtual void SetRect(CRect rc);
    virtual BOOL IsVisible(DWORD mask = 0) const;
    virtual BOOL IsCaptionVisible() const;
    virtual BOOL Compare(CWVPControl* pOther);
    virtual CWVPCommandBar* GetCommandBar() const;
    virtual BOOL HasCustomBackground() const;
    virtual void SetHideFlags(DWORD flags);
    virtual void OnExecute();
    virtual CSize GetSize(CDC* pDC);
    virtual void Draw(CDC* pDC);
    virtual void OnCalcDynamicSize(DWORD mode);
    virtual CWVPImageManagerIcon* GetImage(int width = 16) const;
    virtual void DoPropExchange(CWVPPropExchange* pPX);
    // Before saving: gives the bars reached through the control (its popup bar) their bar ids.
    virtual void CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions);
    // After loading: finds the control's bars again by their saved ids.
    virtual void RestoreCommandBarLinks(CWVPCommandBarList* pList);
    virtual BOOL ActivateByKeyboard();
    virtual BOOL GetPopuped() const;
    virtual void SetAction(CWVPControlAction* pAction);
    virtual void InvalidatePlacement();
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    virtual CSize GetButtonSize() const;
    virtual CSize GetIconSize() const;
    virtual void Copy(CWVPControl* pSource, BOOL recursive = FALSE);
    virtual void OnClick(BOOL keyboard = FALSE, CPoint pt = CPoint(0, 0));
    virtual BOOL IsFocusable() const;
    virtual BOOL OnHookKeyDown(UINT key);
    virtual BOOL OnHookMouseWheel(UINT flags, short delta, CPoint pt);
    virtual void SetParent(CWVPCommandBar* pBar);
    virtual BOOL OnSetPopup(BOOL open);
    virtual void OnLButtonUp(CPoint pt);
    virtual BOOL OnRButtonDown(CPoint pt);
    virtual BOOL OnRButtonUp(CPoint pt);
    virtual BOOL OnLButtonDblClk(CPoint pt);
    virtual void OnMouseMove(CPoint pt);
    virtual void OnMouseHover();
    virtual BOOL OnSetSelected(int state);
    virtual BOOL IsCustomizeDragOverAvail(CWVPCommandBar* pBar);
    // A control is dragged over this one in customize mode (point in the bar's client
    // coordinates); the bar's answer so far (-1 none chosen) may be changed. The base closes the
    // bar's open popup and clears its selection.
    virtual void OnCustomizeDragOver(CWVPControl* pDragged, CPoint pt, int& effect);
    virtual BOOL IsCustomizeResizeAllow() const;
    virtual int GetCustomizeMinWidth() const;
    virtual int GetCustomizeMinHeight() const;
    virtual void OnIdleUpdate();
    virtual void OnRemoved();
    virtual INT_PTR OnToolHitTest(CPoint pt, TOOLINFO* pTI);
    virtual BOOL IsCustomizeMovable() const;
    virtual void OnActionChanged(int property);
    virtual void OnActionChanging(int property);
    virtual void OnCaptionChanged();
    virtual CWVPControl* Clone(BOOL recursive = FALSE);

    // Accessibility.
    HRESULT GetAccessibleParent(IDispatch** ppdispParent) override;
    HRESULT GetAccessibleChildCount(LONG* pcountChildren) override;
    HRESULT GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName) override;
    HRESULT GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription) override;
    HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT AccessibleLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varChild) override;
    HRESULT AccessibleHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) override;
    HRESULT AccessibleDoDefaultAction(VARIANT varChild) override;
    HRESULT AccessibleSelect(LONG flagsSelect, VARIANT varChild) override;
    CCmdTarget* GetAccessibleCmdTarget() override;
    // The accessible name's text: the caption without '&' marks, then a tab and the shortcut text
    // when there is one.
    CString GetAccessibleCaption() const;
    // The control answers IAccessible (also through its dispatch face).
    DECLARE_INTERFACE_MAP()

  public:
    int GetType() const
    {
        return m_nType;
    }
    void SetType(int type)
    {
        m_nType = type;
    }
    int GetID() const
    {
        return m_nId;
    }
    int GetIndex() const
    {
        return m_nIndex;
    }
    int GetHelpId() const
    {
        return m_nHelpId;
    }
    void SetHelpId(int id)
    {
        m_nHelpId = id;
    }
    CWVPCommandBar* GetParent() const
    {
        return m_pParent;
    }
    CWVPControls* GetControls() const
    {
        return m_pControls;
    }
    CWVPControlAction* GetAction() const
    {
        return m_pAction;
    }
    BOOL GetBeginGroup() const
    {
        return m_bBeginGroup;
    }
    DWORD GetHideFlags() const
    {
        return m_dwHideFlags;
    }
    BOOL IsTemporary() const
    {
        return m_bTemporary;
    }
    BOOL GetWrap() const
    {
        return m_bWrap;
    }
    void SetWrap(BOOL wrap)
    {
        m_bWrap = wrap;
    }
    CRect GetRowRect() const
    {
        return m_rcRow;
    }
    void SetRowRect(CRect rc)
    {
        m_rcRow = rc;
    }
    int GetWidth() const
    {
        return m_nWidth;
    }
    int GetHeight() const
    {
        return m_nHeight;
    }
    DWORD GetFlags() const
    {
        return m_dwFlags;
    }
    void SetFlags(DWORD flags)
    {
        m_dwFlags = flags;
    }
    void SetStyle(int style)
    {
        m_nStyle = style;
    }
    int GetOwnStyle() const
    {
        return m_nStyle;
    }
    // The style a control of automatic style takes (set by the bar that lays it out).
    void SetDefaultStyle(int style)
    {
        m_nDefaultStyle = style;
    }
    int GetDefaultStyle() const
    {
        return m_nDefaultStyle;
    }
    // The ribbon group the control belongs to (none for controls outside groups).
    CWVPRibbonGroup* GetRibbonGroup() const
    {
        return m_pRibbonGroup;
    }
    void SetRibbonGroup(CWVPRibbonGroup* group)
    {
        m_pRibbonGroup = group;
    }
    void SetCustomStyle(int style)
    {
        m_nCustomStyle = style;
    }
    void SetIconId(int id)
    {
        m_nIconId = id;
    }
    void SetCustomIcon(int id)
    {
        m_nCustomIconId = id;
    }
    void SetIconSize(CSize size)
    {
        m_szIcon = size;
    }
    void SetTooltip(LPCWSTR text)
    {
        m_strTooltipText = text;
    }
    void SetDescription(LPCWSTR text)
    {
        m_strDescriptionText = text;
    }
    void SetShortcutText(LPCWSTR text)
    {
        m_strShortcutText = text;
    }
    void SetParameter(LPCWSTR text)
    {
        m_strParameter = text;
    }
    CString GetParameter() const
    {
        return m_strParameter;
    }
    void SetTag(DWORD_PTR tag)
    {
        m_nTag = tag;
    }
    DWORD_PTR GetTag() const
    {
        return m_nTag;
    }
    void SetExecuteOnPressInterval(int interval)
    {
        m_nExecuteOnPressInterval = interval;
    }
    void SetPressed(int pressed)
    {
        m_nPressed = pressed;
    }
    void SetSelectedState(int selected)
    {
        m_nSelected = selected;
    }

    int GetStyle() const;
    int GetIconId() const;
    int GetEnabled() const;
    int GetChecked() const;
    void SetChecked(int checked);
    CRect GetRect() const
    {
        return m_rcControl;
    }
    CRect GetLayoutRect() const
    {
        return m_rcLayout;
    }
    void SetLayoutRect(CRect rc)
    {
        m_rcLayout = rc;
    }
    CString GetShortcutText() const;
    CString GetKeyboardTip() const;
    CWVPPaintManager* GetPaintManager() const;
    CWVPImageManager* GetImageManager() const;
    BOOL IsCustomizeMode() const;
    void DelayLayoutParent();
    void RedrawParent(BOOL animate = TRUE);
    void SetVisible(BOOL visible);
    BOOL GetDefaultItem() const
    {
        return m_bDefaultItem;
    }
    void SetDefaultItem(BOOL defaultItem);
    void SetExpandReveal(BOOL reveal);
    BOOL GetExpandReveal() const
    {
        return m_bRevealed;
    }
    LRESULT NotifySite(HWND site, UINT code, NMHDR* record);
    LRESULT NotifySite(CWnd* site, UINT code, NMHDR* record)
    {
        return NotifySite(site->GetSafeHwnd(), code, record);
    }
    void ExecuteCommand(HWND site);
    LRESULT NotifyOwner(UINT code);
    LRESULT NotifyOwnerEx(UINT code, NMHDR* record);
    void SetID(int id);
    void SetPrompt(LPCWSTR text);
    void SetCaption(LPCWSTR text);
    BOOL SetCaptionFromResource(UINT id);
    // The pressed-state loop of a button under the mouse; an empty rectangle means the control's.
    void ClickToolBarButton(CRect rc = CRect(0, 0, 0, 0));
    BOOL IsCursorOver() const;
    BOOL IsOnNonPopupBar() const;
    BOOL SetCustomizeResizeCursor(CPoint pt);
    // In customize mode: drags the left or right edge grabbed at the point (bar client
    // coordinates) with a frame on the desktop; Escape cancels, release accepts. FALSE when the
    // point is not on an edge.
    BOOL CustomizeStartResize(CPoint pt);
    // In customize mode: a press at the point (bar client coordinates) resizes the selected
    // control by its edge, else drags the control to another place or bar (the manager's drop
    // source); a move, or a drop where no bar takes it, removes the control from this bar.
    void CustomizeStartDrag(CPoint pt);
    static void AFX_CDECL DrawResizeFrame(CDC* pDC, CRect rc);
    BOOL IsOverDwmCaption() const
    {
        return FALSE;
    }
    int GetOwnEnabled() const
    {
        return m_nEnabled;
    }
    CDocTemplateMap& GetDocTemplatesAssigned()
    {
        return m_docTemplatesAssigned;
    }
    CDocTemplateMap& GetDocTemplatesExcluded()
    {
        return m_docTemplatesExcluded;
    }
    void SetShortcutTextAuto(LPCWSTR text);

    // Kept by the collection.
    void AttachTo(CWVPControls* pControls, int index)
    {
        m_pControls = pControls;
        m_nIndex = index;
    }
    void SetTemporary(BOOL temporary)
    {
        m_bTemporary = temporary;
    }

  protected:
    friend class CWVPControlAction;
    friend class CWVPControls;

    DWORD_PTR m_nTag;
    int m_nIndex;
    int m_nId;
    int m_nIconId;
    int m_nHelpId;
    int m_nCustomIconId;
    BOOL m_bWrap;
    BOOL m_bBeginGroup;
    int m_nEnabled;
    int m_nChecked;
    int m_nSelected;
    int m_nPressed;
    BOOL m_bTemporary;
    CRect m_rcLayout;
    CRect m_rcControl;
    CRect m_rcRow;
    DWORD m_dwHideFlags;
    DWORD m_dwFlags;
    CString m_strCaption;
    CString m_strCustomCaption;
    CString m_strShortcutText;
    CString m_strShortcutTextAuto;
    CString m_strTooltipText;
    CString m_strDescriptionText;
    CString m_strParameter;
    CString m_strKeyboardTip;
    CWVPControls* m_pControls;
    int m_nType;
    CWVPCommandBar* m_pParent;
    BOOL m_bRevealed;
    CString m_strCategory;
    BOOL m_bDefaultItem;
    CDocTemplateMap m_docTemplatesAssigned;
    CDocTemplateMap m_docTemplatesExcluded;
    int m_nStyle;
    int m_nCustomStyle;
    int m_nDefaultStyle;
    BOOL m_bCloseSubMenuOnClick;
    CWVPControlAction* m_pAction;
    int m_nWidth;
    int m_nHeight;
    int m_nExecuteOnPressInterval;
    CSize m_szIcon;
    CWVPRibbonGroup* m_pRibbonGroup = nullptr;
};
