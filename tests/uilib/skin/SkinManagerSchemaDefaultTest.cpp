#include "DibCanvas.h"
#include "RwTest.h"
#include "TestPaths.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerClass.h"

#include <cstdio>
#include <string>

namespace
{
const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kBorder = RGB(255, 0, 0);
const COLORREF kFill = RGB(0, 0, 255);
const int kFrameW = 6, kFrameH = 4, kFrames = 4;

COLORREF FrameColour(int frame)
{
    return RGB(20 + frame * 50, 200 - frame * 40, 30 * frame);
}

// A 24-bit picture of four frames, each of one colour, laid along the given direction.
void WriteFrames(const std::string& path, bool horizontal)
{
    const int width = horizontal ? kFrameW * kFrames : kFrameW, height = horizontal ? kFrameH : kFrameH * kFrames;
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * height;
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height; // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    for (int row = height - 1; row >= 0; --row)
    {
        std::string line(stride, '\0');
        for (int x = 0; x < width; ++x)
        {
            const COLORREF c = FrameColour(horizontal ? x / kFrameW : row / kFrameH);
            line[x * 3] = char(GetBValue(c));
            line[x * 3 + 1] = char(GetGValue(c));
            line[x * 3 + 2] = char(GetRValue(c));
        }
        fwrite(line.data(), 1, line.size(), f);
    }
    fclose(f);
}

// Push buttons fill a border and an inside; radio buttons draw a frame of a vertical strip at its
// true size, check boxes one of a horizontal strip.
const char kSkinText[] = "[Button.PushButton]\n"
                         "BgType = BorderFill\n"
                         "BorderSize = 2\n"
                         "BorderColor = 255 0 0\n"
                         "FillColor = 0 0 255\n"
                         "[Button.RadioButton]\n"
                         "ImageFile = down.bmp\n"
                         "ImageCount = 4\n"
                         "ImageLayout = Vertical\n"
                         "SizingType = TrueSize\n"
                         "[Button.CheckBox]\n"
                         "ImageFile = across.bmp\n"
                         "ImageCount = 4\n"
                         "ImageLayout = Horizontal\n"
                         "SizingType = TrueSize\n";

class SkinDrawingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const std::string dir = rwtest::ScratchDir("skin-drawing");
        WriteFrames(dir + "/down.bmp", false);
        WriteFrames(dir + "/across.bmp", true);
        FILE* f = fopen((dir + "/skin.ini").c_str(), "wb");
        ASSERT_TRUE(f);
        fputc(0xFF, f), fputc(0xFE, f);
        for (const char* p = kSkinText; *p; ++p)
        {
            if (*p == '\n')
                fputc('\r', f), fputc(0, f);
            fputc(*p, f), fputc(0, f);
        }
        fclose(f);
        ASSERT_TRUE(manager.LoadSkin(CString(rwtest::ToWin32Path(dir).c_str()), L"skin.ini"));
        button = manager.GetSkinClass(L"Button");
        ASSERT_NE(nullptr, button);
    }

    CWVPSkinManager manager;
    CWVPSkinManagerClass* button = nullptr;
};
} // namespace

// A border fill paints the border's width in its colour on every side and the fill inside, and
// nothing outside the rectangle.
TEST_F(SkinDrawingTest, BorderFillPaintsTheBorderAndTheInsideOnly)
{
    DibCanvas canvas(12, 10, kPaper);
    const RECT rc = {1, 2, 11, 9};
    ASSERT_TRUE(button->DrawThemeBackground(canvas.dc(), 1, 1, &rc));
    EXPECT_EQ(0, canvas.Differences([&](int x, int y) -> DWORD {
        POINT pt = {x, y};
        if (!::PtInRect(&rc, pt))
            return kPaper;
        const bool inside = x >= rc.left + 2 && x < rc.right - 2 && y >= rc.top + 2 && y < rc.bottom - 2;
        const COLORREF c = inside ? kFill : kBorder;
        return RGB(GetBValue(c), GetGValue(c), GetRValue(c));
    }));
}

// A true-size picture keeps its frame's size and stands in the middle of the rectangle; each state
// draws its own frame of the strip, down or across, and a state past the strip's frames the first.
TEST_F(SkinDrawingTest, TrueSizeFramesStandCentredAndFollowTheState)
{
    struct Case
    {
        int part;
        int state;
        int frame;
    };
    const Case cases[] = {
        {2, 1, 0}, {2, 2, 1}, {2, 3, 2}, {2, 4, 3}, {2, 5, 0}, {2, 8, 0}, {3, 1, 0}, {3, 3, 2}, {3, 4, 3}, {3, 6, 0},
    };
    for (const Case& c : cases)
    {
        // An odd room on either axis: the picture's left and top round down.
        DibCanvas canvas(21, 13, kPaper);
        const RECT rc = {0, 0, 21, 13};
        ASSERT_TRUE(button->DrawThemeBackground(canvas.dc(), c.part, c.state, &rc));
        const int left = (21 - kFrameW) / 2, top = (13 - kFrameH) / 2;
        const COLORREF frame = FrameColour(c.frame);
        EXPECT_EQ(0, canvas.Differences([&](int x, int y) -> DWORD {
            const bool in = x >= left && x < left + kFrameW && y >= top && y < top + kFrameH;
            const COLORREF colour = in ? frame : kPaper;
            return RGB(GetBValue(colour), GetGValue(colour), GetRValue(colour));
        })) << "part "
            << c.part << " state " << c.state;
    }
}
