// The drawing helpers: native and banded gradients against their formulas, the gradient record's
// split, clipping, colour conversions, the device-context guards' restoring, the buffer DCs'
// copies and the small text and pixel helpers.
#include "RwTest.h"

#include "DibCanvas.h"
#include "platform/mfc/DC.h"
#include "uilib/foundation/BitmapHandle.h"
#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/PaintManagerColor.h"

#include <memory>

namespace
{
// A CDC over a canvas's memory DC that does not own it.
struct CanvasDC : CDC
{
    explicit CanvasDC(const DibCanvas& canvas)
    {
        // Both handles are set because CDC sends output through m_hDC and attribute queries
        // through m_hAttribDC.
        m_hDC = m_hAttribDC = canvas.dc();
    }
    // Runs before the CDC destructor, which deletes a handle it still holds. Without the clearing,
    // the canvas's DC would be destroyed while the canvas still uses it.
    ~CanvasDC() override
    {
        m_hDC = m_hAttribDC = nullptr;
    }
};

// Draws with GradientFill unbound for the lifetime of the object.
struct NoGradientFill
{
    // The pointer lives in the shared helper object, so the change affects each gradient drawn
    // until the destructor puts it back. Declare it in the narrowest scope that needs bands.
    NoGradientFill() : saved(WVPDrawHelpers()->m_pfnGradientFill)
    {
        WVPDrawHelpers()->m_pfnGradientFill = nullptr;
    }
    ~NoGradientFill()
    {
        WVPDrawHelpers()->m_pfnGradientFill = saved;
    }
    // The pointer found at construction, which may itself be null; nested objects unwind correctly
    // because they are destroyed in reverse order.
    WVPGradientFillProc saved;
};

// The largest difference in any one channel, not a sum: for kFrom and kTo the channels differ by
// 190, 140 and 240, so the result is 240.
int ChannelDistance(COLORREF a, COLORREF b)
{
    return (std::max)({abs((int)GetRValue(a) - GetRValue(b)), abs((int)GetGValue(a) - GetGValue(b)),
                       abs((int)GetBValue(a) - GetBValue(b))});
}

// Red falls while green and blue rise between the two, so swapped ends or mixed-up channels change
// the pixels.
const COLORREF kFrom = RGB(200, 40, 10);
const COLORREF kTo = RGB(10, 180, 250);
} // namespace

TEST(DrawHelpers, BandedGradientFollowsTheFormula)
{
    NoGradientFill absent;
    DibCanvas canvas(40, 20);
    CanvasDC dc(canvas);
    CRect rect(5, 2, 35, 18);
    WVPDrawHelpers()->FillGradient(&dc, &rect, kFrom, kTo, TRUE);
    for (int x = rect.left; x < rect.right; ++x)
    {
        // The ratio is the weight of the from colour. Column 5 has 1.0 and is exactly kFrom;
        // column 34 has 1/30, so the last band comes close to kTo without reaching it.
        COLORREF expected = CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 1.0 - (x - rect.left) / 30.0);
        // Rows 2 and 17 are the first and last rows of the rectangle, so each band must span its
        // full height.
        EXPECT_EQ(expected, canvas.At(x, 2)) << x;
        EXPECT_EQ(expected, canvas.At(x, 17)) << x;
    }
    // The canvas starts white. Columns 4 and 35 and row 18 touch the rectangle from outside, since
    // right and bottom are exclusive.
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(4, 5));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(35, 5));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(10, 18));

    canvas.Fill(RGB(255, 255, 255));
    // FALSE turns the gradient to run from top to bottom, so the divisor becomes the height, 16.
    WVPDrawHelpers()->FillGradient(&dc, &rect, kFrom, kTo, FALSE);
    for (int y = rect.top; y < rect.bottom; ++y)
        EXPECT_EQ(CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 1.0 - (y - rect.top) / 16.0), canvas.At(20, y));

    // Width 1: only the from colour.
    CRect thin(0, 0, 1, 5);
    WVPDrawHelpers()->FillGradient(&dc, &thin, kFrom, kTo, TRUE);
    EXPECT_EQ(kFrom, canvas.At(0, 4));

    // Bands draw only inside the clip box.
    canvas.Fill(RGB(255, 255, 255));
    // The region leaves columns 10 and 11 open. SelectClipRgn works on a copy, so the region
    // remains the test's to delete.
    HRGN clip = ::CreateRectRgn(10, 0, 12, 20);
    ::SelectClipRgn(canvas.dc(), clip);
    WVPDrawHelpers()->FillGradient(&dc, &rect, kFrom, kTo, TRUE);
    ::SelectClipRgn(canvas.dc(), nullptr);
    ::DeleteObject(clip);
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(9, 5));
    // The colour is still measured from the rectangle's left edge, not the clip's: column 10 is 5
    // of 30 steps in, giving kFrom a weight of 25/30.
    EXPECT_EQ(CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 1.0 - 5 / 30.0), canvas.At(10, 5));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(12, 5));
}

