// uimutation-bench
// The mutation harness of the user-interface library's doors for outside data: bar contents,
// the docking layout, the ribbon's state, rich text, markup and skins. Each door starts from two
// valid inputs and derives its cases from them (bench/UiMutationCases.h): saved states read as the
// archive's fields and each field set at and past its limits, markup and skins read as trees and
// lines, splices of the two inputs, inputs at and just past each limit the library sets, and
// growth pairs of a small and a large input of one shape. A case runs the door as the program
// does, in a shown frame: loaded into live bars that are laid out, drawn and closed; rich text and
// markup parsed, measured and drawn; a skin loaded and a frame of controls shown and drawn in it.
// bench/uimutation.sh runs every door in worker processes and restarts a worker after a case that
// crashed or hung, so that one case never ends the run.
//
//   uimutation-bench.exe --count DOOR            the number of cases of the door this run samples
//   uimutation-bench.exe --run DOOR FIRST [N]    runs cases FIRST.. (N of them), one line per case:
//                                                "begin I FAMILY", then "end I MS reached|refused
//                                                [growth R] [fault: WHY]"; "hang I" or "crash I CODE"
//                                                end the worker
//   uimutation-bench.exe --file DOOR FILE        runs the door once on the input in FILE, guarded
//   uimutation-bench.exe --case DOOR I FILE      writes the input of case I (or "seed": the first
//                                                valid input) to FILE
// RW_MUTATION_CASES sets how many cases a door samples (default 150), RW_MUTATION_CASE_SECONDS
// each case's limit (default 10; a growth case runs two inputs and a skin-switch case fifteen
// loads, and each gets three times as long; a skin case one limit more for each 2,000 documents of
// its tab workspace past the first 2,000, each 1,000 right to left), and
// RW_MUTATION_SKINS the folder of the skins the skin door starts from (build/skins). Needs an X
// server (bench/uimutation.sh starts one).
#include "BenchClock.h"
#include "UiMutationCases.h"
#include "platform/mfc/WinePath.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuWalkStep.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchangeArchive.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupEntryPoints.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerMetrics.h"
#include "uilib/skin/SkinManagerSchema.h"
#include "uilib/skin/SkinManagerValidator.h"
#include "uilib/skin/SkinSchemaNames.h"
#include "uilib/tabs/TabClientWnd.h"
#include "uilib/tooltips/RichRender.h"

#include <windows.h>

#include <commctrl.h>
#include <winternl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What a case found besides a crash or a hang: empty when the door held.
typedef std::string Fault;

struct Outcome
{
    bool reached = false; // the door took the input in (loaded, parsed) and went on to lay it out
    Fault fault;
};

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Shows a frame and draws it with everything in it, as the first paint after a load does.
void ShowAndDraw(HWND frame)
{
    ::ShowWindow(frame, SW_SHOWNOACTIVATE);
    ::RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
}

// ---- Saved states, recorded field by field as they are written -------------------------------

// The property exchange that writes a state also notes where each field it wrote lies.
class CFieldRecorder : public CWVPPropExchangeArchive
{
  public:
    CFieldRecorder(CArchive& ar, CFile& file, std::vector<Field>& fields)
        : CWVPPropExchangeArchive(ar), m_file(file), m_fields(fields)
    {
    }
    BOOL ExchangeProp(LPCWSTR name, WVPPropExchangeType type, void* value, const void* fallback) override
    {
        const size_t at = Mark();
        const BOOL ok = CWVPPropExchangeArchive::ExchangeProp(name, type, value, fallback);
        const size_t end = Mark();
        switch (type)
        {
        case WVPPropLong:
        case WVPPropBool:
        case WVPPropRect:
        case WVPPropSize:
            for (size_t p = at; p + 4 <= end; p += 4)
                m_fields.push_back({p, 4, kFieldInt32});
            break;
        case WVPPropShort:
            m_fields.push_back({at, 2, kFieldInt16});
            break;
        case WVPPropByte:
            m_fields.push_back({at, 1, kFieldByte});
            break;
        case WVPPropString:
            m_fields.push_back({at, end - at, kFieldString});
            break;
        default:
            break;
        }
        return ok;
    }
    BOOL ExchangeBlob(LPCWSTR name, BYTE*& data, DWORD& bytes) override
    {
        m_fields.push_back({Mark(), bytes < 0xFFFF ? 2u : 6u, kFieldCount});
        return CWVPPropExchangeArchive::ExchangeBlob(name, data, bytes);
    }
    BOOL ExchangeRuntimeClass(LPCWSTR name, CRuntimeClass*& type, CRuntimeClass* fallback) override
    {
        const size_t at = Mark();
        const BOOL ok = CWVPPropExchangeArchive::ExchangeRuntimeClass(name, type, fallback);
        const size_t end = Mark();
        m_fields.push_back({at, end - at, end - at > 6 ? kFieldClass : kFieldClassRef});
        return ok;
    }
    void WriteCount(DWORD count) override
    {
        const size_t at = Mark();
        CWVPPropExchangeArchive::WriteCount(count);
        m_fields.push_back({at, Mark() - at, kFieldCount});
    }
    CWVPPropExchange* GetSection(LPCWSTR) override
    {
        CFieldRecorder* section = new CFieldRecorder(GetArchiveRef(), m_file, m_fields);
        InitSection(section);
        return section;
    }

  private:
    size_t Mark()
    {
        GetArchiveRef().Flush();
        return size_t(m_file.GetPosition());
    }
    CFile& m_file;
    std::vector<Field>& m_fields;
};

SavedState Store(const std::function<void(CWVPPropExchange&)>& routine)
{
    SavedState state;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CFieldRecorder px(ar, file, state.fields);
        routine(px);
        ar.Close();
    }
    const UINT size = UINT(file.GetLength());
    BYTE* data = file.Detach();
    state.bytes.assign(data, data + size);
    free(data);
    std::sort(state.fields.begin(), state.fields.end(), [](const Field& a, const Field& b) { return a.at < b.at; });
    AddArchiveMarks(state);
    return state;
}

// Runs a load over the bytes; an archive or framework exception is the door refusing them.
BOOL Load(const Bytes& bytes, const std::function<BOOL(CWVPPropExchange&)>& routine)
{
    Bytes copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        CWVPPropExchangeArchive px(ar);
        return routine(px);
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
}

// ---- Bars and docking ------------------------------------------------------------------------

const UINT kFirstBarId = 700;

// A frame with a manager and tool bars: the first holds every kind of control with a saved
// record of its own (a popup with a nested popup, an edit, a combo box with its list), the others
// a few buttons; extra buttons make the first bar as long as a growth case needs.
struct BarHost
{
    explicit BarHost(int bars)
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, CRect(40, 40, 620, 420));
        manager.Create(frame);
        for (int i = 0; i < bars; ++i)
        {
            CString title;
            title.Format(L"Bar %d", i + 1);
            toolBars.push_back(manager.AddToolBar(title, kFirstBarId + UINT(i)));
        }
    }
    ~BarHost()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
        Pump();
    }
    void Fill(int variant = 0, int extra = 0)
    {
        CWVPControls* controls = toolBars[0]->GetControls();
        controls->AddByType(wvpControlButton, 101)->SetCaption(variant ? L"&Convert all" : L"&Open");
        CWVPControl* more = controls->AddByType(wvpControlPopup, 102);
        more->SetCaption(L"More");
        CWVPControls* items = more->GetCommandBar()->GetControls();
        items->AddByType(wvpControlButton, 201)->SetCaption(L"Alpha");
        CWVPControl* nested = items->AddByType(wvpControlPopup, 202);
        nested->GetCommandBar()->GetControls()->AddByType(wvpControlButton, 301)->SetCaption(L"Deep");
        static_cast<CWVPControlEdit*>(controls->AddByType(wvpControlEdit, 103))->SetWidth(120);
        auto* combo = static_cast<CWVPControlComboBox*>(controls->AddByType(wvpControlComboBox, 104));
        auto* list = static_cast<CWVPControlComboBoxList*>(combo->GetCommandBar());
        list->AddString(L"50%");
        list->AddString(variant ? L"A longer entry of the list" : L"100%");
        controls->CreateOriginalControls();
        controls->AddByType(wvpControlButton, 105)->SetCaption(L"Added");
        if (variant)
        {
            CWVPControl* third = controls->AddByType(wvpControlPopup, 106);
            third->SetCaption(L"Third");
            third->GetCommandBar()->GetControls()->AddByType(wvpControlEdit, 401);
        }
        for (int i = 0; i < extra; ++i)
            controls->AddByType(wvpControlButton, UINT(1000 + i))->SetCaption(L"Many");
        for (size_t i = 1; i < toolBars.size(); ++i)
        {
            const UINT ids[] = {UINT(400 + 10 * i), 0, UINT(401 + 10 * i)};
            toolBars[i]->SetButtons(ids, 3);
        }
        const UINT rare[] = {401, 402};
        manager.SetRarelyUsedCommands(rare, 2);
        manager.SetCommandUsed(402);
    }
    // Lays out, shows and draws the frame: a floating bar that loaded must show something on a
    // monitor.
    Fault ShowAndCheck()
    {
        frame->RecalcLayout();
        ShowAndDraw(frame->m_hWnd);
        for (CWVPToolBar* bar : toolBars)
        {
            if (!bar->IsFloating() || !::IsWindowVisible(bar->m_hWnd))
                continue;
            CRect rc;
            bar->GetWindowRect(&rc);
            if (rc.IsRectEmpty())
                return "an empty floating bar";
            if (!::MonitorFromRect(&rc, MONITOR_DEFAULTTONULL))
                return "a floating bar off every monitor";
        }
        return Fault();
    }
    CFrameWnd* frame;
    CWVPCommandBarManager manager;
    std::vector<CWVPToolBar*> toolBars;
};

SavedState BarContentsState(int variant, int extra)
{
    BarHost host(2);
    host.Fill(variant, extra);
    return Store([&](CWVPPropExchange& px) { host.manager.SaveCommandBars(&px, TRUE); });
}

Outcome LoadBarContents(const Bytes& bytes)
{
    BarHost host(2);
    Outcome outcome;
    outcome.reached = Load(bytes, [&](CWVPPropExchange& px) {
        host.manager.LoadCommandBars(&px, TRUE);
        return TRUE;
    });
    outcome.fault = host.ShowAndCheck();
    return outcome;
}

// Bars whose first holds a chain of popups, each opening the next, as many levels deep (the tool bar
// the first) with a button at the bottom; when shared, the deepest bar's last popup opens the menu
// a popup of the second bar opens.
SavedState DeepMenuState(int levels, bool shared)
{
    BarHost host(2);
    CWVPControls* level = host.toolBars[0]->GetControls();
    for (int i = 1; i < levels; ++i)
    {
        CWVPControl* popup = level->AddByType(wvpControlPopup, UINT(100 + i));
        popup->SetCaption(L"Deeper");
        level = popup->GetCommandBar()->GetControls();
    }
    level->AddByType(wvpControlButton, 42)->SetCaption(L"Bottom");
    if (shared)
    {
        CWVPControl* shallow = host.toolBars[1]->GetControls()->AddByType(wvpControlPopup, 44);
        shallow->GetCommandBar()->GetControls()->AddByType(wvpControlButton, 45)->SetCaption(L"Shared");
        static_cast<CWVPControlPopup*>(level->AddByType(wvpControlPopup, 43))->SetCommandBar(shallow->GetCommandBar());
    }
    return Store([&](CWVPPropExchange& px) { host.manager.SaveCommandBars(&px, TRUE); });
}

