// uimutation-bench
// The mutation harness of the user-interface library's doors for outside data: bar contents,
// the docking layout, the ribbon's state, rich text and markup. Each door starts from a valid
// input and derives its cases from it: words and bytes overwritten with hostile values, cuts,
// stretches repeated (lengths, nesting) and, for texts, tokens of the language put in. A case runs
// the door as the program does (load into live bars and close them; set and measure a tip's text).
// bench/uimutation.sh runs every door in worker processes and restarts a worker after a case that
// crashed or hung, so that one case never ends the run.
//
//   uimutation-bench.exe --count DOOR            the number of cases of the door
//   uimutation-bench.exe --run DOOR FIRST [N]    runs cases FIRST.. (N of them), one line per case:
//                                                "begin I", then "end I MS [fault: WHY]";
//                                                "hang I" or "crash I CODE" end the worker
//   uimutation-bench.exe --file DOOR FILE        runs the door once on the input in FILE (unguarded)
//   uimutation-bench.exe --case DOOR I FILE      writes the input of case I (or "seed": the valid
//                                                input the cases start from) to FILE
// Needs an X server (bench/uimutation.sh starts one).
#include "BenchClock.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchangeArchive.h"
#include "uilib/markup/MarkupEntryPoints.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/tooltips/RichRender.h"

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
typedef std::vector<BYTE> Bytes;

// A case longer than this is a hang: the watchdog reports it and ends the worker.
const DWORD kHangMs = 10000;

// ---- Cases derived from a valid input -------------------------------------------------------

const DWORD kHostileWords[] = {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x00010000};
const BYTE kHostileBytes[] = {0xFF, 0x00, 0x80};
const int kStretchCases = 300;
const int kStretchRepeats[] = {2, 16, 300};
const int kTokenRepeats[] = {1, 31, 300};

// A deterministic number sequence, the same on every run.
unsigned Next(unsigned& seed)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// The binary doors: word and byte overwrites at every offset, cuts at every length, and stretches
// repeated in place (a record or a count's contents read again and again).
struct BinaryCases
{
    explicit BinaryCases(const Bytes& seed) : input(seed) {}
    size_t Count() const
    {
        const size_t n = input.size();
        return (n >= 4 ? (n - 3) * 4 : 0) + n * 3 + n + kStretchCases;
    }
    Bytes Make(size_t index) const
    {
        Bytes out = input;
        if (index >= Count())
            return out;
        const size_t n = input.size();
        const size_t words = n >= 4 ? (n - 3) * 4 : 0;
        if (index < words)
        {
            const DWORD value = kHostileWords[index % 4];
            memcpy(&out[index / 4], &value, 4);
            return out;
        }
        index -= words;
        if (index < n * 3)
        {
            out[index / 3] = index % 3 == 2 ? BYTE(out[index / 3] ^ 0x80) : kHostileBytes[index % 3];
            return out;
        }
        index -= n * 3;
        if (index < n)
        {
            out.resize(index);
            return out;
        }
        index -= n;
        unsigned seed = unsigned(index) * 7919u + 17u;
        const size_t at = Next(seed) % n;
        const size_t length = 1 + Next(seed) % std::min<size_t>(64, n - at);
        const int repeats = kStretchRepeats[index % 3];
        const Bytes stretch(input.begin() + at, input.begin() + at + length);
        for (int r = 1; r < repeats; ++r)
            out.insert(out.begin() + at, stretch.begin(), stretch.end());
        return out;
    }
    Bytes input;
};

// The text doors: characters of the language put in or overwritten at every offset, cuts,
// tokens put in, and stretches repeated (nesting: an opening part repeated without its end).
struct TextCases
{
    TextCases(const std::string& seed, std::vector<std::string> characters, std::vector<std::string> tokens)
        : input(seed), chars(std::move(characters)), words(std::move(tokens))
    {
    }
    size_t Count() const
    {
        const size_t n = input.size();
        return n * chars.size() + n + n * words.size() / 4 + kStretchCases;
    }
    std::string Make(size_t index) const
    {
        std::string out = input;
        if (index >= Count())
            return out;
        const size_t n = input.size();
        if (index < n * chars.size())
        {
            const std::string& c = chars[index % chars.size()];
            const size_t at = index / chars.size();
            if (index % 2)
                out.replace(at, 1, c);
            else
                out.insert(at, c);
            return out;
        }
        index -= n * chars.size();
        if (index < n)
        {
            out.resize(index);
            return out;
        }
        index -= n;
        if (index < n * words.size() / 4)
        {
            // A token once, or repeated as a run of groups or paragraphs is.
            unsigned seed = unsigned(index) * 104729u + 5u;
            std::string run;
            for (int r = 0; r < kTokenRepeats[(index / words.size()) % 3]; ++r)
                run += words[index % words.size()];
            out.insert(Next(seed) % (n + 1), run);
            return out;
        }
        index -= n * words.size() / 4;
        unsigned seed = unsigned(index) * 7919u + 3u;
        const size_t at = Next(seed) % n;
        const size_t length = 1 + Next(seed) % std::min<size_t>(48, n - at);
        const std::string stretch = input.substr(at, length);
        std::string repeated;
        for (int r = 1; r < kStretchRepeats[index % 3]; ++r)
            repeated += stretch;
        out.insert(at, repeated);
        return out;
    }
    std::string input;
    std::vector<std::string> chars, words;
};

