// The slider on a bar: what its buttons and channel do (and who hears of it), how it draws its
// channel, ticks and thumb, and what it saves, loads and copies.
#include "ArchiveBytes.h"
#include "CommandBarHost.h"
#include "DibCanvas.h"
#include "RwTest.h"
#include "SliderOwnerProbe.h"
#include "uilib/commandbars/ControlSlider.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <vector>

using rwtest::CommandBarHost;
using rwtest::SliderOwnerProbe;

namespace
{
const int kSliderId = 900;

// A bar holding one slider of range 0..100.
struct SliderBar
{
    CommandBarHost host;
    CWVPControlSlider* slider = nullptr;

    SliderBar()
    {
        slider = static_cast<CWVPControlSlider*>(
            host.bar->GetControls()->AddControl(new CWVPControlSlider, kSliderId, L"", -1, FALSE));
        host.Layout();
        slider->CalculateScrollBarInfo();
    }
};

COLORREF Color(int index)
{
    return WVPColorManager()->GetColor(index) & 0xFFFFFF;
}
} // namespace

// A press on a button or on the channel beside the thumb steps once (the button is already up when
// the press starts): a line is 1, a page a fifth of the range, held to the range. The owner hears
// the step and the end of the press, and the press counts on the UI thread only.
TEST(ControlSliderTest, PressesStepAndTellTheOwner)
{
    SliderBar b;
    SliderOwnerProbe probe(b.host.host);
    const WVP_SCROLLBAR_POSINFO& i = b.slider->m_info;
    const int y = b.slider->GetRect().CenterPoint().y;
    const int minus = i.startArrowEnd - 8, plus = i.endArrowStart + 8;
    struct Case
    {
        const char* name;
        int start, x;
        UINT code;
        int pos;
    } cases[] = {
        {"plus", 50, plus, SB_LINEDOWN, 51},
        {"minus", 50, minus, SB_LINEUP, 49},
        {"minus at the start", 0, minus, SB_LINEUP, 0},
        {"plus at the end", 100, plus, SB_LINEDOWN, 100},
        {"channel after the thumb", 50, i.endArrowStart - 2, SB_PAGEDOWN, 70},
        {"channel before the thumb", 50, i.startArrowEnd + 2, SB_PAGEUP, 30},
        {"channel after the thumb near the end", 90, i.endArrowStart - 1, SB_PAGEDOWN, 100},
    };
    for (const Case& c : cases)
    {
        b.slider->SetPos(c.start);
        b.slider->CalculateScrollBarInfo();
        probe.heard.clear();
        ::PostMessageW(b.host.bar->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, y));
        b.slider->OnClick(FALSE, CPoint(c.x, y));
        ASSERT_EQ(2u, probe.heard.size()) << c.name;
        EXPECT_EQ(c.code, probe.heard[0].code) << c.name;
        EXPECT_EQ(c.pos, probe.heard[0].pos) << c.name;
        EXPECT_EQ(UINT(SB_ENDSCROLL), probe.heard[1].code) << c.name;
        EXPECT_EQ(c.pos, b.slider->GetPos()) << c.name;
        for (const rwtest::SliderNotification& n : probe.heard)
        {
            EXPECT_EQ(1, n.presses) << c.name;
            EXPECT_EQ(0, n.elsewhere) << c.name;
        }
        EXPECT_EQ(0, CWVPScrollBase::GetTrackingCount()) << c.name;
    }

    // A disabled slider ignores presses.
    probe.heard.clear();
    b.slider->SetEnabled(FALSE);
    b.slider->OnClick(FALSE, CPoint(plus, y));
    EXPECT_TRUE(probe.heard.empty());
    EXPECT_EQ(100, b.slider->GetPos());
}