// The docking layout of bars, some floating; loaded into a frame's three bars.
SavedState DockingState(int variant, int bars)
{
    BarHost host(bars);
    host.Fill();
    for (int i = variant ? 1 : 2; i < std::min(bars, 3); ++i)
    {
        host.manager.FloatCommandBar(host.toolBars[size_t(i)]);
        CWVPToolBar* bar = host.toolBars[size_t(i)];
        bar->MoveWindow(CRect(CPoint(200 + 60 * i, 150 + 40 * variant), bar->CalcFloatingLayout()));
    }
    return Store([&](CWVPPropExchange& px) { host.manager.SaveBarState(&px); });
}

Outcome LoadDocking(const Bytes& bytes)
{
    BarHost host(3);
    host.Fill();
    Outcome outcome;
    outcome.reached = Load(bytes, [&](CWVPPropExchange& px) { return host.manager.LoadBarState(&px); });
    Pump();
    outcome.fault = host.ShowAndCheck();
    return outcome;
}

// ---- The ribbon ------------------------------------------------------------------------------

// A ribbon in a frame with tabs of groups of buttons, a tab-row button and a quick access button.
struct RibbonHost
{
    explicit RibbonHost(int variant = 0, int extraGroups = 0, DWORD exStyle = 0)
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"Ribbon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 400), nullptr, nullptr, exStyle);
        manager.Create(frame);
        ribbon = static_cast<CWVPRibbonBar*>(RUNTIME_CLASS(CWVPRibbonBar)->CreateObject());
        manager.AddCommandBar(ribbon);
        ribbon->SetVisible(TRUE);
        manager.DockCommandBarAt(ribbon, 0);
        CWVPRibbonTab* home = ribbon->AddTab(L"Home");
        AddGroup(home, L"Clipboard", 3);
        AddGroup(home, L"Font", 2);
        AddGroup(ribbon->AddTab(L"View"), L"Zoom", 2);
        if (variant)
        {
            CWVPRibbonTab* tools = ribbon->AddTab(L"Tools and a long caption");
            AddGroup(tools, L"Convert", 5);
            AddGroup(tools, L"", 1);
        }
        for (int i = 0; i < extraGroups; ++i)
            AddGroup(home, L"Many", 2);
        CWVPControl* help = ribbon->GetControls()->Add(new CWVPControlButton);
        help->SetID(9001);
        help->SetCaption(L"Help");
        help->SetFlags(WVP_CONTROLFLAG_RIGHTALIGN);
        CWVPControl* save = ribbon->GetQuickAccessControls()->Add(new CWVPControlButton);
        save->SetID(9002);
        save->SetCaption(L"Save");
        ribbon->SetCustomizable(TRUE);
        frame->RecalcLayout();
    }
    ~RibbonHost()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
        Pump();
    }
    void AddGroup(CWVPRibbonTab* tab, LPCWSTR caption, int buttons)
    {
        CWVPRibbonGroup* group = tab->GetGroups()->Add(caption, 7000 + tab->GetGroups()->GetCount());
        for (int i = 0; i < buttons; ++i)
        {
            CWVPControl* button = group->Insert(new CWVPControlButton);
            button->SetID(6000 + i);
            button->SetCaption(L"Command");
        }
    }
    CFrameWnd* frame;
    CWVPCommandBarManager manager;
    CWVPRibbonBar* ribbon;
};

SavedState RibbonState(int variant, int extraGroups)
{
    RibbonHost host(variant, extraGroups);
    return Store([&](CWVPPropExchange& px) { host.ribbon->DoPropExchange(&px); });
}

Outcome LoadRibbon(const Bytes& bytes)
{
    RibbonHost host;
    Outcome outcome;
    outcome.reached = Load(bytes, [&](CWVPPropExchange& px) {
        host.ribbon->DoPropExchange(&px);
        return TRUE;
    });
    host.frame->RecalcLayout();
    ShowAndDraw(host.frame->m_hWnd);
    return outcome;
}

// ---- Rich text and markup --------------------------------------------------------------------

std::vector<WCHAR> Widen(const Bytes& text)
{
    std::vector<WCHAR> wide(text.begin(), text.end());
    wide.push_back(0);
    return wide;
}

// A memory bitmap to draw into, as a tip draws into its window's DC.
struct Canvas
{
    Canvas(int width, int height)
    {
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

const int kTipWidth = 300, kTipHeight = 400;

// Rich text: given to the renderer, measured as the rich-text tip measures it and drawn.
const char kRichSeed[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
    "\\uc1\\pard\\qc\\b Convert\\b0  to \\i MP4\\i0 , \\ul 720p\\ulnone\\par"
    "\\pard\\ql\\fs20\\cf1 Red \\u1055? text\\cf0\\par"
    "\\trowd\\cellx1200\\cellx2400 Size\\cell 12 MB\\cell\\row"
    "\\pard{\\f1 code} and \\tab tab\\par}";
const char kRichSeed2[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}"
    "\\pard\\li200\\ri100\\sb60\\sa60{\\b\\cf1 Output}\\line folder\\par"
    "\\trowd\\trgaph50\\cellx800\\cellx1600\\cellx2400 a\\cell b\\cell c\\cell\\row"
    "\\pard\\intbl\\itap2 inner\\nestcell{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}\\cell\\row"
    "\\pard{\\ul\\cf2 link} \\'e9\\u8364? end\\par}";

std::string RichBody(const std::string& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\pard " + body + "\\par}";
}

Outcome RichText(const Bytes& bytes)
{
    const std::vector<WCHAR> text = Widen(bytes);
    CWVPRichRender render;
    render.SetText(text.data());
    Canvas canvas(kTipWidth, kTipHeight);
    const CSize size = render.GetTextExtent(CDC::FromHandle(canvas.dc), kTipWidth);
    render.DrawText(CDC::FromHandle(canvas.dc), CRect(0, 0, kTipWidth, std::min<LONG>(size.cy, kTipHeight)));
    Outcome outcome;
    outcome.reached = size.cx > 0 || size.cy > 0;
    return outcome;
}

// Markup: parsed, measured and drawn as a markup tip is.
const char kMarkupSeed[] =
    "<StackPanel><StackPanel.Resources><Style x:Key='b' TargetType='Border'><Setter Property='Padding' "
    "Value='2'/></Style><Style x:Key='d' TargetType='Border' BasedOn='{StaticResource b}'><Setter "
    "Property='Background' Value='Blue'/></Style><SolidColorBrush x:Key='k' Color='Blue'/></StackPanel.Resources>"
    "<TextBlock TextWrapping='Wrap' Background='{StaticResource k}'>Convert <Bold>all</Bold> <Span "
    "Foreground='Red'>to <Italic>MP4</Italic></Span><LineBreak/><Hyperlink>more</Hyperlink></TextBlock>"
    "<Border Style='{StaticResource d}' BorderThickness='1' BorderBrush='Black' Margin='2,4,2,4'><TextBlock "
    "Text='Framed' FontSize='14'/></Border></StackPanel>";
const char kMarkupSeed2[] =
    "<Grid Width='280'><Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/><ColumnDefinition "
    "Width='*'/></Grid.ColumnDefinitions><Grid.RowDefinitions><RowDefinition Height='Auto'/><RowDefinition "
    "Height='*'/></Grid.RowDefinitions><TextBlock Grid.Column='0' Grid.Row='0' Text='Name'/><TextBlock "
    "Grid.Column='1' Grid.Row='0' FontWeight='Bold'>clip.mp4</TextBlock><Rectangle Grid.Row='1' Width='20' "
    "Height='10' Fill='Red' Stroke='Black' StrokeThickness='2'/><WrapPanel Grid.Column='1' Grid.Row='1' "
    "Orientation='Horizontal'><Ellipse Width='8' Height='8' Fill='Green'/><CheckBox IsChecked='True'>"
    "Keep</CheckBox><Polygon Points='0,0 10,0 5,8' Fill='Blue'/></WrapPanel></Grid>";
const char kMarkupSeed3[] =
    "<Border BorderThickness='2' BorderBrush='Gray' Padding='4'><Border.Background><LinearGradientBrush "
    "StartPoint='0,0' EndPoint='0,1'><GradientStop Offset='0' Color='White'/><GradientStop Offset='1' "
    "Color='LightBlue'/></LinearGradientBrush></Border.Background><StackPanel Orientation='Vertical'><TextBlock "
    "TextAlignment='Center' FontSize='16'><Underline>Title</Underline></TextBlock><ScrollViewer Height='60'>"
    "<StackPanel><Button>Start</Button><RadioButton>One</RadioButton><Line X1='0' Y1='0' X2='100' Y2='0' "
    "Stroke='Black'/></StackPanel></ScrollViewer></StackPanel></Border>";

Outcome Markup(const Bytes& bytes)
{
    const std::vector<WCHAR> text = Widen(bytes);
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    CWVPMarkupUIElement* element = MarkupParseText(context, text.data());
    Outcome outcome;
    outcome.reached = element != nullptr;
    if (!element && getenv("RW_MUTATION_VERBOSE"))
    {
        // Why the parser refused it, on the error output.
        WCHAR error[512];
        CWVPMarkupObject* root = context->Parse(text.data(), error, 512);
        if (root)
            root->Release();
        char narrow[1024];
        ::WideCharToMultiByte(CP_UTF8, 0, error, -1, narrow, sizeof narrow, nullptr, nullptr);
        fprintf(stderr, "refused: %s\n", root ? "not a UI element" : narrow);
    }
    if (element)
    {
        const SIZE size = MarkupMeasureElement(element, kTipWidth, INT_MAX);
        Canvas canvas(kTipWidth, kTipHeight);
        const RECT rc = {0, 0, kTipWidth, std::min<LONG>(size.cy, kTipHeight)};
        MarkupRenderElement(element, canvas.dc, &rc);
        MarkupReleaseElement(&element);
    }
    MarkupReleaseContext(&context);
    return outcome;
}

std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int levels)
{
    return Repeat(open, levels) + inner + Repeat(close, levels);
}

std::string StyleChain(int count)
{
    std::string markup = "<StackPanel><StackPanel.Resources><Style x:Key='s0' TargetType='Border'>"
                         "<Setter Property='Width' Value='7'/></Style>";
    for (int i = 1; i < count; ++i)
        markup += "<Style x:Key='s" + std::to_string(i) + "' TargetType='Border' BasedOn='{StaticResource s" +
                  std::to_string(i - 1) + "}'/>";
    return markup + "</StackPanel.Resources><Border Style='{StaticResource s" + std::to_string(count - 1) +
           "}'/></StackPanel>";
}

// ---- Skins -----------------------------------------------------------------------------------

LRESULT CALLBACK MutationFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcW(hwnd, reinterpret_cast<HWND>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)), message, wParam,
                           lParam);
}

