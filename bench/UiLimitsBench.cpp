// uilimits-bench
// The user-interface library on large input: for each path that once grew faster than its input
// (wrapped text layout, rich-text tip measuring, multi-row tab layout, keyed markup resources,
// adding tabs, RTF the text services cannot take, style chains, huge figures and fonts, tool bars
// added and restored) the time at a small and a large input, and the ratio of the times against the
// ratio of the inputs: linear growth shows the two ratios alike, a fixed cap a time ratio near 1.
// Needs an X server (bench/uilimits.sh starts one).
#include "BenchClock.h"
#include "BenchGrowth.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/WideText.h"
#include "tests/support/RibbonFrame.h"
#include "tests/uilib/tabs/TabStrip.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchangeArchive.h"
#include "uilib/tabs/TabClientWnd.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupEntryPoints.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupObject.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupInputElement.h"
#include "uilib/markup/MarkupTextElement.h"
#include "uilib/markup/MarkupUIElement.h"
#include "uilib/tooltips/MarkupToolTip.h"
#include "uilib/tooltips/RichEditToolTip.h"
#include "uilib/tooltips/RichRender.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using rwtest::Repeat;
using rwtest::W;

// The seconds one run of the path takes at a size; work outside the timed part is left out.
typedef std::function<BenchTime(int)> Path;

// 3. A wrapped text block of n words measured at unbounded width, as scroll viewers measure.
BenchTime WrappedText(int words)
{
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    CWVPMarkupUIElement* element =
        MarkupParseText(context, W(u"<TextBlock TextWrapping='Wrap'>" + Repeat(u"word ", words) + u"</TextBlock>"));
    const BenchTime start = BenchTimeNow();
    MarkupMeasureElement(element, INT_MAX, INT_MAX);
    const BenchTime took = BenchTimeNow() - start;
    MarkupReleaseElement(&element);
    MarkupReleaseContext(&context);
    return took;
}

// 4. A rich-text tip of n characters given and measured as the rich-text tooltip does.
BenchTime RichTextTip(int characters)
{
    CWVPRichRender render;
    const std::u16string text = Repeat(u"word ", characters / 5);
    HDC screen = ::GetDC(nullptr);
    const BenchTime start = BenchTimeNow();
    render.SetText(W(text));
    render.GetTextExtent(CDC::FromHandle(screen), 600);
    const BenchTime took = BenchTimeNow() - start;
    ::ReleaseDC(nullptr, screen);
    return took;
}

// Mixed tab lengths, the same for every run.
std::vector<int> TabLengths(int count)
{
    std::vector<int> lengths;
    unsigned seed = 12345;
    for (int i = 0; i < count; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        lengths.push_back(30 + 15 * int((seed >> 16) % 8) + int((seed >> 8) % 20));
    }
    return lengths;
}

// Tabs of the given lengths laid out in rows of even length in a 400 x 300 strip.
BenchTime MultiRowLayout(const std::vector<int>& lengths)
{
    CWVPTabPaintManager paint;
    paint.SetAppearanceSet(new tabtest::LengthSet(lengths));
    paint.SetLayout(wvpTabLayoutMultiRow);
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 400, 300));
    {
        CWVPTabManager::CUpdateBatch batch(&strip);
        for (size_t i = 0; i < lengths.size(); ++i)
            strip.InsertItem(-1);
    }
    const BenchTime start = BenchTimeNow();
    strip.Reposition();
    return BenchTimeNow() - start;
}

// 5. n tabs of mixed lengths in rows.
BenchTime MultiRowTabs(int count)
{
    return MultiRowLayout(TabLengths(count));
}

// The keys added to a dictionary, as the builder adds them, and each looked up once (the values are
// made beforehand); the dictionary takes the keys over.
BenchTime KeysAddedAndFound(const std::vector<CWVPMarkupString*>& keys)
{
    CWVPMarkupResourceDictionary* dictionary = new CWVPMarkupResourceDictionary();
    std::vector<CWVPMarkupObject*> brushes;
    for (size_t i = 0; i < keys.size(); ++i)
        brushes.push_back(new CWVPMarkupSolidColorBrush(RGB(255, 0, 0)));
    const BenchTime start = BenchTimeNow();
    for (size_t i = 0; i < keys.size(); ++i)
    {
        keys[i]->AddRef();
        dictionary->Add(keys[i], brushes[i]);
    }
    for (CWVPMarkupString* key : keys)
        dictionary->Lookup(key);
    const BenchTime took = BenchTimeNow() - start;
    dictionary->Release();
    for (CWVPMarkupString* key : keys)
        key->Release();
    return took;
}

