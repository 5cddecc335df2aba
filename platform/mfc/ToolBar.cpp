/*
 * Wraps the common-control tool bar as a control bar that the frame lays out. LoadToolBar reads
 * command ids and the image size from a resource and passes them on through SetButtons, SetSizes
 * and LoadBitmap. The buttons live in the control and are read back by message whenever they are
 * needed. SetButtons and SetButtonInfo mark the layout as stale, and CalcFixedLayout runs Layout
 * first in that case, so that it measures settled buttons. OnUpdateCmdUI walks the buttons and has
 * the state of each command refreshed through CToolCmdUI.
 */
#include "platform/mfc/ToolBar.h"

#include "platform/mfc/FrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

namespace
{
// The update request of one tool-bar button.
class CToolCmdUI : public CCmdUI
{
  public:
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        CToolBar* bar = static_cast<CToolBar*>(m_pOther);
        // These messages address the button by command id, not by index.
        bar->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(on ? 1 : 0, 0));
    }
    void SetCheck(int check) override
    {
        CToolBar* bar = static_cast<CToolBar*>(m_pOther);
        // A check of 2 sets the indeterminate state and clears the checked one, 1 does the
        // reverse, and 0 clears both.
        bar->SendMessage(TB_INDETERMINATE, m_nID, MAKELPARAM(check == 2 ? 1 : 0, 0));
        bar->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(check == 1 ? 1 : 0, 0));
    }
    void SetText(LPCWSTR) override
    {
    }
};

// The tool-bar resource: version, image width and height, count, then the command ids.
struct ToolBarResource
{
    WORD version;
    WORD width;
    WORD height;
    WORD count;
    // Declared with one element, but the resource holds count of them one after another.
    WORD items[1];
};
} // namespace

CToolBar::CToolBar()
    : m_sizeImage(16, 15), m_sizeButton(23, 22), m_bDelayedButtonLayout(TRUE), m_hbmImageWell(nullptr),
      m_hInstImageWell(nullptr), m_hRsrcImageWell(nullptr)
{
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
}