TEST(DrawHelpers, NativeGradientMatchesTheBands)
{
    // If the function were not bound, both canvases would be drawn with bands and the comparison
    // would prove nothing.
    ASSERT_NE(nullptr, WVPDrawHelpers()->m_pfnGradientFill);
    DibCanvas native(64, 8), bands(64, 8);
    CanvasDC nativeDC(native), bandsDC(bands);
    CRect rect(0, 0, 64, 8);
    WVPDrawHelpers()->FillGradient(&nativeDC, &rect, kFrom, kTo, TRUE);
    {
        // Kept to its own block, after the native drawing, so only the second canvas is drawn with
        // bands.
        NoGradientFill absent;
        WVPDrawHelpers()->FillGradient(&bandsDC, &rect, kFrom, kTo, TRUE);
    }
    EXPECT_EQ(kFrom, native.At(0, 0));
    // The two methods may round differently. Blue moves 240 over 64 columns, 3.75 a column, so the
    // tolerance of 4 allows a shift of about one column.
    for (int x = 0; x < 64; ++x)
        EXPECT_LE(ChannelDistance(bands.At(x, 3), native.At(x, 3)), 4) << x;
}

TEST(DrawHelpers, SolidFillsAndEmptyRectangles)
{
    DibCanvas canvas(10, 10);
    CanvasDC dc(canvas);
    CRect rect(0, 0, 10, 10);
    WVPDrawHelpers()->FillGradient(&dc, &rect, kTo, kTo, TRUE);
    EXPECT_EQ(kTo, canvas.At(0, 0));
    EXPECT_EQ(kTo, canvas.At(9, 9));
    // With a display depth of 8 bits the gradient gives way to a solid fill in the from colour, so
    // both corners must be kFrom.
    CWVPColorManager::OverrideDisplayBitsPerPixel(8);
    WVPDrawHelpers()->FillGradient(&dc, &rect, kFrom, kTo, TRUE);
    // Set back before the checks, because the override is static state that would outlast this
    // test and flatten later gradients.
    CWVPColorManager::OverrideDisplayBitsPerPixel(0);
    EXPECT_EQ(kFrom, canvas.At(0, 0));
    EXPECT_EQ(kFrom, canvas.At(9, 9));
    canvas.Fill(RGB(1, 2, 3));
    // Left equals right, so the width is 0 although the height is 5. Row 5 crosses its vertical
    // range and would show a stray column.
    CRect empty(4, 4, 4, 9);
    WVPDrawHelpers()->FillGradient(&dc, &empty, kFrom, kTo, TRUE);
    WVPDrawHelpers()->FillGradient(&dc, nullptr, kFrom, kTo, TRUE);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(RGB(1, 2, 3), canvas.At(x, 5));
}

TEST(DrawHelpers, GradientRecordSplitsAtItsFactor)
{
    NoGradientFill absent;
    DibCanvas canvas(5, 1);
    CanvasDC dc(canvas);
    CWVPPaintManagerColorGradient gradient;
    // The factor is the from colour's weight at the split: the middle colour is 0.3 of kFrom and
    // 0.7 of kTo, about RGB(67, 138, 178). That larger share of the change gets the larger part of
    // the five pixels.
    gradient.SetDefaults(kFrom, kTo, 0.3f);
    CRect rect(0, 0, 5, 1);
    WVPDrawHelpers()->FillGradientRecord(&dc, &rect, gradient, TRUE);
    COLORREF middle = CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 0.3f);
    // Three pixels from -> middle, two pixels middle -> to.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(CWVPDrawHelpers::InterpolateColor(kFrom, middle, 1.0 - x / 3.0), canvas.At(x, 0)) << x;
    // The second part starts again at ratio 1.0, so pixel 3 is the middle colour itself and pixel
    // 4 lies halfway from there to kTo.
    for (int x = 3; x < 5; ++x)
        EXPECT_EQ(CWVPDrawHelpers::InterpolateColor(middle, kTo, 1.0 - (x - 3) / 2.0), canvas.At(x, 0)) << x;

    // Factor 0.5: one plain gradient.
    gradient.SetDefaults(kFrom, kTo, 0.5f);
    WVPDrawHelpers()->FillGradientRecord(&dc, &rect, gradient, TRUE);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 1.0 - x / 5.0), canvas.At(x, 0)) << x;
}

