/*
 * Keeps the state of one tab and passes its changes on to the strip. A change of visibility,
 * enabled flag or caption ends in OnChanged, which asks the strip for a new layout. Caption and
 * colour are asked of the strip while the item belongs to one, and come from the item's own fields
 * otherwise. Drawing picks one image for the tab's state and, on left and right strips, may turn
 * it with the help of two square bitmaps.
 */
#include "uilib/tabs/TabManagerItem.h"

#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/markup/MarkupEntryPoints.h"

#include <memory>

IMPLEMENT_DYNAMIC(CWVPTabManagerItem, CCmdTarget)

CWVPTabManagerItem::CWVPTabManagerItem()
    : m_nLength(0), m_nMeasuredLength(0), m_nRowIndex(0), m_nImage(-1), m_nIndex(-1), m_bEnabled(TRUE),
      m_bVisible(TRUE), m_hWnd(nullptr), m_hIcon(nullptr), m_dwData(0), m_rcItem(0, 0, 0, 0), m_clrItem(0),
      m_pTabManager(nullptr), m_bClosable(TRUE), m_pMarkupUIElement(nullptr), m_dwUserData(0)
{
}

CWVPTabManagerItem::~CWVPTabManagerItem()
{
    // A destructor reaches this class's OnRemoved, not an override. If it ran before, the array is
    // already empty and nothing is deleted twice.
    OnRemoved();
    ReleaseMarkup();
}

void CWVPTabManagerItem::SetVisible(BOOL visible)
{
    // Both sides are negated to compare truth values, so 2 and TRUE count as the same and cause no
    // layout.
    if (!visible == !m_bVisible)
        return;
    m_bVisible = visible;
    OnChanged();
}

void CWVPTabManagerItem::SetEnabled(BOOL enabled)
{
    if (!enabled == !m_bEnabled)
        return;
    m_bEnabled = enabled;
    OnChanged();
}

void CWVPTabManagerItem::OnRemoved()
{
    for (INT_PTR i = 0; i < m_arrNavigateButtons.GetSize(); ++i)
        delete m_arrNavigateButtons[i];
    m_arrNavigateButtons.RemoveAll();
}

void CWVPTabManagerItem::OnChanged()
{
    if (m_pTabManager)
        m_pTabManager->RepositionItems();
}

CString CWVPTabManagerItem::GetCaption() const
{
    return m_pTabManager ? m_pTabManager->GetItemCaption(this) : m_strCaption;
}

void CWVPTabManagerItem::ReleaseMarkup()
{
    if (m_pMarkupUIElement)
        MarkupReleaseElement(&m_pMarkupUIElement);
}

void CWVPTabManagerItem::SetCaption(LPCWSTR caption)
{
    CString text(caption ? caption : L"");
    // The same text is skipped only when parsing could add nothing. A caption set before the strip
    // had a markup context has no element yet, so setting it again parses it.
    if (text == m_strCaption && (m_pMarkupUIElement || !m_pTabManager || !m_pTabManager->GetMarkupContext()))
        return;
    m_strCaption = text;
    ReleaseMarkup();
    if (m_pTabManager && m_pTabManager->GetMarkupContext())
        m_pMarkupUIElement = MarkupParseText(m_pTabManager->GetMarkupContext(), m_strCaption);
    OnChanged();
}

COLORREF CWVPTabManagerItem::GetColor() const
{
    return m_pTabManager ? m_pTabManager->GetItemColor(this) : m_clrItem;
}

void CWVPTabManagerItem::Select()
{
    if (m_pTabManager)
        m_pTabManager->ActivateItem(this);
}

void CWVPTabManagerItem::Remove()
{
    // The strip may drop the last reference here, so nothing of the item is used after the call.
    if (m_pTabManager)
        m_pTabManager->DeleteItem(m_nIndex);
}

CRect CWVPTabManagerItem::GetRect() const
{
    if (m_pTabManager)
        m_pTabManager->FlushLayout();
    return m_rcItem;
}

void CWVPTabManagerItem::SetRect(int left, int top, int right, int bottom)
{
    m_rcItem.SetRect(left, top, right, bottom);
    // Emptied first, so a button that the layout then leaves out does not keep its old place.
    for (INT_PTR i = m_arrNavigateButtons.GetSize() - 1; i >= 0; --i)
        m_arrNavigateButtons[i]->SetRect(0, 0, 0, 0);
}

BOOL CWVPTabManagerItem::IsSelected() const
{
    return m_pTabManager && m_pTabManager->GetSelectedItem() == this;
}

