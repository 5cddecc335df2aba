/*
 * Keeps what the bars of one frame share, such as painting, images, actions, shortcut texts and
 * command usage, and runs the keyboard tips over them. Paint and image managers fall back to
 * common ones, while the action list and the tooltip context are made on first need. Showing tips
 * first clears the old ones, lets the bar create its own, gives them distinct labels, then
 * creates, draws and reveals their windows. The destructor takes down tips and bars before it
 * releases the shared objects.
 */
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/CustomizeDropSource.h"
#include "uilib/commandbars/CustomizeWindow.h"
#include "uilib/commandbars/KeyMatchesChar.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/commandbars/ControlActions.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/foundation/ImageManager.h"

#include <algorithm>
#include <vector>

CWVPCommandBarManager::CWVPCommandBarManager()
    : m_hwndSite(nullptr), m_pPaintManager(nullptr), m_pImageManager(nullptr), m_pActions(nullptr),
      m_bCustomizeMode(FALSE), m_pDragControl(nullptr), m_pKeyboardTipsWindow(nullptr), m_nKeyboardTipsLevel(0),
      m_bKeyboardCuesVisible(FALSE), m_pToolTipContext(nullptr)
{
    m_nKeyboardTipsPrefix = 0;
    m_bShowKeyboardTips = TRUE;
    m_bKeyboardCuesOption = FALSE;
    m_nKeyboardOptions = 0;
    m_bKeypadAccelerators = TRUE;
    m_pDropSource = std::make_unique<CWVPCustomizeDropSource>(this);
}

void CWVPCommandBarManager::SetDragControl(CWVPControl* pControl)
{
    // The new selection is stored before the customize window is told, so a handler that asks for
    // the drag control gets the new one. Selecting the same control again sends nothing, and no
    // reference is taken on the control.
    if (m_pDragControl == pControl)
        return;
    m_pDragControl = pControl;
    if (CWVPCustomizeWindow* pWindow = m_pDropSource->GetCustomizeWindow())
        if (::IsWindow(pWindow->GetSafeHwnd()))
            ::SendMessageW(pWindow->GetSafeHwnd(), WVP_WM_CUSTOMIZESELCHANGED, 0, 0);
}

CWVPCommandBarManager::~CWVPCommandBarManager()
{
    HideKeyboardTips();
    ReleaseDockedBars();
    // Bars that outlive the manager forget it.
    for (INT_PTR i = 0; i < m_bars.GetSize(); ++i)
    {
        // The loop runs by index over the live array, so detaching a bar must not remove it from
        // the list meanwhile.
        m_bars[i]->m_bListedInManager = FALSE;
        m_bars[i]->SetCommandBars(nullptr);
    }
    if (m_pToolTipContext)
        m_pToolTipContext->InternalRelease();
    delete m_pActions;
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
}

CWVPPaintManager* CWVPCommandBarManager::GetPaintManager() const
{
    return m_pPaintManager ? m_pPaintManager : CWVPPaintManager::GetInstance();
}

CWVPImageManager* CWVPCommandBarManager::GetImageManager() const
{
    return m_pImageManager ? m_pImageManager : WVPImageManager();
}

void CWVPCommandBarManager::EnableActions()
{
    // Calling this again keeps the existing list and the actions in it.
    if (!m_pActions)
        m_pActions = new CWVPControlActions(this);
}

CWVPControlAction* CWVPCommandBarManager::FindAction(int id) const
{
    return m_pActions ? m_pActions->FindAction(id) : nullptr;
}

CWVPControlAction* CWVPCommandBarManager::CreateAction(int id)
{
    // Asking for an action switches the action list on, so the pointer used next is set.
    EnableActions();
    return m_pActions->Add(id);
}

void CWVPCommandBarManager::SetCommandUsed(int id)
{
    // Untracked commands are dropped here, so the options hold just the commands that matter to
    // short menus, and the layout flag is not raised for others.
    if (!IsCommandUsageTracked(id))
        return;
    m_pOptions->usedCommands.SetAt(UINT(id), TRUE);
    m_pOptions->bLayoutChanged = TRUE;
}