LRESULT CALLBACK MutationChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcW(hwnd, message, wParam, lParam);
}

// The folder the skins are copied to; each case's class data is written there as case.ini, beside
// the skins' pictures.
std::string SkinFolder()
{
    const char* folder = getenv("RW_MUTATION_SKINS");
    return folder ? folder : "";
}

std::string ReadWholeFile(const std::string& path)
{
    std::string out;
    FILE* in = fopen(path.c_str(), "rb");
    for (int c = in ? fgetc(in) : EOF; c != EOF; c = fgetc(in))
        out.push_back(char(c));
    if (in)
        fclose(in);
    return out;
}

// The generated class data is UTF-16LE with a byte-order mark and plain ASCII: the cases work on
// it as bytes and are written as UTF-8 with a byte-order mark, which the loader reads alike.
std::string SkinSeed(const char* name)
{
    const std::string wide = ReadWholeFile(SkinFolder() + "/" + name + ".ini");
    std::string text;
    for (size_t i = 2; i + 1 < wide.size(); i += 2)
        text.push_back(wide[i]);
    return text;
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// Directives a case's class data may begin with, as comment lines the loader skips:
//   "; picture OP FILE [A [B]]"  changes a picture of the skins before the load: remove, swap
//                                 (FILE gets the bytes of A), resize (to A x B, nearest pixels),
//                                 huge (a blank A x B picture whose pixels are a hole in the file),
//                                 cut (to A bytes), poke (the 32-bit value B at offset A), form
//                                 (rewritten in the BMP form A: PictureForm);
//   "; switch N"                 after the case, N rounds of switching the manager between the
//                                 case's skin and the two shipped ones, counting GDI and USER objects;
//   "; children N"               N controls in the skinned dialog (10 without);
//   "; workspace N"              N documents in the tab workspace (3 without);
//   "; frame W H"                the tab workspace's frame resized to W x H once shown.
struct SkinDirectives
{
    std::vector<std::vector<std::string>> pictures;
    int switches = 0;
    int children = 10;
    int documents = 3;
    SIZE frame = {};
};

SkinDirectives ReadDirectives(const Bytes& bytes)
{
    SkinDirectives directives;
    size_t p = 0;
    while (p + 2 < bytes.size() && bytes[p] == ';' && bytes[p + 1] == ' ')
    {
        size_t end = p;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        std::vector<std::string> words;
        std::string word;
        for (size_t i = p + 2; i <= end; ++i)
        {
            if (i == end || bytes[i] == ' ')
            {
                if (!word.empty())
                    words.push_back(word);
                word.clear();
            }
            else
                word.push_back(char(bytes[i]));
        }
        if (words.size() >= 3 && words[0] == "picture")
            directives.pictures.push_back(std::vector<std::string>(words.begin() + 1, words.end()));
        else if (words.size() == 2 && words[0] == "switch")
            directives.switches = std::max(0, std::min(atoi(words[1].c_str()), 1000));
        else if (words.size() == 2 && words[0] == "children")
            directives.children = std::max(0, std::min(atoi(words[1].c_str()), 5000));
        else if (words.size() == 2 && words[0] == "workspace")
            directives.documents = std::max(0, std::min(atoi(words[1].c_str()), 10000));
        else if (words.size() == 3 && words[0] == "frame")
            directives.frame = SIZE{std::max(1, std::min(atoi(words[1].c_str()), 4000)),
                                    std::max(1, std::min(atoi(words[2].c_str()), 4000))};
        while (end < bytes.size() && (bytes[end] == '\r' || bytes[end] == '\n'))
            ++end;
        p = end;
    }
    return directives;
}

// The case limits a skin case gets for the windows it asks the window system for: one per
// kDocumentsPerLimit documents of its tab workspace, twice as many right to left. Nearly all of a
// large workspace case is the window system creating, showing and closing that many skinned MDI
// children, and the library's share of each is now about the plain client's. In four runs at a load
// of 16-37 on 8 processors, CPU-s of the case (its process and the Wine server) and wall seconds:
// 2,000 documents 4.3-6.6 and 4.2-6.7 s, right to left 6.3-8.5 and 6.2-10.8 s; 3,000 6.4-8.4 and
// 6.5-9.1 s, 10.1-10.9 and 10.5-11.2 s; 5,000 11.1-13.4 and 11.2-14.2 s, 14.4-19.6 and 14.9-21.3 s.
// A plain Win32 MDI client with its drawing off only creating as many children (load 23): 5.3
// CPU-s at 2,000 and 14.7 at 5,000, right to left 10.3 and 21.3. So 2,000 documents fit one limit
// of 10 s before any stretch for the load (2.0-4.6 in those runs), and right to left, where the
// window system asks its server for each child's place in the mirrored client, takes up to 2.5
// times as long.
const int kDocumentsPerLimit = 2000;
DWORD CaseWindowsScale(const Bytes& input)
{
    const int documents = ReadDirectives(input).documents * (input.size() % 2 == 1 ? 2 : 1);
    return DWORD(std::max(1, (documents + kDocumentsPerLimit - 1) / kDocumentsPerLimit));
}

std::string PictureDirective(const std::string& op, const std::string& file, const std::string& a = "",
                             const std::string& b = "")
{
    return "; picture " + op + " " + file + (a.empty() ? "" : " " + a) + (b.empty() ? "" : " " + b) + "\r\n";
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return fclose(out) == 0 && ok;
}

// The 24-bit bottom-up pictures the skin generator writes: their pixels, rows top-down.
bool ReadPicture(const std::string& path, int& width, int& height, std::vector<BYTE>& rgb)
{
    const std::string bytes = ReadWholeFile(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    auto dword = [&](size_t at) {
        return LONG(BYTE(bytes[at]) | BYTE(bytes[at + 1]) << 8 | BYTE(bytes[at + 2]) << 16 |
                    ULONG(BYTE(bytes[at + 3])) << 24);
    };
    width = dword(18), height = dword(22);
    const size_t offset = size_t(dword(10));
    if ((BYTE(bytes[28]) | BYTE(bytes[29]) << 8) != 24 || width <= 0 || height <= 0 || width > 20000 || height > 20000)
        return false;
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    if (offset + stride * size_t(height) > bytes.size())
        return false;
    rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        memcpy(&rgb[size_t(y) * size_t(width) * 3], &bytes[offset + stride * size_t(height - 1 - y)],
               size_t(width) * 3);
    return true;
}

// A 24-bit picture; without pixels, a blank one whose pixels are a hole in the file.
bool WritePicture(const std::string& path, int width, int height, const std::vector<BYTE>* rgb)
{
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    const ULONGLONG size = 54 + ULONGLONG(stride) * ULONGLONG(height);
    std::string head(54, '\0');
    auto put = [&](size_t at, ULONG value) {
        for (int i = 0; i < 4; ++i)
            head[at + size_t(i)] = char(BYTE(value >> (8 * i)));
    };
    head[0] = 'B', head[1] = 'M';
    put(2, ULONG(size)), put(10, 54), put(14, 40), put(18, ULONG(width)), put(22, ULONG(height));
    head[26] = 1, head[28] = 24;
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    fwrite(head.data(), 1, head.size(), out);
    if (rgb)
    {
        std::vector<BYTE> row(stride, 0);
        for (int y = height - 1; y >= 0; --y)
        {
            memcpy(row.data(), &(*rgb)[size_t(y) * size_t(width) * 3], size_t(width) * 3);
            fwrite(row.data(), 1, row.size(), out);
        }
    }
    else
    {
        fseek(out, long(size - 1), SEEK_SET);
        fputc(0, out);
    }
    return fclose(out) == 0;
}

// ---- Pictures in the other forms a BMP file may take ---------------------------------------

// The picture's pixels (rows top-down, 3 bytes each) as a palette of at most the colours given and
// an index per pixel: the first colours met, and each later colour as its nearest.
void ToPalette(const std::vector<BYTE>& rgb, size_t colours, std::vector<DWORD>& palette, std::vector<BYTE>& index)
{
    palette.clear();
    index.resize(rgb.size() / 3);
    for (size_t i = 0; i < index.size(); ++i)
    {
        const DWORD colour = DWORD(rgb[i * 3]) | DWORD(rgb[i * 3 + 1]) << 8 | DWORD(rgb[i * 3 + 2]) << 16;
        size_t best = 0;
        long bestDistance = LONG_MAX;
        for (size_t p = 0; p < palette.size() && bestDistance; ++p)
        {
            long distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += std::abs(long(BYTE(palette[p] >> (8 * c))) - long(BYTE(colour >> (8 * c))));
            if (distance < bestDistance)
                bestDistance = distance, best = p;
        }
        if (bestDistance && palette.size() < colours)
        {
            best = palette.size();
            palette.push_back(colour);
        }
        index[i] = BYTE(best);
    }
    if (palette.empty())
        palette.push_back(0);
}

void PutLong(std::string& bytes, size_t at, ULONG value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(BYTE(value >> (8 * i)));
}

// One row's run-length codes: runs of one index (two pixels a byte for 4 bits), then the row's end.
std::string RunLengthRow(const BYTE* index, int width, bool fourBits)
{
    std::string codes;
    for (int x = 0; x < width;)
    {
        int run = 1;
        while (x + run < width && run < 255 && index[x + run] == index[x])
            ++run;
        codes.push_back(char(run));
        codes.push_back(char(fourBits ? BYTE(index[x] << 4 | index[x]) : index[x]));
        x += run;
    }
    codes += std::string("\0\0", 2);
    return codes;
}

const char* const kPictureForms[] = {"topdown",     "bits1",        "bits4",       "bits8",        "bits16",
                                     "bits16masks", "bits32",       "bits32masks", "rle8",         "rle4",
                                     "core",        "v5",           "rle8runs",    "rle8delta",    "rle4cut",
                                     "palettehuge", "paletteshort", "masksnone",   "masksoverlap", "heightmin",
                                     "sizeimage",   "compression",  "bits7",       "rletopdown",   "planes"};
const size_t kPictureFormCount = sizeof kPictureForms / sizeof kPictureForms[0];

// A BMP file of the pixels in the form named: "topdown" (24 bits, rows top-down), "bits1",
// "bits4", "bits8" (a palette), "bits16" (5-5-5), "bits16masks" (5-6-5 bit fields), "bits32",
// "bits32masks" (bit fields with an alpha mask), "rle8", "rle4", "core" (the old 12-byte header),
// "v5" (the 124-byte header); and lying ones: "rle8runs" (runs past each row's end and no end
// mark), "rle8delta" (a move past the bottom), "rle4cut" (cut in the middle of its codes),
// "palettehuge" (a palette of 4,294,967,295 colours), "paletteshort" (8 bits with 2 colours
// listed), "masksnone" (bit fields of no bits), "masksoverlap" (fields sharing bits),
// "heightmin" (a height of -2,147,483,648), "sizeimage" (a pixel size past the file's),
// "compression" (an unknown compression), "bits7" (7 bits a pixel), "rletopdown" (run-length
// codes in a top-down picture), "planes" (2 planes). Empty when the form is unknown.
std::string PictureForm(const std::string& form, int width, int height, const std::vector<BYTE>& rgb)
{
    const bool rle = form.compare(0, 3, "rle") == 0;
    int bits = 24;
    if (form == "bits1")
        bits = 1;
    else if (form == "bits4" || form == "rle4" || form == "rle4cut")
        bits = 4;
    else if (form == "bits8" || form == "rle8" || form == "rle8runs" || form == "rle8delta" || form == "rletopdown" ||
             form == "palettehuge" || form == "paletteshort")
        bits = 8;
    else if (form == "bits16" || form == "bits16masks" || form == "masksnone" || form == "masksoverlap")
        bits = 16;
    else if (form == "bits32" || form == "bits32masks" || form == "v5")
        bits = 32;
    else if (form != "topdown" && form != "core" && form != "heightmin" && form != "sizeimage" &&
             form != "compression" && form != "bits7" && form != "planes")
        return std::string();
    const bool masks =
        form == "bits16masks" || form == "bits32masks" || form == "masksnone" || form == "masksoverlap" || form == "v5";
    const bool core = form == "core";
    const size_t header = core ? 12 : form == "v5" ? 124 : 40;
    std::vector<DWORD> palette;
    std::vector<BYTE> index;
    if (bits <= 8)
        ToPalette(rgb, size_t(1) << bits, palette, index);
    if (form == "paletteshort")
        palette.resize(2);
    // The pixels, rows bottom-up unless the form is top-down.
    const bool topDown = form == "topdown" || form == "rletopdown" || form == "heightmin";
    std::string pixels;
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    for (int r = 0; r < height; ++r)
    {
        const int y = topDown ? r : height - 1 - r;
        const BYTE* rowIndex = index.empty() ? nullptr : &index[size_t(y) * size_t(width)];
        if (rle)
        {
            pixels += RunLengthRow(rowIndex, width, bits == 4);
            if (form == "rle8runs")
                pixels += std::string("\xFF\x01\xFF\x02", 4);
            continue;
        }
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x)
        {
            const BYTE* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            const size_t i = size_t(x);
            switch (bits)
            {
            case 1:
                row[i / 8] = char(BYTE(row[i / 8]) | (rowIndex[x] & 1) << (7 - i % 8));
                break;
            case 4:
                row[i / 2] = char(BYTE(row[i / 2]) | (rowIndex[x] & 15) << (i % 2 ? 0 : 4));
                break;
            case 8:
                row[i] = char(rowIndex[x]);
                break;
            case 16: {
                const bool six = form == "bits16masks";
                const WORD value = six ? WORD((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3)
                                       : WORD((p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3);
                row[i * 2] = char(BYTE(value)), row[i * 2 + 1] = char(BYTE(value >> 8));
                break;
            }
            case 32:
                row[i * 4] = char(p[0]), row[i * 4 + 1] = char(p[1]), row[i * 4 + 2] = char(p[2]);
                row[i * 4 + 3] = char(0xFF);
                break;
            default:
                row[i * 3] = char(p[0]), row[i * 3 + 1] = char(p[1]), row[i * 3 + 2] = char(p[2]);
                break;
            }
        }
        pixels += row;
    }
    if (rle)
    {
        if (form == "rle8delta")
            pixels = std::string("\0\x02\x05\xF0", 4) + pixels;
        if (form != "rle8runs")
            pixels += std::string("\0\x01", 2);
        if (form == "rle4cut")
            pixels.resize(pixels.size() / 2);
    }
    // The headers: the file's, the picture's, bit masks and the palette.
    std::string info(header, '\0');
    if (core)
    {
        PutLong(info, 0, 12);
        info[4] = char(BYTE(width)), info[5] = char(BYTE(width >> 8));
        info[6] = char(BYTE(height)), info[7] = char(BYTE(height >> 8));
        info[8] = 1, info[10] = 24;
    }
    else
    {
        PutLong(info, 0, ULONG(header));
        PutLong(info, 4, ULONG(width));
        PutLong(info, 8, form == "heightmin" ? 0x80000000u : topDown ? ULONG(-height) : ULONG(height));
        info[12] = form == "planes" ? 2 : 1;
        info[14] = char(form == "bits7" ? 7 : bits);
        const ULONG compression = rle                     ? (bits == 4 ? BI_RLE4 : BI_RLE8)
                                  : masks                 ? BI_BITFIELDS
                                  : form == "compression" ? 99
                                                          : BI_RGB;
        PutLong(info, 16, compression);
        PutLong(info, 20, form == "sizeimage" ? 0x7FFFFFF0u : ULONG(pixels.size()));
        PutLong(info, 32, form == "palettehuge" ? 0xFFFFFFFFu : ULONG(bits <= 8 ? palette.size() : 0));
        if (form == "v5")
        {
            PutLong(info, 40, 0x00FF0000), PutLong(info, 44, 0x0000FF00), PutLong(info, 48, 0x000000FF);
            PutLong(info, 52, 0xFF000000), PutLong(info, 56, 0x73524742); // sRGB
        }
    }
    std::string extra;
    if (masks && form != "v5")
    {
        extra.assign(12, '\0');
        const ULONG red = form == "masksnone" ? 0 : form == "masksoverlap" ? 0xFFFF : bits == 16 ? 0xF800 : 0xFF0000;
        const ULONG green = form == "masksnone" ? 0 : form == "masksoverlap" ? 0x0FF0 : bits == 16 ? 0x07E0 : 0xFF00;
        const ULONG blue = form == "masksnone" ? 0 : form == "masksoverlap" ? 0x00FF : bits == 16 ? 0x001F : 0xFF;
        PutLong(extra, 0, red), PutLong(extra, 4, green), PutLong(extra, 8, blue);
    }
    for (DWORD colour : palette)
    {
        std::string entry(4, '\0');
        PutLong(entry, 0, colour);
        extra += entry;
    }
    std::string file(14, '\0');
    file[0] = 'B', file[1] = 'M';
    const size_t offset = 14 + info.size() + extra.size();
    PutLong(file, 2, ULONG(offset + pixels.size()));
    PutLong(file, 10, ULONG(offset));
    return file + info + extra + pixels;
}

// Applies one picture directive in the folder; an operation the picture does not allow (a resize
// of a damaged one) does nothing.
void ChangePicture(const std::string& folder, const std::vector<std::string>& words)
{
    const std::string& op = words[0];
    const std::string path = folder + "/NormalBlue/" + words[1];
    const long a = words.size() > 2 ? atol(words[2].c_str()) : 0;
    const long b = words.size() > 3 ? strtol(words[3].c_str(), nullptr, 0) : 0;
    if (op == "remove")
        remove(path.c_str());
    else if (op == "swap" && words.size() > 2)
        WriteWholeFile(path, ReadWholeFile(folder + "/NormalBlue/" + words[2]));
    else if (op == "huge" && a > 0 && b > 0 && a <= 65536 && b <= 65536)
        WritePicture(path, int(a), int(b), nullptr);
    else if (op == "cut")
    {
        std::string bytes = ReadWholeFile(path);
        bytes.resize(std::min(bytes.size(), size_t(std::max(0L, a))));
        WriteWholeFile(path, bytes);
    }
    else if (op == "poke")
    {
        std::string bytes = ReadWholeFile(path);
        for (int i = 0; i < 4 && size_t(a) + size_t(i) < bytes.size(); ++i)
            bytes[size_t(a) + size_t(i)] = char(BYTE(ULONG(b) >> (8 * i)));
        WriteWholeFile(path, bytes);
    }
    else if (op == "form" && words.size() > 2)
    {
        int width = 0, height = 0;
        std::vector<BYTE> rgb;
        const std::string bytes =
            ReadPicture(path, width, height, rgb) ? PictureForm(words[2], width, height, rgb) : "";
        if (!bytes.empty())
            WriteWholeFile(path, bytes);
    }
    else if (op == "resize" && a > 0 && b > 0 && a <= 20000 && b <= 20000)
    {
        int width = 0, height = 0;
        std::vector<BYTE> rgb;
        if (!ReadPicture(path, width, height, rgb))
            return;
        std::vector<BYTE> scaled(size_t(a) * size_t(b) * 3);
        for (long y = 0; y < b; ++y)
            for (long x = 0; x < a; ++x)
                memcpy(&scaled[(size_t(y) * size_t(a) + size_t(x)) * 3],
                       &rgb[(size_t(y * height / b) * size_t(width) + size_t(x * width / a)) * 3], 3);
        WritePicture(path, int(a), int(b), &scaled);
    }
}

// The folder a case with picture directives loads from: a fresh copy of the blue skin's pictures,
// changed as the directives say.
std::string PictureFolder(const std::vector<std::vector<std::string>>& pictures)
{
    const std::string from = SkinFolder(), to = from + "/pictures";
    ::CreateDirectoryW(AfxFromUnixPath(to.c_str()), nullptr);
    ::CreateDirectoryW(AfxFromUnixPath((to + "/NormalBlue").c_str()), nullptr);
    const CString source = AfxFromUnixPath((from + "/NormalBlue").c_str());
    const CString target = AfxFromUnixPath((to + "/NormalBlue").c_str());
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(source + L"\\*.bmp", &found);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
            ::CopyFileW(source + L"\\" + found.cFileName, target + L"\\" + found.cFileName, FALSE);
        while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    for (const std::vector<std::string>& words : pictures)
        ChangePicture(to, words);
    return to;
}

// The GDI and USER objects of the process. Where the system does not count them, GDI objects are
// the process's entries of the shared handle table and USER objects its windows.
struct GuiObjects
{
    long gdi = 0, user = 0;
};

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM count)
{
    ++*reinterpret_cast<long*>(count);
    ::EnumChildWindows(hwnd, CountWindow, count);
    return TRUE;
}

BOOL CALLBACK CountTopWindow(HWND hwnd, LPARAM count)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process == ::GetCurrentProcessId())
    {
        ++*reinterpret_cast<long*>(count);
        ::EnumChildWindows(hwnd, CountWindow, count);
    }
    return TRUE;
}

