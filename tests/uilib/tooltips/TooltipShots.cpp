// Photographs one tip of every look over a window, for a person to look at (tools/screenshots.sh
// runs it; it is not a test): the common-control tip plain and as a balloon, and the library's own
// window raised, in the Luna and Office 2007 looks, with rich text (and a row of more cells than the
// rich-text services take, shown as its text) and with markup.
// Usage: TooltipShots OUTPUT-FOLDER
#include <windows.h>

#include "ShotWindow.h"
#include "platform/mfc/ExitSequence.h"
#include "uilib/tooltips/LunaToolTip.h"
#include "uilib/tooltips/MarkupToolTip.h"
#include "uilib/tooltips/RichEditToolTip.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"

#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const int kWidth = 1100;
const int kHeight = 440;
const int kCaption = 24;
const int kCellWidth = 220;
const int kCellHeight = 150;
const LPCWSTR kClassName = L"RwTooltipShots";
const COLORREF kFace = RGB(236, 233, 216);
const COLORREF kCaptionColour = RGB(10, 36, 106);

// The show step of the library's windows, open to the program.
class ShowStep
{
  public:
    virtual ~ShowStep() = default;
    virtual void Show(const CWVPToolTipContextToolTip::TOOLITEM& tool) = 0;
};

// Takes over the Base constructors and adds the ShowStep interface, so one cast in ShowOwnTip
// reaches ShowTip in any of the tip classes.
template <typename Base> class Shown : public Base, public ShowStep
{
  public:
    using Base::Base;
    void Show(const CWVPToolTipContextToolTip::TOOLITEM& tool) override
    {
        // The this-> is needed because Base is a template parameter: a bare ShowTip would not be
        // looked up in it.
        this->ShowTip(&tool);
    }
};

struct Look
{
    const wchar_t* label;
    int style;
    // Null stands for the row of cells built at run time; read the text through TextOf, not
    // directly.
    const wchar_t* text;
};

const Look kLooks[] = {
    {L"Plain (common control)", CWVPToolTipContext::StyleStandard, L"Converts the selected files"},
    {L"Balloon (common control)", CWVPToolTipContext::StyleBalloon, L"Adds files to the task list"},
    {L"Raised", CWVPToolTipContext::StyleOwnRaised, L"Opens the profile picker"},
    {L"Luna", CWVPToolTipContext::StyleLuna, L"Shows the preview player"},
    {L"Office 2007", CWVPToolTipContext::StyleOffice2007, L"Saves the conversion log"},
    {L"Rich text", CWVPToolTipContext::StyleRichEdit,
     L"{\\rtf1\\ansi{\\colortbl;\\red192\\green0\\blue0;}{\\b Rich} text with {\\i italics} and {\\cf1 colour}}"},
    {L"Markup", CWVPToolTipContext::StyleMarkup,
     L"<TextBlock><Bold>Markup</Bold> tip with <Italic>inlines</Italic></TextBlock>"},
    {L"Rich text, a row of 65 cells", CWVPToolTipContext::StyleRichEdit, nullptr},
};
const int kLookCount = int(sizeof kLooks / sizeof kLooks[0]);

// A row of more cells than the rich-text services take, after a bold line: the tip shows its text,
// cells apart by tabs. Made in main (a static text would be freed after Wine has gone).
CString WideRowRtf()
{
    CString cells, ends;
    for (int i = 1; i <= 65; ++i)
    {
        cells.AppendFormat(L"\\cellx%d", i * 300);
        ends.AppendFormat(L"%d\\cell ", i);
    }
    return L"{\\rtf1\\ansi{\\b Sizes of 65 clips}\\par\\trowd" + cells + L"\\intbl " + ends + L"\\row}";
}

// Borrows the buffer of a CString in main, so it must be set before a tip asks for its text and is
// good only while that string lives.
LPCWSTR g_wideRow = L"";

LPCWSTR TextOf(const Look& look)
{
    return look.text ? look.text : g_wideRow;
}

// Gives the top left corner of a tip, filling rows from the left. The width holds 1100 / 220 = 5
// columns, so index 4 lands at (900, 54) and index 5 starts the second row at (20, 204).
POINT CellPoint(int index)
{
    const int columns = kWidth / kCellWidth;
    POINT point = {20 + (index % columns) * kCellWidth, kCaption + 30 + (index / columns) * kCellHeight};
    return point;
}

