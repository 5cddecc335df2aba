// Saved bar state: a manager's bars go to a stream and come back into another manager's bars
// unchanged (popup bars found again by their bar ids, temporary controls left out); older states
// load with their defaults; a damaged stream fails with the archive exception and leaves the bars
// as they were.
#include "ArchiveBytes.h"
#include "DibCanvas.h"
#include "ManagedFrame.h"
#include "ModalScript.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuBar.h"
#include "uilib/commandbars/MenuBarMDIMenus.h"
#include "uilib/commandbars/MenuWalkStep.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <malloc.h>
#include <new>
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
const UINT kToolsBarId = 700;

// A frame with a command-bar manager and one tool bar, "Tools".
struct BarHost
{
    BarHost()
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, CRect(40, 40, 520, 360));
        EXPECT_TRUE(manager.Create(frame));
        tools = manager.AddToolBar(L"Tools", kToolsBarId);
        EXPECT_TRUE(tools != nullptr);
    }
    ~BarHost()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
    }
    CFrameWnd* frame;
    CWVPCommandBarManager manager;
    CWVPToolBar* tools = nullptr;
};

CWVPControl* AddControl(CWVPControls* controls, int type, int id, LPCWSTR caption)
{
    CWVPControl* control = controls->AddByType(type, id);
    control->SetCaption(caption);
    return control;
}

// The saved side: a button, a popup whose bar holds a nested popup, an edit, a drop-down list,
// and a temporary button that must never reach the stream.
void FillTools(CWVPToolBar* bar)
{
    CWVPControls* controls = bar->GetControls();
    CWVPControl* open = AddControl(controls, wvpControlButton, 101, L"&Open");
    open->SetTooltip(L"Open a file");
    open->SetBeginGroup(TRUE);
    open->SetStyle(wvpButtonCaption);
    open->SetCustomStyle(wvpButtonIcon);
    open->GetDocTemplatesAssigned().SetAt(5, TRUE);
    open->GetDocTemplatesExcluded().SetAt(7, TRUE);
    CWVPControl* more = AddControl(controls, wvpControlPopup, 102, L"More");
    CWVPControls* moreItems = more->GetCommandBar()->GetControls();
    AddControl(moreItems, wvpControlButton, 201, L"Alpha");
    CWVPControl* nested = AddControl(moreItems, wvpControlPopup, 202, L"Nested");
    AddControl(nested->GetCommandBar()->GetControls(), wvpControlButton, 301, L"Deep");
    auto* edit = static_cast<CWVPControlEdit*>(AddControl(controls, wvpControlEdit, 103, L"Find"));
    edit->SetWidth(140);
    edit->SetEditHint(L"Search");
    auto* combo = static_cast<CWVPControlComboBox*>(AddControl(controls, wvpControlComboBox, 104, L"Zoom"));
    combo->SetDropDown(FALSE);
    combo->SetDropDownItemCount(5);
    controls->AddByType(wvpControlButton, 105, L"", -1, TRUE);
}

ArchiveBytes SaveBars(CWVPCommandBarManager& manager)
{
    return StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        manager.SaveCommandBars(&px);
    });
}

int LoadBars(CWVPCommandBarManager& manager, const ArchiveBytes& bytes, BOOL silent = TRUE)
{
    return LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        manager.LoadCommandBars(&px, silent);
    });
}

std::vector<int> Ids(CWVPControls* controls)
{
    std::vector<int> ids;
    for (int i = 0; i < controls->GetCount(); ++i)
        if (!controls->GetAt(i)->IsTemporary())
            ids.push_back(controls->GetAt(i)->GetID());
    return ids;
}

// Buttons as the program builds them (kept as the original controls), then as the user left them.
void SetButtons(CWVPToolBar* bar, std::vector<UINT> built, std::vector<UINT> customised)
{
    bar->SetButtons(built.data(), int(built.size()));
    bar->GetControls()->CreateOriginalControls();
    bar->SetButtons(customised.data(), int(customised.size()));
}

std::vector<std::string> Captions(CWVPControls* controls)
{
    std::vector<std::string> captions;
    for (int i = 0; i < controls->GetCount(); ++i)
        if (!controls->GetAt(i)->IsTemporary())
            captions.push_back(CStringA(controls->GetAt(i)->GetCaption()).GetString());
    return captions;
}

// A bar's state as a program of that schema writes it: the control classes named in the stream
// carry the schema too (a loaded object is read at its class's schema).
ArchiveBytes StoreAtSchema(CWVPCommandBar* bar, UINT schema)
{
    CRuntimeClass* buttonClass = RUNTIME_CLASS(CWVPControlButton);
    const UINT currentSchema = buttonClass->m_wSchema;
    buttonClass->m_wSchema = VERSIONABLE_SCHEMA | schema;
    const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        px.SetSchema(schema);
        bar->DoPropExchange(&px);
    });
    buttonClass->m_wSchema = currentSchema;
    return bytes;
}

// The manager's options as they end a saved stream of its bars.
ArchiveBytes OptionsBytes(CWVPCommandBarManager& manager)
{
    return StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        manager.GetCommandBarsOptions()->DoPropExchange(&px);
    });
}

CWVPControl* Find(CWVPControls* controls, int id)
{
    return controls->FindControlById(id);
}
} // namespace