// An entry of the GDI handle table the system shares with the process.
struct GdiTableEntry
{
    UINT64 object;
    ULONG owner;
    USHORT unique;
    BYTE type;
    BYTE flags;
    UINT64 user;
};
const size_t kGdiTableEntries = 0x10000;
const DWORD kGuiGdiObjects = 0;  // GR_GDIOBJECTS
const DWORD kGuiUserObjects = 1; // GR_USEROBJECTS

GuiObjects CountGuiObjects()
{
    GuiObjects count;
    count.gdi = long(::GetGuiResources(::GetCurrentProcess(), kGuiGdiObjects));
    count.user = long(::GetGuiResources(::GetCurrentProcess(), kGuiUserObjects));
    if (count.gdi == 0)
    {
        const GdiTableEntry* table = static_cast<const GdiTableEntry*>(NtCurrentTeb()->Peb->GdiSharedHandleTable);
        for (size_t i = 0; table && i < kGdiTableEntries; ++i)
            count.gdi += table[i].type != 0;
    }
    if (count.user == 0)
        ::EnumWindows(CountTopWindow, LPARAM(&count.user));
    return count;
}

// A frame with a ribbon, a tool bar docked at the top and one at the side, and an MDI frame whose
// client is a tab workspace with the documents asked for (cascaded), resized when asked; right to
// left when asked. Each is laid out, shown, drawn and closed.
void ShowSkinnedFrames(bool rightToLeft, int documents, SIZE frameSize)
{
    const DWORD exStyle = rightToLeft ? WS_EX_LAYOUTRTL : 0;
    {
        RibbonHost host(1, 0, exStyle);
        for (int i = 0; i < 2; ++i)
        {
            CWVPToolBar* bar = host.manager.AddToolBar(i ? L"Side" : L"Top", kFirstBarId + UINT(i));
            CWVPControls* controls = bar->GetControls();
            controls->AddByType(wvpControlButton, 101)->SetCaption(L"Gamma");
            controls->AddByType(wvpControlPopup, 102)->SetCaption(L"More");
            static_cast<CWVPControlEdit*>(controls->AddByType(wvpControlEdit, 103))->SetWidth(80);
            if (i)
                host.manager.DockCommandBarAt(bar, wvpBarLeft);
        }
        host.frame->RecalcLayout();
        ShowAndDraw(host.frame->m_hWnd);
    }
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSW frameClass = {};
        frameClass.lpfnWndProc = MutationFrameProc;
        frameClass.hInstance = ::GetModuleHandleW(nullptr);
        frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        frameClass.lpszClassName = L"RwMutationMdiFrame";
        ::RegisterClassW(&frameClass);
        WNDCLASSW childClass = frameClass;
        childClass.lpfnWndProc = MutationChildProc;
        childClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        childClass.lpszClassName = L"RwMutationMdiChild";
        ::RegisterClassW(&childClass);
        registered = true;
    }
    HWND frame = ::CreateWindowExW(exStyle, L"RwMutationMdiFrame", L"Workspace",
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VSCROLL, 20, 20, 640, 420, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    CLIENTCREATESTRUCT clientCreate = {};
    HWND client = ::CreateWindowExW(exStyle, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600,
                                    380, frame, nullptr, ::GetModuleHandleW(nullptr), &clientCreate);
    ::SetWindowLongPtrW(frame, GWLP_USERDATA, LONG_PTR(client));
    CWVPTabClientWnd* tabs = new CWVPTabClientWnd();
    tabs->AttachToClient(frame, client, TRUE);
    for (int i = 0; i < documents; ++i)
    {
        MDICREATESTRUCTW create = {};
        create.szClass = L"RwMutationMdiChild";
        create.szTitle = i ? L"Document" : L"clip.mp4";
        create.hOwner = ::GetModuleHandleW(nullptr);
        create.x = create.y = 20 * (i % 16);
        create.cx = 300;
        create.cy = 200;
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL;
        ::SendMessageW(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
    }
    ShowAndDraw(frame);
    if (frameSize.cx > 0)
    {
        ::SetWindowPos(frame, nullptr, 0, 0, frameSize.cx, frameSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT inside;
        ::GetClientRect(frame, &inside);
        ::MoveWindow(client, 0, 0, inside.right, inside.bottom, TRUE);
        ShowAndDraw(frame);
    }
    tabs->DetachFromClient();
    delete tabs;
    ::DestroyWindow(frame);
    Pump();
}

// A child window with both scroll bars in a frame of the direction, shown and drawn: its pixels as
// its own DC holds them (not mirrored), and its client area on the screen from its top-left corner.
struct ScrolledChild
{
    static const int kWidth = 160, kHeight = 130;
    std::vector<DWORD> pixels;
    RECT client = {};

    DWORD At(int x, int y) const
    {
        return pixels[size_t(y) * kWidth + size_t(x)] & 0xFFFFFF;
    }
};

LRESULT CALLBACK MutationScrolledProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

ScrolledChild ShowScrolledChild(LPCWSTR childClass, bool rightToLeft)
{
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSW scrolledClass = {};
        scrolledClass.lpfnWndProc = MutationScrolledProc;
        scrolledClass.hInstance = ::GetModuleHandleW(nullptr);
        scrolledClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        scrolledClass.lpszClassName = L"RwMutationScrolled";
        ::RegisterClassW(&scrolledClass);
        registered = true;
    }
    ScrolledChild shown;
    const int width = ScrolledChild::kWidth, height = ScrolledChild::kHeight;
    HWND frame = ::CreateWindowExW(rightToLeft ? WS_EX_LAYOUTRTL : 0, L"RwMutationScrolled", L"Scrolled",
                                   WS_POPUP | WS_CLIPCHILDREN, 40, 40, width + 40, height + 40, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    CLIENTCREATESTRUCT mdi = {};
    HWND child = ::CreateWindowExW(0, childClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 20, 20, width,
                                   height, frame, nullptr, ::GetModuleHandleW(nullptr), &mdi);
    for (int bar : {SB_HORZ, SB_VERT})
    {
        SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 30, 0};
        ::SetScrollInfo(child, bar, &si, TRUE);
    }
    ShowAndDraw(frame);
    shown.pixels.assign(size_t(width) * height, 0);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP canvas = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (child && canvas && bits)
    {
        const HGDIOBJ old = ::SelectObject(memory, canvas);
        HDC dc = ::GetWindowDC(child);
        const DWORD layout = ::SetLayout(dc, 0);
        ::BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        ::SetLayout(dc, layout);
        ::ReleaseDC(child, dc);
        ::GdiFlush();
        memcpy(shown.pixels.data(), bits, shown.pixels.size() * sizeof(DWORD));
        ::SelectObject(memory, old);
        RECT window, client;
        ::GetWindowRect(child, &window);
        ::GetClientRect(child, &client);
        ::MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&client), 2);
        shown.client = RECT{std::min(client.left, client.right) - window.left, client.top - window.top,
                            std::max(client.left, client.right) - window.left, client.bottom - window.top};
    }
    if (canvas)
        ::DeleteObject(canvas);
    ::DeleteDC(memory);
    ::DestroyWindow(frame);
    Pump();
    return shown;
}

