// The menu bar of an MDI frame: the maximised child's system menu and caption buttons, and the
// per-document menus that follow the active child's template.
#include "RwTest.h"
#include "SkinGallery.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuBar.h"
#include "uilib/commandbars/MenuBarMDIMenus.h"
#include "uilib/foundation/ImageManager.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
const UINT IDR_MAINMENU = 4101;
const UINT IDR_TEXTTYPE = 4301;
const UINT IDR_PICTURETYPE = 4302;

using rwtest::SkinGallery;

bool PumpUntil(const std::function<bool()>& done)
{
    return SkinGallery::PumpUntil(done);
}

void Pump()
{
    SkinGallery::Pump();
}

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += char(text[i]);
    return out;
}

// The bar's controls as "id:type" texts, and the captions of its menu's controls (the expand
// button that the bar adds of its own is left out).
std::vector<std::string> Ids(CWVPMenuBar* bar)
{
    std::vector<std::string> out;
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
    {
        CWVPControl* c = bar->GetControls()->GetAt(i);
        out.push_back(std::to_string(c->GetID()) + ":" + std::to_string(c->GetType()));
    }
    return out;
}
std::vector<std::string> Captions(CWVPMenuBar* bar)
{
    std::vector<std::string> out;
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
        if (bar->GetControls()->GetAt(i)->GetID() != int(WVP_ID_TOOLBAR_EXPAND))
            out.push_back(Narrow(bar->GetControls()->GetAt(i)->GetCaption()));
    return out;
}

const std::vector<std::string> frameCaptions = {"&File", "&Help"};
const std::vector<std::string> textCaptions = {"&File", "&Edit", "&Window"};

// The application with its two document templates, and their menus.
struct Templates
{
    Templates() : app(L"RwMenuBarMDITest")
    {
        text = new CDocTemplate(IDR_TEXTTYPE, nullptr, nullptr, nullptr);
        picture = new CDocTemplate(IDR_PICTURETYPE, nullptr, nullptr, nullptr);
        app.AddDocTemplate(text);
        app.AddDocTemplate(picture);
        textMenu.LoadMenu(IDR_TEXTTYPE);
        pictureMenu.LoadMenu(IDR_PICTURETYPE);
    }
    CWinApp app;
    CDocTemplate* text;
    CDocTemplate* picture;
    CMenu textMenu, pictureMenu;
};

// An MDI frame with the frame menu, its manager and a docked menu bar built from that menu.
class MDIMenuBarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_frame = new CMDIFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, L"mdi", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                    CRect(0, 0, 640, 420), nullptr, MAKEINTRESOURCEW(IDR_MAINMENU)));
        m_manager = new CWVPCommandBarManager;
        ASSERT_TRUE(m_manager->Create(m_frame));
        m_bar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
        m_bar->SetFlags(m_bar->GetFlags() | WVP_MENUBAR_SYSMENU);
        m_manager->AddCommandBar(m_bar);
        m_bar->SetVisible(TRUE);
        ASSERT_TRUE(m_manager->DockCommandBarAt(m_bar, 0));
        ASSERT_TRUE(m_bar->LoadMenuBar(IDR_MAINMENU));
        Pump();
    }
    void TearDown() override
    {
        m_manager->InternalRelease();
        m_frame->DestroyWindow();
        for (CDocument* doc : m_documents)
            delete doc;
    }
    // A child frame of the given style showing a document of the template (none: no document).
    CMDIChildWnd* AddChild(DWORD style, CDocTemplate* pTemplate = nullptr)
    {
        CMDIChildWnd* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(nullptr, L"child", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 300, 200), m_frame));
        if (pTemplate)
        {
            CDocument* doc = new CDocument;
            doc->m_pDocTemplate = pTemplate;
            m_documents.push_back(doc);
            CView* view = new CView;
            view->m_pDocument = doc;
            EXPECT_TRUE(
                view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), child, AFX_IDW_PANE_FIRST));
            child->SetActiveView(view, FALSE);
        }
        child->MDIActivate();
        Pump();
        return child;
    }
    CMDIFrameWnd* m_frame = nullptr;
    CWVPCommandBarManager* m_manager = nullptr;
    CWVPMenuBar* m_bar = nullptr;
    std::vector<CDocument*> m_documents;
};
} // namespace