TEST(CommandBarStateTest, SavedBarsComeBackUnchangedWithTheirPopupBars)
{
    CWVPPaintManager::SetTheme(0);
    BarHost saved;
    FillTools(saved.tools);
    saved.tools->SetIconSize(CSize(24, 24));
    saved.tools->SetCloseable(FALSE);
    const ArchiveBytes bytes = SaveBars(saved.manager);
    ASSERT_FALSE(bytes.empty());

    BarHost loaded;
    AddControl(loaded.tools->GetControls(), wvpControlButton, 999, L"Before");
    ASSERT_EQ(-1, LoadBars(loaded.manager, bytes));

    CWVPControls* controls = loaded.tools->GetControls();
    EXPECT_TRUE(controls->IsEqual(saved.tools->GetControls()));
    EXPECT_EQ((std::vector<std::string>{"&Open", "More", "Find", "Zoom"}), Captions(controls));
    EXPECT_EQ(nullptr, Find(controls, 105)) << "a temporary control was saved";
    EXPECT_EQ(CSize(24, 24), loaded.tools->GetIconSize());
    EXPECT_FALSE(loaded.tools->IsCloseable());

    // Saving the loaded bars again gives the same stream.
    const ArchiveBytes again = SaveBars(loaded.manager);
    EXPECT_EQ(bytes, again);

    CWVPControl* open = Find(controls, 101);
    EXPECT_STREQ("Open a file", CStringA(open->GetTooltip()).GetString());
    EXPECT_TRUE(open->GetBeginGroup());
    BOOL mark = FALSE;
    EXPECT_TRUE(open->GetDocTemplatesAssigned().Lookup(5, mark));
    EXPECT_TRUE(open->GetDocTemplatesExcluded().Lookup(7, mark));
    EXPECT_EQ(2, int(open->GetDocTemplatesAssigned().GetCount() + open->GetDocTemplatesExcluded().GetCount()));
    EXPECT_EQ(int(wvpButtonIcon), open->GetStyle());
    open->SetCustomStyle(-1);
    EXPECT_EQ(int(wvpButtonCaption), open->GetStyle());

    // The popup's bar is a new bar holding the saved items, and so is the nested one.
    auto* more = static_cast<CWVPControlPopup*>(Find(controls, 102));
    ASSERT_NE(nullptr, more->GetCommandBar());
    EXPECT_NE(Find(saved.tools->GetControls(), 102)->GetCommandBar(), more->GetCommandBar());
    EXPECT_EQ(0, more->GetLoadedBarId());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Nested"}), Captions(more->GetCommandBar()->GetControls()));
    CWVPControl* nested = Find(more->GetCommandBar()->GetControls(), 202);
    ASSERT_NE(nullptr, nested->GetCommandBar());
    EXPECT_EQ((std::vector<std::string>{"Deep"}), Captions(nested->GetCommandBar()->GetControls()));
    EXPECT_NE(more->GetCommandBar()->GetBarID(), nested->GetCommandBar()->GetBarID());

    auto* edit = static_cast<CWVPControlEdit*>(Find(controls, 103));
    EXPECT_EQ(140, edit->GetWidth());
    EXPECT_STREQ("Search", CStringA(edit->GetEditHint()).GetString());
    auto* combo = static_cast<CWVPControlComboBox*>(Find(controls, 104));
    EXPECT_FALSE(combo->GetDropDown());
    EXPECT_EQ(5, combo->GetDropDownItemCount());

    CWVPPaintManager::ReleaseInstance();
}

// A saved bar that the user had customised, loaded where the program now builds the bar
// differently: the user is asked, with the bar's title, whether to keep the current bar. A bar the
// program still builds the same way takes the saved form without a question.
TEST(CommandBarStateTest, LoadingAsksBeforeReplacingABarTheProgramChanged)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        const char* name;
        std::vector<UINT> builtNow;
        int answer; // 0: no question expected
        std::vector<int> after;
    };
    const Case cases[] = {
        {"program changed, Yes keeps the current bar", {101, 102, 103}, IDYES, {101, 102, 103}},
        {"program changed, No takes the saved bar", {101, 102, 103}, IDNO, {102}},
        {"program unchanged", {101, 102}, 0, {102}},
    };
    for (const Case& c : cases)
    {
        BarHost saved;
        SetButtons(saved.tools, {101, 102}, {102});
        const ArchiveBytes bytes = SaveBars(saved.manager);
        BarHost current;
        SetButtons(current.tools, c.builtNow, c.builtNow);
        CString text;
        std::vector<rwtest::ModalStep> steps;
        if (c.answer)
            steps.push_back([&](HWND box) {
                WCHAR buffer[256] = {};
                ::GetDlgItemTextW(box, 0xFFFF, buffer, 256);
                text = buffer;
                ::SendMessageW(::GetDlgItem(box, c.answer), BM_CLICK, 0, 0);
            });
        int cause = 0;
        rwtest::RunModalScript(
            [&] {
                cause = LoadBars(current.manager, bytes, FALSE);
                return INT_PTR(0);
            },
            steps);
        EXPECT_EQ(-1, cause) << c.name;
        if (c.answer)
            EXPECT_STREQ("The 'Tools' toolbar has changed since it was saved. Keep the current one?",
                         CStringA(text).GetString())
                << c.name;
        EXPECT_EQ(c.after, Ids(current.tools->GetControls())) << c.name;
        // The originals are what the program builds now.
        EXPECT_EQ(std::vector<int>(c.builtNow.begin(), c.builtNow.end()),
                  Ids(current.tools->GetControls()->GetOriginalControls()))
            << c.name;
    }
    CWVPPaintManager::ReleaseInstance();
}

// Every prefix of a saved stream either loads or fails with the archive exception; a failed load
// changes no bar, and no prefix but the whole stream loads.
TEST(CommandBarStateTest, ACutStreamFailsAndLeavesTheBarsAsTheyWere)
{
    CWVPPaintManager::SetTheme(0);
    BarHost saved;
    FillTools(saved.tools);
    const ArchiveBytes bytes = SaveBars(saved.manager);

    // Cut where the options begin, the stream is a whole one of a program that saved no options.
    const size_t withoutOptions = bytes.size() - OptionsBytes(saved.manager).size();

    BarHost target;
    AddControl(target.tools->GetControls(), wvpControlButton, 999, L"Before");
    CWVPControls* controls = target.tools->GetControls();
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        if (length == withoutOptions)
            continue;
        const ArchiveBytes prefix(bytes.begin(), bytes.begin() + length);
        const int cause = LoadBars(target.manager, prefix);
        ASSERT_NE(-1, cause) << "a prefix of " << length << " of " << bytes.size() << " bytes loaded";
        ASSERT_EQ((std::vector<std::string>{"Before"}), Captions(controls)) << length;
    }
    EXPECT_EQ(-1, LoadBars(target.manager, bytes));
    EXPECT_TRUE(controls->IsEqual(saved.tools->GetControls()));
    CWVPPaintManager::ReleaseInstance();
}

