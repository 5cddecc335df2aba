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
// each case's limit (default 10; a growth case runs two inputs and gets three times as long), and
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
#include "uilib/commandbars/Controls.h"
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
#include "uilib/tooltips/RichRender.h"

#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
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
    explicit RibbonHost(int variant = 0, int extraGroups = 0)
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"Ribbon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 400));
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

// Loads the class data as a skin from disk; a loaded skin then skins a shown frame of controls.
Outcome Skin(const Bytes& bytes)
{
    Outcome outcome;
    const std::string folder = SkinFolder();
    FILE* out = fopen((folder + "/case.ini").c_str(), "wb");
    if (!out)
        return {false, "no skin folder (RW_MUTATION_SKINS)"};
    const bool marked = bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || bytes[0] == 0xEF);
    if (!marked)
        fwrite(kUtf8Mark, 1, 3, out);
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    CWVPSkinManager manager;
    outcome.reached = manager.LoadSkin(AfxFromUnixPath(folder.c_str()), L"case.ini");
    if (!outcome.reached)
        return outcome;
    if (std::find(bytes.begin(), bytes.end(), '[') == bytes.end())
        outcome.fault = "class data without a single section loaded as a skin";
    HWND frame = ::CreateWindowExW(0, L"#32770", L"Skinned", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 30, 30, 480, 360,
                                   nullptr, nullptr, nullptr, nullptr);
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
    int y = 4;
    for (const Child& c : children)
    {
        ::CreateWindowExW(0, c.type, c.text, WS_CHILD | WS_VISIBLE | c.style, 4, y, 200, 24, frame, nullptr, nullptr,
                          nullptr);
        y += 28;
    }
    ShowAndDraw(frame);
    // Sizes past the screen's are held to it when the skin loads.
    if (::GetSystemMetrics(SM_CYCAPTION) > ::GetSystemMetrics(SM_CYSCREEN) ||
        ::GetSystemMetrics(SM_CXVSCROLL) > ::GetSystemMetrics(SM_CXSCREEN) ||
        ::GetSystemMetrics(SM_CYHSCROLL) > ::GetSystemMetrics(SM_CYSCREEN))
        outcome.fault +=
            (outcome.fault.empty() ? "" : "; ") + std::string("a caption or scroll bar larger than the screen");
    ::DestroyWindow(frame);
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

// ---- The doors -------------------------------------------------------------------------------

struct Door
{
    std::vector<CaseFamily> families;
    std::function<Outcome(const Bytes&)> run;
    Bytes seed;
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

Door MakeDoor(const std::string& name)
{
    if (name == "bars")
        return SavedStateDoor({BarContentsState(0, 0), BarContentsState(1, 0)}, LoadBarContents,
                              {{[](int n) { return BarContentsState(0, n).bytes; }, 60}});
    if (name == "docking")
        return SavedStateDoor({DockingState(0, 3), DockingState(1, 3)}, LoadDocking,
                              {{[](int n) { return DockingState(0, n).bytes; }, 4}});
    if (name == "ribbon")
        return SavedStateDoor({RibbonState(0, 0), RibbonState(1, 0)}, LoadRibbon,
                              {{[](int n) { return RibbonState(0, n).bytes; }, 20}});
    if (name == "richtext")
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
        std::vector<std::string> limits;
        // Groups at and past 16, tables nested at and past 8, rows of cells at and past 63, names at
        // and past 256 characters and entries at and past 4096.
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
        door.families.push_back(Whole("limit", limits));
        door.families.push_back(GrowthFamily({
            {[](int n) { return FromString(RichBody(Repeat("Convert \\b all\\b0 clips\\par ", n))); }, 200},
            {[](int n) { return FromString(RichBody(Repeat("\\trowd\\cellx900\\cellx1800 a\\cell b\\cell\\row", n))); },
             40},
            {[](int n) { return FromString(RichBody(Repeat("{\\i x} ", n))); }, 400},
        }));
        return door;
    }
    if (name == "markup")
    {
        Door door{MarkupFamilies({kMarkupSeed, kMarkupSeed2, kMarkupSeed3}), Markup, FromString(kMarkupSeed)};
        door.families.push_back(TextFamily(kMarkupSeed, {"<", ">", "/", "'", "=", "{", "}", "&"},
                                           {"<Span>", "</Span>", "<LineBreak/>", "<Grid>", "<Border>", "<Bold>",
                                            " FontSize='99999'", " Width='-1'", " Margin='1,2,3,4,5'", "&#0;"}));
        door.families.back().weight = 0.25; // the tokenizer's share: most of these are refused there
        std::vector<std::string> limits;
        // Nesting at and past 256 levels, of panels and of inlines, and BasedOn chains around it.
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
        door.families.push_back(Whole("limit", limits));
        door.families.push_back(GrowthFamily({
            {[](int n) {
                 return FromString("<StackPanel>" + Repeat("<TextBlock>Convert <Bold>all</Bold></TextBlock>", n) +
                                   "</StackPanel>");
             },
             150},
            {[](int n) { return FromString(Nested("<Border Padding='1'>", "<TextBlock Text='x'/>", "</Border>", n)); },
             28},
            {[](int n) { return FromString(StyleChain(n)); }, 150},
            {[](int n) {
                 return FromString("<TextBlock TextWrapping='Wrap'>" + Repeat("<Span>word</Span> ", n) +
                                   "</TextBlock>");
             },
             200},
        }));
        return door;
    }
    if (name == "skin")
    {
        const std::string blue = SkinSeed("NormalBlue"), aqua = SkinSeed("NormalAqua");
        Door door{SkinFamilies({blue, aqua}), Skin, FromString(blue)};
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
        door.families.push_back(Whole("limit", limits));
        door.families.push_back(GrowthFamily({
            {[blue](int n) { return FromString(blue + Repeat("[Button.PushButton]\r\nTransparent = true\r\n", n)); },
             400},
        }));
        return door;
    }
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

// Each case has its own limit: a case that runs past it is reported as a hang and ends the worker.
DWORD WINAPI Watchdog(void*)
{
    for (;;)
    {
        ::Sleep(100);
        const LONG current = g_case;
        if (current >= 0 && ::GetTickCount() - g_caseStart > g_caseLimit && g_case == current)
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
    g_caseLimit = limit;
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
            Report(i, Timed(door, input, LONG(i), CaseLimitMs(), outcome), outcome, "");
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