BOOL CWVPCommandBarManager::IsCommandUsed(int id) const
{
    BOOL used = FALSE;
    return m_pOptions->usedCommands.Lookup(UINT(id), used) && used;
}

void CWVPCommandBarManager::SetRarelyUsedCommands(const UINT* ids, int count)
{
    // The new list replaces the old one. A null pointer or a count of zero therefore clears it,
    // and zero ids are skipped because they name no command.
    m_rarelyUsedCommands.RemoveAll();
    for (int i = 0; ids && i < count; ++i)
        if (ids[i])
            m_rarelyUsedCommands.SetAt(ids[i], TRUE);
}

BOOL CWVPCommandBarManager::IsRarelyUsedCommand(UINT id) const
{
    BOOL rarelyUsed = FALSE;
    return m_rarelyUsedCommands.Lookup(id, rarelyUsed) && rarelyUsed;
}

BOOL CWVPCommandBarManager::IsCommandUsageTracked(int id) const
{
    return id != 0 && IsRarelyUsedCommand(UINT(id));
}

BOOL CWVPCommandBarManager::IsControlRarelyUsed(CWVPControl* pControl) const
{
    if (!pControl || pControl->GetID() == 0)
        return FALSE;
    // Running the command once is enough to end this: SetCommandUsed records it, and from then on
    // the second test fails.
    return IsRarelyUsedCommand(UINT(pControl->GetID())) && !IsCommandUsed(pControl->GetID());
}

void CWVPCommandBarManager::SetShortcutText(UINT id, LPCWSTR text)
{
    // Null or empty text removes the entry, and GetShortcutText then returns an empty string for
    // that id.
    if (text && *text)
        m_shortcuts.SetAt(id, text);
    else
        m_shortcuts.RemoveKey(id);
}

CString CWVPCommandBarManager::GetShortcutText(UINT id) const
{
    CString text;
    m_shortcuts.Lookup(id, text);
    return text;
}

CWVPToolTipContext* CWVPCommandBarManager::GetToolTipContext()
{
    if (!m_pToolTipContext)
        m_pToolTipContext = new CWVPToolTipContext;
    return m_pToolTipContext;
}

void CWVPCommandBarManager::ClosePopups()
{
    WVPMouseManager()->CloseTrackedBars();
}

void CWVPCommandBarManager::OnTrackingModeChanged(CWVPCommandBar*, int mode)
{
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    // Tips stay while another bar is still tracked, so closing one popup of several does not take
    // them away. Without a mouse manager nothing can be tracked and they go.
    if (mode == 0 && m_pKeyboardTipsWindow && (!mouse || mouse->GetTrackedCount() == 0))
        HideKeyboardTips();
}

void CWVPCommandBarManager::HideKeyboardTips()
{
    for (INT_PTR i = 0; i < m_keyboardTips.GetSize(); ++i)
    {
        // The window is destroyed while the tip object is still whole; deleting first would leave
        // that to the base class destructor. Tips that never got a window pass through here too.
        m_keyboardTips[i]->DestroyWindow();
        delete m_keyboardTips[i];
    }
    m_keyboardTips.RemoveAll();
    m_pKeyboardTipsWindow = nullptr;
    m_nKeyboardTipsLevel = 0;
    m_nKeyboardTipsPrefix = 0;
}

namespace
{
// Tip windows are at least this big, and this much larger than their text.
const int kTipMinWidth = 16;
const int kTipMinHeight = 15;
const int kTipPadWidth = 6;
const int kTipPadHeight = 2;
const BYTE kDisabledTipAlpha = 150;

// The letters a tip shows when the application gave none: the character after the caption's
// first single '&' ("&&" is a literal ampersand), else its first character.
CString DeriveTipText(const CString& caption)
{
    // In "R&&D &View" the pair at index 1 is stepped over and the '&' at 5 gives V. The loop stops
    // one short of the end, so a trailing '&' marks nothing and "Save&" gives S.
    for (int i = 0; i + 1 < caption.GetLength(); ++i)
    {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] == L'&')
        {
            ++i;
            continue;
        }
        return CString(WVPUpperChar(caption[i + 1]));
    }
    return caption.IsEmpty() ? CString() : CString(WVPUpperChar(caption[0]));
}