// Damaged streams: a count far beyond the stream, and a class no program registers. Both end with
// the archive exception before any bar changes.
TEST(CommandBarStateTest, ImpossibleCountsAndUnknownClassesFail)
{
    CWVPPaintManager::SetTheme(0);
    BarHost target;
    AddControl(target.tools->GetControls(), wvpControlButton, 999, L"Before");
    CRuntimeClass unknown = {"CWVPNoSuchBar", 0, VERSIONABLE_SCHEMA | 0x21, nullptr, nullptr, nullptr, nullptr};
    struct Case
    {
        const char* name;
        std::function<void(CWVPPropExchange&)> write;
        int cause;
    };
    const Case cases[] = {
        {"bar count beyond the stream",
         [](CWVPPropExchange& px) {
             long count = 0x7FFFFFFF;
             WVPExchangeLong(&px, L"Count", count);
         },
         int(CArchiveException::endOfFile)},
        {"negative bar count",
         [](CWVPPropExchange& px) {
             long count = -3;
             WVPExchangeLong(&px, L"Count", count);
         },
         int(CArchiveException::endOfFile)},
        {"unknown bar class",
         [&](CWVPPropExchange& px) {
             long count = 1;
             WVPExchangeLong(&px, L"Count", count);
             CRuntimeClass* named = &unknown;
             px.ExchangeRuntimeClass(L"Class", named, nullptr);
         },
         int(CArchiveException::badClass)},
    };
    for (const Case& c : cases)
    {
        const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            px.ExchangeSchema();
            c.write(px);
        });
        EXPECT_EQ(c.cause, LoadBars(target.manager, bytes)) << c.name;
        EXPECT_EQ((std::vector<std::string>{"Before"}), Captions(target.tools->GetControls())) << c.name;
    }

    // The counts inside a bar: a menu bar's last value is the count of its per-document menus, and
    // a collection starts with the count of its controls.
    auto* menuBar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
    ArchiveBytes menuBytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        menuBar->DoPropExchange(&px);
    });
    ASSERT_GE(menuBytes.size(), 4u);
    EXPECT_EQ(0, *reinterpret_cast<const LONG*>(&menuBytes[menuBytes.size() - 4]));
    *reinterpret_cast<LONG*>(&menuBytes[menuBytes.size() - 4]) = 0x0FFFFFFF;
    EXPECT_EQ(int(CArchiveException::endOfFile), LoadArchiveBytes(menuBytes, [&](CArchive& ar) {
                  CWVPPropExchangeArchive px(ar);
                  menuBar->DoPropExchange(&px);
              }));
    EXPECT_EQ(0, menuBar->GetMDIMenus()->GetCount());
    menuBar->InternalRelease();
    auto* controls = static_cast<CWVPControls*>(RUNTIME_CLASS(CWVPControls)->CreateObject());
    const ArchiveBytes controlBytes = StoreArchiveBytes([](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        long count = 0x0FFFFFFF;
        WVPExchangeLong(&px, L"Count", count);
    });
    EXPECT_EQ(int(CArchiveException::endOfFile), LoadArchiveBytes(controlBytes, [&](CArchive& ar) {
                  CWVPPropExchangeArchive px(ar);
                  controls->DoPropExchange(&px);
              }));
    EXPECT_EQ(0, controls->GetCount());
    controls->InternalRelease();
    CWVPPaintManager::ReleaseInstance();
}

// Older states hold fewer keys: what they lack keeps its default, and some values of theirs mean
// something else now. A state from a newer program is read as far as this one knows it.
TEST(CommandBarStateTest, OlderAndNewerSchemasLoadWithTheirDefaults)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        UINT schema;
        int savedCustomStyle;
        int loadedStyle; // the button's own style is 1 (caption)
        BOOL loadedTextBelow;
        BOOL loadedCloseable;
    };
    const BOOL managerDefault = CWVPCommandBar::kTextBelowIconsDefault;
    const Case cases[] = {
        {17, 0, int(wvpButtonCaption), managerDefault, TRUE},
        {17, int(wvpButtonIcon), int(wvpButtonIcon), managerDefault, TRUE},
        {16, 0, int(wvpButtonCaption), managerDefault, FALSE},
        {18, 0, 0, TRUE, TRUE},
        {33, 0, 0, TRUE, TRUE},
        {40, 0, 0, TRUE, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.schema);
        auto* bar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
        bar->ShowTextBelowIcons(TRUE);
        bar->SetCloseable(TRUE);
        CWVPControl* control = AddControl(bar->GetControls(), wvpControlButton, 11, L"Styled");
        control->SetStyle(wvpButtonCaption);
        control->SetCustomStyle(c.savedCustomStyle);
        const ArchiveBytes bytes = StoreAtSchema(bar, c.schema);
        bar->InternalRelease();

        auto* loaded = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
        EXPECT_EQ(-1, LoadArchiveBytes(bytes, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            px.SetSchema(c.schema);
            loaded->DoPropExchange(&px);
        }));
        ASSERT_EQ(1, loaded->GetControls()->GetCount());
        EXPECT_STREQ("Styled", CStringA(loaded->GetControls()->GetAt(0)->GetCaption()).GetString());
        EXPECT_EQ(c.loadedStyle, loaded->GetControls()->GetAt(0)->GetStyle());
        EXPECT_EQ(c.loadedTextBelow, loaded->GetTextBelowIconsSetting());
        EXPECT_EQ(c.loadedCloseable, loaded->IsCloseable());
        loaded->InternalRelease();
    }
    CWVPPaintManager::ReleaseInstance();
}

namespace
{
// A per-document menu of the template id with one control.
void AddDocumentMenu(CWVPMenuBar* bar, UINT id, LPCWSTR caption)
{
    auto* info = new CWVPMenuBarMDIMenuInfo(nullptr, id);
    AddControl(info->m_pControls, wvpControlButton, 40, caption);
    bar->GetMDIMenus()->SetAt(id, info);
    info->InternalRelease();
}

std::string DocumentMenu(CWVPMenuBar* bar, UINT id)
{
    CWVPMenuBarMDIMenuInfo* info = bar->GetMDIMenus()->Lookup(id);
    return info ? Captions(info->m_pControls).at(0) : std::string("none");
}
} // namespace

// A menu bar's per-document menus come back, but never over one the bar already has; states of
// schema 4 and older hold none.
TEST(CommandBarStateTest, DocumentMenusLoadWithoutReplacingTheBarsOwn)
{
    CWVPPaintManager::SetTheme(0);
    for (UINT schema : {4u, 5u, 33u})
    {
        SCOPED_TRACE(schema);
        auto* saved = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
        AddDocumentMenu(saved, 5, L"Saved five");
        AddDocumentMenu(saved, 6, L"Saved six");
        const ArchiveBytes bytes = StoreAtSchema(saved, schema);
        saved->InternalRelease();

        auto* loaded = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
        AddDocumentMenu(loaded, 5, L"Own five");
        EXPECT_EQ(-1, LoadArchiveBytes(bytes, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            px.SetSchema(schema);
            loaded->DoPropExchange(&px);
        }));
        EXPECT_EQ("Own five", DocumentMenu(loaded, 5));
        EXPECT_EQ(schema > 4 ? "Saved six" : "none", DocumentMenu(loaded, 6));
        loaded->InternalRelease();
    }
    CWVPPaintManager::ReleaseInstance();
}

namespace
{
// The icon of the id drawn on a grey picture: the colour of its middle pixel.
COLORREF CenterPixel(UINT id)
{
    CWVPImageManagerIcon* icon = WVPImageManager()->GetImage(id, 16);
    if (!icon)
        return CLR_INVALID;
    DibCanvas canvas(16, 16, RGB(7, 8, 9));
    icon->Draw(canvas.dc(), CPoint(0, 0));
    return canvas.At(8, 8);
}
} // namespace