// Maximising a child puts its system menu first and its caption buttons last (as its style
// allows); the close button closes the child; restoring takes them all away again.
TEST_F(MDIMenuBarTest, AMaximisedChildShowsItsSystemButtons)
{
    struct Case
    {
        DWORD style;
        std::vector<std::string> ids;
    };
    const std::string popup = std::to_string(WVP_ID_MDI_SYSMENU) + ":2";
    const std::string minimise = std::to_string(WVP_ID_MDI_MINIMIZE) + ":1";
    const std::string restore = std::to_string(WVP_ID_MDI_RESTORE) + ":1";
    const std::string close = std::to_string(WVP_ID_MDI_CLOSE) + ":1";
    const std::vector<std::string> plain = Ids(m_bar);
    // The caption images came from the bar's bitmap for the system commands.
    for (UINT command : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
        EXPECT_TRUE(m_manager->GetImageManager()->Lookup(command, 16)) << std::hex << command;
    auto with = [&](std::vector<std::string> tail, bool sysMenu) {
        std::vector<std::string> out;
        if (sysMenu)
            out.push_back(popup);
        out.insert(out.end(), plain.begin(), plain.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, with({minimise, restore, close}, true)},
        {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, with({minimise, close}, true)},
        {WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, with({}, false)},
    };
    for (const Case& c : cases)
    {
        CMDIChildWnd* child = AddChild(c.style);
        const HWND hwndChild = child->m_hWnd;
        ::EnableMenuItem(::GetSystemMenu(hwndChild, FALSE), SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
        child->MDIMaximize();
        EXPECT_TRUE(PumpUntil([&] { return Ids(m_bar) == c.ids; })) << "style " << std::hex << c.style;
        EXPECT_EQ(c.ids, Ids(m_bar));
        if (c.style & WS_SYSMENU)
        {
            auto* sysPopup = static_cast<CWVPMenuBar::CControlMDISysMenuPopup*>(
                m_bar->GetControls()->FindControlById(WVP_ID_MDI_SYSMENU));
            ASSERT_NE(nullptr, sysPopup);
            EXPECT_EQ(::GetSystemMenu(hwndChild, FALSE), sysPopup->GetMenu());
            // The popup lists the child's system commands with their prompts; restore is the one enabled
            // while maximised, close the default.
            CWVPControls* items = sysPopup->GetCommandBar()->GetControls();
            CWVPControl* closeItem = items->FindControlById(SC_CLOSE);
            ASSERT_NE(nullptr, closeItem);
            EXPECT_EQ("Closes the active document window", Narrow(closeItem->GetDescription()));
            EXPECT_TRUE(closeItem->GetDefaultItem());
            CWVPControl* restoreItem = items->FindControlById(SC_RESTORE);
            ASSERT_NE(nullptr, restoreItem);
            EXPECT_TRUE(restoreItem->GetEnabled());
            EXPECT_EQ("Restores the window to normal size", Narrow(restoreItem->GetDescription()));
            CWVPControl* sizeItem = items->FindControlById(SC_SIZE);
            ASSERT_NE(nullptr, sizeItem);
            EXPECT_FALSE(sizeItem->GetEnabled()) << "a greyed system command is enabled";
        }
        if (CWVPControl* restoreButton = m_bar->GetControls()->FindControlById(WVP_ID_MDI_RESTORE))
        {
            restoreButton->OnExecute();
            EXPECT_TRUE(PumpUntil([&] { return Ids(m_bar) == plain; }));
            EXPECT_FALSE(::IsZoomed(hwndChild));
        }
        else
            child->MDIRestore();
        Pump();
        EXPECT_EQ(plain, Ids(m_bar));
        if (c.style & WS_SYSMENU)
        {
            child->MDIMaximize();
            ASSERT_TRUE(PumpUntil([&] { return m_bar->GetControls()->FindControlById(WVP_ID_MDI_CLOSE) != nullptr; }));
            m_bar->GetControls()->FindControlById(WVP_ID_MDI_CLOSE)->OnExecute();
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwndChild); })) << "the close button left the child open";
            EXPECT_TRUE(PumpUntil([&] { return Ids(m_bar) == plain; }));
        }
        else
            child->MDIDestroy();
        Pump();
    }
}

