#pragma once
// The values the bars and the ribbon hand to accessibility clients: texts as BSTRs the client frees,
// and whole numbers (roles, states, child ids) as VARIANTs.
#include "platform/mfc/Mfc.h"

#include <oleauto.h>

inline BSTR WVPAllocAccessibleText(const CString& text)
{
    return ::SysAllocStringLen(text.GetString(), UINT(text.GetLength()));
}

inline void WVPSetAccessibleI4(VARIANT* pvar, LONG value)
{
    ::VariantInit(pvar);
    V_VT(pvar) = VT_I4;
    V_I4(pvar) = value;
}