// A control's own icon (one the user gave it) travels in the stream: loading puts it back into
// the image manager, whose pixels are read back.
TEST(CommandBarStateTest, ACustomIconTravelsWithItsControl)
{
    CWVPPaintManager::SetTheme(0);
    const UINT iconId = 5000;
    const COLORREF colour = RGB(200, 40, 90);
    {
        // An opaque 16 x 16 picture of the colour (top-down, alpha 255).
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 16;
        info.bmiHeader.biHeight = -16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        DWORD* bits = nullptr;
        HBITMAP bitmap =
            ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        for (int i = 0; i < 16 * 16; ++i)
            bits[i] = DibCanvas::Raw(colour, 255);
        CWVPImageManagerIconImage image;
        image.SetBitmap(bitmap);
        ASSERT_TRUE(WVPImageManager()->SetIcon(image, iconId, 16, 16));
    }
    ASSERT_EQ(colour, CenterPixel(iconId));
    BarHost saved;
    AddControl(saved.tools->GetControls(), wvpControlButton, 101, L"Mine")->SetCustomIcon(int(iconId));
    const ArchiveBytes bytes = SaveBars(saved.manager);
    WVPImageManager()->RemoveAll();
    ASSERT_EQ(CLR_INVALID, CenterPixel(iconId));

    BarHost loaded;
    ASSERT_EQ(-1, LoadBars(loaded.manager, bytes));
    ASSERT_NE(nullptr, Find(loaded.tools->GetControls(), 101));
    EXPECT_EQ(colour, CenterPixel(iconId));
    WVPImageManager()->RemoveAll();
    CWVPPaintManager::ReleaseInstance();
}

namespace
{
// A popup bar that counts the live ones of its class, to show that a refused state frees its bars.
class CountedPopupBar : public CWVPPopupBar
{
    DECLARE_SERIAL(CountedPopupBar)
  public:
    CountedPopupBar()
    {
        ++s_live;
    }
    ~CountedPopupBar() override
    {
        --s_live;
    }
    static int s_live;
};
int CountedPopupBar::s_live = 0;
IMPLEMENT_SERIAL(CountedPopupBar, CWVPPopupBar, VERSIONABLE_SCHEMA | 0x21)

CWVPControlPopup* PopupOf(CWVPControls* controls, int id)
{
    return static_cast<CWVPControlPopup*>(Find(controls, id));
}
} // namespace

// A popup that leads back to a bar on its own chain (its own bar, an outer menu, the tool bar
// itself, from the current or from the original controls) is a damaged stream: the load fails,
// the bars stay as they were and the loaded bars are freed. Walks over such a loop made by a
// program end.
TEST(CommandBarStateTest, PopupLinksBackIntoTheirOwnChainAreRefused)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        const char* name;
        BOOL originals;
        // Makes the loop on the saved side; the bar that the popup 102 opens is a counted one.
        std::function<void(CWVPToolBar*, CWVPControlPopup* more, CWVPControlPopup* nested)> loop;
    };
    const Case cases[] = {
        {"nested menu opens its outer menu", FALSE,
         [](CWVPToolBar*, CWVPControlPopup* more, CWVPControlPopup* nested) {
             nested->SetCommandBar(more->GetCommandBar());
         }},
        {"a menu holds itself", FALSE,
         [](CWVPToolBar*, CWVPControlPopup* more, CWVPControlPopup*) {
             auto* self = static_cast<CWVPControlPopup*>(
                 AddControl(more->GetCommandBar()->GetControls(), wvpControlPopup, 203, L"Self"));
             self->SetCommandBar(more->GetCommandBar());
         }},
        {"a menu opens the tool bar", FALSE,
         [](CWVPToolBar* tools, CWVPControlPopup*, CWVPControlPopup* nested) { nested->SetCommandBar(tools); }},
        {"an original control opens the tool bar", TRUE,
         [](CWVPToolBar* tools, CWVPControlPopup*, CWVPControlPopup*) {
             tools->GetControls()->CreateOriginalControls();
             PopupOf(tools->GetControls()->GetOriginalControls(), 102)->SetCommandBar(tools);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArchiveBytes bytes;
        {
            BarHost saved;
            FillTools(saved.tools);
            CWVPControlPopup* more = PopupOf(saved.tools->GetControls(), 102);
            auto* counted = new CountedPopupBar;
            counted->SetCommandBars(&saved.manager);
            counted->GetControls()->Copy(more->GetCommandBar()->GetControls(), TRUE);
            more->SetCommandBar(counted);
            counted->InternalRelease();
            CWVPControlPopup* nested = PopupOf(counted->GetControls(), 202);
            CWVPCommandBar* nestedBar = nested->GetCommandBar();
            nestedBar->InternalAddRef();
            c.loop(saved.tools, more, nested);

            // The walks over the loop end.
            CWVPControlPopup* stranger = CWVPControlPopup::CreatePopupControl(wvpControlPopup);
            CWVPPopupBar* strangerBar = CWVPPopupBar::CreatePopupBar(&saved.manager);
            stranger->SetCommandBar(strangerBar);
            strangerBar->InternalRelease();
            EXPECT_FALSE(more->HasPopupInTree(stranger));
            EXPECT_TRUE(more->HasPopupInTree(more));
            EXPECT_EQ(nullptr, saved.tools->GetControls()->FindControl(0, 4242, FALSE, TRUE));
            EXPECT_NE(nullptr, saved.tools->GetControls()->FindControl(0, 201, FALSE, TRUE));
            stranger->InternalRelease();
            EXPECT_TRUE(saved.tools->GetControls()->IsEqual(saved.tools->GetControls()));
            CWVPControl* clone = more->Clone(TRUE);
            EXPECT_TRUE(clone->Compare(more));
            clone->InternalRelease();

            bytes = StoreArchiveBytes([&](CArchive& ar) {
                CWVPPropExchangeArchive px(ar);
                saved.manager.SaveCommandBars(&px, c.originals);
            });
            // Unlinks the loop so that the saved side is freed.
            nested->SetCommandBar(nestedBar);
            nestedBar->InternalRelease();
            if (CWVPControls* originals = saved.tools->GetControls()->GetOriginalControls())
                PopupOf(originals, 102)->SetCommandBar(nullptr);
            if (CWVPControl* self = Find(counted->GetControls(), 203))
                counted->GetControls()->Remove(self);
        }
        ASSERT_EQ(0, CountedPopupBar::s_live);

        BarHost target;
        AddControl(target.tools->GetControls(), wvpControlButton, 999, L"Before");
        EXPECT_EQ(int(CArchiveException::badIndex), LoadBars(target.manager, bytes));
        EXPECT_EQ((std::vector<std::string>{"Before"}), Captions(target.tools->GetControls()));
        EXPECT_EQ(nullptr, target.tools->GetControls()->GetOriginalControls());
        EXPECT_EQ(0, CountedPopupBar::s_live) << "the loaded bars leak";
    }
    CWVPPaintManager::ReleaseInstance();
}

namespace
{
// A combo box whose width is set as a damaged stream would hold it (the setter clamps).
class RawWidthComboBox : public CWVPControlComboBox
{
  public:
    void SetRawWidth(int width)
    {
        m_nWidth = width;
    }
};
} // namespace

// Bar values that no program writes: a type or a position out of their ranges, or a tool bar typed
// or placed as a popup, refuse the load; icon, button and combo sizes beyond reason are clamped.
TEST(CommandBarStateTest, LoadedBarValuesAreCheckedBeforeUse)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        const char* name;
        int type, position;
        CSize iconSize, buttonSize;
        int comboWidth;
        int cause; // -1: loads
        CSize loadedIcons, loadedButtons;
        int loadedComboWidth;
    };
    const int largest = CWVPControl::kMaxControlExtent;
    const Case cases[] = {
        {"type 77", 77, wvpBarTop, {16, 16}, {0, 0}, 120, int(CArchiveException::badIndex)},
        {"negative type", -1, wvpBarTop, {16, 16}, {0, 0}, 120, int(CArchiveException::badIndex)},
        {"a tool bar typed as a popup",
         wvpBarTypePopup,
         wvpBarTop,
         {16, 16},
         {0, 0},
         120,
         int(CArchiveException::badIndex)},
        {"a tool bar typed as the menu bar",
         wvpBarTypeMenuBar,
         wvpBarTop,
         {16, 16},
         {0, 0},
         120,
         int(CArchiveException::badIndex)},
        {"position 9", wvpBarTypeNormal, 9, {16, 16}, {0, 0}, 120, int(CArchiveException::badIndex)},
        {"negative position", wvpBarTypeNormal, -3, {16, 16}, {0, 0}, 120, int(CArchiveException::badIndex)},
        {"a tool bar placed as a popup",
         wvpBarTypeNormal,
         wvpBarPopup,
         {16, 16},
         {0, 0},
         120,
         int(CArchiveException::badIndex)},
        {"sound values", wvpBarTypeNormal, wvpBarFloating, {24, 24}, {30, 30}, 120, -1, {24, 24}, {30, 30}, 120},
        {"huge sizes",
         wvpBarTypeNormal,
         wvpBarLeft,
         {30000, 30000},
         {0x7FFFFFFF, 40},
         0x7FFFFFF,
         -1,
         {CWVPControl::kMaxIconExtent, CWVPControl::kMaxIconExtent},
         {largest, 40},
         largest},
        {"negative combo width", wvpBarTypeNormal, wvpBarLeft, {16, 16}, {30, 30}, -500, -1, {16, 16}, {30, 30}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* saved = static_cast<CWVPToolBar*>(RUNTIME_CLASS(CWVPToolBar)->CreateObject());
        saved->m_barType = c.type;
        saved->m_barPosition = c.position;
        saved->SetIconSize(c.iconSize);
        saved->SetButtonSize(c.buttonSize);
        auto* combo = new RawWidthComboBox;
        combo->SetRawWidth(c.comboWidth);
        saved->GetControls()->Add(combo);
        const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            px.ExchangeSchema();
            saved->DoPropExchange(&px);
        });
        saved->InternalRelease();

        auto* loaded = static_cast<CWVPToolBar*>(RUNTIME_CLASS(CWVPToolBar)->CreateObject());
        EXPECT_EQ(c.cause, LoadArchiveBytes(bytes, [&](CArchive& ar) {
                      CWVPPropExchangeArchive px(ar);
                      px.ExchangeSchema();
                      loaded->DoPropExchange(&px);
                  }));
        if (c.cause == -1)
        {
            EXPECT_EQ(c.position, loaded->GetPosition());
            EXPECT_EQ(c.loadedIcons, loaded->GetIconSize());
            EXPECT_EQ(c.loadedButtons, loaded->GetButtonSize());
            ASSERT_EQ(1, loaded->GetControls()->GetCount());
            EXPECT_EQ(c.loadedComboWidth, loaded->GetControls()->GetAt(0)->GetWidth());
        }
        loaded->InternalRelease();
    }
    CWVPPaintManager::ReleaseInstance();
}