// The frame's menu follows the active child's document template: each template shows the
// controls of its own menu, a template seen again shows the same controls, and the frame's own
// menu brings the bar's first controls back. Kept records carry the template's names.
TEST_F(MDIMenuBarTest, TheMenuFollowsTheActiveChildsTemplate)
{
    Templates templates;
    ASSERT_TRUE(templates.textMenu.GetSafeHmenu() && templates.pictureMenu.GetSafeHmenu());
    const std::vector<std::string> pictureCaptions = {"&File", "&Image"};

    for (BOOL customizable : {FALSE, TRUE})
    {
        m_manager->m_bCustomizeAvail = customizable;
        EXPECT_EQ(frameCaptions, Captions(m_bar));
        CMDIChildWnd* textChild = AddChild(WS_OVERLAPPEDWINDOW, templates.text);
        EXPECT_EQ(IDR_TEXTTYPE, m_manager->GetActiveDocTemplate());
        m_frame->MDISetMenu(&templates.textMenu, nullptr);
        EXPECT_EQ(textCaptions, Captions(m_bar)) << "customizable " << customizable;
        EXPECT_EQ(IDR_TEXTTYPE, m_bar->GetCurrentMenuId());
        EXPECT_EQ(nullptr, ::GetMenu(m_frame->m_hWnd));
        CWVPControls* textControls = m_bar->GetControls();

        CMDIChildWnd* pictureChild = AddChild(WS_OVERLAPPEDWINDOW, templates.picture);
        m_frame->MDISetMenu(&templates.pictureMenu, nullptr);
        EXPECT_EQ(pictureCaptions, Captions(m_bar));
        EXPECT_EQ(IDR_PICTURETYPE, m_bar->GetCurrentMenuId());

        textChild->MDIActivate();
        Pump();
        m_frame->MDISetMenu(&templates.textMenu, nullptr);
        EXPECT_EQ(textCaptions, Captions(m_bar));
        if (customizable)
        {
            EXPECT_EQ(textControls, m_bar->GetControls()) << "a template seen again rebuilt its controls";
            CWVPMenuBarMDIMenuInfo* kept = m_bar->GetMDIMenus()->Lookup(IDR_PICTURETYPE);
            ASSERT_NE(nullptr, kept);
            EXPECT_EQ("Picture", Narrow(kept->m_strDocName));
            EXPECT_EQ("Picture Document", Narrow(kept->m_strFileTypeName));
            EXPECT_EQ(pictureCaptions, std::vector<std::string>({Narrow(kept->m_pControls->GetAt(0)->GetCaption()),
                                                                 Narrow(kept->m_pControls->GetAt(1)->GetCaption())}));
            // A copy of the bar shares the kept menus.
            auto* copy = static_cast<CWVPMenuBar*>(m_bar->Clone(FALSE));
            EXPECT_EQ(IDR_MAINMENU, copy->GetResourceId());
            ASSERT_NE(nullptr, copy->GetMDIMenus()->Lookup(IDR_PICTURETYPE));
            EXPECT_EQ(kept->m_pControls, copy->GetMDIMenus()->Lookup(IDR_PICTURETYPE)->m_pControls);
            copy->InternalRelease();
        }
        // Every child gone: the frame's own menu comes back.
        pictureChild->MDIDestroy();
        textChild->MDIDestroy();
        Pump();
        m_frame->MDISetMenu(CMenu::FromHandle(m_bar->GetDefaultMenu()), nullptr);
        EXPECT_EQ(frameCaptions, Captions(m_bar));
        EXPECT_EQ(IDR_MAINMENU, m_bar->GetCurrentMenuId());
    }
}

// A reset reloads the menu of the template shown, not the frame's; with kept per-document menus,
// asking whether the bar can reset goes back to the frame's menu and marks the changed templates.
TEST_F(MDIMenuBarTest, AResetFollowsTheShownTemplate)
{
    Templates templates;
    ASSERT_TRUE(templates.textMenu.GetSafeHmenu() && templates.pictureMenu.GetSafeHmenu());

    // Without kept menus: the text template's menu comes back.
    AddChild(WS_OVERLAPPEDWINDOW, templates.text);
    m_frame->MDISetMenu(&templates.textMenu, nullptr);
    ASSERT_EQ(textCaptions, Captions(m_bar));
    m_bar->GetControls()->Remove(m_bar->GetControls()->GetAt(1));
    m_bar->Reset(FALSE);
    EXPECT_EQ(textCaptions, Captions(m_bar));
    EXPECT_EQ(IDR_TEXTTYPE, m_bar->GetCurrentMenuId());
    m_frame->MDISetMenu(CMenu::FromHandle(m_bar->GetDefaultMenu()), nullptr);
    ASSERT_EQ(frameCaptions, Captions(m_bar));

    // Kept menus: a change to the text template's controls is found from the picture template.
    m_manager->m_bCustomizeAvail = TRUE;
    m_frame->MDISetMenu(&templates.textMenu, nullptr);
    ASSERT_EQ(textCaptions, Captions(m_bar));
    m_bar->GetControls()->Remove(m_bar->GetControls()->GetAt(2));
    AddChild(WS_OVERLAPPEDWINDOW, templates.picture);
    m_frame->MDISetMenu(&templates.pictureMenu, nullptr);
    EXPECT_TRUE(m_bar->CanReset());
    EXPECT_EQ(frameCaptions, Captions(m_bar));
    EXPECT_EQ(IDR_MAINMENU, m_bar->GetCurrentMenuId());
    ASSERT_NE(nullptr, m_bar->GetMDIMenus()->Lookup(IDR_TEXTTYPE));
    ASSERT_NE(nullptr, m_bar->GetMDIMenus()->Lookup(IDR_PICTURETYPE));
    EXPECT_TRUE(m_bar->GetMDIMenus()->Lookup(IDR_TEXTTYPE)->m_bChanged);
    EXPECT_FALSE(m_bar->GetMDIMenus()->Lookup(IDR_PICTURETYPE)->m_bChanged);
}