// The channel's shadow and light lines, one tick per value in range (the centre's without any),
// and the thumb over the channel while the slider is enabled.
TEST(ControlSliderTest, DrawsChannelTicksAndThumb)
{
    SliderBar b;
    // Buttons 0..16 and 84..100; ticks on the channel 22..78; the thumb at 0 covers x 17..25.
    b.slider->SetRect(CRect(0, 0, 100, 20));
    const double inRange[] = {25, 50, 75, 150, -3};
    const double ends[] = {0, 100};
    struct Case
    {
        const char* name;
        const double* ticks;
        int count;
        BOOL enabled;
        std::vector<int> tickColumns; // shadow columns above the channel (row 6)
    } cases[] = {
        {"values in range", inRange, 5, TRUE, {35, 49, 63}},
        {"no ticks mark the centre", nullptr, 0, TRUE, {49}},
        {"the ends", ends, 2, TRUE, {77}}, // the start's tick lies under the thumb
        {"disabled", ends, 2, FALSE, {21, 77}},
    };
    const COLORREF background = RGB(1, 2, 3);
    for (const Case& c : cases)
    {
        b.slider->SetTicks(c.ticks, c.count);
        b.slider->SetEnabled(c.enabled);
        b.slider->SetPos(0);
        DibCanvas canvas(100, 20, background);
        CDC dc;
        dc.Attach(canvas.dc());
        b.slider->Draw(&dc);
        dc.Detach();
        ::GdiFlush();
        // The channel: shadow at row 9 and light at row 10, right of the thumb.
        EXPECT_EQ(Color(COLOR_BTNSHADOW), canvas.At(30, 9)) << c.name;
        EXPECT_EQ(Color(COLOR_BTNHIGHLIGHT), canvas.At(30, 10)) << c.name;
        // Tick columns on the channel, beside the thumb's outline where there is a thumb.
        std::vector<int> columns;
        for (int x = 16; x < 84; ++x)
            if ((!c.enabled || x < 17 || x > 25) && canvas.At(x, 6) == Color(COLOR_BTNSHADOW))
                columns.push_back(x);
        EXPECT_EQ(c.tickColumns, columns) << c.name;
        for (int x : c.tickColumns)
        {
            EXPECT_EQ(Color(COLOR_BTNSHADOW), canvas.At(x, 11)) << c.name << " at " << x;
            EXPECT_EQ(Color(COLOR_BTNHIGHLIGHT), canvas.At(x + 1, 13)) << c.name << " at " << x;
        }
        // The thumb's face, or the bare background where a disabled slider has none.
        EXPECT_EQ(c.enabled ? Color(COLOR_BTNFACE) : background, canvas.At(21, 5)) << c.name;
    }
}

// The range and position are saved; a saved position outside the range loads held to it; the
// class is created by name from a stream; a copy takes range, position and ticks.
TEST(ControlSliderTest, SavesLoadsAndCopiesItsRange)
{
    SliderBar b;
    EXPECT_EQ(CSize(100, 16), b.slider->GetSize(nullptr));
    struct Case
    {
        int minimum, maximum, pos, loaded;
    } cases[] = {{-10, 40, 25, 25}, {0, 100, 0, 0}, {5, 9, 90, 9}, {5, 9, -90, 5}};
    for (const Case& c : cases)
    {
        // The keys of a slider, written as given: a stream may hold a position outside its range.
        const ArchiveBytes stream = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            CRuntimeClass* named = RUNTIME_CLASS(CWVPControlSlider);
            px.ExchangeRuntimeClass(L"Class", named, nullptr);
            long minimum = c.minimum, maximum = c.maximum, pos = c.pos;
            CWVPControl keys;
            keys.DoPropExchange(&px);
            WVPExchangeLong(&px, L"Min", minimum, 0);
            WVPExchangeLong(&px, L"Max", maximum, 100);
            WVPExchangeLong(&px, L"Pos", pos, 0);
        });
        CObject* loaded = nullptr;
        EXPECT_EQ(-1, LoadArchiveBytes(stream, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            ASSERT_TRUE(px.ExchangeObjectInstance(loaded, RUNTIME_CLASS(CWVPControl)));
            static_cast<CWVPControl*>(loaded)->DoPropExchange(&px);
        }));
        CWVPControlSlider* slider = dynamic_cast<CWVPControlSlider*>(static_cast<CWVPControl*>(loaded));
        ASSERT_NE(nullptr, slider);
        int minimum = 0, maximum = 0;
        slider->GetRange(minimum, maximum);
        EXPECT_EQ(c.minimum, minimum);
        EXPECT_EQ(c.maximum, maximum);
        EXPECT_EQ(c.loaded, slider->GetPos()) << c.pos;
        slider->InternalRelease();
    }

    const double ticks[] = {10, 20};
    b.slider->SetRange(-5, 30);
    b.slider->SetPos(12);
    const ArchiveBytes saved = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        b.slider->DoPropExchange(&px);
    });
    CWVPControlSlider reloaded;
    EXPECT_EQ(-1, LoadArchiveBytes(saved, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        reloaded.DoPropExchange(&px);
    }));
    EXPECT_EQ(12, reloaded.GetPos());
    int low = 0, high = 0;
    reloaded.GetRange(low, high);
    EXPECT_EQ(-5, low);
    EXPECT_EQ(30, high);

    b.slider->SetTicks(ticks, 2);
    CWVPControlSlider* clone = static_cast<CWVPControlSlider*>(b.slider->Clone());
    int minimum = 0, maximum = 0;
    clone->GetRange(minimum, maximum);
    EXPECT_EQ(-5, minimum);
    EXPECT_EQ(30, maximum);
    EXPECT_EQ(12, clone->GetPos());
    ASSERT_EQ(2, clone->GetTickCount());
    EXPECT_EQ(20.0, clone->GetTick(1));
    clone->InternalRelease();
}