// Collections nested inside collections (the original controls of original controls, or the read
// past state of a customisation inside another) as deep as a stream of a megabyte can make them: a
// damaged stream, refused before the nesting runs out of stack.
TEST(CommandBarStateTest, NestingBeyondAnyMenuIsRefused)
{
    struct Case
    {
        const char* name;
        BOOL originals; // nests through the original controls, else through the customised ones
    };
    for (const Case& c : {Case{"original controls", TRUE}, Case{"customised controls", FALSE}})
    {
        SCOPED_TRACE(c.name);
        const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            px.ExchangeSchema();
            for (int level = 0; level < 100000; ++level)
            {
                long count = 0;
                BOOL nested = TRUE, other = FALSE;
                WVPExchangeLong(&px, L"Count", count);
                WVPExchangeBool(&px, L"OriginalControls", c.originals ? nested : other, FALSE);
                WVPExchangeBool(&px, L"CustomizedControls", c.originals ? other : nested, FALSE);
            }
        });
        auto* controls = static_cast<CWVPControls*>(RUNTIME_CLASS(CWVPControls)->CreateObject());
        EXPECT_EQ(int(CArchiveException::badIndex), LoadArchiveBytes(bytes, [&](CArchive& ar) {
                      CWVPPropExchangeArchive px(ar);
                      px.ExchangeSchema();
                      controls->DoPropExchange(&px);
                  }));
        controls->InternalRelease();
    }
}