// 6. n keyed resources added and found, in 32 dictionaries in turn: one dictionary of 10,000 keys
// takes about 1 ms, under the floor a row's growth is marked at. Its tables stay within the
// processor's second-level cache, where a key costs the same at any count (bench/README.md).
BenchTime KeyedResources(int count)
{
    std::vector<CWVPMarkupString*> keys;
    for (int i = 0; i < count; ++i)
    {
        WCHAR key[32];
        wsprintfW(key, L"brush-%d", i);
        keys.push_back(new CWVPMarkupString(key));
    }
    BenchTime took{0, 0};
    for (int round = 0; round < 32; ++round)
    {
        for (CWVPMarkupString* key : keys)
            key->AddRef();
        const BenchTime once = KeysAddedAndFound(keys);
        took = BenchTime{took.cpu + once.cpu, took.wall + once.wall};
    }
    for (CWVPMarkupString* key : keys)
        key->Release();
    return took;
}

// 7. n captioned tabs added to a strip in one update, as the ribbon loads and copies its tabs.
BenchTime AddedTabs(int count)
{
    CWVPTabPaintManager paint;
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 600, 30));
    const BenchTime start = BenchTimeNow();
    {
        CWVPTabManager::CUpdateBatch batch(&strip);
        for (int i = 0; i < count; ++i)
            strip.InsertItem(-1)->SetCaption(L"Document");
    }
    return BenchTimeNow() - start;
}

// 12. The same, each tab added on its own, then the last one's place asked for (the strip lays
// itself out when next needed).
BenchTime AddedTabsOneByOne(int count)
{
    CWVPTabPaintManager paint;
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 600, 30));
    const BenchTime start = BenchTimeNow();
    for (int i = 0; i < count; ++i)
        strip.InsertItem(-1)->SetCaption(L"Document");
    strip.GetItem(count - 1)->GetRect();
    return BenchTimeNow() - start;
}

// 12. n ribbon tabs, groups or group buttons added one by one to a ribbon in a frame, then the
// frame laid out.
enum BenchRibbonPart
{
    kBenchRibbonTabs,
    kBenchRibbonGroups,
    kBenchRibbonControls
};

BenchTime RibbonAdded(int count, BenchRibbonPart part)
{
    ribbontest::Frame f(800, 400);
    CWVPRibbonTab* tab = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = tab->GetGroups()->Add(L"Group", 9000);
    f.Relayout();
    const BenchTime start = BenchTimeNow();
    for (int i = 0; i < count; ++i)
    {
        if (part == kBenchRibbonTabs)
            f.ribbon->AddTab(L"Tab");
        else if (part == kBenchRibbonGroups)
            tab->GetGroups()->Add(L"Group", 9001 + i);
        else
            group->Insert(new ribbontest::SizedButton)->SetID(12000 + i);
    }
    f.Relayout();
    return BenchTimeNow() - start;
}

BenchTime RibbonTabsAdded(int count)
{
    return RibbonAdded(count, kBenchRibbonTabs);
}

BenchTime RibbonGroupsAdded(int count)
{
    return RibbonAdded(count, kBenchRibbonGroups);
}

BenchTime RibbonControlsAdded(int count)
{
    return RibbonAdded(count, kBenchRibbonControls);
}

LRESULT CALLBACK BenchFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcW(hwnd, nullptr, message, wParam, lParam);
}

LRESULT CALLBACK BenchChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcW(hwnd, message, wParam, lParam);
}

void BenchPump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
}

