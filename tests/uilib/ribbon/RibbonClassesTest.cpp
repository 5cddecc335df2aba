// A stream that names a ribbon tab loads in a program that makes no ribbon call at all: starting
// the command bars (making their paint manager) registers the ribbon's classes with theirs.
#include "ClassNamingStream.h"
#include "RwTest.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/tabs/TabManagerItem.h"
#include "uilib/foundation/PropExchangeArchive.h"

TEST(RibbonClassesTest, AStreamNamingARibbonClassLoadsIt)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        const char* name;
        CRuntimeClass* base;
    } cases[] = {
        {"CWVPRibbonTab", RUNTIME_CLASS(CWVPTabManagerItem)},
        {"CWVPRibbonGroup", RUNTIME_CLASS(CCmdTarget)},
        {"CWVPRibbonBar", RUNTIME_CLASS(CCmdTarget)},
        {"CWVPRibbonGroupControlPopup", RUNTIME_CLASS(CCmdTarget)},
        {"CWVPRibbonGroupPopupToolBar", RUNTIME_CLASS(CCmdTarget)},
        {"CWVPPopupToolBar", RUNTIME_CLASS(CCmdTarget)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CObject* loaded = nullptr;
        const int cause = LoadArchiveBytes(StoreClassNamingStream(c.name), [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            ASSERT_TRUE(px.ExchangeObjectInstance(loaded, c.base));
        });
        EXPECT_EQ(-1, cause);
        ASSERT_NE(nullptr, loaded);
        EXPECT_STREQ(c.name, loaded->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(VERSIONABLE_SCHEMA | 0x21, loaded->GetRuntimeClass()->m_wSchema);
        EXPECT_TRUE(loaded->IsKindOf(c.base));
        static_cast<CCmdTarget*>(loaded)->InternalRelease();
    }
    CWVPPaintManager::ReleaseInstance();
}