TEST(DrawHelpers, ClippedGradientKeepsTheColoursOfTheWholeRectangle)
{
    NoGradientFill absent;
    DibCanvas canvas(20, 4);
    CanvasDC dc(canvas);
    CRect rect(0, 0, 20, 4);
    CRect clip(5, 1, 15, 3);
    WVPDrawHelpers()->FillGradientClipped(&dc, &rect, kFrom, kTo, TRUE, &clip);
    // These four points touch the clip rectangle from outside on its left, right, top and bottom,
    // yet lie inside the gradient's rectangle.
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(4, 1));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(15, 1));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(8, 0));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(8, 3));
    // Column 5 is a quarter of the way across the whole rectangle, so kFrom weighs 15/20. Had the
    // gradient been squeezed into the clip, this pixel would be kFrom.
    EXPECT_EQ(CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 15 / 20.0), canvas.At(5, 1));
    // Starts at column 30, beyond the rectangle's right edge at 20, so the intersection is empty
    // and nothing may be drawn.
    CRect outside(30, 0, 40, 4);
    canvas.Fill(RGB(255, 255, 255));
    WVPDrawHelpers()->FillGradientClipped(&dc, &rect, kFrom, kTo, TRUE, &outside);
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(19, 1));
}

TEST(DrawHelpers, ColourConversions)
{
    // The packed value holds hue in the low byte, saturation in the next and luminance in the
    // third, on a scale of 240. White has no real hue; 239 is the value reported for it.
    DWORD white = CWVPDrawHelpers::ColorToHLS(RGB(255, 255, 255));
    EXPECT_EQ(239u, white & 0xFF);
    EXPECT_EQ(0u, (white >> 8) & 0xFF);
    EXPECT_EQ(240u, (white >> 16) & 0xFF);
    EXPECT_EQ(RGB(255, 255, 255), CWVPDrawHelpers::HLSToColor(white));
    // Saturation 0 makes a grey from luminance alone: 120 * 255 / 240 is 127.5, cut to 127.
    EXPECT_EQ(RGB(127, 127, 127), CWVPDrawHelpers::HLSToColor(120 << 16));
    // Integer steps make the round trip lossy, hence a tolerance of 12. RGB(250, 200, 10) comes
    // back as RGB(249, 189, 9), already 11 off in green.
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 128, 0), RGB(30, 60, 200), RGB(250, 200, 10)})
        EXPECT_LE(ChannelDistance(c, CWVPDrawHelpers::HLSToColor(CWVPDrawHelpers::ColorToHLS(c))), 12) << c;
    // The integer steps of both directions, worked by hand.
    EXPECT_EQ(30u | (228u << 8) | (122u << 16), CWVPDrawHelpers::ColorToHLS(RGB(250, 200, 10)));
    EXPECT_EQ(RGB(249, 189, 9), CWVPDrawHelpers::HLSToColor(30u | (228u << 8) | (122u << 16)));
    // Ratio 1.0 must return the first colour exactly and 0.0 the second. A ratio above 1 must not
    // let a channel wrap past 255.
    EXPECT_EQ(kFrom, CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 1.0));
    EXPECT_EQ(kTo, CWVPDrawHelpers::InterpolateColor(kFrom, kTo, 0.0));
    EXPECT_EQ(RGB(255, 255, 255), CWVPDrawHelpers::InterpolateColor(RGB(255, 255, 255), RGB(255, 255, 255), 1.2));
}