// A shown 800 x 600 MDI frame with its client (the classes registered on first use).
HWND BenchMdiFrame(HWND* client)
{
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSW frameClass = {};
        frameClass.lpfnWndProc = BenchFrameProc;
        frameClass.hInstance = ::GetModuleHandleW(nullptr);
        frameClass.lpszClassName = L"RwBenchMdiFrame";
        ::RegisterClassW(&frameClass);
        WNDCLASSW childClass = frameClass;
        childClass.lpfnWndProc = BenchChildProc;
        childClass.lpszClassName = L"RwBenchMdiChild";
        ::RegisterClassW(&childClass);
        registered = true;
    }
    HWND frame = ::CreateWindowExW(0, L"RwBenchMdiFrame", L"Bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800,
                                   600, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    CLIENTCREATESTRUCT clientCreate = {};
    *client = ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600,
                                frame, nullptr, ::GetModuleHandleW(nullptr), &clientCreate);
    ::ShowWindow(frame, SW_SHOW);
    return frame;
}

// n MDI children created in the client.
void BenchMdiCreate(HWND client, int count)
{
    for (int i = 0; i < count; ++i)
    {
        MDICREATESTRUCTW create = {};
        create.szClass = L"RwBenchMdiChild";
        create.szTitle = L"Document";
        create.hOwner = ::GetModuleHandleW(nullptr);
        create.cx = 200;
        create.cy = 150;
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ::SendMessageW(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
    }
}

// 12. n MDI children created together in a frame whose client is a tab workspace (or, for
// reference, a plain MDI client), then the message loop turned.
BenchTime MdiChildren(int count, bool workspace)
{
    HWND client = nullptr;
    HWND frame = BenchMdiFrame(&client);
    CWVPTabClientWnd* tabs = new CWVPTabClientWnd();
    tabs->SetPaintManager(new CWVPTabPaintManager());
    if (workspace)
        tabs->AttachToClient(frame, client, TRUE);
    BenchPump();
    const BenchTime start = BenchTimeNow();
    BenchMdiCreate(client, count);
    BenchPump();
    const BenchTime took = BenchTimeNow() - start;
    if (tabs->GetSafeHwnd())
        tabs->DetachFromClient();
    delete tabs;
    ::DestroyWindow(frame);
    BenchPump();
    return took;
}

BenchTime MdiChildrenCreated(int count)
{
    return MdiChildren(count, true);
}

BenchTime PlainMdiChildrenCreated(int count)
{
    return MdiChildren(count, false);
}

// A program's frame with its command-bar manager and n tool bars of ten buttons each, docked at the
// top as they are added; the bars of a bench frame are made again for every run.
struct BenchBarFrame
{
    BenchBarFrame()
    {
        frame = new CFrameWnd;
        frame->Create(nullptr, L"Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
        manager = new CWVPCommandBarManager;
        manager->Create(frame);
    }
    ~BenchBarFrame()
    {
        manager->SetSite(nullptr);
        manager->InternalRelease();
        frame->DestroyWindow();
        BenchPump();
    }
    // With TURN, the message loop turns after each bar, as in a program that adds them as it goes:
    // each bar's layout and paint happen before the next comes.
    void AddBars(int count, bool turn = false)
    {
        for (int i = 0; i < count; ++i)
        {
            CWVPToolBar* bar = manager->AddToolBar(L"Bar", UINT(1000 + i));
            for (int b = 0; b < 10; ++b)
                bar->GetControls()->AddByType(wvpControlButton, 20000 + i * 10 + b);
            bar->GetControls()->CreateOriginalControls();
            if (turn)
                BenchPump();
        }
    }
    CFrameWnd* frame;
    CWnd pane;
    CWVPCommandBarManager* manager;
};

// 4. n tool bars added, filled and docked one by one, with the frame laid out after them.
BenchTime ToolBarsAdded(int count)
{
    BenchBarFrame host;
    const BenchTime start = BenchTimeNow();
    host.AddBars(count);
    host.frame->RecalcLayout();
    const BenchTime took = BenchTimeNow() - start;
    return took;
}

// 4. The same with the message loop turning after each bar.
BenchTime ToolBarsAddedLoopTurning(int count)
{
    BenchBarFrame host;
    const BenchTime start = BenchTimeNow();
    host.AddBars(count, true);
    host.frame->RecalcLayout();
    BenchPump();
    return BenchTimeNow() - start;
}

// 4. n tool bars added in a frame with a ribbon, one after another at the top, the bottom, the left,
// the right and floating, the message loop turning after each, as a program adds and places them.
BenchTime ToolBarsAddedBesideRibbon(int count)
{
    ribbontest::Frame f(1000, 700);
    CWVPRibbonTab* tab = f.ribbon->AddTab(L"Home");
    f.AddGroup(tab, L"Clipboard", 6, 2);
    f.Relayout();
    const int sides[] = {wvpBarTop, wvpBarBottom, wvpBarLeft, wvpBarRight, wvpBarFloating};
    const BenchTime start = BenchTimeNow();
    for (int i = 0; i < count; ++i)
    {
        CWVPToolBar* bar = f.manager->AddToolBar(L"Bar", UINT(1000 + i));
        for (int b = 0; b < 10; ++b)
            bar->GetControls()->AddByType(wvpControlButton, 20000 + i * 10 + b);
        bar->GetControls()->CreateOriginalControls();
        const int side = sides[i % 5];
        if (side != wvpBarTop)
            bar->SetPosition(side);
        BenchPump();
    }
    f.frame->RecalcLayout();
    BenchPump();
    return BenchTimeNow() - start;
}

// 1. n tool bars made and filled first in a frame with a ribbon (each docked at the top as the
// manager makes it), then each bar i docked at side i % 4 (the top, the bottom, the left, the right),
// or floated, one after another, as a program builds or restores its bars; the frame laid out after.
BenchTime ToolBarsMadeThenPlaced(int count, bool floated)
{
    ribbontest::Frame f(1000, 700);
    CWVPRibbonTab* tab = f.ribbon->AddTab(L"Home");
    f.AddGroup(tab, L"Clipboard", 6, 2);
    f.Relayout();
    const int sides[] = {wvpBarTop, wvpBarBottom, wvpBarLeft, wvpBarRight};
    const BenchTime start = BenchTimeNow();
    std::vector<CWVPToolBar*> bars;
    for (int i = 0; i < count; ++i)
    {
        CWVPToolBar* bar = f.manager->AddToolBar(L"Bar", UINT(1000 + i));
        for (int b = 0; b < 4; ++b)
            bar->GetControls()->AddByType(wvpControlButton, 20000 + i * 10 + b);
        bar->GetControls()->CreateOriginalControls();
        bars.push_back(bar);
    }
    for (int i = 0; i < count; ++i)
        bars[size_t(i)]->SetPosition(floated ? int(wvpBarFloating) : sides[i % 4]);
    f.frame->RecalcLayout();
    BenchPump();
    return BenchTimeNow() - start;
}

BenchTime ToolBarsMadeThenDocked(int count)
{
    return ToolBarsMadeThenPlaced(count, false);
}

BenchTime ToolBarsMadeThenFloated(int count)
{
    return ToolBarsMadeThenPlaced(count, true);
}

// 4. The saved contents and places of n tool bars (docked in rows, every third floated, every fifth
// hidden, a button of each removed) loaded into a fresh frame that made the same bars, as a program
// restores them at its start.
BenchTime ToolBarsRestored(int count)
{
    ArchiveBytes contents, places;
    {
        BenchBarFrame saved;
        saved.AddBars(count);
        for (int i = 0; i < count; ++i)
        {
            auto* bar = static_cast<CWVPToolBar*>(saved.manager->GetBar(i));
            bar->GetControls()->Remove(bar->GetControl(i % 10));
            if (i % 3 == 2)
                bar->SetPosition(wvpBarFloating);
            if (i % 5 == 4)
                bar->SetVisible(FALSE);
        }
        saved.frame->RecalcLayout();
        contents = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            saved.manager->SaveCommandBars(&px);
        });
        places = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            saved.manager->SaveBarState(&px);
        });
    }
    BenchBarFrame host;
    host.AddBars(count);
    host.frame->RecalcLayout();
    BenchPump();
    const BenchTime start = BenchTimeNow();
    LoadArchiveBytes(contents, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        host.manager->LoadCommandBars(&px, TRUE);
    });
    LoadArchiveBytes(places, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        host.manager->LoadBarState(&px);
    });
    host.frame->RecalcLayout();
    const BenchTime took = BenchTimeNow() - start;
    return took;
}