// Children with both scroll bars, a plain one and an MDI client, in a left-to-right and a
// right-to-left frame: a fault when the right-to-left one is not the mirror of the other, in the
// place of its client area or in the pixels of its bars and their corner (the system mirrors them so).
Fault ShowScrolledChildren()
{
    const int width = ScrolledChild::kWidth, height = ScrolledChild::kHeight;
    for (LPCWSTR childClass : {L"RwMutationScrolled", L"MDICLIENT"})
    {
        const ScrolledChild ltr = ShowScrolledChild(childClass, false), rtl = ShowScrolledChild(childClass, true);
        const char* name = childClass[0] == L'M' ? "an MDI client" : "a child";
        if (rtl.client.left != width - ltr.client.right || rtl.client.right != width - ltr.client.left ||
            rtl.client.top != ltr.client.top || rtl.client.bottom != ltr.client.bottom)
            return std::string("the client area of ") + name +
                   " with both scroll bars right to left is not the mirror of its place left to right";
        int same = 0, total = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const POINT at = {x, y};
                if (::PtInRect(&rtl.client, at))
                    continue;
                ++total;
                same += rtl.At(x, y) == ltr.At(width - 1 - x, y);
            }
        // Pictures stretched in a mirrored DC may land a pixel apart.
        if (same < total * 9 / 10)
            return std::string("the scroll bars of ") + name +
                   " right to left are not the mirror of its bars left to " + "right (" + std::to_string(same) +
                   " of " + std::to_string(total) + " pixels)";
    }
    return Fault();
}

// The skin's caption, small-caption and menu fonts against the heights of the bars they label, as
// the screen draws them: a taller font shows only part of its text.
Fault FontsFitTheirBars(CWVPSkinManager& manager)
{
    const CWVPSkinManagerMetrics* metrics = manager.GetMetrics();
    CWVPSkinManagerSchema* schema = manager.GetSchema();
    if (!metrics || !schema)
        return Fault();
    int menuBar = 0;
    // The skin gives its heights for a 96-dpi screen, as its fonts in points: both at the screen's scale.
    if (FAILED(schema->GetIntProperty(kSkinClassSysMetrics, 0, 0, kSkinPropMenuBarHeight, menuBar)) || menuBar <= 0)
        menuBar = ::GetSystemMetrics(SM_CYMENU);
    else
        menuBar = CWVPSkinManagerValidator::ScaleToScreen(menuBar);
    struct Bar
    {
        int font, height;
        const char* name;
    } bars[] = {{kSkinPropCaptionFont, metrics->m_cyCaption, "caption"},
                {kSkinPropSmallCaptionFont, metrics->m_cySmallCaption, "small caption"},
                {kSkinPropMenuFont, menuBar, "menu bar"}};
    for (const Bar& bar : bars)
    {
        LOGFONTW logFont;
        if (FAILED(schema->GetFontProperty(kSkinClassSysMetrics, 0, 0, bar.font, logFont)))
            continue;
        HFONT font = ::CreateFontIndirectW(&logFont);
        HDC screen = ::GetDC(nullptr);
        const HGDIOBJ old = ::SelectObject(screen, font);
        TEXTMETRICW text = {};
        ::GetTextMetricsW(screen, &text);
        ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
        ::DeleteObject(font);
        if (text.tmHeight > bar.height)
            return "a " + std::string(bar.name) + " font of " + std::to_string(text.tmHeight) + " pixels in a bar of " +
                   std::to_string(bar.height);
    }
    return Fault();
}

