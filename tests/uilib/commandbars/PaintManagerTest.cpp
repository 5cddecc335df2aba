#include "RwTest.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/themes/DefaultTheme.h"
#include <string>
#include <vector>

namespace
{
const COLORREF kInk = RGB(200, 10, 30);
const int kSide = 20;

// A white 32-bit picture with its memory DC; rows of '#' (ink) and '.' (anything else) read it back.
struct Canvas
{
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;

    Canvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSide;
        info.bmiHeader.biHeight = -kSide;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        dc.Attach(::CreateCompatibleDC(nullptr));
        old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        for (int i = 0; i < kSide * kSide; ++i)
            bits[i] = 0xFFFFFF;
    }
    ~Canvas()
    {
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteDC(dc.Detach());
        ::DeleteObject(bitmap);
    }
    std::string Row(int y) const
    {
        ::GdiFlush();
        std::string row;
        const DWORD ink = DWORD(GetRValue(kInk)) << 16 | DWORD(GetGValue(kInk)) << 8 | GetBValue(kInk);
        for (int x = 0; x < kSide; ++x)
            row += (bits[y * kSide + x] & 0xFFFFFF) == ink ? '#' : '.';
        return row;
    }
};
} // namespace

// A downward triangle: five pixels, three, one, outline included; a degenerate one is a line.
TEST(PaintManagerTest, TriangleFillsExactlyItsPixels)
{
    struct Case
    {
        const char* name;
        CPoint p0, p1, p2;
        std::vector<std::string> rows; // rows 9 .. 13, columns 8 .. 16
    } cases[] = {
        {"downward", {10, 10}, {14, 10}, {12, 12}, {".........", "..#####..", "...###...", "....#....", "........."}},
        {"on one line",
         {10, 11},
         {12, 11},
         {14, 11},
         {".........", ".........", "..#####..", ".........", "........."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        CWVPPaintManager::DrawTriangle(&canvas.dc, c.p0, c.p1, c.p2, kInk);
        for (int y = 0; y < kSide; ++y)
        {
            const std::string row = canvas.Row(y);
            if (y >= 9 && y <= 13)
                EXPECT_EQ(c.rows[y - 9], row.substr(8, 9)) << "row " << y;
            const std::string outside = y >= 9 && y <= 13 ? row.substr(0, 8) + row.substr(17) : row;
            EXPECT_EQ(std::string::npos, outside.find('#')) << "row " << y;
        }
    }
}

// The pen and brush that were selected before are selected again.
TEST(PaintManagerTest, TriangleRestoresTheDeviceContext)
{
    Canvas canvas;
    HPEN pen = ::CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HBRUSH brush = ::CreateSolidBrush(RGB(4, 5, 6));
    HGDIOBJ oldPen = ::SelectObject(canvas.dc.GetSafeHdc(), pen);
    HGDIOBJ oldBrush = ::SelectObject(canvas.dc.GetSafeHdc(), brush);
    CWVPPaintManager::DrawTriangle(&canvas.dc, {1, 1}, {5, 1}, {3, 3}, kInk);
    EXPECT_EQ(pen, ::GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_PEN));
    EXPECT_EQ(brush, ::GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_BRUSH));
    ::SelectObject(canvas.dc.GetSafeHdc(), oldPen);
    ::SelectObject(canvas.dc.GetSafeHdc(), oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

namespace
{
// A canvas of one colour, for the popup animations' source and destination.
struct AnimationCanvas : Canvas
{
    explicit AnimationCanvas(COLORREF colour)
    {
        for (int i = 0; i < kSide * kSide; ++i)
            bits[i] = DWORD(GetRValue(colour)) << 16 | DWORD(GetGValue(colour)) << 8 | GetBValue(colour);
    }
    // The red of every pixel when all are alike, or -1.
    int UniformRed() const
    {
        ::GdiFlush();
        for (int i = 1; i < kSide * kSide; ++i)
            if ((bits[i] & 0xFFFFFF) != (bits[0] & 0xFFFFFF))
                return -1;
        return int(bits[0] >> 16 & 0xFF);
    }
};
} // namespace

// The opening animations play the paint manager's number of steps: unfold and slide end on the
// whole picture whatever the steps do not divide; the fade's last step is one short of it (the
// popup paints the picture itself next); no steps draw nothing.
TEST(PaintManagerTest, PopupAnimationsPlayTheirSteps)
{
    const int kUnfold = 2, kSlide = 3, kFade = 4;
    const int white = 255, ink = GetRValue(kInk);
    struct Case
    {
        int kind;
        int steps;
        int red; // of every pixel afterwards
    };
    const Case cases[] = {
        {kUnfold, 1, ink},
        {kUnfold, 3, ink},
        {kUnfold, 7, ink},
        {kUnfold, 0, white},
        {kSlide, 1, ink},
        {kSlide, 7, ink},
        {kSlide, 0, white},
        // After n steps the fade shows (n - 1) / n of the picture.
        {kFade, 1, white},
        {kFade, 2, (ink + white) / 2},
        {kFade, 4, (3 * ink + white) / 4},
        {kFade, 0, white},
    };
    CWVPDefaultTheme theme;
    theme.m_nAnimationTime = 0;
    for (const Case& c : cases)
    {
        theme.m_nAnimationSteps = c.steps;
        AnimationCanvas source(kInk), dest(RGB(255, 255, 255));
        theme.Animate(&dest.dc, &source.dc, CRect(0, 0, kSide, kSide), c.kind);
        const int red = dest.UniformRed();
        EXPECT_NEAR(c.red, red, 3) << "kind " << c.kind << ", " << c.steps << " steps";
    }
}

namespace
{
// One copy of the source that a drawing made, as a metafile recorded it.
struct Copy
{
    int x, y, width, height; // on the destination
    int sourceX, sourceY;
};

int CALLBACK RecordCopy(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM copies)
{
    if (record->iType == EMR_BITBLT || record->iType == EMR_STRETCHBLT)
    {
        // A stretched copy begins as a plain one does.
        const EMRBITBLT* blt = reinterpret_cast<const EMRBITBLT*>(record);
        reinterpret_cast<std::vector<Copy>*>(copies)->push_back(
            Copy{blt->xDest, blt->yDest, blt->cxDest, blt->cyDest, blt->xSrc, blt->ySrc});
    }
    return 1;
}

// The copies of the source that one opening animation makes, in their order.
std::vector<Copy> AnimationCopies(CWVPDefaultTheme& theme, int kind)
{
    AnimationCanvas source(kInk);
    const RECT frame = {0, 0, kSide * 100, kSide * 100}; // the recording's frame, in 0.01 mm
    CDC dest;
    dest.Attach(::CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr));
    theme.Animate(&dest, &source.dc, CRect(0, 0, kSide, kSide), kind);
    HENHMETAFILE recording = ::CloseEnhMetaFile(dest.Detach());
    std::vector<Copy> copies;
    ::EnumEnhMetaFile(nullptr, recording, RecordCopy, &copies, nullptr);
    ::DeleteEnhMetaFile(recording);
    return copies;
}
} // namespace

// Unfold and slide show the popup in as many steps as the paint manager says, each larger than
// the one before: unfold the source's lower right corner growing from the top left, slide its
// lower part growing downwards, over the whole width; the last step shows the whole picture.
TEST(PaintManagerTest, UnfoldAndSlideGrowInTheirSteps)
{
    const int kUnfold = 2, kSlide = 3;
    CWVPDefaultTheme theme;
    theme.m_nAnimationTime = 0;
    for (int kind : {kUnfold, kSlide})
        for (int steps : {1, 2, 3, 7})
        {
            SCOPED_TRACE(testing::Message() << (kind == kUnfold ? "unfold, " : "slide, ") << steps << " steps");
            theme.m_nAnimationSteps = steps;
            const std::vector<Copy> copies = AnimationCopies(theme, kind);
            ASSERT_EQ(size_t(steps), copies.size());
            for (size_t i = 0; i < copies.size(); ++i)
            {
                const Copy& c = copies[i];
                SCOPED_TRACE(testing::Message() << "step " << i + 1);
                EXPECT_EQ(0, c.x);
                EXPECT_EQ(0, c.y);
                EXPECT_EQ(kSide, c.sourceY + c.height); // the source's lower edge
                EXPECT_EQ(kSide, c.sourceX + c.width);  // and its right edge
                if (kind == kSlide)
                    EXPECT_EQ(kSide, c.width);
                if (i > 0)
                {
                    EXPECT_GT(c.height, copies[i - 1].height);
                    if (kind == kUnfold)
                        EXPECT_GT(c.width, copies[i - 1].width);
                }
            }
            EXPECT_EQ(kSide, copies.back().width);
            EXPECT_EQ(kSide, copies.back().height);
        }
}