void Paint(HWND hwnd, HDC dc)
{
    // ETO_OPAQUE with no text fills the rectangle in the background colour, so neither fill needs
    // a brush.
    RECT all = {0, 0, kWidth, kHeight};
    ::SetBkColor(dc, kFace);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    RECT caption = {0, 0, kWidth, kCaption};
    ::SetBkColor(dc, kCaptionColour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &caption, nullptr, 0, nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::TextOutW(dc, 8, 5, L"Reelwright - tooltips", 21);
    ::SetTextColor(dc, RGB(0, 0, 0));
    for (int i = 0; i < kLookCount; ++i)
    {
        // The label sits 18 pixels above the tip's point, which keeps it clear of a tip whose top
        // left corner is there.
        POINT at = CellPoint(i);
        ::TextOutW(dc, at.x, at.y - 18, kLooks[i].label, ::lstrlenW(kLooks[i].label));
    }
    ::SelectObject(dc, old);
    (void)hwnd;
}

LRESULT CALLBACK ShotProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (rwtest::HandlePaintMessage(hwnd, message, wParam, &Paint, &result))
        return result;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A common-control tip shown where it is told (a tracking tool).
HWND ShowCommonTip(HWND owner, const Look& look, POINT at)
{
    // Balloon and plain tips differ only in TTS_BALLOON; the rest of the setup is shared.
    DWORD style =
        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | (look.style == CWVPToolTipContext::StyleBalloon ? TTS_BALLOON : 0);
    HWND tip =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, style, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    TOOLINFOW info = {};
    info.cbSize = WVP_TOOLINFO_SIZE;
    // TTF_TRACK makes the tip appear on TTM_TRACKACTIVATE instead of on hovering, and TTF_ABSOLUTE
    // puts it exactly at the tracked position. That position is in screen coordinates while
    // CellPoint counts from the window's corner, so tips and labels line up only with the window's
    // client area at the screen's origin.
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.hwnd = owner;
    // Window and id together name the tool, and the activation below finds it again by the same
    // pair.
    info.uId = 1;
    info.lpszText = const_cast<LPWSTR>(TextOf(look));
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    return tip;
}

// The raised and Office 2007 looks share the default branch: they have no class of their own here
// and differ by the style flags main hands to Create. The caller owns the result, which keeps
// using the context and so must go before it.
CWVPToolTipContextToolTip* MakeOwnTip(CWVPToolTipContext* context, int style)
{
    switch (style)
    {
    case CWVPToolTipContext::StyleLuna:
        return new Shown<CWVPToolTipContext::CLunaToolTip>(context);
    case CWVPToolTipContext::StyleRichEdit:
        return new Shown<CWVPToolTipContext::CRichEditToolTip>(context);
    case CWVPToolTipContext::StyleMarkup:
        return new Shown<CWVPToolTipContext::CMarkupToolTip>(context);
    default:
        return new Shown<CWVPToolTipContextToolTip>(context);
    }
}

// Registers the tool, then shows it directly without waiting for a hover. The cursor is moved to
// the cell first because these tips are placed by the cursor, not by a given point.
void ShowOwnTip(CWVPToolTipContextToolTip* tip, CWnd* owner, const Look& look, POINT at)
{
    TOOLINFOW info = {};
    info.cbSize = WVP_TOOLINFO_SIZE;
    info.hwnd = owner->GetSafeHwnd();
    info.uId = 1;
    info.lpszText = const_cast<LPWSTR>(TextOf(look));
    tip->AddTool(&info);
    CWVPToolTipContextToolTip::TOOLITEM tool;
    tool.hwnd = info.hwnd;
    tool.uId = 1;
    tool.strText = TextOf(look);
    ::SetCursorPos(at.x, at.y);
    // ShowStep is not a base of the tip class but a sibling within Shown, so only a dynamic_cast
    // can cross over to it.
    if (ShowStep* step = dynamic_cast<ShowStep*>(tip))
        step->Show(tool);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    // Stays in scope until main returns, as g_wideRow points into it.
    const CString wideRow = WideRowRtf();
    g_wideRow = wideRow;
    HWND hwnd = rwtest::CreateShotWindow(kClassName, &ShotProc, L"Tooltips", kWidth, kHeight);
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);
    CWnd* owner = CWnd::FromHandle(hwnd);

    // Each own tip gets a context of its own, so one look's style cannot affect another's. Holding
    // them by pointer keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<CWVPToolTipContext>> contexts;
    std::vector<std::unique_ptr<CWVPToolTipContextToolTip>> tips;
    std::vector<HWND> commonTips;
    for (int i = 0; i < kLookCount; ++i)
    {
        const Look& look = kLooks[i];
        POINT at = CellPoint(i);
        if (look.style == CWVPToolTipContext::StyleStandard || look.style == CWVPToolTipContext::StyleBalloon)
        {
            commonTips.push_back(ShowCommonTip(hwnd, look, at));
            continue;
        }
        contexts.emplace_back(new CWVPToolTipContext);
        CWVPToolTipContext* context = contexts.back().get();
        // The style must be set before GetStyleFlags is read for Create below.
        context->SetStyle(look.style);
        tips.emplace_back(MakeOwnTip(context, look.style));
        CWVPToolTipContextToolTip* tip = tips.back().get();
        // A tip that fails here stays in the list without a window, which is why the cleanup
        // checks the handle. The remaining looks are still photographed.
        if (!tip->Create(owner, context->GetStyleFlags() | TTS_ALWAYSTIP | TTS_NOPREFIX))
        {
            printf("the %ls tip could not be made\n", look.label);
            continue;
        }
        ShowOwnTip(tip, owner, look, at);
    }
    ::SetCursorPos(kWidth + 50, kHeight + 50);
    rwtest::SkinGallery::Pump();
    ::Sleep(200); // let the X server draw every window before the screen is read
    rwtest::SkinGallery::Pump();

    DibCanvas canvas(kWidth, kHeight);
    // The tips are windows of their own, so painting the owner into the canvas would miss them;
    // the screen is read instead.
    rwtest::CaptureScreen(hwnd, canvas);
    const RECT all = {0, 0, kWidth, kHeight};
    const std::string path = folder + "/tooltips.png";
    const bool ok = rwtest::WritePng(path, canvas, all);
    printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());

    // The windows go first, while their C++ objects still exist to receive the last messages; then
    // the tips, then the contexts they refer to.
    for (auto& tip : tips)
        if (tip->GetSafeHwnd())
            tip->DestroyWindow();
    tips.clear();
    contexts.clear();
    for (HWND tip : commonTips)
        ::DestroyWindow(tip);
    ::DestroyWindow(hwnd);
    AfxRunExitHandlers();
    // The exit code reflects only the writing of the picture; a tip that could not be made is just
    // reported in the output.
    return ok ? 0 : 1;
}