std::u16string Number(long long n)
{
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// A rich-text tip given RTF and measured as the rich-text tooltip does.
BenchTime RichTip(const std::u16string& rtf)
{
    CWVPRichRender render;
    HDC screen = ::GetDC(nullptr);
    const BenchTime start = BenchTimeNow();
    render.SetText(W(rtf));
    render.GetTextExtent(CDC::FromHandle(screen), 600);
    const BenchTime took = BenchTimeNow() - start;
    ::ReleaseDC(nullptr, screen);
    return took;
}

// 8. RTF of n paragraphs, cut to what a tip shows before the services read it.
BenchTime RtfParagraphs(int count)
{
    return RichTip(u"{\\rtf1 " + Repeat(u"\\par ", count) + u"}");
}

// 8. RTF nesting tables n deep, shown as plain text past the depth the check allows.
BenchTime RtfTableDepth(int depth)
{
    return RichTip(u"{\\rtf1 \\itap" + Number(depth) + u" x}");
}

// 8. RTF with a font-table entry of n characters: read as RTF up to the longest entry the check
// allows (256 characters), shown as the plain text it is past it, cut to a tip's length. That
// text is one word, which the text services wrap in time growing with its square: a row from
// within the check to past it compared two paths (x478 for x100) where each is bounded.
BenchTime RtfFontEntry(int length)
{
    return RichTip(u"{\\rtf1{\\fonttbl{\\f0\\fnil " + Repeat(u"a", length) + u";}}\\f0 x}");
}

// 8. RTF with a table row of n cells.
BenchTime RtfRowCells(int cells)
{
    std::u16string text = u"{\\rtf1\\trowd";
    for (int i = 1; i <= cells; ++i)
        text += u"\\cellx" + Number(i * 50);
    return RichTip(text + u"\\intbl " + Repeat(u"x\\cell ", cells) + u"\\row}");
}

// Parses markup, then measures and draws it into a 200 x 100 bitmap: the time of the measuring
// and drawing.
BenchTime MarkupDrawn(const std::u16string& markup)
{
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    CWVPMarkupUIElement* element = MarkupParseText(context, W(markup));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 200;
    info.bmiHeader.biHeight = -100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT rc = {0, 0, 200, 100};
    const BenchTime start = BenchTimeNow();
    if (element)
    {
        MarkupMeasureElement(element, 200, 100);
        MarkupRenderElement(element, dc, &rc);
    }
    const BenchTime took = BenchTimeNow() - start;
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    MarkupReleaseElement(&element);
    MarkupReleaseContext(&context);
    return took;
}

const char16_t kBenchGradient[] = u"<LinearGradientBrush><GradientStop Offset='0' Color='Red'/>"
                                  u"<GradientStop Offset='1' Color='Blue'/></LinearGradientBrush>";

// 9. An ellipse n pixels across, filled.
BenchTime HugeEllipse(int size)
{
    return MarkupDrawn(u"<Ellipse Width='" + Number(size) + u"' Height='" + Number(size) + u"' Fill='Red'/>");
}

// 9. A triangle with points n pixels out, filled with a gradient.
BenchTime HugeGradientPolygon(int reach)
{
    return MarkupDrawn(u"<Polygon Points='0,0 " + Number(reach) + u",0 0," + Number(reach) + u"'><Polygon.Fill>" +
                       kBenchGradient + u"</Polygon.Fill></Polygon>");
}

// 9. A polyline to n pixels out, stroked three pixels wide.
BenchTime HugeStroke(int reach)
{
    return MarkupDrawn(u"<Polyline Points='0,10 " + Number(reach) + u",10 " + Number(reach) + u"," + Number(reach) +
                       u"' Stroke='Red' StrokeThickness='3'/>");
}

// 9. A gradient polyline to n pixels out.
BenchTime HugeGradientStroke(int reach)
{
    return MarkupDrawn(u"<Polyline Points='0,10 " + Number(reach) + u",10' StrokeThickness='3'><Polyline.Stroke>" +
                       kBenchGradient + u"</Polyline.Stroke></Polyline>");
}

// 9. A text block in a font n pixels high.
BenchTime HugeFont(int size)
{
    return MarkupDrawn(u"<TextBlock FontSize='" + Number(size) + u"'>Wg</TextBlock>");
}

// The time to parse (and style) the markup in a fresh context.
BenchTime TimedParse(const std::u16string& markup)
{
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    const BenchTime start = BenchTimeNow();
    CWVPMarkupUIElement* element = MarkupParseText(context, W(markup));
    const BenchTime took = BenchTimeNow() - start;
    MarkupReleaseElement(&element);
    MarkupReleaseContext(&context);
    return took;
}

// 10. A chain of n styles, each based on the one before, applied to an element.
BenchTime StyleChain(int count)
{
    std::u16string markup = u"<StackPanel><StackPanel.Resources><Style x:Key='s0' TargetType='Border'>"
                            u"<Setter Property='Width' Value='7'/></Style>";
    for (int i = 1; i < count; ++i)
        markup += u"<Style x:Key='s" + Number(i) + u"' TargetType='Border' BasedOn='{StaticResource s" + Number(i - 1) +
                  u"}'/>";
    markup += u"</StackPanel.Resources><Border Style='{StaticResource s" + Number(count - 1) + u"}'/></StackPanel>";
    return TimedParse(markup);
}

// 10. n tabs each longer than the strip, laid out in rows: one row each.
BenchTime OneTabPerRow(int count)
{
    return MultiRowLayout(std::vector<int>(size_t(count), 500));
}

// 11. n resource keys made to share the hash h * 33 + c ("Aa" and "B@" blocks), added and found.
BenchTime CraftedKeys(int count)
{
    std::vector<CWVPMarkupString*> keys;
    for (int i = 0; i < count; ++i)
    {
        WCHAR key[40];
        for (int b = 0; b < 16; ++b)
        {
            key[2 * b] = (i >> b) & 1 ? L'B' : L'A';
            key[2 * b + 1] = (i >> b) & 1 ? L'@' : L'a';
        }
        key[32] = 0;
        keys.push_back(new CWVPMarkupString(key));
    }
    return KeysAddedAndFound(keys);
}

// n spans nested in a text block whose span style flips FontSize 10 <-> 20 by triggers.
std::u16string FlippingSpans(int levels)
{
    return u"<TextBlock FontSize='10'><TextBlock.Resources><Style TargetType='Span'><Style.Triggers>"
           u"<Trigger Property='FontSize' Value='10'><Trigger.Setters><Setter Property='FontSize' Value='20'/>"
           u"</Trigger.Setters></Trigger><Trigger Property='FontSize' Value='20'><Trigger.Setters>"
           u"<Setter Property='FontSize' Value='10'/></Trigger.Setters></Trigger></Style.Triggers></Style>"
           u"</TextBlock.Resources>" +
           Repeat(u"<Span>", levels) + u"x" + Repeat(u"</Span>", levels) + u"</TextBlock>";
}

// 2. The flipping spans parsed and styled.
BenchTime TriggerCycle(int levels)
{
    return TimedParse(FlippingSpans(levels));
}

// 2. The flipping spans measured, then the text block's size changed: every span is told, and the
// rounds it sets off ask the measured text block to lay out again.
BenchTime TriggerCycleMeasured(int levels)
{
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    CWVPMarkupUIElement* element = MarkupParseText(context, W(FlippingSpans(levels)));
    MarkupMeasureElement(element, 300, INT_MAX);
    const BenchTime start = BenchTimeNow();
    element->SetValue(CWVPMarkupTextElement::s_pFontSizeProperty, new CWVPMarkupInt(20));
    const BenchTime took = BenchTimeNow() - start;
    MarkupReleaseElement(&element);
    MarkupReleaseContext(&context);
    return took;
}

// 3. n buttons added to one ribbon group, then the frame laid out at four widths.
BenchTime RibbonGroupAtFourWidths(int count)
{
    ribbontest::Frame f(800, 400);
    CWVPRibbonTab* tab = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = tab->GetGroups()->Add(L"Group", 9000);
    f.Relayout();
    const BenchTime start = BenchTimeNow();
    for (int i = 0; i < count; ++i)
        group->Insert(new ribbontest::SizedButton)->SetID(12000 + i);
    for (int width : {1200, 900, 600, 300})
        f.Place(width, 400);
    return BenchTimeNow() - start;
}

// 3. The tab workspace attached to an MDI client that already has n children.
BenchTime MdiAttachedToChildren(int count)
{
    HWND client = nullptr;
    HWND frame = BenchMdiFrame(&client);
    BenchMdiCreate(client, count);
    BenchPump();
    CWVPTabClientWnd* tabs = new CWVPTabClientWnd();
    const BenchTime start = BenchTimeNow();
    tabs->AttachToClient(frame, client, TRUE);
    BenchPump();
    const BenchTime took = BenchTimeNow() - start;
    tabs->DetachFromClient();
    delete tabs;
    ::DestroyWindow(frame);
    BenchPump();
    return took;
}

// 3. A tip of each kind given a text of n characters and measured as the tooltip context does.
template <typename Tip> BenchTime TipMeasured(const std::u16string& text)
{
    CWnd owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr);
    CWVPToolTipContext context;
    Tip* tip = new Tip(&context);
    tip->Create(&owner, TTS_ALWAYSTIP | TTS_NOPREFIX);
    CWVPToolTipContextToolTip::TOOLITEM tool;
    tool.hwnd = owner.GetSafeHwnd();
    tool.uId = 1;
    tool.strText = W(text);
    const BenchTime start = BenchTimeNow();
    tip->CalcTipSize(tool);
    const BenchTime took = BenchTimeNow() - start;
    tip->DestroyWindow();
    delete tip;
    owner.DestroyWindow();
    return took;
}