// A dialog of standard controls (as many as asked), shown and drawn; a fault when the loaded
// skin made a caption or scroll bar larger than the screen.
Fault ShowSkinnedDialog(int count, bool rightToLeft)
{
    HWND frame =
        ::CreateWindowExW(rightToLeft ? WS_EX_LAYOUTRTL : 0, L"#32770", L"Skinned", WS_OVERLAPPEDWINDOW | WS_VSCROLL,
                          30, 30, 480, 360, nullptr, nullptr, nullptr, nullptr);
    struct Child
    {
        LPCWSTR type, text;
        DWORD style;
    };
    const Child children[] = {
        {L"BUTTON", L"OK", BS_DEFPUSHBUTTON},
        {L"BUTTON", L"Keep", BS_AUTOCHECKBOX},
        {L"EDIT", L"clip.mp4", ES_AUTOHSCROLL},
        {L"LISTBOX", L"", WS_VSCROLL},
        {L"COMBOBOX", L"", CBS_DROPDOWNLIST},
        {L"SCROLLBAR", L"", SBS_HORZ},
        {PROGRESS_CLASSW, L"", 0},
        {WC_TABCONTROLW, L"", 0},
        {TRACKBAR_CLASSW, L"", 0},
        {WC_HEADERW, L"", 0},
    };
    for (int i = 0; i < count; ++i)
    {
        const Child& c = children[size_t(i) % (sizeof children / sizeof children[0])];
        ::CreateWindowExW(0, c.type, c.text, WS_CHILD | WS_VISIBLE | c.style, 4 + (i / 12) * 40, 4 + (i % 12) * 28, 200,
                          24, frame, nullptr, nullptr, nullptr);
    }
    ShowAndDraw(frame);
    Fault fault;
    // Sizes past the screen's are held to it when the skin loads.
    if (::GetSystemMetrics(SM_CYCAPTION) > ::GetSystemMetrics(SM_CYSCREEN) ||
        ::GetSystemMetrics(SM_CXVSCROLL) > ::GetSystemMetrics(SM_CXSCREEN) ||
        ::GetSystemMetrics(SM_CYHSCROLL) > ::GetSystemMetrics(SM_CYSCREEN))
        fault = "a caption or scroll bar larger than the screen";
    ::DestroyWindow(frame);
    Pump();
    return fault;
}

void AddFault(Fault& faults, const Fault& fault)
{
    if (!fault.empty())
        faults += (faults.empty() ? "" : "; ") + fault;
}

// Loads the class data as a skin from disk (its pictures changed first when it asks); a loaded
// skin then skins a shown dialog of controls and frames of bars, a ribbon and a tab workspace,
// right to left for inputs of odd length. Asked to switch, the same manager then goes between the
// case's skin and the two shipped ones, and GDI or USER objects that grow with the rounds are a
// leak.
Outcome Skin(const Bytes& bytes)
{
    Outcome outcome;
    const SkinDirectives directives = ReadDirectives(bytes);
    std::string folder = SkinFolder();
    if (folder.empty())
        return {false, "no skin folder (RW_MUTATION_SKINS)"};
    if (!directives.pictures.empty())
        folder = PictureFolder(directives.pictures);
    FILE* out = fopen((folder + "/case.ini").c_str(), "wb");
    if (!out)
        return {false, "no skin folder (RW_MUTATION_SKINS)"};
    const bool marked = bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || bytes[0] == 0xEF);
    if (!marked)
        fwrite(kUtf8Mark, 1, 3, out);
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    const bool rightToLeft = bytes.size() % 2 == 1;
    const CString skinFolder = AfxFromUnixPath(folder.c_str());
    CWVPSkinManager manager;
    outcome.reached = manager.LoadSkin(skinFolder, L"case.ini");
    if (outcome.reached && std::find(bytes.begin(), bytes.end(), '[') == bytes.end())
        outcome.fault = "class data without a single section loaded as a skin";
    if (outcome.reached)
    {
        AddFault(outcome.fault, FontsFitTheirBars(manager));
        AddFault(outcome.fault, ShowSkinnedDialog(directives.children, rightToLeft));
        AddFault(outcome.fault, ShowScrolledChildren());
        ShowSkinnedFrames(rightToLeft, directives.documents, directives.frame);
    }
    if (directives.switches > 0)
    {
        const CString shipped = AfxFromUnixPath(SkinFolder().c_str());
        // One round: the case's skin, the blue one and the aqua one, a dialog drawn in each.
        auto round = [&]() {
            for (LPCWSTR ini : {L"case.ini", L"NormalBlue.ini", L"NormalAqua.ini"})
                if (manager.LoadSkin(ini[0] == L'c' ? skinFolder : shipped, ini))
                    ShowSkinnedDialog(4, rightToLeft);
        };
        round();
        const GuiObjects before = CountGuiObjects();
        for (int i = 0; i < directives.switches; ++i)
            round();
        const GuiObjects after = CountGuiObjects();
        // A few objects come and go with the caches; a leak grows with the rounds.
        const long slack = 8;
        if (after.gdi - before.gdi > slack || after.user - before.user > slack)
            AddFault(outcome.fault, "leak: " + std::to_string(after.gdi - before.gdi) + " GDI and " +
                                        std::to_string(after.user - before.user) + " USER objects over " +
                                        std::to_string(directives.switches) + " rounds of skin switches");
    }
    manager.LoadSkin(nullptr, nullptr);
    Pump();
    return outcome;
}

std::string WithLine(const std::string& ini, const std::string& section, const std::string& key,
                     const std::string& value)
{
    std::string out = ini;
    const size_t s = out.find("[" + section + "]");
    const size_t k = s == std::string::npos ? std::string::npos : out.find("\n" + key + " = ", s);
    if (k == std::string::npos)
        return out;
    const size_t end = out.find('\r', k + 1);
    return out.substr(0, k + 1) + key + " = " + value + out.substr(end);
}