// Characters already taken within one group of tips. Both methods convert to upper case, so 'a'
// and 'A' count as the same letter.
struct UsedChars
{
    CString chars;
    BOOL Has(WCHAR ch) const
    {
        return chars.Find(WVPUpperChar(ch)) >= 0;
    }
    void Add(WCHAR ch)
    {
        chars += WVPUpperChar(ch);
    }
};

// The digits and letters a tip's further characters are chosen from.
const WCHAR kTipSpareChars[] = L"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The terminating null is taken off, which leaves 36 characters.
const int kTipSpareCount = int(sizeof kTipSpareChars / sizeof kTipSpareChars[0]) - 1;

// A second letter for a tip that shares its first with others: a caption letter that follows a
// space, else any caption letter not used yet, else the first digit or letter that no tip of the
// group uses yet; 0 when every one is used.
WCHAR SecondTipChar(const CString& caption, WCHAR own, const UsedChars& used)
{
    if (caption.GetLength() >= 2)
        for (int i = 0; i + 1 < caption.GetLength(); ++i)
            if (caption[i] == L' ' && caption[i + 1] != L'&' && !used.Has(caption[i + 1]))
                return WVPUpperChar(caption[i + 1]);
    // A leading '&' and then the tip's own first letter are passed over: for "&Save" with S the
    // search starts at 'a' and the tip becomes SA.
    int start = caption.GetLength() && caption[0] == L'&' ? 1 : 0;
    if (start < caption.GetLength() && WVPUpperChar(caption[start]) == WVPUpperChar(own))
        ++start;
    for (int i = start; i < caption.GetLength(); ++i)
        if (!used.Has(caption[i]))
            return WVPUpperChar(caption[i]);
    for (int i = 0; kTipSpareChars[i]; ++i)
        if (!used.Has(kTipSpareChars[i]))
            return kTipSpareChars[i];
    return 0;
}

// Labels for the tips of a group that share their first letter and have no second one yet. When
// there are more of them than second letters, the last free digits or letters are kept back as the
// middle characters of three-character labels, so that no label begins another.
void AssignGroupTipChars(const std::vector<CWVPCommandBarKeyboardTip*>& pending, WCHAR first, UsedChars& used)
{
    std::vector<WCHAR> middles;
    for (int i = 0; kTipSpareChars[i]; ++i)
        if (!used.Has(kTipSpareChars[i]))
            middles.push_back(kTipSpareChars[i]);
    const size_t spare = middles.size();
    size_t reserved = 0;
    // Each character kept back costs one two-character label and adds 36 longer ones. With 50 tips
    // and 36 free characters, keeping one gives 35 + 36 = 71 labels, which is enough. If the tips
    // fit into the free characters, none is kept back.
    if (pending.size() > spare)
        for (reserved = 1; reserved < spare && spare - reserved + reserved * kTipSpareCount < pending.size();)
            ++reserved;
    middles.erase(middles.begin(), middles.end() - std::ptrdiff_t(reserved));
    // Marking the kept characters as used stops SecondTipChar from handing them out, so a label
    // such as FZ cannot appear beside FZ1.
    for (WCHAR middle : middles)
        used.Add(middle);
    size_t third = 0;
    for (CWVPCommandBarKeyboardTip* pTip : pending)
    {
        const WCHAR second = SecondTipChar(pTip->GetCaption(), first, used);
        if (second)
        {
            used.Add(second);
            pTip->SetTipText(pTip->GetTipText() + CString(second));
        }
        else if (third < middles.size() * kTipSpareCount)
        {
            // The counter runs through 36 endings for one middle character before it moves to the
            // next: with Y and Z kept back, 0 gives Y1, 35 gives YZ and 37 gives Z2.
            pTip->SetTipText(pTip->GetTipText() + CString(middles[third / kTipSpareCount]) +
                             CString(kTipSpareChars[third % kTipSpareCount]));
            ++third;
        }
    }
}
} // namespace