BenchTime MarkupLineBreakTip(int characters)
{
    return TipMeasured<CWVPToolTipContext::CMarkupToolTip>(u"<TextBlock>" + Repeat(u"w<LineBreak/>", characters / 13) +
                                                           u"</TextBlock>");
}

BenchTime PlainTip(int characters)
{
    return TipMeasured<CWVPToolTipContextToolTip>(Repeat(u"word ", characters / 5));
}

BenchTime RichRtfTip(int characters)
{
    return TipMeasured<CWVPToolTipContext::CRichEditToolTip>(u"{\\rtf1 " + Repeat(u"w\\line ", characters / 7) + u"}");
}

struct Row
{
    const char* name;
    const char* unit;
    int lower;
    int upper;
    Path path;
};
} // namespace

// The skin's pictures at a small and a large side (UiLimitsSkinPictures.cpp).
void PrintSkinPictureTimes(int only, const char* word);

// A row whose large input takes less CPU than this runs three times at each input, others once.
const double kShortRowSeconds = 5;

// A path's time at one input: the least of its runs, so that a page fault or a busy neighbour in
// one run does not make its figure. Both inputs of a row get as many runs: the least of three
// against a single run would take the noise off one side of the ratio only.
BenchTime BestOf(const Path& path, int count, int runs)
{
    BenchTime best = path(count);
    for (int run = 1; run < runs; ++run)
    {
        const BenchTime again = path(count);
        best = BenchTime{std::min(best.cpu, again.cpu), std::min(best.wall, again.wall)};
    }
    return best;
}