// Menus nest in a saved state as deep as CWVPMenuWalkStep::kMaxMenuDepth levels of bars (the tool
// bar the first): a deeper chain is saved cut there, its last popup opening nothing, and loads so.
// A menu that a popup below the bound shares with a shallow popup is kept where it is shallow. No
// part of a state is refused for its depth: every customisation within the bound comes back.
TEST(CommandBarStateTest, MenusDeeperThanTheBoundAreCutWhereSavedAndLoaded)
{
    CWVPPaintManager::SetTheme(0);
    const int bound = CWVPMenuWalkStep::kMaxMenuDepth;
    const UINT kSecondBarId = kToolsBarId + 1;
    struct Case
    {
        const char* name;
        int popups; // nested below the tool bar, each opening the next
        BOOL shared;
    };
    const Case cases[] = {{"ordinary depth", 8, FALSE},
                          {"the deepest bar kept", bound - 1, FALSE},
                          {"one level past", bound, FALSE},
                          {"far past", 300, FALSE},
                          {"a shared menu opened from the deepest bar", bound - 1, TRUE},
                          {"a shared menu opened from the deepest bar a popup opens", bound - 2, TRUE}};
    std::vector<ArchiveBytes> pastBound;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArchiveBytes bytes;
        {
            BarHost saved;
            CWVPToolBar* second = saved.manager.AddToolBar(L"Second", kSecondBarId);
            CWVPControls* level = saved.tools->GetControls();
            for (int i = 0; i < c.popups; ++i)
                level = AddControl(level, wvpControlPopup, 100 + i, L"Deeper")->GetCommandBar()->GetControls();
            AddControl(level, wvpControlButton, 42, L"Bottom");
            if (c.shared)
            {
                auto* deep = static_cast<CWVPControlPopup*>(AddControl(level, wvpControlPopup, 43, L"Shared"));
                CWVPControl* shallow = AddControl(second->GetControls(), wvpControlPopup, 44, L"Shared");
                CWVPControls* shared = shallow->GetCommandBar()->GetControls();
                AddControl(shared, wvpControlButton, 45, L"Item");
                CWVPControl* sub = AddControl(shared, wvpControlPopup, 46, L"Sub");
                AddControl(sub->GetCommandBar()->GetControls(), wvpControlButton, 47, L"Below");
                deep->SetCommandBar(shallow->GetCommandBar());
            }
            bytes = SaveBars(saved.manager);
        }
        if (c.popups >= bound)
            pastBound.push_back(bytes);
        BarHost target;
        CWVPToolBar* second = target.manager.AddToolBar(L"Second", kSecondBarId);
        AddControl(target.tools->GetControls(), wvpControlButton, 999, L"Before");
        ASSERT_EQ(-1, LoadBars(target.manager, bytes));
        EXPECT_EQ((std::vector<std::string>{"Deeper"}), Captions(target.tools->GetControls()));
        int levels = 1;
        CWVPControls* level = target.tools->GetControls();
        while (level->GetCount() > 0 && level->GetAt(0)->GetType() == wvpControlPopup &&
               level->GetAt(0)->GetCommandBar())
        {
            level = level->GetAt(0)->GetCommandBar()->GetControls();
            ++levels;
        }
        EXPECT_EQ(std::min(c.popups + 1, bound), levels);
        EXPECT_EQ(c.popups < bound, target.tools->GetControls()->FindControl(0, 42, FALSE, TRUE) != nullptr);
        if (c.shared)
        {
            CWVPControl* shallow = second->GetControls()->FindControl(0, 44, FALSE, FALSE);
            ASSERT_NE(nullptr, shallow);
            ASSERT_NE(nullptr, shallow->GetCommandBar());
            // The shared menu and the one below it are within the bound where the second bar opens
            // them, however deep the first bar reaches them.
            CWVPControls* shared = shallow->GetCommandBar()->GetControls();
            EXPECT_EQ((std::vector<std::string>{"Item", "Sub"}), Captions(shared));
            CWVPControl* sub = shared->FindControl(0, 46, FALSE, FALSE);
            ASSERT_NE(nullptr, sub);
            ASSERT_NE(nullptr, sub->GetCommandBar());
            EXPECT_EQ((std::vector<std::string>{"Below"}), Captions(sub->GetCommandBar()->GetControls()));
            CWVPControl* deep = level->FindControl(0, 43, FALSE, FALSE);
            ASSERT_NE(nullptr, deep);
            if (levels < bound)
                EXPECT_EQ(shallow->GetCommandBar(), deep->GetCommandBar());
            else
                EXPECT_TRUE(!deep->GetCommandBar() || deep->GetCommandBar()->GetControls()->GetCount() == 0);
        }
    }
    // Every chain past the bound is saved as the same chain cut at it.
    ASSERT_EQ(2u, pastBound.size());
    EXPECT_TRUE(pastBound[0] == pastBound[1]);
    CWVPPaintManager::ReleaseInstance();
}

// The commands the user ran, which short menus keep showing, and the menu options travel with the
// saved bars; a stream cut inside them changes neither the options nor the bars.
TEST(CommandBarStateTest, UsedCommandsTravelWithTheBars)
{
    CWVPPaintManager::SetTheme(0);
    const UINT rare[] = {501, 502};
    ArchiveBytes bytes;
    {
        BarHost saved;
        FillTools(saved.tools);
        saved.manager.SetRarelyUsedCommands(rare, 2);
        saved.manager.SetCommandUsed(502);
        saved.manager.GetCommandBarsOptions()->bAlwaysShowFullMenus = FALSE;
        bytes = SaveBars(saved.manager);
    }
    BarHost target;
    target.manager.SetRarelyUsedCommands(rare, 2);
    ASSERT_FALSE(target.manager.IsCommandUsed(502));
    // The tail of the stream holds the options: every cut inside them is refused.
    for (size_t cut = 1; cut <= 12; ++cut)
    {
        EXPECT_NE(-1, LoadBars(target.manager, ArchiveBytes(bytes.begin(), bytes.end() - cut))) << cut;
        EXPECT_FALSE(target.manager.IsCommandUsed(502)) << cut;
        EXPECT_TRUE(target.manager.GetCommandBarsOptions()->bAlwaysShowFullMenus) << cut;
    }
    ASSERT_EQ(-1, LoadBars(target.manager, bytes));
    EXPECT_TRUE(target.manager.IsCommandUsed(502));
    EXPECT_FALSE(target.manager.IsCommandUsed(501));
    EXPECT_FALSE(target.manager.GetCommandBarsOptions()->bAlwaysShowFullMenus);
    EXPECT_NE(nullptr, Find(target.tools->GetControls(), 101));
    CWVPPaintManager::ReleaseInstance();
}

// Bar contents saved before the options travelled with the bars end after the tool bars' indexes:
// they load as they always did, and the options stay as they are.
TEST(CommandBarStateTest, StreamsSavedWithoutTheOptionsLoadAsBefore)
{
    CWVPPaintManager::SetTheme(0);
    ArchiveBytes bytes;
    ArchiveBytes options;
    {
        BarHost saved;
        FillTools(saved.tools);
        saved.manager.GetCommandBarsOptions()->bAlwaysShowFullMenus = FALSE;
        bytes = SaveBars(saved.manager);
        options = OptionsBytes(saved.manager);
    }
    ASSERT_LT(options.size(), bytes.size());
    ASSERT_TRUE(std::equal(options.begin(), options.end(), bytes.end() - options.size()));
    const ArchiveBytes older(bytes.begin(), bytes.end() - options.size());

    BarHost target;
    const UINT rare[] = {501};
    target.manager.SetRarelyUsedCommands(rare, 1);
    target.manager.SetCommandUsed(501);
    ASSERT_EQ(-1, LoadBars(target.manager, older));
    EXPECT_EQ((std::vector<int>{101, 102, 103, 104}), Ids(target.tools->GetControls()));
    EXPECT_TRUE(target.manager.GetCommandBarsOptions()->bAlwaysShowFullMenus);
    EXPECT_TRUE(target.manager.IsCommandUsed(501));
    CWVPPaintManager::ReleaseInstance();
}

