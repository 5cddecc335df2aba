/*
 * Compares what a skinned list header prints with a picture built from the same skin parts, and
 * checks where item images land. SetUp finds the header window and its skin object, which the test
 * bodies then drive with cursor moves, sent button messages and changed item formats. Differences
 * prints the header into one canvas, draws the expected items into another through DrawItem, and
 * returns the pixel difference. ImageLeft instead searches the print for a solid red image. Both
 * read the header's current state, so a state change must have taken effect before they are
 * called.
 */
#include "DibCanvas.h"
#include "RwTest.h"
#include "SkinGallery.h"
#include "SkinGalleryFixture.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinObjectHeader.h"

#include <algorithm>

namespace
{

// ImageLeft finds the image by this exact colour, so nothing else on the scanned row of the item
// may print in it.
const COLORREF kImageColor = RGB(255, 0, 0);

// The column header of the gallery's list in a loaded skin: it prints the skin's item parts with
// texts and sort arrows where the test draws them, in the state the real cursor and a press give.
class SkinObjectHeaderTest : public rwtest::SkinGalleryFixture
{
  protected:
    void SetUp() override
    {
        rwtest::SkinGalleryFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure must
        // be checked here before gallery is used.
        if (HasFatalFailure())
            return;
        header = reinterpret_cast<HWND>(::SendMessageW(gallery->Item(rwtest::kGalleryList), LVM_GETHEADER, 0, 0));
        object = Object<CWVPSkinObjectHeader>(header);
        // The tests dereference object without checking it; a fatal failure here keeps the test
        // body from running.
        ASSERT_NE(nullptr, object);
    }
    void TearDown() override
    {
        // The base teardown runs first, so the image list given to the header stays valid
        // meanwhile. The pointer is null in tests that create no list.
        rwtest::SkinGalleryFixture::TearDown();
        if (images)
            ::ImageList_Destroy(images);
    }
    RECT ItemRect(int index)
    {
        RECT rc = {};
        ::SendMessageW(header, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
        return rc;
    }
    // The caller's buffer must hold 256 characters, the size passed in cchTextMax.
    HDITEMW Item(int index, WCHAR* text)
    {
        HDITEMW item = {};
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
        item.pszText = text;
        item.cchTextMax = 256;
        ::SendMessageW(header, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
        return item;
    }
    // Replaces the whole format, so a flag left out of fmt, such as a sort arrow, is cleared from
    // the item.
    void SetFormat(int index, int fmt, int image = 0)
    {
        HDITEMW item = {};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.fmt = fmt;
        item.iImage = image;
        ::SendMessageW(header, HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
    }
    // One item as it should look: its part in the state, its sort arrow and its text (images
    // are checked apart).
    void DrawItem(HDC dc, int index, int state)
    {
        RECT rc = ItemRect(index);
        // State 1 is normal, 2 hot and 3 pressed.
        manager.GetSkinClass(L"HEADER")->DrawThemeBackground(dc, 1, state, &rc);
        WCHAR text[256] = {};
        HDITEMW item = Item(index, text);
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, text, ::lstrlenW(text), &size);
        RECT textRect = rc;
        // An item with an image gets no sort arrow here, even if a sort flag is set.
        if (!(item.fmt & HDF_IMAGE) && (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)))
        {
            // With an edge width of 2, the arrow centre lies 21 pixels past the text width: for
            // left 0 and text 40 it is 61. If right is 60, it is pulled back to 48; if right is
            // 10, the lower bound keeps it at 6.
            int centre = rc.left + size.cx + 6 * ::GetSystemMetrics(SM_CXEDGE) + 9;
            if (centre > rc.right - 12)
                centre = std::max<int>(rc.right - 12, rc.left + 6);
            // The sign of tip flips the triangle: for an up arrow the base is at middle + 2 and
            // the point at middle - 2.
            int middle = (rc.top + rc.bottom) / 2, tip = (item.fmt & HDF_SORTUP) ? -2 : 2;
            POINT points[3] = {{centre - 4, middle - tip}, {centre + 4, middle - tip}, {centre, middle + tip}};
            COLORREF shadow = manager.GetMetrics()->GetColor(COLOR_BTNSHADOW);
            HPEN pen = ::CreatePen(PS_SOLID, 1, shadow);
            HBRUSH brush = ::CreateSolidBrush(shadow);
            HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
            ::Polygon(dc, points, 3);
            ::SelectObject(dc, oldPen);
            ::SelectObject(dc, oldBrush);
            ::DeleteObject(pen);
            ::DeleteObject(brush);
            // Text must stop short of the arrow: with centre 61, the margin taken below leaves the
            // right edge at 55, and longer text ends in an ellipsis.
            textRect.right = centre;
        }
        textRect.left += 9;
        textRect.right -= 6;
        // Only the text moves when pressed; the background and arrow are already drawn and stay in
        // place.
        if (state == 3)
            ::OffsetRect(&textRect, 1, 1);
        ::DrawTextW(dc, text, -1, &textRect, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    }
    // Pixels of the printed header that differ from its items drawn in their states.
    int Differences(int hotItem, int hotState)
    {
        RECT rc;
        ::GetClientRect(header, &rc);
        // The magenta start colour makes pixels the header leaves unpainted show up as
        // differences, since the expected canvas starts in the button face colour.
        DibCanvas actual(rc.right, rc.bottom, RGB(255, 0, 255)), expected(rc.right, rc.bottom);
        rwtest::PrintClient(header, actual);
        expected.Fill(manager.GetMetrics()->GetColor(COLOR_BTNFACE));
        // DrawItem measures as well as draws with this font, so it must be selected before the
        // loop.
        HGDIOBJ oldFont = ::SelectObject(expected.dc(), HFONT(::SendMessageW(header, WM_GETFONT, 0, 0)));
        ::SetTextColor(expected.dc(), manager.GetMetrics()->GetColor(COLOR_BTNTEXT));
        ::SetBkMode(expected.dc(), TRANSPARENT);
        int count = int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        LONG itemsRight = 0;
        for (int index = 0; index < count; ++index)
        {
            DrawItem(expected.dc(), index, index == hotItem ? hotState : 1);
            // Takes the maximum because index order need not be the order on screen.
            itemsRight = std::max(itemsRight, ItemRect(index).right);
        }
        RECT rest = {itemsRight, 0, rc.right, rc.bottom};
        // Part 0 covers the strip to the right of the last item.
        manager.GetSkinClass(L"HEADER")->DrawThemeBackground(expected.dc(), 0, 0, &rest);
        ::SelectObject(expected.dc(), oldFont);
        ::GdiFlush();
        // GDI may batch drawing calls, so the flush has to come before the pixels are compared.
        return rwtest::RegionDifferences(actual, rc, expected);
    }
    // Where a solid image stands in the printed header: its left edge, or -1.
    int ImageLeft(const RECT& item)
    {
        RECT rc;
        ::GetClientRect(header, &rc);
        DibCanvas actual(rc.right, rc.bottom);
        rwtest::PrintClient(header, actual);
        // Top row of a 16-pixel image centred in the item: a height of 20 gives item.top + 2.
        int y = item.top + (item.bottom - item.top - 16) / 2;
        DWORD red = DibCanvas::Raw(kImageColor, 0);
        for (int x = item.left; x < item.right; ++x)
            if (actual.Rgb(x, y) == red)
            {
                // The first red pixel must be the corner of a full 16 by 16 red square; a clipped
                // or partly covered image returns -2, which matches no expected position.
                for (int dy = 0; dy < 16; ++dy)
                    for (int dx = 0; dx < 16; ++dx)
                        if (actual.Rgb(x + dx, y + dy) != red)
                            return -2;
                return x;
            }
        return -1;
    }
    HWND header = nullptr;
    CWVPSkinObjectHeader* object = nullptr;
    HIMAGELIST images = nullptr;
};

// Normal items with the first one's sort arrow; the item under the real cursor is hot, pressed
// while the button is down on it (text moved by a pixel), hot again after, normal once the cursor
// leaves.
TEST_P(SkinObjectHeaderTest, ItemsFollowCursorAndPress)
{
    // No item has index -1, so every item is expected in state 1.
    EXPECT_EQ(0, Differences(-1, 1));
    RECT second = ItemRect(1);
    rwtest::MoveCursorToClient(header, second);
    // The hot item changes through window messages, so they are pumped until the object reports
    // it.
    EXPECT_TRUE(rwtest::SkinGallery::PumpUntil([&] { return object->GetHotItem() == 1; }));
    EXPECT_EQ(0, Differences(1, 2));

    LPARAM at = MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_TRUE(object->IsPressed());
    EXPECT_EQ(3, object->GetItemState(1));
    EXPECT_EQ(0, Differences(1, 3));
    ::SendMessageW(header, WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(object->IsPressed());
    EXPECT_EQ(0, Differences(1, 2));

    EXPECT_TRUE(ParkUntil([&] { return object->GetHotItem() == -1; }));
    EXPECT_EQ(0, Differences(-1, 1));
}

// An owner-drawn item whose parent does not draw it keeps the skin's text.
TEST_P(SkinObjectHeaderTest, OwnerDrawnItemKeepsItsTextWhenTheParentDeclines)
{
    // DrawItem ignores the owner-draw flag, so the expected picture holds this item's ordinary
    // text.
    SetFormat(2, HDF_OWNERDRAW | HDF_STRING | HDF_LEFT);
    EXPECT_EQ(0, Differences(-1, 1));
}

// An image goes at the bitmap margin, or after the text with HDF_BITMAP_ON_RIGHT, one pixel
// further right while pressed.
TEST_P(SkinObjectHeaderTest, ImagesStandAtTheirSide)
{
    images = ::ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    DibCanvas red(16, 16, kImageColor);
    HBITMAP bitmap = ::CreateCompatibleBitmap(red.dc(), 16, 16);
    HDC dc = ::CreateCompatibleDC(red.dc());
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, 16, 16, red.dc(), 0, 0, SRCCOPY);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // ImageList_Add needs a bitmap that is not selected into a DC, and it copies the pixels, so
    // the bitmap can be deleted afterwards.
    ASSERT_EQ(0, ::ImageList_Add(images, bitmap, nullptr));
    ::DeleteObject(bitmap);
    ::SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));