// uilimits-bench [ITEM [WORD [SMALL LARGE]]]: every path, or those of one item number (and whose
// name holds WORD), at their own inputs or at SMALL and LARGE.
int main(int argc, char** argv)
{
    BenchKeepMemory();
    const int only = argc > 1 ? atoi(argv[1]) : 0;
    const char* word = argc > 2 ? argv[2] : nullptr;
    const int givenLower = argc > 4 ? atoi(argv[3]) : 0, givenUpper = argc > 4 ? atoi(argv[4]) : 0;
    const Row rows[] = {
        {"3 wrapped text, unbounded width", "words", 2000, 20000, WrappedText},
        {"4 rich-text tip measured", "chars", 10000, 100000, RichTextTip},
        {"5 multi-row tab layout", "tabs", 100, 1000, MultiRowTabs},
        {"6 keyed resources added, found", "keys", 2500, 10000, KeyedResources},
        {"7 tabs added in one update", "tabs", 200, 2000, AddedTabs},
        {"12 tabs added one by one", "tabs", 200, 2000, AddedTabsOneByOne},
        {"4 tool bars added and docked", "bars", 50, 400, ToolBarsAdded},
        {"4 tool bars added, the loop turning", "bars", 50, 400, ToolBarsAddedLoopTurning},
        {"4 bars in four docks and floating, ribbon", "bars", 50, 400, ToolBarsAddedBesideRibbon},
        {"4 tool bars restored", "bars", 25, 100, ToolBarsRestored},
        {"1 bars made, then docked round a ribbon", "bars", 100, 300, ToolBarsMadeThenDocked},
        {"1 bars made, then floated", "bars", 100, 300, ToolBarsMadeThenFloated},
        {"12 ribbon tabs added one by one", "tabs", 100, 1000, RibbonTabsAdded},
        {"12 ribbon groups added one by one", "groups", 400, 4000, RibbonGroupsAdded},
        {"12 buttons of one group added", "buttons", 400, 4000, RibbonControlsAdded},
        {"12 MDI children created together", "windows", 100, 1000, MdiChildrenCreated},
        {"12 the same, plain MDI client (ref.)", "windows", 100, 1000, PlainMdiChildrenCreated},
        {"8 rich tip, RTF paragraphs", "pars", 1300, 13000, RtfParagraphs},
        {"8 rich tip, RTF table depth", "levels", 16, 16000, RtfTableDepth},
        {"8 rich tip, RTF font entry", "chars", 25, 250, RtfFontEntry},
        {"8 rich tip, font entry past check", "chars", 500, 50000, RtfFontEntry},
        {"8 rich tip, RTF row of cells", "cells", 8, 65, RtfRowCells},
        {"9 ellipse drawn", "pixels", 10000, 2147483647, HugeEllipse},
        {"9 gradient polygon drawn", "pixels", 10000, 100000000, HugeGradientPolygon},
        {"9 3-pixel polyline drawn", "pixels", 10000, 100000000, HugeStroke},
        {"9 gradient polyline drawn", "pixels", 10000, 100000000, HugeGradientStroke},
        {"9 text in a huge font", "pixels", 200, 20000, HugeFont},
        {"10 BasedOn chain parsed, applied", "styles", 1500, 15000, StyleChain},
        {"10 multi-row tabs, one per row", "rows", 800, 8000, OneTabPerRow},
        {"11 keys sharing a simple hash", "keys", 3200, 32000, CraftedKeys},
        {"2 trigger cycle, nested spans", "levels", 60, 240, TriggerCycle},
        {"2 the same, measured, size changed", "levels", 60, 240, TriggerCycleMeasured},
        {"3 ribbon groups added one by one", "groups", 1600, 16000, RibbonGroupsAdded},
        {"3 group of buttons, four widths", "buttons", 1600, 16000, RibbonGroupAtFourWidths},
        {"3 tab workspace on MDI children", "windows", 250, 2000, MdiAttachedToChildren},
        {"3 markup tip, w<LineBreak/>", "chars", 100000, 1000000, MarkupLineBreakTip},
        {"3 plain tip", "chars", 100000, 1000000, PlainTip},
        {"3 rich-text tip, RTF lines", "chars", 100000, 1000000, RichRtfTip},
    };
    BenchGrowthHeading(34);
    for (const Row& row : rows)
    {
        if ((only && atoi(row.name) != only) || (word && !strstr(row.name, word)))
            continue;
        const int lower = givenLower > 0 ? givenLower : row.lower, upper = givenUpper > 0 ? givenUpper : row.upper;
        // Warm-up at both inputs: fonts, types, libraries, and the memory and window-system tables
        // the large input needs, first touched; the large one's time sets the runs of both.
        row.path(lower);
        const int runs = row.path(upper).cpu < kShortRowSeconds ? 3 : 1;
        const Path path = row.path;
        BenchGrowthPrint(34, row.name, row.unit, lower, upper,
                         BenchMeasureGrowth(
                             lower, upper, [&path, runs](int count) { return BestOf(path, count, runs); },
                             strstr(row.name, "(ref.)") ? kBenchReference : kBenchOurPath));
    }
    PrintSkinPictureTimes(only, word);
    return 0;
}