CToolBar::~CToolBar()
{
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // The CRect carries four border widths here, not a position.
    return CreateEx(parent, 0, style, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id)
{
    SetBorders(borders);
    // The CBRS_ bits are meaningful only to the framework: they are kept here and masked out of
    // the window style below.
    m_dwStyle = style & CBRS_ALL;
    // The control does not place itself: the frame's layout does.
    DWORD windowStyle =
        (style & ~CBRS_ALL) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NORESIZE | CCS_NODIVIDER | WS_CHILD;
    if (style & CBRS_TOOLTIPS)
        windowStyle |= TBSTYLE_TOOLTIPS;
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    if (!CWnd::Create(TOOLBARCLASSNAMEW, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    // The control must know the structure's size before the first button is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SetOwner(parent);
    // Sizes set before the window existed were only stored; this hands them to the control.
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

// Takes ownership of the bitmap, which is deleted when another replaces it or when the bar is
// destroyed. Null drops the present one and returns FALSE.
BOOL CToolBar::SetBitmap(HBITMAP bitmap)
{
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    if (!bitmap)
        return FALSE;
    BITMAP info = {};
    ::GetObjectW(bitmap, sizeof(info), &info);
    // With a null instance, the second member is read as a bitmap handle instead of a resource id.
    TBADDBITMAP add = {nullptr, (UINT_PTR)bitmap};
    // The images lie side by side: a bitmap 128 pixels wide with 16-pixel images holds 8. The
    // image size must therefore be set before the bitmap.
    int images = m_sizeImage.cx > 0 ? info.bmWidth / m_sizeImage.cx : 0;
    // The message returns the index of the first new image, so 0 is a success and only -1 a
    // failure.
    return SendMessage(TB_ADDBITMAP, (WPARAM)images, (LPARAM)&add) != -1;
}

BOOL CToolBar::LoadBitmap(LPCWSTR name)
{
    m_hInstImageWell = AfxFindResourceHandle(name, (LPCWSTR)RT_BITMAP);
    m_hRsrcImageWell = ::FindResourceW(m_hInstImageWell, name, (LPCWSTR)RT_BITMAP);
    HBITMAP bitmap = (HBITMAP)::LoadImageW(m_hInstImageWell, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    return bitmap ? SetBitmap(bitmap) : FALSE;
}

BOOL CToolBar::LoadToolBar(LPCWSTR name)
{
    HINSTANCE module = AfxFindResourceHandle(name, (LPCWSTR)RT_TOOLBAR);
    HRSRC resource = ::FindResourceW(module, name, (LPCWSTR)RT_TOOLBAR);
    HGLOBAL handle = resource ? ::LoadResource(module, resource) : nullptr;
    const ToolBarResource* data = handle ? static_cast<const ToolBarResource*>(::LockResource(handle)) : nullptr;
    if (!data || data->version != 1)
        return FALSE;
    // The resource stores 16-bit ids while SetButtons takes UINTs, so they are widened into a
    // temporary array.
    UINT* ids = new UINT[data->count ? data->count : 1];
    for (WORD i = 0; i < data->count; ++i)
        ids[i] = data->items[i];
    BOOL ok = SetButtons(ids, data->count);
    delete[] ids;
    if (ok)
    {
        // A button is 7 pixels larger than its image each way: 16 by 15 gives 23 by 22, the
        // constructor's defaults. This comes before LoadBitmap, which divides the bitmap by the
        // image width.
        SetSizes(CSize(data->width + 7, data->height + 7), CSize(data->width, data->height));
        ok = LoadBitmap(name);
    }
    return ok;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    // The remaining buttons move down after each deletion, so deleting index 0 until it fails
    // empties the bar.
    while (SendMessage(TB_DELETEBUTTON, 0))
    {
    }
    // Counts real buttons only: for a command, a separator and another command, the commands get
    // images 0 and 1.
    int image = 0;
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button = {};
        button.fsState = TBSTATE_ENABLED;
        // Null ids make count separators as placeholders, which SetButtonInfo can turn into
        // buttons later.
        if (!ids || ids[i] == ID_SEPARATOR)
        {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = 6; // separator width
        }
        else
        {
            button.idCommand = (int)ids[i];
            button.fsStyle = TBSTYLE_BUTTON;
            button.iBitmap = image++;
        }
        if (!SendMessage(TB_ADDBUTTONSW, 1, (LPARAM)&button))
            return FALSE;
    }
    m_nCount = count;
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_sizeButton = button;
    m_sizeImage = image;
    if (!m_hWnd)
        return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
    Invalidate();
}

void CToolBar::SetHeight(int height)
{
    // A height of 29 with 22-pixel buttons leaves 7: 3 go above and 4 below. A height smaller than
    // the button gives no borders.
    int spare = height - m_sizeButton.cy;
    m_cyTopBorder = spare > 0 ? spare / 2 : 0;
    m_cyBottomBorder = spare > 0 ? spare - m_cyTopBorder : 0;
}

BOOL CToolBar::GetButton(int index, TBBUTTON* button) const
{
    ::ZeroMemory(button, sizeof(*button));
    return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)index, (LPARAM)button);
}

int CToolBar::CommandToIndex(UINT id) const
{
    // Gives -1 when no button has this command id.
    return (int)SendMessage(TB_COMMANDTOINDEX, id);
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button;
    if (!GetButton(index, &button))
        return 0;
    return (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : (UINT)button.idCommand;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    // The control gives no rectangle for a hidden button or a bad index; the caller then gets an
    // empty one.
    if (!SendMessage(TB_GETITEMRECT, (WPARAM)index, (LPARAM)rect))
        ::SetRectEmpty(rect);
}

// Packs the control's style into the low word and its state into the high word, with the enabled
// bit (4) flipped. A plain enabled button has state 4 and so a high word of 0; a disabled one has
// state 0 and a high word of 4. SetButtonStyle flips the bit back.
UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON button;
    if (!GetButton(index, &button))
        return 0;
    // The framework keeps "disabled" where the control keeps "enabled".
    return MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTON button;
    if (!GetButton(index, &button))
        return;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    // TBIF_BYINDEX makes the message read its first argument as an index; without it, it would be
    // taken for a command id.
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = (BYTE)LOWORD(style);
    info.fsState = (BYTE)(HIWORD(style) ^ TBSTATE_ENABLED);
    SendMessage(TB_SETBUTTONINFOW, (WPARAM)index, (LPARAM)&info);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button;
    // GetButton zeroes the structure first, so a bad index yields id 0, image 0 and a style that
    // reads as disabled.
    GetButton(index, &button);
    id = (UINT)button.idCommand;
    style = MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
    image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE | TBIF_BYINDEX;
    info.idCommand = (int)id;
    info.fsStyle = (BYTE)LOWORD(style);
    info.fsState = (BYTE)(HIWORD(style) ^ TBSTATE_ENABLED);
    info.iImage = image;
    // For a separator, image means its width in pixels, so it is passed as the item's size too: an
    // image of 12 makes a gap of 12.
    if (LOWORD(style) & TBSTYLE_SEP)
    {
        info.dwMask |= TBIF_SIZE;
        info.cx = (WORD)image;
    }
    SendMessage(TB_SETBUTTONINFOW, (WPARAM)index, (LPARAM)&info);
    m_bDelayedButtonLayout = TRUE;
}

BOOL CToolBar::SetButtonText(int index, LPCWSTR text)
{
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    // The cast only satisfies the structure's type; the control does not write to the text when
    // setting it.
    info.pszText = const_cast<LPWSTR>(text);
    return (BOOL)SendMessage(TB_SETBUTTONINFOW, (WPARAM)index, (LPARAM)&info);
}

CString CToolBar::GetButtonText(int index) const
{
    // Zeroed, so that a failed query returns an empty string.
    wchar_t text[256] = {0};
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    info.pszText = text;
    info.cchText = 256;
    SendMessage(TB_GETBUTTONINFOW, (WPARAM)index, (LPARAM)&info);
    return CString(text);
}

void CToolBar::Layout()
{
    m_bDelayedButtonLayout = FALSE;
    if (!m_hWnd)
        return;
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
    // Has the control work out its buttons anew, so the rectangles read afterwards match the size
    // just sent.
    SendMessage(TB_AUTOSIZE);
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    if (m_bDelayedButtonLayout)
        Layout();
    // The extent of the buttons as the control places them, plus the bar's borders.
    CSize size(0, 0);
    int count = GetButtonCount();
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button;
        // A hidden button takes no room, so it must not widen the bar.
        if (!GetButton(i, &button) || (button.fsState & TBSTATE_HIDDEN))
            continue;
        CRect item;
        GetItemRect(i, &item);
        // Item rectangles are measured from the control's origin, so the largest right and bottom
        // edges are the extent: buttons ending at 23, 46 and 69 need 69.
        size.cx = std::max<LONG>(size.cx, item.right);
        size.cy = std::max<LONG>(size.cy, item.bottom);
    }
    // An empty bar still gets the room of one button.
    if (count == 0)
        size = m_sizeButton;
    CRect inside(0, 0, 0, 0);
    // Shrinking an empty rectangle by the borders makes its sides negative, so subtracting them
    // adds the borders: with 3 above and 3 below the height is -6, and 22 becomes 28.
    CalcInsideRect(inside, horizontal);
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    return StretchedSize(size, stretch, horizontal);
}

CSize CToolBar::CalcDynamicLayout(int, DWORD mode)
{
    // The requested length is ignored; only the stretch and horizontal bits of the mode count.
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CToolBar::OnBarStyleChange(DWORD, DWORD)
{
    Invalidate();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CToolCmdUI state;
    // CToolCmdUI casts this pointer back to CToolBar, so it must be set before a handler can run.
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetButtonCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        TBBUTTON button;
        // Separators carry no command, so there is nothing to ask the target about.
        if (!GetButton((int)state.m_nIndex, &button) || (button.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nID = (UINT)button.idCommand;
        UpdateItem(state, target, disableIfNoHandler);
    }
    // Controls hosted in the bar update themselves.
    UpdateDialogControls(target, disableIfNoHandler);
}

void CToolBar::OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params)
{
    // Calls CWnd's version by name, so any handling of this message in CControlBar is passed over.
    CWnd::OnNcCalcSize(calcValid, params);
}
