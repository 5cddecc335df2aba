// The process-wide Office 2007 image set in a program that carries the skins but not the set:
// the set takes no other text resource for its INI, and it is torn down by the framework's exit
// handlers, while GDI is still there.
#include "RwTest.h"
#include "uilib/themes/EventSinkList.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

namespace
{

// Reads the set's work bitmap, which the set deletes when it ends.
struct WorkBitmap : CWVPOffice2007Images
{
    static HBITMAP Of(CWVPOffice2007Images* images)
    {
        return static_cast<WorkBitmap*>(images)->m_hbmWork;
    }
};

TEST(Office2007ImagesModule, WithoutItsIniTheSetIsInvalidAndTakesNoSkinText)
{
    // This program holds the skins' UTF-16 INI texts (type TEXTFILE) and no OFFICE2007BLUE_INI.
    ASSERT_NE(nullptr, ::FindResourceW(nullptr, L"NORMALBLUE_INI", L"TEXTFILE"));
    ASSERT_EQ(nullptr, ::FindResourceW(nullptr, L"OFFICE2007BLUE_INI", L"TEXTFILE"));
    CWVPOffice2007Images* images = CWVPOffice2007Images::Instance();
    EXPECT_FALSE(images->IsValid());
    EXPECT_FALSE(images->SetHandle(::GetModuleHandleW(nullptr)));
    EXPECT_FALSE(images->IsValid());
    EXPECT_EQ((COLORREF)-1, images->GetImageColor(L"Window", L"TooltipLight"));
    EXPECT_EQ(nullptr, images->LoadFile(L"TOOLTIPFRAME"));
}

// Runs last: it ends the framework's process-wide objects.
TEST(Office2007ImagesModule, TheExitHandlersTearTheSetDown)
{
    CWVPOffice2007Images* images = CWVPOffice2007Images::Instance();
    EXPECT_EQ(images, CWVPOffice2007Images::Instance());
    HBITMAP work = WorkBitmap::Of(images);
    ASSERT_NE(nullptr, work);
    EXPECT_EQ(OBJ_BITMAP, (int)::GetObjectType(work));
    EventSinkList* sinks = images->GetEventSinkList();
    sinks->AddRef(); // held here to see the set let go of it
    ASSERT_EQ(2, sinks->GetRefCount());

    AfxRunExitHandlers();

    EXPECT_EQ(1, sinks->GetRefCount());
    EXPECT_EQ(0, (int)::GetObjectType(work)); // the work bitmap is deleted
    sinks->Release();
    // A later call makes a fresh set.
    CWVPOffice2007Images* again = CWVPOffice2007Images::Instance();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(nullptr, WorkBitmap::Of(again));
    AfxRunExitHandlers();
}

} // namespace
