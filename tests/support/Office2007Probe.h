// The probe image set of the Office 2007 tests (linked with rw_add_office2007_images(... PROBE)):
// every state cell is flat, in colours that name the part and the state, so a pixel read back
// tells which part and state landed there.
#pragma once

#include <windows.h>

#include "RwTest.h"
#include "tools/o7gen/Office2007Parts.h"
#include "uilib/themes/Office2007Images.h"

#include <vector>

namespace rwtest
{
// The probe colour of a part's state, in its centre or its margins.
inline COLORREF Probe(const char* part, int state, bool margin = false)
{
    const std::vector<o7parts::Part> parts = o7parts::Parts();
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == part)
            return RGB(o7parts::ProbeRed(int(i)), o7parts::ProbeGreen(state),
                       margin ? o7parts::kProbeMarginBlue : o7parts::kProbeCentreBlue);
    ADD_FAILURE() << "no part " << part;
    return 0;
}

// Loads the probe set for its lifetime; the themes made meanwhile draw from it.
struct ProbeSet
{
    ProbeSet()
    {
        EXPECT_TRUE(CWVPOffice2007Images::Instance()->SetHandle(::GetModuleHandleW(nullptr), L"OFFICE2007PROBE_INI"));
    }
    ~ProbeSet()
    {
        CWVPOffice2007Images::Instance()->SetHandle(nullptr);
    }
    ProbeSet(const ProbeSet&) = delete;
    ProbeSet& operator=(const ProbeSet&) = delete;
};
} // namespace rwtest