// The blue skin's pictures, by name.
std::vector<std::string> SkinPictures()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(AfxFromUnixPath((SkinFolder() + "/NormalBlue").c_str()) + L"\\*.bmp", &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        char name[MAX_PATH];
        ::WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr);
        names.push_back(name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// A picture operation's argument: "@next" the next picture's name, "@Nw"/"@Nh" N times the
// picture's width or height, "@w/2"/"@h/2" half of it; others as written.
std::string PictureArgument(const std::string& word, int width, int height, const std::string& next)
{
    if (word == "@next")
        return next;
    if (word.empty() || word[0] != '@')
        return word;
    const bool half = word.find("/2") != std::string::npos;
    const char side = half ? word[1] : word.back();
    const int factor = half || word.size() == 2 ? 1 : atoi(word.c_str() + 1);
    const int value = (side == 'w' ? width : height) * factor / (half ? 2 : 1);
    return std::to_string(std::max(1, value));
}

// ---- The doors -------------------------------------------------------------------------------

struct Door
{
    std::vector<CaseFamily> families;
    std::function<Outcome(const Bytes&)> run;
    Bytes seed;
    DWORD (*limits)(const Bytes&) = nullptr; // the case limits an input gets (one without)
};

CaseFamily Whole(const char* name, const std::vector<std::string>& inputs)
{
    CaseFamily family{name, inputs.size(), [inputs](size_t i) { return FromString(inputs[i]); }, true};
    return family;
}

// A growth family: each case a small and a large input of one shape (scale times larger).
struct Growth
{
    std::function<Bytes(int)> make;
    int smallSize;
};
const int kGrowthScale = 8;

CaseFamily GrowthFamily(const std::vector<Growth>& shapes)
{
    CaseFamily family{"growth", shapes.size(),
                      [shapes](size_t i) { return shapes[i].make(shapes[i].smallSize * kGrowthScale); }, true};
    family.makeSmall = [shapes](size_t i) { return shapes[i].make(shapes[i].smallSize); };
    family.scale = kGrowthScale;
    return family;
}

Door SavedStateDoor(std::vector<SavedState> seeds, std::function<Outcome(const Bytes&)> run, std::vector<Growth> growth)
{
    Door door{SavedStateFamilies(seeds), std::move(run), seeds[0].bytes};
    door.families.push_back(GrowthFamily(growth));
    return door;
}

// The rich-text door's inputs at its limits: groups at and past 16, tables nested at and past 8,
// rows of cells at and past 63 (plain and nested rows, and rows ending more cells than they define), names at and past
// 256 characters and entries at and past 4096.
std::vector<std::string> RichTextLimits()
{
    std::vector<std::string> limits;
    for (int levels : {15, 16, 17, 31, 32, 300})
        limits.push_back(RichBody(Nested("{\\b ", "deep", "}", levels)));
    for (int depth : {7, 8, 9, 16})
    {
        std::string body;
        for (int d = 2; d <= depth; ++d)
            body += "\\pard\\intbl\\itap" + std::to_string(d) + " x\\nestcell{\\*\\nesttableprops\\trowd\\cellx" +
                    std::to_string(2000 - 100 * d) + "\\nestrow}";
        limits.push_back("{\\rtf1\\ansi\\trowd\\cellx3000" + body + "\\cell\\row\\pard end\\par}");
    }
    for (int cells : {62, 63, 64, 65, 1000})
    {
        std::string row = "\\trowd";
        for (int c = 1; c <= cells; ++c)
            row += "\\cellx" + std::to_string(c * 20);
        limits.push_back("{\\rtf1\\ansi" + row + Repeat(" a\\cell", cells) + "\\row}");
        // Past the limit the table is shown as its text: a nested row as long, and a row that ends
        // more cells than it defines.
        std::string nested = "\\trowd";
        for (int c = 1; c <= cells; ++c)
            nested += "\\cellx" + std::to_string(c * 20);
        limits.push_back("{\\rtf1\\ansi\\trowd\\cellx3000\\pard\\intbl\\itap2" + Repeat(" b\\nestcell", cells) +
                         "{\\*\\nesttableprops" + nested + "\\nestrow}\\cell\\row\\pard end\\par}");
        limits.push_back("{\\rtf1\\ansi\\trowd\\cellx900\\cellx1800\\intbl" + Repeat(" c\\cell", cells) +
                         "\\row\\pard end\\par}");
    }
    for (int length : {255, 256, 257})
        limits.push_back("{\\rtf1\\ansi{\\fonttbl{\\f0 " + std::string(size_t(length), 'T') + ";}}\\f0 x\\par}");
    for (int length : {4095, 4096, 4097})
    {
        std::string entry = "{\\f0";
        while (int(entry.size()) < length - 8)
            entry += "\\fnil";
        entry.resize(size_t(length - 8), ' ');
        limits.push_back("{\\rtf1\\ansi{\\fonttbl" + entry + " Tahoma;}}\\f0 x\\par}");
    }
    return limits;
}

Door RichTextDoor()
{
    Door door{
        {TextFamily(kRichSeed, {"{", "}", "\\", " ", "9", "\\u65?", "\\uc9 ", "\\'"},
                    {"\\par ",     "\\pnlvlbody", "\\tab ",      "\\uc2 ",   "\\u65{x}",   "\\sect ",    "\\page ",
                     "\\trowd ",   "\\cell ",     "\\row ",      "\\itap9 ", "\\fs99999 ", "{\\*\\x ",   "\\bin99 ",
                     "\\cellx-5 ", "{\\b x}",     "\\nestcell ", "\\f9999 ", "\\cf99 ",    "\\li-99999 "}),
         TextFamily(kRichSeed2, {"{", "}", "\\", "\\itap", ";"},
                    {"\\nestrow ", "\\nestcell ", "\\intbl ", "\\itap3 ", "{\\*\\nesttableprops ", "\\cellx99999 ",
                     "\\trowd\\cellx100 ", "\\line "})},
        RichText,
        FromString(kRichSeed)};
    door.families.push_back(Whole("limit", RichTextLimits()));
    door.families.push_back(GrowthFamily({
        {[](int n) { return FromString(RichBody(Repeat("Convert \\b all\\b0 clips\\par ", n))); }, 200},
        {[](int n) { return FromString(RichBody(Repeat("\\trowd\\cellx900\\cellx1800 a\\cell b\\cell\\row", n))); },
         40},
        {[](int n) { return FromString(RichBody(Repeat("{\\i x} ", n))); }, 400},
    }));
    return door;
}

// The markup door's inputs at its limits: nesting at and past 256 levels, of panels and of inlines,
// and BasedOn chains around it; grids around 64 columns; fonts around 1,024 pixels.
std::vector<std::string> MarkupLimits()
{
    std::vector<std::string> limits;
    for (int levels : {254, 255, 256, 257, 1000})
    {
        limits.push_back(Nested("<Border Padding='1'>", "<TextBlock Text='x'/>", "</Border>", levels));
        limits.push_back("<TextBlock>" + Nested("<Span>", "x", "</Span>", levels) + "</TextBlock>");
        limits.push_back(StyleChain(levels));
    }
    limits.push_back(StyleChain(5000));
    for (int columns : {63, 64, 65})
    {
        std::string grid = "<Grid><Grid.ColumnDefinitions>" + Repeat("<ColumnDefinition Width='*'/>", columns) +
                           "</Grid.ColumnDefinitions>";
        for (int c = 0; c < columns; ++c)
            grid += "<TextBlock Grid.Column='" + std::to_string(c) + "' Text='c'/>";
        limits.push_back(grid + "</Grid>");
    }
    limits.push_back("<TextBlock FontSize='1024'>big</TextBlock>");
    limits.push_back("<TextBlock FontSize='1025'>big</TextBlock>");
    limits.push_back("<Ellipse Width='2147483647' Height='2147483647' Stroke='Black'/>");
    return limits;
}

// The markup door's cases for the tokenizer alone (see MarkupTextFamily).
const size_t kMarkupTokenizerCases = 200;

Door MarkupDoor()
{
    Door door{MarkupFamilies({kMarkupSeed, kMarkupSeed2, kMarkupSeed3}), Markup, FromString(kMarkupSeed)};
    // Well-formed characters, elements, attributes and cuts, and a fifth of as many for the
    // tokenizer, spread over its characters anywhere, bare cuts and unbalanced tokens.
    const CaseFamily tokenizer = TextFamily(kMarkupSeed, {"<", ">", "/", "'", "=", "{", "}", "&"},
                                            {"<Span>", "</Span>", "<LineBreak/>", "<Grid>", "<Border>", "<Bold>",
                                             " FontSize='99999'", " Width='-1'", " Margin='1,2,3,4,5'", "&#0;"});
    door.families.push_back(MarkupTextFamily(kMarkupSeed, tokenizer, kMarkupTokenizerCases));
    door.families.push_back(Whole("limit", MarkupLimits()));
    door.families.push_back(GrowthFamily({
        {[](int n) {
             return FromString("<StackPanel>" + Repeat("<TextBlock>Convert <Bold>all</Bold></TextBlock>", n) +
                               "</StackPanel>");
         },
         150},
        {[](int n) { return FromString(Nested("<Border Padding='1'>", "<TextBlock Text='x'/>", "</Border>", n)); }, 28},
        {[](int n) { return FromString(StyleChain(n)); }, 150},
        {[](int n) {
             return FromString("<TextBlock TextWrapping='Wrap'>" + Repeat("<Span>word</Span> ", n) + "</TextBlock>");
         },
         200},
    }));
    return door;
}

// The skin door's inputs at its limits, made from the blue skin's INI text.
std::vector<std::string> SkinLimits(const std::string& blue)
{
    std::vector<std::string> limits = {"",
                                       kUtf8Mark,
                                       "\xFF\xFE",
                                       "\xFF\xFE\x5B",
                                       "[SysMetrics]\r\n",
                                       "[SysMetrics]\r\nCaptionBarHeight = 24\r\n",
                                       Repeat("[Button.PushButton]\r\n", 10000),
                                       std::string(1 << 20, 'x')};
    for (const char* height : {"1023", "1024", "1025", "100000", "-24", "0"})
    {
        limits.push_back(WithLine(blue, "SysMetrics", "CaptionBarHeight", height));
        limits.push_back(WithLine(blue, "SysMetrics", "ScrollbarWidth", height));
    }
    // The caption picture is 64 pixels wide and 2 frames of 24 high.
    for (const char* margins : {"32, 32, 0, 0", "32, 33, 0, 0", "0, 0, 12, 12", "0, 0, 12, 13", "-1, -1, -1, -1",
                                "2147483647, 2147483647, 0, 0", "-2147483648, 2147483647, 0, 0"})
        limits.push_back(WithLine(blue, "Window.Caption", "SizingMargins", margins));
    for (const char* count : {"0", "1", "2", "3", "24", "25", "100000", "-1"})
        limits.push_back(WithLine(blue, "Window.Caption", "ImageCount", count));
    // The parts' pictures far larger than any part draws, and at a size a part may well draw.
    for (const char* picture :
         {"Caption.bmp", "PushButton.bmp", "FrameLeft.bmp", "ScrollThumbVert.bmp", "TabItem.bmp", "ProgressChunk.bmp"})
        for (const char* side : {"8000", "1000"})
            limits.push_back(PictureDirective("huge", picture, side, side) + blue);
    // Fonts at and past the heights of the bars they label (the blue skin's caption is 25
    // pixels, its small caption 19 and its menu bar 20), and font entries with fields past
    // the size and style.
    for (const char* font : {"Tahoma, 11, Bold", "Tahoma, 14, Bold", "Tahoma, 16", "Tahoma, 60", "Tahoma, -25",
                             "Tahoma, -26", "Tahoma, 8, bold, italic", "Tahoma, 8, bold, italic, 99999", "Tahoma, 8x",
                             "Tahoma, big", "Tahoma, 8, heavy", "Tahoma, 8, , bold"})
    {
        limits.push_back(WithLine(blue, "SysMetrics", "CaptionFont", font));
        limits.push_back(WithLine(blue, "SysMetrics", "SmallCaptionFont", font));
        limits.push_back(WithLine(blue, "SysMetrics", "MenuFont", font));
    }
    limits.push_back(
        WithLine(WithLine(blue, "SysMetrics", "CaptionBarHeight", "20"), "SysMetrics", "CaptionFont", "Tahoma, 60"));
    limits.push_back(
        WithLine(WithLine(blue, "SysMetrics", "MenuBarHeight", "120"), "SysMetrics", "MenuFont", "Tahoma, 60"));
    // Tab workspaces of documents at and past 2,000, in frames from 100 x 100 to 3,000 x 2,000, each
    // left to right and right to left (an input of odd length): a space after the frame's size,
    // which the directive's reader skips, gives the other direction.
    auto workspace = [&blue](int documents, const char* frame, bool rightToLeft) {
        std::string head = "; workspace " + std::to_string(documents) + "\r\n; frame " + frame;
        if ((head.size() + 2 + blue.size()) % 2 != (rightToLeft ? 1u : 0u))
            head += " ";
        return head + "\r\n" + blue;
    };
    for (const int documents : {2000, 2001, 3000, 5000})
        for (const bool rightToLeft : {false, true})
            limits.push_back(workspace(documents, "3000 2000", rightToLeft));
    limits.push_back(workspace(2001, "100 100", true));
    // The caption picture in every other form a BMP file may take, valid and lying.
    for (const char* form : kPictureForms)
        limits.push_back(PictureDirective("form", "Caption.bmp", form) + blue);
    return limits;
}

// The picture and form families: each of the blue skin's pictures damaged, and rewritten in each
// other form a BMP file may take.
void AddSkinPictureFamilies(Door& door, const std::string& blue)
{
    // Each picture removed, given another's bytes, enlarged, shrunk, cut and with a header field
    // damaged.
    auto pictures = std::make_shared<std::vector<std::string>>(SkinPictures());
    const std::vector<std::vector<std::string>> ops = {
        {"remove"},
        {"swap", "@next"},
        {"resize", "@2w", "@2h"},
        {"resize", "@8w", "@8h"},
        {"resize", "@20w", "@h"},
        {"resize", "1", "1"},
        {"resize", "@w/2", "@h/2"},
        {"resize", "@w", "1"},
        {"cut", "0"},
        {"cut", "30"},
        {"cut", "200"},
        {"poke", "18", "0x7FFFFFFF"},
        {"poke", "22", "0x80000000"},
        {"poke", "22", "0xFFFFFFFF"},
        {"poke", "28", "7"},
        {"poke", "10", "0xFFFFFFF0"},
        {"poke", "14", "0x1000"},
        {"huge", "4000", "4000"},
    };
    const std::string folder = SkinFolder();
    door.families.push_back({"picture", pictures->size() * ops.size(), [pictures, ops, blue, folder](size_t i) {
                                 const std::string& file = (*pictures)[i / ops.size()];
                                 std::vector<std::string> words = ops[i % ops.size()];
                                 int width = 0, height = 0;
                                 std::vector<BYTE> rgb;
                                 ReadPicture(folder + "/NormalBlue/" + file, width, height, rgb);
                                 for (std::string& word : words)
                                     word = PictureArgument(word, width, height,
                                                            (*pictures)[(i / ops.size() + 1) % pictures->size()]);
                                 return FromString(PictureDirective(words[0], file, words.size() > 1 ? words[1] : "",
                                                                    words.size() > 2 ? words[2] : "") +
                                                   blue);
                             }});
    // Each picture in each other form a BMP file may take.
    door.families.push_back({"form", pictures->size() * kPictureFormCount, [pictures, blue](size_t i) {
                                 const std::string& file = (*pictures)[i / kPictureFormCount % pictures->size()];
                                 return FromString(
                                     PictureDirective("form", file, kPictureForms[i % kPictureFormCount]) + blue);
                             }});
}

// The switch family: the first family's mutated skins, each switched on one manager with the
// shipped ones, GDI and USER objects counted.
CaseFamily SkinSwitchFamily(const CaseFamily& values)
{
    CaseFamily family{"switch", values.count,
                      [values](size_t i) {
                          const Bytes mutated = values.make(i);
                          Bytes input = FromString("; switch 4\r\n");
                          input.insert(input.end(), mutated.begin(), mutated.end());
                          return input;
                      },
                      false, 0.5};
    family.limitScale = 3; // fifteen skins loaded, each with a dialog drawn
    return family;
}

// The skin growth family: more sections, wider and taller pictures, more switches, skinned
// controls and workspace documents.
CaseFamily SkinGrowthFamily(const std::string& blue)
{
    return GrowthFamily({
        {[blue](int n) { return FromString(blue + Repeat("[Button.PushButton]\r\nTransparent = true\r\n", n)); }, 400},
        {[blue](int n) {
             return FromString(PictureDirective("resize", "Caption.bmp", std::to_string(n), "48") + blue);
         },
         100},
        {[blue](int n) {
             return FromString(PictureDirective("resize", "ScrollThumbVert.bmp", "17", std::to_string(n)) + blue);
         },
         64},
        {[blue](int n) { return FromString("; switch " + std::to_string(n) + "\r\n" + blue); }, 2},
        {[blue](int n) { return FromString("; children " + std::to_string(n) + "\r\n" + blue); }, 10},
        {[blue](int n) { return FromString("; workspace " + std::to_string(n) + "\r\n" + blue); }, 250},
    });
}

Door SkinDoor()
{
    const std::string blue = SkinSeed("NormalBlue"), aqua = SkinSeed("NormalAqua");
    Door door{SkinFamilies({blue, aqua}), Skin, FromString(blue), CaseWindowsScale};
    door.families.push_back(Whole("limit", SkinLimits(blue)));
    AddSkinPictureFamilies(door, blue);
    door.families.push_back(SkinSwitchFamily(door.families[0]));
    door.families.push_back(SkinGrowthFamily(blue));
    return door;
}

Door BarsDoor()
{
    Door door = SavedStateDoor({BarContentsState(0, 0), BarContentsState(1, 0)}, LoadBarContents,
                               {{[](int n) { return BarContentsState(0, n).bytes; }, 60}});
    // Menus nested at and past the deepest a saved state keeps, as the bars save them.
    struct Chain
    {
        int levels;
        bool shared;
    };
    const int bound = CWVPMenuWalkStep::kMaxMenuDepth;
    const std::vector<Chain> chains = {{bound - 1, false}, {bound, false}, {bound + 1, false},
                                       {bound + 2, false}, {300, false},   {bound, true}};
    CaseFamily saved{"saved", chains.size(),
                     [chains](size_t i) { return DeepMenuState(chains[i].levels, chains[i].shared).bytes; }, true};
    saved.written = true;
    door.families.push_back(saved);
    return door;
}

Door MakeDoor(const std::string& name)
{
    if (name == "bars")
        return BarsDoor();
    if (name == "docking")
        return SavedStateDoor({DockingState(0, 3), DockingState(1, 3)}, LoadDocking,
                              {{[](int n) { return DockingState(0, n).bytes; }, 4}});
    if (name == "ribbon")
        return SavedStateDoor({RibbonState(0, 0), RibbonState(1, 0)}, LoadRibbon,
                              {{[](int n) { return RibbonState(0, n).bytes; }, 20}});
    if (name == "richtext")
        return RichTextDoor();
    if (name == "markup")
        return MarkupDoor();
    if (name == "skin")
        return SkinDoor();
    return Door();
}

const char* const kDoorNames[] = {"bars", "docking", "ribbon", "richtext", "markup", "skin"};

// ---- Sampling --------------------------------------------------------------------------------

struct Pick
{
    size_t family, index;
};

// Every case of the whole families, and the rest of the run's cases shared out over the other
// families by their weights, each family's cases spread evenly over it.
std::vector<Pick> Sample(const Door& door, size_t cap)
{
    std::vector<Pick> picks;
    std::vector<size_t> open;
    for (size_t f = 0; f < door.families.size(); ++f)
    {
        if (door.families[f].whole)
            for (size_t i = 0; i < door.families[f].count; ++i)
                picks.push_back({f, i});
        else if (door.families[f].count)
            open.push_back(f);
    }
    size_t left = cap > picks.size() ? cap - picks.size() : 0;
    std::vector<size_t> quota(door.families.size(), 0);
    while (left && !open.empty())
    {
        double weights = 0;
        for (size_t f : open)
            weights += door.families[f].weight;
        const size_t round = left;
        std::vector<size_t> still;
        for (size_t f : open)
        {
            const size_t share = std::max<size_t>(1, size_t(double(round) * door.families[f].weight / weights));
            const size_t take = std::min({share, door.families[f].count - quota[f], left});
            quota[f] += take;
            left -= take;
            if (quota[f] < door.families[f].count)
                still.push_back(f);
        }
        open = still;
    }
    for (size_t f = 0; f < door.families.size(); ++f)
        for (size_t k = 0; k < quota[f]; ++k)
            picks.push_back({f, k * door.families[f].count / quota[f]});
    return picks;
}

size_t CasesPerDoor()
{
    const char* cases = getenv("RW_MUTATION_CASES");
    return cases && atol(cases) > 0 ? size_t(atol(cases)) : 150;
}

// ---- Guarding a worker -----------------------------------------------------------------------

volatile LONG g_case = -1;
volatile DWORD g_caseStart = 0;
volatile DWORD g_caseLimit = 0;

DWORD CaseLimitMs()
{
    const char* seconds = getenv("RW_MUTATION_CASE_SECONDS");
    return DWORD(seconds && atol(seconds) > 0 ? atol(seconds) : 10) * 1000;
}

void Say(const char* line)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line, DWORD(strlen(line)), &written, nullptr);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    char line[64];
    snprintf(line, sizeof line, "crash %ld %08lx\n", long(g_case),
             (unsigned long)(info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0));
    Say(line);
    ::TerminateProcess(::GetCurrentProcess(), 4);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The machine's load average over its processors, at least 1: a loaded machine stretches a case's