void CWVPCommandBarManager::ShowKeyboardTips(CWnd* pWnd, int level)
{
    // Runs before the tests, so a call with the option off or without a window still takes down
    // the tips that are showing.
    HideKeyboardTips();
    if (!m_bShowKeyboardTips || !pWnd || !pWnd->GetSafeHwnd())
        return;
    // Pending painting is finished first, before tip windows cover parts of the window.
    pWnd->UpdateWindow();
    m_pKeyboardTipsWindow = pWnd;
    m_nKeyboardTipsLevel = level;
    m_nKeyboardTipsPrefix = 0;
    if (pWnd->IsKindOf(RUNTIME_CLASS(CWVPCommandBar)))
        static_cast<CWVPCommandBar*>(pWnd)->CreateKeyboardTips();
    // A window that is no command bar, or a bar that made no tips, leaves the state as if none
    // were shown.
    if (m_keyboardTips.GetSize() == 0)
    {
        m_pKeyboardTipsWindow = nullptr;
        m_nKeyboardTipsLevel = 0;
        return;
    }
    CClientDC dc(pWnd);
    CWVPPaintManager* paintManager = GetPaintManager();
    CWVPFontDC font(&dc, &paintManager->m_fontStatus);

    // Runs backwards because RemoveAt shifts the later entries down; the indexes still to come
    // stay valid.
    for (INT_PTR i = m_keyboardTips.GetSize() - 1; i >= 0; --i)
    {
        CWVPCommandBarKeyboardTip* pTip = m_keyboardTips[i];
        if (!pTip->GetTipText().IsEmpty())
        {
            // Text that the tip already carried on creation is kept unchanged here and marked,
            // which sets it apart from labels worked out below.
            pTip->m_bExplicit = TRUE;
            continue;
        }
        if (pTip->GetCaption().IsEmpty() && pTip->m_strExplicitTip.IsEmpty())
        {
            m_keyboardTips.RemoveAt(i);
            delete pTip;
            continue;
        }
        // An explicit tip goes before the letter derived from the caption, and the prefix stands
        // in front of either.
        pTip->SetTipText(pTip->GetPrefix() + (!pTip->m_strExplicitTip.IsEmpty() ? pTip->m_strExplicitTip
                                                                                : DeriveTipText(pTip->GetCaption())));
    }

    // Tips with the same first letter are told apart here: "&File" and "&Format" both start as F
    // and become FI and FO. Later members of a group meet it again in this loop, but once they
    // have their second letters nothing is pending. A letter that occurs once stays a one-letter
    // label.
    for (INT_PTR i = 0; i < m_keyboardTips.GetSize(); ++i)
    {
        const CString text = m_keyboardTips[i]->GetTipText();
        if (text.IsEmpty())
            continue;
        const WCHAR first = WVPUpperChar(text[0]);
        CArray<CWVPCommandBarKeyboardTip*, CWVPCommandBarKeyboardTip*> gathered;
        gathered.Add(m_keyboardTips[i]);
        for (INT_PTR j = i + 1; j < m_keyboardTips.GetSize(); ++j)
        {
            const CString other = m_keyboardTips[j]->GetTipText();
            if (!other.IsEmpty() && WVPUpperChar(other[0]) == first)
                gathered.Add(m_keyboardTips[j]);
        }
        if (gathered.GetSize() < 2)
            continue;
        UsedChars used;
        // Neither character may become part of a label, so both count as taken from the start.
        used.Add(L'&');
        used.Add(L' ');
        for (INT_PTR k = 0; k < gathered.GetSize(); ++k)
            if (gathered[k]->GetTipText().GetLength() == 2)
                used.Add(gathered[k]->GetTipText()[1]);
        std::vector<CWVPCommandBarKeyboardTip*> pending;
        for (INT_PTR k = 0; k < gathered.GetSize(); ++k)
            if (gathered[k]->GetTipText().GetLength() == 1)
                pending.push_back(gathered[k]);
        AssignGroupTipChars(pending, first, used);
    }

    LPCWSTR tipClass = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    for (INT_PTR i = 0; i < m_keyboardTips.GetSize(); ++i)
    {
        CWVPCommandBarKeyboardTip* pTip = m_keyboardTips[i];
        // A hidden tip gets no window but stays in the list with its label, which therefore still
        // counts in the grouping above.
        if (!pTip->IsVisible())
            continue;
        const CSize extent = dc.GetTextExtent(pTip->GetTipText());
        // Text 8 wide gives 14, raised to the minimum of 16; text 14 wide gives 20. The DC has the
        // font selected above, so the extent is that of the tip font.
        const CSize size(std::max<int>(extent.cx + kTipPadWidth, kTipMinWidth),
                         std::max<int>(extent.cy + kTipPadHeight, kTipMinHeight));
        CPoint anchor = pTip->GetAnchor();
        // An anchor whose owner is no command bar is in client coordinates of the window. The
        // others, those without an owner included, are used as screen coordinates as they stand.
        if (pTip->GetOwner() && !pTip->GetOwner()->IsKindOf(RUNTIME_CLASS(CWVPCommandBar)))
            ::ClientToScreen(pWnd->GetSafeHwnd(), &anchor);
        const int align = pTip->GetAlign();
        CRect rc(anchor, size);
        // The rectangle first has its top left corner on the anchor. A tip 20 wide anchored at x =
        // 100 starts at 90 when centred and at 80 when right-aligned; the vertical flags work the
        // same way.
        if (align & CWVPCommandBarKeyboardTip::AlignCenterX)
            rc.OffsetRect(-size.cx / 2, 0);
        else if (align & CWVPCommandBarKeyboardTip::AlignRight)
            rc.OffsetRect(-size.cx, 0);
        if (align & CWVPCommandBarKeyboardTip::AlignCenterY)
            rc.OffsetRect(0, -size.cy / 2);
        else if (align & CWVPCommandBarKeyboardTip::AlignBottom)
            rc.OffsetRect(0, -size.cy);
        // A layered window stays invisible until its attributes are set, so the style is given
        // only when the function that sets them is available. Otherwise a disabled tip is an
        // ordinary opaque window.
        const BOOL layered = !pTip->IsEnabled() && paintManager->m_pfnSetLayeredWindowAttributes;
        if (!pTip->CreateEx(WS_EX_TOOLWINDOW | (layered ? WS_EX_LAYERED : 0), tipClass, L"", WS_POPUP, rc.left, rc.top,
                            rc.Width(), rc.Height(), pWnd->GetSafeHwnd(), nullptr))
            continue;
        ::SetWindowPos(pTip->GetSafeHwnd(), nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        paintManager->DrawKeyboardTip(nullptr, pTip, TRUE);
        if (layered)
            paintManager->m_pfnSetLayeredWindowAttributes(pTip->GetSafeHwnd(), 0, kDisabledTipAlpha, LWA_ALPHA);
    }
    // The windows are revealed in a second pass, after they have been drawn, so the tips appear
    // together. Tips without a window are skipped, and none is activated, which leaves the focus
    // where it was.
    for (INT_PTR i = 0; i < m_keyboardTips.GetSize(); ++i)
        if (m_keyboardTips[i]->GetSafeHwnd())
            ::SetWindowPos(m_keyboardTips[i]->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

UINT CWVPCommandBarManager::GetActiveDocTemplate()
{
    // An id set by the program wins over the active document; setting it back to 0 returns to the
    // lookup below.
    if (m_nActiveDocTemplate)
        return m_nActiveDocTemplate;
    // The permanent map yields the program's own window object or null. A temporary wrapper would
    // be a plain CWnd and fail the class test even for an MDI frame.
    CWnd* pSite = CWnd::FromHandlePermanent(GetSite());
    if (!pSite || !pSite->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return 0;
    CMDIChildWnd* pChild = static_cast<CMDIFrameWnd*>(pSite)->MDIGetActive();
    CDocument* pDocument = pChild ? pChild->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    // A missing child, document or template ends in 0, the value for no active template.
    return pTemplate ? pTemplate->m_nIDResource : 0;
}