TEST(DrawHelpers, GuardsRestoreTheDeviceContext)
{
    DibCanvas canvas(8, 8);
    CanvasDC dc(canvas);
    HDC h = canvas.dc();
    // The handles selected before any guard exists; each block below must leave these same handles
    // selected, not merely equal-looking objects.
    HGDIOBJ pen = ::GetCurrentObject(h, OBJ_PEN), brush = ::GetCurrentObject(h, OBJ_BRUSH);
    HGDIOBJ font = ::GetCurrentObject(h, OBJ_FONT), bitmap = ::GetCurrentObject(h, OBJ_BITMAP);
    COLORREF text = ::GetTextColor(h);
    {
        CWVPPenDC guard(h, RGB(255, 0, 0));
        EXPECT_NE(pen, ::GetCurrentObject(h, OBJ_PEN));
        // Replaces the guard's pen while the guard is alive; the pen to restore is still the one
        // found at construction, not the red one.
        guard.SetColor(RGB(0, 255, 0));
        ::MoveToEx(h, 0, 0, nullptr);
        ::LineTo(h, 4, 0);
        // LineTo leaves out its end point, so columns 0 to 3 are drawn and column 2 is well inside
        // the line.
        EXPECT_EQ(RGB(0, 255, 0), canvas.At(2, 0));
    }
    EXPECT_EQ(pen, ::GetCurrentObject(h, OBJ_PEN));
    {
        // The pen is changed behind the guard's back, and its destructor must still put the
        // original one back.
        CWVPPenDC guard(h);
        ::SelectObject(h, ::GetStockObject(BLACK_PEN));
    }
    EXPECT_EQ(pen, ::GetCurrentObject(h, OBJ_PEN));
    {
        // Declared before the guard and so destroyed after it: the pen is out of the DC by the
        // time it is deleted.
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CWVPPenDC guard(&dc, &red);
        EXPECT_EQ(red.m_hObject, ::GetCurrentObject(h, OBJ_PEN));
    }
    EXPECT_EQ(pen, ::GetCurrentObject(h, OBJ_PEN));
    {
        // PATCOPY paints with the selected brush, so the pixels show that the guard's brush was in
        // the DC.
        CWVPBrushDC guard(h, RGB(0, 0, 255));
        ::PatBlt(h, 0, 4, 2, 2, PATCOPY);
    }
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(1, 5));
    EXPECT_EQ(brush, ::GetCurrentObject(h, OBJ_BRUSH));
    {
        // Both fonts live in the outer block, so they outlast the guard that selects them.
        CFont first, second;
        first.Attach(::CreateFontW(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma"));
        second.Attach(::CreateFontW(20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma"));
        {
            CWVPFontDC guard(&dc, &first, RGB(1, 2, 3));
            EXPECT_EQ(first.m_hObject, ::GetCurrentObject(h, OBJ_FONT));
            // Changing the font must leave the guard's text colour alone, and the destructor must
            // return to the original font rather than to the first one.
            guard.SetFont(&second);
            EXPECT_EQ(second.m_hObject, ::GetCurrentObject(h, OBJ_FONT));
            EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(h));
        }
        EXPECT_EQ(font, ::GetCurrentObject(h, OBJ_FONT));
        EXPECT_EQ(text, ::GetTextColor(h));
    }
    // A bitmap can be selected into only one memory DC at a time, so each guard below must release
    // it before the next can select it.
    HBITMAP other = ::CreateCompatibleBitmap(h, 4, 4);
    {
        CWVPCompatibleDC memory(&dc, other);
        EXPECT_EQ(other, ::GetCurrentObject(memory.m_hDC, OBJ_BITMAP));
    }
    {
        // A null source DC must still give a usable memory DC.
        CWVPCompatibleDC screen((CDC*)nullptr, other);
        EXPECT_NE(nullptr, screen.m_hDC);
    }
    HDC scratch = ::CreateCompatibleDC(h);
    // A new memory DC starts with a default bitmap of its own, which the guard has to put back.
    HGDIOBJ scratchBitmap = ::GetCurrentObject(scratch, OBJ_BITMAP);
    {
        CWVPBitmapDC guard(scratch, other);
        EXPECT_EQ(other, ::GetCurrentObject(scratch, OBJ_BITMAP));
    }
    EXPECT_EQ(scratchBitmap, ::GetCurrentObject(scratch, OBJ_BITMAP));
    ::DeleteDC(scratch);
    EXPECT_TRUE(::DeleteObject(other)); // no guard kept it selected
    EXPECT_EQ(bitmap, ::GetCurrentObject(h, OBJ_BITMAP));
}

TEST(DrawHelpers, BufferDCCopiesOnlyItsRectangle)
{
    DibCanvas canvas(12, 12);
    CRect rect(2, 3, 6, 9);
    {
        CWVPBufferDC buffer(canvas.dc(), rect);
        ASSERT_NE(nullptr, buffer.m_hDC);
        // Larger than the buffer's rectangle on each side, so the test shows that the copy, not
        // the drawing, sets the limits.
        CRect all(0, 0, 12, 12);
        ::FillRect(buffer.m_hDC, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(3, 4)); // nothing reaches the target before the end
    }
    // PtInRect excludes right and bottom, so columns 2 to 5 and rows 3 to 8 must be black and the
    // rest untouched.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(rect.PtInRect(CPoint(x, y)) ? RGB(0, 0, 0) : RGB(255, 255, 255), canvas.At(x, y))
                << x << "," << y;
    canvas.Fill(RGB(255, 255, 255));
    {
        CWVPBufferDC buffer(canvas.dc(), rect);
        ::PatBlt(buffer.m_hDC, 0, 0, 12, 12, BLACKNESS);
        // Cancels the copy the destructor would otherwise make, so the black drawing never reaches
        // the canvas.
        buffer.Discard();
    }
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(3, 4));
    {
        CWVPBufferDCEx buffer(canvas.dc(), rect);
        ::PatBlt(buffer.m_hDC, 0, 0, 12, 12, BLACKNESS);
        ::SetPixel(buffer.m_hDC, 5, 8, RGB(255, 0, 0)); // target coordinates
    }
    // The first and last pixels of the rectangle arrive at their own places, which fails if the
    // buffer's origin is not shifted to match the target's. Columns 6 and 1 are just outside.
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(2, 3));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(5, 8));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(6, 8));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(1, 3));
}