BOOL CWVPTabManagerItem::IsHighlighted() const
{
    return m_pTabManager && m_pTabManager->GetHighlightedItem() == this;
}

BOOL CWVPTabManagerItem::IsPressed() const
{
    return m_pTabManager && m_pTabManager->GetPressedItem() == this;
}

namespace
{
struct BitmapDeleter
{
    void operator()(HBITMAP bitmap) const
    {
        ::DeleteObject(bitmap);
    }
};
typedef std::unique_ptr<std::remove_pointer<HBITMAP>::type, BitmapDeleter> BitmapOwner;

// Selects the old object back before the DC goes: a bitmap can be in only one DC at a time, and
// DrawStateW needs this one free.
struct MemoryDC
{
    HDC dc;
    HGDIOBJ old;
    MemoryDC(HDC reference, HBITMAP bitmap) : dc(::CreateCompatibleDC(reference)), old(nullptr)
    {
        if (dc)
            old = ::SelectObject(dc, bitmap);
    }
    ~MemoryDC()
    {
        if (dc)
        {
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
        }
    }
};
} // namespace

CWVPImageManagerIconImage& CWVPTabManagerItem::GetStateImage(CWVPImageManagerIcon* icon) const
{
    // The order decides: a disabled tab is never shown hot, and a selected tab under the pointer
    // gets the hot image.
    if (!m_bEnabled)
        return icon->GetDisabledIcon();
    if (IsHighlighted())
        return icon->GetHotIcon();
    return IsSelected() ? icon->GetCheckedIcon() : icon->GetNormalIcon();
}

// Copies the background, turns it a quarter, draws the icon upright on it and turns the result
// back, so the icon blends with what is really behind it. Needs a square rectangle.
BOOL CWVPTabManagerItem::DrawRotatedImage(CDC* dc, const CRect& rc, CWVPImageManagerIcon* icon)
{
    const int size = rc.Width();
    void* screenBits = nullptr;
    void* uprightBits = nullptr;
    BitmapOwner screen(CWVPImageManager::CreateDIBSection32(dc->GetSafeHdc(), size, size, &screenBits));
    BitmapOwner upright(CWVPImageManager::CreateDIBSection32(dc->GetSafeHdc(), size, size, &uprightBits));
    if (!screen || !upright || !screenBits || !uprightBits)
        return FALSE;
    {
        MemoryDC screenDC(dc->GetSafeHdc(), screen.get());
        if (!screenDC.dc)
            return FALSE;
        ::BitBlt(screenDC.dc, 0, 0, size, size, dc->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
    }
    ::GdiFlush();
    // The DIB sections are bottom-up: the pixel of row y and column x in memory moves to row x and
    // column size - 1 - y when the picture turns a quarter counter-clockwise on the screen.
    DWORD* from = static_cast<DWORD*>(screenBits);
    DWORD* to = static_cast<DWORD*>(uprightBits);
    // With size 16, the pixel at row 0, column 3 goes to index 3 * 16 + 15 = 63; the second loop
    // reads 63 back into 3. GdiFlush comes before each loop because GDI may still hold drawing
    // back.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            to[x * size + (size - 1 - y)] = from[y * size + x];
    {
        MemoryDC uprightDC(dc->GetSafeHdc(), upright.get());
        if (!uprightDC.dc)
            return FALSE;
        icon->DrawImage(uprightDC.dc, CPoint(0, 0), GetStateImage(icon), CSize(size, size));
    }
    ::GdiFlush();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            from[y * size + x] = to[x * size + (size - 1 - y)];
    // A failure here, as in the earlier steps, makes DrawImage draw the icon unturned instead.
    return ::DrawStateW(dc->GetSafeHdc(), nullptr, nullptr, LPARAM(screen.get()), 0, rc.left, rc.top, size, size,
                        DST_BITMAP);
}

void CWVPTabManagerItem::DrawImage(CDC* dc, int left, int top, int right, int bottom, CWVPImageManagerIcon* icon)
{
    if (!dc || !icon)
        return;
    const CRect rc(left, top, right, bottom);
    CWVPTabPaintManager* paintManager = m_pTabManager ? m_pTabManager->GetPaintManager() : nullptr;
    const int position = m_pTabManager ? m_pTabManager->GetPosition() : 0;
    if (rc.Width() == rc.Height() && rc.Width() > 0 && paintManager && paintManager->m_bRotateVerticalIcons &&
        (position == wvpTabPositionLeft || position == wvpTabPositionRight) && DrawRotatedImage(dc, rc, icon))
        return;
    icon->DrawImage(dc->GetSafeHdc(), CPoint(left, top), GetStateImage(icon), rc.Size());
}