namespace
{
// Where a bar record of the class begins in a saved stream: the new-class tag before its name.
size_t RecordOf(const ArchiveBytes& bytes, const char* className)
{
    const std::string name(className);
    const auto found = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    const size_t tagBytes = 6; // 0xFFFF, the schema, the name's length
    return found == bytes.end() ? 0 : size_t(found - bytes.begin()) - tagBytes;
}
} // namespace

// A saved stream with words and bytes overwritten where the records of popup bars and of a combo
// box's list begin, and near its end: each loads whole or is refused with the bars as they were,
// and the bars close afterwards without a fault (a tool bar the stream marks as torn off used to
// remove itself again while the manager removed it, and the manager then called into freed bars).
TEST(CommandBarStateTest, DamagedWordsAndBytesAroundRecordsLoadWholeOrNotAtAll)
{
    CWVPPaintManager::SetTheme(0);
    ArchiveBytes bytes;
    {
        BarHost saved;
        FillTools(saved.tools);
        saved.tools->GetControls()->CreateOriginalControls();
        AddControl(saved.tools->GetControls(), wvpControlButton, 106, L"Later");
        bytes = SaveBars(saved.manager);
    }
    const size_t popup = RecordOf(bytes, "CWVPPopupBar"), list = RecordOf(bytes, "CWVPControlComboBoxList");
    ASSERT_GT(popup, 24u);
    ASSERT_GT(list, 24u);
    struct Place
    {
        const char* name;
        size_t at;
    };
    std::vector<Place> places;
    for (size_t back : {4, 8, 12, 16, 20, 24})
    {
        places.push_back({"before the first popup bar's record", popup - back});
        places.push_back({"before the combo box list's record", list - back});
        places.push_back({"near the end", bytes.size() - back});
    }
    struct Mutation
    {
        const char* name;
        std::vector<BYTE> value;
    };
    const Mutation mutations[] = {
        {"word 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"word 0x80000000", {0x00, 0x00, 0x00, 0x80}},
        {"word 0x00800000", {0x00, 0x00, 0x80, 0x00}},
        {"byte 0xFF", {0xFF}},
    };
    for (const Place& place : places)
        for (const Mutation& mutation : mutations)
        {
            SCOPED_TRACE(std::string(place.name) + ", " + std::to_string(place.at) + ": " + mutation.name);
            ArchiveBytes damaged = bytes;
            std::copy(mutation.value.begin(), mutation.value.end(), damaged.begin() + place.at);
            BarHost target;
            AddControl(target.tools->GetControls(), wvpControlButton, 999, L"Before");
            if (LoadBars(target.manager, damaged) != -1)
                EXPECT_EQ((std::vector<std::string>{"Before"}), Captions(target.tools->GetControls()));
            target.frame->RecalcLayout();
        }
    CWVPPaintManager::ReleaseInstance();
}

// A field's saved edit style keeps the edit control's own bits: window styles a damaged stream
// puts there (a popup, maximised, minimised window) never reach the field's edit window.
TEST(CommandBarStateTest, SavedEditStylesKeepOnlyTheEditControlsBits)
{
    CWVPPaintManager::SetTheme(0);
    const DWORD hostile = WS_POPUP | WS_MAXIMIZE | WS_MINIMIZE | WS_CAPTION | ES_NUMBER | ES_CENTER;
    ArchiveBytes bytes;
    {
        BarHost saved;
        CWVPControls* controls = saved.tools->GetControls();
        static_cast<CWVPControlEdit*>(AddControl(controls, wvpControlEdit, 103, L"Find"))->SetEditStyle(hostile);
        static_cast<CWVPControlComboBox*>(AddControl(controls, wvpControlComboBox, 104, L"Zoom"))
            ->SetEditStyle(hostile);
        bytes = SaveBars(saved.manager);
    }
    BarHost target;
    ASSERT_EQ(-1, LoadBars(target.manager, bytes));
    target.frame->RecalcLayout();
    auto* edit = static_cast<CWVPControlEdit*>(Find(target.tools->GetControls(), 103));
    auto* combo = static_cast<CWVPControlComboBox*>(Find(target.tools->GetControls(), 104));
    ASSERT_NE(nullptr, edit);
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(DWORD(ES_NUMBER | ES_CENTER), edit->GetEditStyle());
    EXPECT_EQ(DWORD(ES_NUMBER | ES_CENTER), combo->GetEditStyle());
    CWVPPaintManager::ReleaseInstance();
}

namespace
{
// The bars of a program's frame as it builds them at each start: control counts and whether the bar
// starts hidden. Their controls are buttons, menus, button menus and split buttons in turn, so that
// a load frees and makes controls of every size the bar's own chevron has.
struct ProgramBar
{
    UINT id;
    int controls;
    BOOL hidden;
};
const ProgramBar kProgramBars[] = {
    {800, 3, FALSE}, {801, 24, FALSE}, {802, 74, FALSE}, {803, 3, TRUE}, {804, 94, TRUE}};

// A program's frame, as each start builds it: a command-bar manager, a pane and the bars above,
// docked at the top of a frame too narrow for the long ones, laid out once before any state loads.
struct ProgramFrame : rwtest::ManagedFrame
{
    ProgramFrame() : ManagedFrame(CRect(30, 30, 510, 350))
    {
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        static const int kTypes[] = {wvpControlButton, wvpControlPopup, wvpControlButtonPopup,
                                     wvpControlSplitButtonPopup};
        for (const ProgramBar& spec : kProgramBars)
        {
            CWVPToolBar* bar = manager.AddToolBar(L"Bar", spec.id);
            EXPECT_TRUE(bar != nullptr);
            for (int i = 0; i < spec.controls; ++i)
                AddControl(bar->GetControls(), kTypes[i % 4], int(spec.id * 100 + i), L"Item");
            bar->GetControls()->CreateOriginalControls();
            bar->SetVisible(!spec.hidden);
            bars.push_back(bar);
        }
        Layout();
    }
    void Layout()
    {
        frame->RecalcLayout();
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    std::vector<CWVPToolBar*> bars;
};

// A frame's saved bars: their contents and their places.
struct SavedFrame
{
    ArchiveBytes contents, places;
    std::vector<std::vector<int>> ids;
};

// The heap of a busy program, on while one lives: a block freed meanwhile goes to the next object
// of about its size, the first freed first (glibc hands a freed block back only to a request of its
// own size class, which a control made after a chevron is not, so a quiet test never met the
// reuse that a busy program meets). The blocks are the C library's all the same.
class CRecyclingHeap
{
  public:
    static const int kKept = 512;
    static const size_t kSlack = 64;
    CRecyclingHeap()
    {
        s_on = true;
    }
    ~CRecyclingHeap()
    {
        Lock();
        s_on = false;
        for (int i = 0; i < s_count; ++i)
            free(s_blocks[i]);
        s_count = 0;
        Unlock();
    }
    // The oldest block kept that fits SIZE with little to spare, or null.
    static void* Take(size_t size)
    {
        void* block = nullptr;
        Lock();
        for (int i = 0; s_on && i < s_count && !block; ++i)
        {
            const size_t usable = malloc_usable_size(s_blocks[i]);
            if (usable >= size && usable <= size + kSlack)
            {
                block = s_blocks[i];
                for (int j = i + 1; j < s_count; ++j)
                    s_blocks[j - 1] = s_blocks[j];
                --s_count;
            }
        }
        Unlock();
        return block;
    }
    // Keeps BLOCK for a later object while on; false when it is to be freed.
    static bool Keep(void* block)
    {
        bool kept = false;
        Lock();
        if (s_on && s_count < kKept)
        {
            s_blocks[s_count++] = block;
            kept = true;
        }
        Unlock();
        return kept;
    }

  private:
    static void Lock()
    {
        while (s_lock.test_and_set(std::memory_order_acquire))
        {
        }
    }
    static void Unlock()
    {
        s_lock.clear(std::memory_order_release);
    }
    static inline std::atomic_flag s_lock = ATOMIC_FLAG_INIT;
    static inline bool s_on = false;
    static inline int s_count = 0;
    static inline void* s_blocks[kKept] = {};
};

// The bar's chevron is its own: one control with the chevron's id, the one the bar shows as its
// chevron, at the bar's end and over none of the controls the bar shows.
void ExpectOwnChevron(CWVPToolBar* bar)
{
    int chevrons = 0;
    for (int i = 0; i < bar->GetControlCount(); ++i)
        chevrons += bar->GetControl(i)->GetID() == int(WVP_ID_TOOLBAR_EXPAND);
    EXPECT_EQ(1, chevrons);
    CWVPControl* chevron = bar->GetExpandButton();
    ASSERT_TRUE(chevron != nullptr);
    // By its class: a control made where a freed chevron was is no chevron, whatever its address.
    EXPECT_TRUE(dynamic_cast<CWVPToolBar::CControlButtonExpand*>(chevron) != nullptr)
        << "the bar takes control " << chevron->GetID() << " for its chevron";
    EXPECT_EQ(int(WVP_ID_TOOLBAR_EXPAND), chevron->GetID());
    EXPECT_TRUE(chevron->IsTemporary());
    EXPECT_EQ(bar, chevron->GetParent());
    BOOL overflows = FALSE;
    for (int i = 0; i < bar->GetControlCount(); ++i)
    {
        CWVPControl* control = bar->GetControl(i);
        overflows |= control->GetHideFlags() == WVP_HIDE_WRAP;
        if (control == chevron || !control->IsVisible())
            continue;
        CRect overlap;
        EXPECT_FALSE(chevron->IsVisible() && overlap.IntersectRect(chevron->GetRect(), control->GetRect()))
            << "control " << control->GetID() << " lies under the chevron";
    }
    if (overflows)
        EXPECT_TRUE(chevron->IsVisible()) << "an overflowing bar shows its chevron";
}
} // namespace

TEST(CommandBarStateTest, FramesLoadedOneAfterAnotherKeepEveryBarsChevron)
{
    CWVPPaintManager::SetTheme(0);
    // Each frame's user removed other controls and hid or showed other bars.
    const int kFrames = 12;
    std::vector<SavedFrame> saved;
    for (int f = 0; f < kFrames; ++f)
    {
        ProgramFrame host;
        SavedFrame frame;
        for (size_t b = 0; b < host.bars.size(); ++b)
        {
            CWVPControls* controls = host.bars[b]->GetControls();
            for (int i = int(b + f) % 3; i < controls->GetCount(); i += 5 + f % 4)
                if (!controls->GetAt(i)->IsTemporary())
                    controls->Remove(controls->GetAt(i));
            if ((f + int(b)) % 4 == 0)
                host.bars[b]->SetVisible(!host.bars[b]->IsVisible());
            frame.ids.push_back(Ids(controls));
        }
        host.Layout();
        frame.contents = SaveBars(host.manager);
        frame.places = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            host.manager.SaveBarState(&px);
        });
        saved.push_back(frame);
    }
    // Restarts: each frame's state loaded into a new frame, one after another in one process.
    for (int round = 0; round < 2; ++round)
        for (int f = 0; f < kFrames; ++f)
        {
            SCOPED_TRACE(testing::Message() << "frame " << f << ", round " << round);
            ProgramFrame host;
            {
                // A load copies each bar's saved controls in place of its own, its chevron among
                // the freed: with the heap handing freed blocks back, the first control copied
                // takes the chevron's place.
                CRecyclingHeap recycling;
                EXPECT_EQ(-1, LoadBars(host.manager, saved[f].contents));
            }
            BOOL placed = FALSE;
            EXPECT_EQ(-1, LoadArchiveBytes(saved[f].places, [&](CArchive& ar) {
                CWVPPropExchangeArchive px(ar);
                placed = host.manager.LoadBarState(&px);
            }));
            EXPECT_TRUE(placed);
            host.Layout();
            for (size_t b = 0; b < host.bars.size(); ++b)
            {
                SCOPED_TRACE(testing::Message() << "bar " << kProgramBars[b].id);
                EXPECT_EQ(saved[f].ids[b], Ids(host.bars[b]->GetControls()));
                if (host.bars[b]->IsVisible())
                    ExpectOwnChevron(host.bars[b]);
            }
            // The bars that came back hidden are shown: each has its chevron too.
            for (CWVPToolBar* bar : host.bars)
                bar->SetVisible(TRUE);
            host.Layout();
            for (size_t b = 0; b < host.bars.size(); ++b)
            {
                SCOPED_TRACE(testing::Message() << "bar " << kProgramBars[b].id << " shown");
                ExpectOwnChevron(host.bars[b]);
            }
        }
}

// The program's heap: the C library's, with the recycling above while one is on.
void* operator new(size_t size)
{
    if (void* block = CRecyclingHeap::Take(size))
        return block;
    if (void* block = malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    if (void* block = CRecyclingHeap::Take(size))
        return block;
    return malloc(size ? size : 1);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    if (block && !CRecyclingHeap::Keep(block))
        free(block);
}

void operator delete[](void* block) noexcept
{
    operator delete(block);
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}

void operator delete[](void* block, size_t) noexcept
{
    operator delete(block);
}