    RECT item = ItemRect(1);
    int margin = int(::SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    // A zero margin falls back to three edge widths, 6 pixels when the edge is 2.
    if (margin == 0)
        margin = 3 * ::GetSystemMetrics(SM_CXEDGE);
    SetFormat(1, HDF_STRING | HDF_LEFT | HDF_IMAGE, 0);
    EXPECT_EQ(item.left + margin, ImageLeft(item));

    SetFormat(1, HDF_STRING | HDF_LEFT | HDF_IMAGE | HDF_BITMAP_ON_RIGHT, 0);
    WCHAR text[256] = {};
    Item(1, text);
    HDC screen = ::GetDC(header);
    HGDIOBJ oldFont = ::SelectObject(screen, HFONT(::SendMessageW(header, WM_GETFONT, 0, 0)));
    SIZE size = {};
    ::GetTextExtentPoint32W(screen, text, ::lstrlenW(text), &size);
    ::SelectObject(screen, oldFont);
    ::ReleaseDC(header, screen);
    // With left 0, margin 6 and text 40 the image stands at 61. A right edge of 70 limits it to
    // 51, which keeps 3 pixels free after the image; a right edge of 20 would give 1, so the
    // minimum of 6 applies.
    int right = std::max<int>(std::min<int>(item.left + 2 * margin + size.cx + 9, item.right - 3 - 16), item.left + 6);
    EXPECT_EQ(right, ImageLeft(item));

    rwtest::MoveCursorToClient(header, item);
    // The press is sent only once the item is hot.
    ASSERT_TRUE(rwtest::SkinGallery::PumpUntil([&] { return object->GetHotItem() == 1; }));
    LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(right + 1, ImageLeft(item));
    ::SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// Each test in the suite runs once per skin name.
INSTANTIATE_TEST_SUITE_P(Skins, SkinObjectHeaderTest, ::testing::Values(L"NORMALBLUE_INI", L"NORMALAQUA_INI"));

} // namespace