// Both buffers of a right-to-left target are right to left too: text drawn into the buffer reaches
// the target as text drawn into the target itself would, readable, not as its mirror image (shapes
// and places are alike either way: only glyphs tell).
TEST(DrawHelpers, BuffersOfRightToLeftTargetsMirrorNothing)
{
    enum Kind
    {
        kBuffer,
        kBufferEx
    };
    const int width = 48, height = 24;
    const CRect rect(2, 2, 44, 22);
    // Used for the buffer and for the direct canvas with the same logical coordinates, so any
    // difference comes from the buffering.
    auto drawText = [&](HDC dc) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::TextOutW(dc, rect.left + 2, rect.top, L"Run", 3);
    };
    for (Kind kind : {kBuffer, kBufferEx})
    {
        SCOPED_TRACE(kind == kBuffer ? "CWVPBufferDC" : "CWVPBufferDCEx");
        // The direct canvas is the reference: it gets the same text without a buffer in between.
        DibCanvas canvas(width, height), direct(width, height);
        ::SetLayout(canvas.dc(), LAYOUT_RTL);
        ::SetLayout(direct.dc(), LAYOUT_RTL);
        {
            // The block ends the buffer's life, and with it makes the copy, before the canvases
            // are compared. Deleting through CDC works because its destructor is virtual.
            std::unique_ptr<CDC> buffer;
            if (kind == kBuffer)
                buffer.reset(new CWVPBufferDC(canvas.dc(), rect));
            else
                buffer.reset(new CWVPBufferDCEx(canvas.dc(), rect));
            ASSERT_NE(nullptr, buffer->m_hDC);
            ::FillRect(buffer->m_hDC, &rect, (HBRUSH)::GetStockObject(WHITE_BRUSH));
            drawText(buffer->m_hDC);
        }
        drawText(direct.dc());
        // Counting ink guards against an empty success: had no text been drawn, two white canvases
        // would also agree.
        int ink = 0, different = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                ink += direct.At(x, y) == RGB(0, 0, 0);
                different += direct.At(x, y) != canvas.At(x, y);
            }
        EXPECT_GT(ink, 10);
        EXPECT_EQ(0, different);
    }
}