// wall time about as much, and the processor time it needs hardly. Beside 16 busy loops (load 59
// on 8 processors) a right-to-left workspace of 2,000 skinned documents ran 95 s for 13 CPU-s of
// its own; at load 31, 36 s for 17.
double LoadStretch()
{
    double load = 0;
    if (FILE* in = fopen("/proc/loadavg", "r"))
    {
        if (fscanf(in, "%lf", &load) != 1)
            load = 0;
        fclose(in);
    }
    SYSTEM_INFO system = {};
    ::GetSystemInfo(&system);
    return std::max(1.0, load / double(std::max<DWORD>(1, system.dwNumberOfProcessors)));
}

// Each case has its own limit, stretched by the most the machine's load reached while it ran: a
// case that runs past it is reported as a hang and ends the worker.
DWORD WINAPI Watchdog(void*)
{
    LONG seen = -1;
    double stretch = 1;
    for (;;)
    {
        ::Sleep(100);
        const LONG current = g_case;
        if (current != seen)
            seen = current, stretch = 1;
        stretch = std::max(stretch, LoadStretch());
        if (current >= 0 && ::GetTickCount() - g_caseStart > g_caseLimit * stretch && g_case == current)
        {
            char line[32];
            snprintf(line, sizeof line, "hang %ld\n", long(current));
            Say(line);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
    }
}

void Guard()
{
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(OnCrash);
    ::CloseHandle(::CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
}

// Runs one input with its limit; the time in seconds.
double Timed(const Door& door, const Bytes& input, LONG index, DWORD limit, Outcome& outcome)
{
    g_caseStart = ::GetTickCount();
    g_caseLimit = limit * (door.limits ? door.limits(input) : 1);
    g_case = index;
    const double start = BenchNow();
    try
    {
        outcome = door.run(input);
    }
    catch (...)
    {
        outcome.fault = "an exception left the door";
    }
    const double took = BenchNow() - start;
    g_case = -1;
    return took;
}

void Report(size_t index, double seconds, const Outcome& outcome, const char* growth)
{
    char line[512];
    snprintf(line, sizeof line, "end %zu %.0f %s%s%s%s\n", index, seconds * 1000,
             outcome.reached ? "reached" : "refused", growth,
             outcome.fault.empty() ? "" : " fault: ", outcome.fault.c_str());
    Say(line);
}

int RunCases(const Door& door, size_t first, size_t limit)
{
    Guard();
    const std::vector<Pick> picks = Sample(door, CasesPerDoor());
    for (size_t i = first; i < picks.size() && i - first < limit; ++i)
    {
        const CaseFamily& family = door.families[picks[i].family];
        char line[256];
        snprintf(line, sizeof line, "begin %zu %s\n", i, family.name.c_str());
        Say(line);
        Bytes input;
        try
        {
            input = family.make(picks[i].index);
        }
        catch (...)
        {
            Report(i, 0, Outcome{false, "the harness could not make the case"}, "");
            continue;
        }
        Outcome outcome;
        if (!family.makeSmall)
        {
            const double took = Timed(door, input, LONG(i), family.limitScale * CaseLimitMs(), outcome);
            if (family.written && !outcome.reached && outcome.fault.empty())
                outcome.fault = "a state the library saved itself is refused";
            Report(i, took, outcome, "");
            continue;
        }
        // A growth case: the small input once to warm up, then each timed; the ratio of the times
        // over the ratio of the inputs (1 for linear growth).
        const Bytes smallInput = family.makeSmall(picks[i].index);
        Outcome ignored;
        Timed(door, smallInput, LONG(i), CaseLimitMs(), ignored);
        const double smallTime = Timed(door, smallInput, LONG(i), CaseLimitMs(), ignored);
        const double largeTime = Timed(door, input, LONG(i), 3 * CaseLimitMs(), outcome);
        snprintf(line, sizeof line, " growth %.2f small %.0f", largeTime / std::max(smallTime, 1e-4) / family.scale,
                 smallTime * 1000);
        Report(i, largeTime, outcome, line);
    }
    Say("done\n");
    return 0;
}

Bytes CaseInput(const Door& door, const char* which)
{
    if (strcmp(which, "seed") == 0)
        return door.seed;
    const std::vector<Pick> picks = Sample(door, CasesPerDoor());
    const size_t i = size_t(atol(which));
    return i < picks.size() ? door.families[picks[i].family].make(picks[i].index) : Bytes();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: uimutation-bench --count DOOR | --run DOOR FIRST [N] | --file DOOR FILE | "
                        "--case DOOR I FILE\n");
        return 2;
    }
    if (std::find_if(std::begin(kDoorNames), std::end(kDoorNames),
                     [&](const char* n) { return strcmp(n, argv[2]) == 0; }) == std::end(kDoorNames))
    {
        fprintf(stderr, "no door named %s\n", argv[2]);
        return 2;
    }
    CWVPPaintManager::SetTheme(0);
    int status = 0;
    {
        const Door door = MakeDoor(argv[2]);
        if (strcmp(argv[1], "--count") == 0)
            printf("%zu\n", Sample(door, CasesPerDoor()).size());
        else if (strcmp(argv[1], "--run") == 0 && argc >= 4)
            status = RunCases(door, size_t(atol(argv[3])), argc >= 5 ? size_t(atol(argv[4])) : size_t(-1));
        else if (strcmp(argv[1], "--file") == 0 && argc >= 4)
        {
            const std::string text = ReadWholeFile(argv[3]);
            Guard();
            Outcome outcome;
            const double took = Timed(door, FromString(text), 0, CaseLimitMs(), outcome);
            printf("%.0f ms %s%s%s\n", took * 1000, outcome.reached ? "reached" : "refused",
                   outcome.fault.empty() ? "" : " fault: ", outcome.fault.c_str());
        }
        else if (strcmp(argv[1], "--case") == 0 && argc >= 5)
        {
            const Bytes input = CaseInput(door, argv[3]);
            FILE* out = fopen(argv[4], "wb");
            if (!out || fwrite(input.data(), 1, input.size(), out) != input.size())
                status = 1;
            if (out)
                fclose(out);
        }
        else
            status = 2;
    }
    fflush(stdout);
    CWVPPaintManager::ReleaseInstance();
    return status;
}
