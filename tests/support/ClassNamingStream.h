// A stream that names a class the test program may never have referred to: the class reference
// (schema 0x21, versionable) stored as the property exchange stores it, then whatever the caller
// adds after it.
#pragma once

#include "ArchiveBytes.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <functional>

inline ArchiveBytes StoreClassNamingStream(LPCSTR className,
                                           const std::function<void(CWVPPropExchangeArchive&)>& after = nullptr)
{
    CRuntimeClass record = {className, 0, VERSIONABLE_SCHEMA | 0x21, nullptr, nullptr, nullptr, nullptr};
    return StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        CRuntimeClass* named = &record;
        px.ExchangeRuntimeClass(L"Class", named, nullptr);
        if (after)
            after(px);
    });
}