TEST(DrawHelpers, TextAndPixelHelpers)
{
    // A doubled mark becomes one literal ampersand, a single mark is dropped, and so is one at the
    // end with no character after it. The buffer is edited in place.
    WCHAR text[] = L"A&&B&C&";
    CWVPDrawHelpers::RemoveMnemonicMarks(text);
    EXPECT_EQ(0, lstrcmpW(L"A&BC", text));
    CString str(L"A&&B&C");
    CWVPDrawHelpers::RemoveMnemonicMarksString(str);
    EXPECT_EQ(CString(L"A&BC"), str);

    DibCanvas canvas(4, 2);
    CanvasDC dc(canvas);
    canvas.Set(0, 0, RGB(100, 0, 50));
    canvas.Set(1, 0, RGB(201, 10, 0));
    canvas.Set(2, 0, RGB(7, 7, 7));
    // Three points: one pair and a lone point that has no offset to read.
    POINT points[3] = {{0, 0}, {1, 0}, {2, 0}};
    // The second point is an offset from the first, so pixel (0, 0) is averaged with (1, 0) and
    // receives the result: (100 + 201) / 2 is 150 after truncation, then 5 and 25. The lone third
    // point is left as it was.
    CWVPDrawHelpers::AveragePixels(&dc, points, 3);
    EXPECT_EQ(RGB(150, 5, 25), canvas.At(0, 0));
    EXPECT_EQ(RGB(7, 7, 7), canvas.At(2, 0));

    // Relies on the averaged pixel RGB(150, 5, 25) from above. A positive share mixes the pixel
    // with the first colour: green (5 + 105) / 2 is 55, and blue 37.5 becomes 37. A negative share
    // mixes the two given colours and ignores the pixel.
    EXPECT_EQ(RGB(150, 55, 37), WVPBlendEdgePixel(&dc, 0, 0, RGB(150, 105, 50), 0, 0.5));
    EXPECT_EQ(RGB(100, 100, 100), WVPBlendEdgePixel(&dc, 0, 0, RGB(0, 0, 0), RGB(200, 200, 200), -0.5));

    DibCanvas strip(4, 4, RGB(150, 5, 25));
    strip.Set(1, 1, RGB(9, 9, 9));
    ::SelectObject(strip.dc(), ::GetStockObject(DEFAULT_GUI_FONT)); // keep the DC, free the bitmap
    // The copy is selected into no DC, so the helpers can select it themselves. The test deletes
    // it at the end.
    HBITMAP loose = (HBITMAP)::CopyImage(strip.bitmap(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    CWVPBitmapHandle corner(loose);
    EXPECT_EQ(RGB(150, 5, 25), corner.GetCornerColor());
    // With no bitmap there is no corner to read; the result is the value of CLR_INVALID, which no
    // real pixel colour can equal.
    EXPECT_EQ((COLORREF)-1, CWVPBitmapHandle(nullptr).GetCornerColor());
    HICON icon = corner.CreateIcon();
    ASSERT_NE(nullptr, icon);
    ICONINFO info = {};
    // GetIconInfo hands out new copies of the mask and colour bitmaps, which the caller must
    // delete apart from the icon.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    {
        // Copying the monochrome mask to a colour DC turns set bits into the background colour,
        // white by default, and clear bits into the text colour, black. White therefore means
        // transparent and black opaque.
        DibCanvas mask(4, 4, RGB(0, 0, 0));
        HDC source = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(source, info.hbmMask);
        ::BitBlt(mask.dc(), 0, 0, 4, 4, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
        EXPECT_EQ(RGB(255, 255, 255), mask.At(0, 0)); // the corner colour is transparent
        EXPECT_EQ(RGB(0, 0, 0), mask.At(1, 1));
    }
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);
    ::DestroyIcon(icon);
    ::DeleteObject(loose);
    EXPECT_EQ(nullptr, CWVPBitmapHandle(nullptr).CreateIcon());

    // The face is found although its name is given in lower case, so the lookup ignores case.
    EXPECT_TRUE(CWVPDrawHelpers::FontExists(L"tahoma"));
    EXPECT_FALSE(CWVPDrawHelpers::FontExists(L"No Such Face"));
    // Arial is not installed in the test prefix: the stock GUI font's face serves.
    LOGFONTW stock = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
    // The fallback is reached only without Arial, so the test stops here if that face exists.
    ASSERT_FALSE(CWVPDrawHelpers::FontExists(L"Arial"));
    EXPECT_EQ(CString(stock.lfFaceName), CWVPDrawHelpers::GetDefaultFontName(TRUE));
    EXPECT_EQ(CString(stock.lfFaceName), CWVPDrawHelpers::GetDefaultFontName(FALSE));
}

TEST(DrawHelpers, LayoutAndWindowHelpers)
{
    EXPECT_TRUE(CWVPDrawHelpers::RegisterWindowClass(nullptr, L"RwDrawHelpersTest", 0));
    // Registering again for a second window succeeds; a class of that name with another procedure
    // is not the one asked for.
    EXPECT_TRUE(CWVPDrawHelpers::RegisterWindowClass(nullptr, L"RwDrawHelpersTest", 0));
    WNDCLASSW other = {};
    other.lpfnWndProc = ::DefDlgProcW;
    other.hInstance = ::GetModuleHandleW(nullptr);
    other.lpszClassName = L"RwDrawHelpersOther";
    // Registered directly, so the name is already taken with a different window procedure when the
    // helper is asked for it.
    ASSERT_NE(0, ::RegisterClassW(&other));
    EXPECT_FALSE(CWVPDrawHelpers::RegisterWindowClass(nullptr, L"RwDrawHelpersOther", 0));
    // Both windows are borderless popups covering (100, 50) to (140, 80), so the window and client
    // areas have the same size.
    HWND ltr = ::CreateWindowExW(0, L"RwDrawHelpersTest", L"x", WS_POPUP, 100, 50, 40, 30, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    HWND rtl = ::CreateWindowExW(WS_EX_LAYOUTRTL, L"RwDrawHelpersTest", L"Title &1", WS_POPUP, 100, 50, 40, 30, nullptr,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, ltr);
    ASSERT_NE(nullptr, rtl);
    EXPECT_EQ((UINT)VK_LEFT, CWVPDrawHelpers::MirrorArrowKey(ltr, VK_LEFT));
    // Left and right swap in a mirrored window; vertical arrows pass through unchanged.
    EXPECT_EQ((UINT)VK_RIGHT, CWVPDrawHelpers::MirrorArrowKey(rtl, VK_LEFT));
    EXPECT_EQ((UINT)VK_LEFT, CWVPDrawHelpers::MirrorArrowKey(rtl, VK_RIGHT));
    EXPECT_EQ((UINT)VK_UP, CWVPDrawHelpers::MirrorArrowKey(rtl, VK_UP));
    POINT p = {110, 60};
    CWVPDrawHelpers::ScreenToWindowPoint(ltr, p);
    EXPECT_EQ(10, p.x);
    EXPECT_EQ(10, p.y);
    // Set again because the helper converts the point in place.
    p = {110, 60};
    CWVPDrawHelpers::ScreenToWindowPoint(rtl, p);
    // A mirrored window counts x from its right edge: 140 - 110 is 30, where the other window
    // gives 110 - 100, or 10.
    EXPECT_EQ(30, p.x);
    CString title;
    CWVPDrawHelpers::GetDefWindowText(rtl, title);
    // The text comes back with its mnemonic mark still in it.
    EXPECT_EQ(CString(L"Title &1"), title);
    EXPECT_EQ(CRect(100, 50, 140, 80), WVPSafeWindowRect(ltr));
    EXPECT_EQ(CRect(0, 0, 40, 30), WVPSafeClientRect(ltr));
    ::DestroyWindow(ltr);
    ::DestroyWindow(rtl);
    // The handle is stale after DestroyWindow, and the helper must answer with the null rectangle
    // instead of leftover coordinates.
    EXPECT_EQ(WVPNullRect(), WVPSafeWindowRect(ltr));
    EXPECT_EQ(WVPNullRect(), WVPSafeClientRectOfWnd(nullptr));

    DibCanvas canvas(4, 4);
    CanvasDC dc(canvas);
    EXPECT_FALSE(CWVPDrawHelpers::IsDCRightToLeft(&dc));
    // The layout is switched on and off again on one DC, so both directions of the change are
    // seen.
    CWVPDrawHelpers::SetDCLayout(&dc, LAYOUT_RTL);
    EXPECT_TRUE(CWVPDrawHelpers::IsDCRightToLeft(&dc));
    CWVPDrawHelpers::SetDCLayout(&dc, 0);
    EXPECT_FALSE(CWVPDrawHelpers::IsDCRightToLeft(&dc));
}