// ---- The doors ------------------------------------------------------------------------------

// What a case found besides a crash or a hang: empty when the door held.
typedef std::string Fault;

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

Bytes Store(const std::function<void(CWVPPropExchange&)>& routine)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CWVPPropExchangeArchive px(ar);
        routine(px);
        ar.Close();
    }
    const UINT size = UINT(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + size);
    free(data);
    return bytes;
}

// Runs a load over the bytes; an archive or framework exception is the door refusing them.
BOOL Load(const Bytes& bytes, const std::function<void(CWVPPropExchange&)>& routine)
{
    Bytes copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        CWVPPropExchangeArchive px(ar);
        routine(px);
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

const UINT kFirstBarId = 700;

// A frame with a manager and tool bars: the first holds every kind of control with a saved
// record of its own (a popup with a nested popup, an edit, a combo box with its list), the others
// a few buttons.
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
    void Fill()
    {
        CWVPControls* controls = toolBars[0]->GetControls();
        controls->AddByType(wvpControlButton, 101)->SetCaption(L"&Open");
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
        list->AddString(L"100%");
        controls->CreateOriginalControls();
        controls->AddByType(wvpControlButton, 105)->SetCaption(L"Added");
        for (size_t i = 1; i < toolBars.size(); ++i)
        {
            const UINT ids[] = {UINT(400 + 10 * i), 0, UINT(401 + 10 * i)};
            toolBars[i]->SetButtons(ids, 3);
        }
        const UINT rare[] = {401, 402};
        manager.SetRarelyUsedCommands(rare, 2);
        manager.SetCommandUsed(402);
    }
    CFrameWnd* frame;
    CWVPCommandBarManager manager;
    std::vector<CWVPToolBar*> toolBars;
};

// Bar contents: loaded into a manager's live bars, which are then laid out and closed.
Bytes BarContentsSeed()
{
    BarHost host(2);
    host.Fill();
    return Store([&](CWVPPropExchange& px) { host.manager.SaveCommandBars(&px, TRUE); });
}

Fault LoadBarContents(const Bytes& bytes)
{
    BarHost host(2);
    Load(bytes, [&](CWVPPropExchange& px) { host.manager.LoadCommandBars(&px, TRUE); });
    host.frame->RecalcLayout();
    Pump();
    return Fault();
}

// The docking layout: three bars, one floating; loaded into a frame's bars. A floating bar that
// loads must show something on a monitor.
Bytes DockingSeed()
{
    BarHost host(3);
    host.Fill();
    host.manager.FloatCommandBar(host.toolBars[2]);
    host.toolBars[2]->MoveWindow(CRect(CPoint(200, 150), host.toolBars[2]->CalcFloatingLayout()));
    return Store([&](CWVPPropExchange& px) { host.manager.SaveBarState(&px); });
}

Fault LoadDocking(const Bytes& bytes)
{
    BarHost host(3);
    host.Fill();
    BOOL loaded = FALSE;
    Load(bytes, [&](CWVPPropExchange& px) { loaded = host.manager.LoadBarState(&px); });
    Pump();
    if (!loaded)
        return Fault();
    for (CWVPToolBar* bar : host.toolBars)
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

// The ribbon's state: a ribbon in a frame (not shown: mapping windows costs more than a case), with
// tabs of groups of buttons, a tab-row button and a quick access button.
struct RibbonHost
{
    RibbonHost()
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

Bytes RibbonSeed()
{
    RibbonHost host;
    return Store([&](CWVPPropExchange& px) { host.ribbon->DoPropExchange(&px); });
}

Fault LoadRibbon(const Bytes& bytes)
{
    RibbonHost host;
    Load(bytes, [&](CWVPPropExchange& px) { host.ribbon->DoPropExchange(&px); });
    host.frame->RecalcLayout();
    Pump();
    return Fault();
}

std::vector<WCHAR> Widen(const Bytes& text)
{
    std::vector<WCHAR> wide(text.begin(), text.end());
    wide.push_back(0);
    return wide;
}

// Rich text: given to the renderer and measured as the rich-text tip measures it.
const char kRichSeed[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
    "\\uc1\\pard\\qc\\b Convert\\b0  to \\i MP4\\i0 , \\ul 720p\\ulnone\\par"
    "\\pard\\ql\\fs20\\cf1 Red \\u1055? text\\cf0\\par"
    "\\trowd\\cellx1200\\cellx2400 Size\\cell 12 MB\\cell\\row"
    "\\pard{\\f1 code} and \\tab tab\\par}";

Fault RichText(const Bytes& bytes)
{
    const std::vector<WCHAR> text = Widen(bytes);
    CWVPRichRender render;
    render.SetText(text.data());
    HDC screen = ::GetDC(nullptr);
    render.GetTextExtent(CDC::FromHandle(screen), 300);
    ::ReleaseDC(nullptr, screen);
    return Fault();
}

// Markup: parsed and measured as a markup tip is.
const char kMarkupSeed[] =
    "<StackPanel><StackPanel.Resources><Style TargetType='Span'><Setter Property='FontSize' Value='12'/>"
    "<Style.Triggers><Trigger Property='IsMouseOver' Value='True'><Trigger.Setters><Setter Property='Foreground' "
    "Value='Red'/></Trigger.Setters></Trigger></Style.Triggers></Style><SolidColorBrush x:Key='k' Color='Blue'/>"
    "</StackPanel.Resources>"
    "<TextBlock TextWrapping='Wrap' Background='{StaticResource k}'>Convert <Bold>all</Bold> <Span>to "
    "<Italic>MP4</Italic></Span><LineBreak/><Hyperlink>more</Hyperlink></TextBlock>"
    "<Border BorderThickness='1' BorderBrush='Black'><Grid><TextBlock Text='x'/></Grid></Border></StackPanel>";

Fault Markup(const Bytes& bytes)
{
    const std::vector<WCHAR> text = Widen(bytes);
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    CWVPMarkupUIElement* element = MarkupParseText(context, text.data());
    if (getenv("RW_MUTATION_VERBOSE"))
        fprintf(stderr, "parsed: %s\n", element ? "yes" : "no");
    if (element)
    {
        MarkupMeasureElement(element, 300, INT_MAX);
        MarkupReleaseElement(&element);
    }
    MarkupReleaseContext(&context);
    return Fault();
}

// At most this many cases per door, spread evenly over all the door's cases.
const size_t kCasesPerDoor = 2500;

struct Door
{
    const char* name;
    std::function<size_t()> all;
    std::function<Bytes(size_t)> makeOf;
    std::function<Fault(const Bytes&)> run;
    size_t count() const
    {
        return std::min(all(), kCasesPerDoor);
    }
    Bytes make(size_t i) const
    {
        return makeOf(i * all() / count());
    }
};

Bytes FromString(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

const BinaryCases& Binary(const char* name)
{
    static BinaryCases bars(Bytes{}), docking(Bytes{}), ribbon(Bytes{});
    BinaryCases& cases = strcmp(name, "bars") == 0 ? bars : strcmp(name, "docking") == 0 ? docking : ribbon;
    if (cases.input.empty())
        cases.input = strcmp(name, "bars") == 0 ? BarContentsSeed() : strcmp(name, "docking") == 0 ? DockingSeed()
                                                                                                     : RibbonSeed();
    return cases;
}

const TextCases& Rich()
{
    static const TextCases cases(kRichSeed, {"{", "}", "\\", " ", "9", "\\u65?", "\\uc9 ", "\\'"},
                                 {"\\par ", "\\pnlvlbody", "\\tab ", "\\uc2 ", "\\u65{x}", "\\sect ", "\\page ",
                                  "\\trowd ", "\\cell ", "\\row ", "\\itap9 ", "\\fs99999 ", "{\\*\\x ", "\\bin99 ",
                                  "\\cellx-5 ", "{\\b x}", "\\nestcell ", "\\f9999 ", "\\cf99 ", "\\li-99999 "});
    return cases;
}

const TextCases& MarkupText()
{
    static const TextCases cases(kMarkupSeed, {"<", ">", "/", "'", "=", "{", "}", "&"},
                                 {"<Span>", "</Span>", "<LineBreak/>", "<Grid>", "<Border>", "<Bold>",
                                  " FontSize='99999'", " Width='-1'", " Margin='1,2,3,4,5'", "&#0;", "&amp;",
                                  "<TextBlock>", "{StaticResource k}", "<Style TargetType='Span'/>",
                                  " Foreground='{x:Static SystemColors.WindowBrush}'"});
    return cases;
}

std::vector<Door> Doors()
{
    std::vector<Door> doors;
    for (const char* name : {"bars", "docking", "ribbon"})
        doors.push_back(Door{name, [name] { return Binary(name).Count(); },
                             [name](size_t i) { return Binary(name).Make(i); },
                             strcmp(name, "bars") == 0 ? LoadBarContents : strcmp(name, "docking") == 0 ? LoadDocking
                                                                                                       : LoadRibbon});
    doors.push_back(Door{"richtext", [] { return Rich().Count(); },
                         [](size_t i) { return FromString(Rich().Make(i)); }, RichText});
    doors.push_back(Door{"markup", [] { return MarkupText().Count(); },
                         [](size_t i) { return FromString(MarkupText().Make(i)); }, Markup});
    return doors;
}

// ---- Guarding a worker ----------------------------------------------------------------------

volatile LONG g_case = -1;
volatile DWORD g_caseStart = 0;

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

DWORD WINAPI Watchdog(void*)
{
    for (;;)
    {
        ::Sleep(100);
        const LONG current = g_case;
        if (current >= 0 && ::GetTickCount() - g_caseStart > kHangMs && g_case == current)
        {
            char line[32];
            snprintf(line, sizeof line, "hang %ld\n", long(current));
            Say(line);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
    }
}

const Door* FindDoor(const std::vector<Door>& doors, const char* name)
{
    for (const Door& door : doors)
        if (strcmp(door.name, name) == 0)
            return &door;
    fprintf(stderr, "no door named %s\n", name);
    return nullptr;
}

int RunCases(const Door& door, size_t first, size_t limit)
{
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(OnCrash);
    const size_t total = door.count();
    ::CloseHandle(::CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    for (size_t i = first; i < total && i - first < limit; ++i)
    {
        const Bytes input = door.make(i);
        char line[256];
        snprintf(line, sizeof line, "begin %zu\n", i);
        Say(line);
        g_caseStart = ::GetTickCount();
        g_case = LONG(i);
        const double start = BenchNow();
        Fault fault;
        try
        {
            fault = door.run(input);
        }
        catch (...)
        {
            fault = "an exception left the door";
        }
        const double took = BenchNow() - start;
        g_case = -1;
        snprintf(line, sizeof line, "end %zu %.0f%s%s\n", i, took * 1000, fault.empty() ? "" : " fault: ",
                 fault.c_str());
        Say(line);
    }
    Say("done\n");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: uimutation-bench --count DOOR | --run DOOR FIRST [N] | --case DOOR I FILE\n");
        return 2;
    }
    CWVPPaintManager::SetTheme(0);
    const std::vector<Door> doors = Doors();
    const Door* door = FindDoor(doors, argv[2]);
    if (!door)
        return 2;
    int status = 0;
    if (strcmp(argv[1], "--count") == 0)
        printf("%zu\n", door->count());
    else if (strcmp(argv[1], "--run") == 0 && argc >= 4)
        status = RunCases(*door, size_t(atol(argv[3])), argc >= 5 ? size_t(atol(argv[4])) : size_t(-1));
    else if (strcmp(argv[1], "--file") == 0 && argc >= 4)
    {
        FILE* in = fopen(argv[3], "rb");
        Bytes input;
        for (int c = in ? fgetc(in) : EOF; c != EOF; c = fgetc(in))
            input.push_back(BYTE(c));
        if (in)
            fclose(in);
        const double start = BenchNow();
        const Fault fault = door->run(input);
        printf("%.0f ms%s%s\n", (BenchNow() - start) * 1000, fault.empty() ? "" : " fault: ", fault.c_str());
    }
    else if (strcmp(argv[1], "--case") == 0 && argc >= 5)
    {
        const Bytes input = strcmp(argv[3], "seed") == 0 ? door->makeOf(size_t(-1)) : door->make(size_t(atol(argv[3])));
        FILE* out = fopen(argv[4], "wb");
        if (!out || fwrite(input.data(), 1, input.size(), out) != input.size())
            status = 1;
        if (out)
            fclose(out);
    }
    else
        status = 2;
    fflush(stdout);
    CWVPPaintManager::ReleaseInstance();
    return status;
}
