/*
 * Offers a control to accessibility clients as an IAccessible object. The COM face is XAccessible,
 * embedded in CWVPAccessible as m_xAccessible: each accessibility call steps back from the face to
 * its owner and goes on to the owner's method, whose default answer is given here. Reference
 * counting and interface queries go to the command target the owner names. Functions of user32.dll
 * and oleacc.dll are found at run time, so a missing one costs only its feature. The initguid.h
 * include must stay first, because it makes the GUID macros in later headers define the
 * identifiers instead of only declaring them.
 */
#include <initguid.h>
#include "uilib/foundation/Accessible.h"

#include <cstddef>

#include "platform/mfc/CmdTarget.h"

LPCWSTR CWVPAccessible::s_oleAccName = L"oleacc.dll";

CWVPAccessible::CWVPAccessible()
    : m_pfnNotifyWinEvent(nullptr), m_pfnLresultFromObject(nullptr), m_pfnAccessibleObjectFromWindow(nullptr)
{
    // If the module or the function is not found, the pointer stays null and
    // AccessibleNotifyWinEvent does nothing.
    if (m_user32.Init(L"user32.dll"))
        m_user32.GetProcAddress(&m_pfnNotifyWinEvent, "NotifyWinEvent");
}

CWVPAccessible::~CWVPAccessible() = default;

// From here on come the default answers. E_NOTIMPL is a failure code, so a client knows that there
// is no result to read.
HRESULT CWVPAccessible::GetAccessibleParent(IDispatch**)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleChildCount(LONG*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleChild(VARIANT, IDispatch**)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleName(VARIANT, BSTR*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleValue(VARIANT, BSTR*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleDescription(VARIANT, BSTR*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleRole(VARIANT, VARIANT*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleState(VARIANT, VARIANT*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleHelp(VARIANT, BSTR*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleHelpTopic(BSTR*, VARIANT, LONG*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleKeyboardShortcut(VARIANT, BSTR*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::GetAccessibleFocus(VARIANT*)
{
    // S_FALSE is a success code, unlike E_NOTIMPL: SUCCEEDED accepts it, and only a comparison
    // with S_OK tells that nothing has the focus. The selection below answers in the same way.
    return S_FALSE;
}
HRESULT CWVPAccessible::GetAccessibleSelection(VARIANT*)
{
    return S_FALSE;
}
HRESULT CWVPAccessible::GetAccessibleDefaultAction(VARIANT, BSTR*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::AccessibleSelect(LONG, VARIANT)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::AccessibleLocation(LONG*, LONG*, LONG*, LONG*, VARIANT)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::AccessibleNavigate(LONG, VARIANT, VARIANT*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::AccessibleHitTest(LONG, LONG, VARIANT*)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::AccessibleDoDefaultAction(VARIANT)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::PutAccessibleName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}
HRESULT CWVPAccessible::PutAccessibleValue(VARIANT, BSTR)
{
    return E_NOTIMPL;
}
CCmdTarget* CWVPAccessible::GetAccessibleCmdTarget()
{
    return nullptr;
}

void CWVPAccessible::AccessibleNotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild)
{
    if (m_pfnNotifyWinEvent)
        m_pfnNotifyWinEvent(event, hwnd, idObject, idChild);
}

bool CWVPAccessible::BindOleAcc()
{
    // The library is loaded at the first need and kept. A failed load is not remembered, so the
    // next call tries again.
    if (!m_oleacc.GetHandle() && !m_oleacc.LoadLibrary(s_oleAccName))
        return false;
    if (!m_pfnAccessibleObjectFromWindow)
        m_oleacc.GetProcAddress(&m_pfnAccessibleObjectFromWindow, "AccessibleObjectFromWindow");
    if (!m_pfnLresultFromObject)
        m_oleacc.GetProcAddress(&m_pfnLresultFromObject, "LresultFromObject");
    // True means only that the library is loaded. An entry point may still be missing, which is
    // why both callers also test their own pointer.
    return true;
}

HRESULT CWVPAccessible::AccessibleObjectFromWindow(HWND hwnd, DWORD dwId, REFIID riid, void** ppvObject)
{
    if (!BindOleAcc() || !m_pfnAccessibleObjectFromWindow)
        return E_FAIL;
    return m_pfnAccessibleObjectFromWindow(hwnd, dwId, riid, ppvObject);
}

LRESULT CWVPAccessible::LresultFromObject(REFIID riid, WPARAM wParam, LPUNKNOWN punk)
{
    if (!BindOleAcc() || !m_pfnLresultFromObject)
        return E_FAIL;
    // On success the result is meant to be returned from WM_GETOBJECT. The E_FAIL above is
    // negative as an LRESULT too (-2147467259), so a caller can tell failure by the sign.
    return m_pfnLresultFromObject(riid, wParam, punk);
}

// The face's owner: the object that holds m_xAccessible (a plain member of a class without
// virtual bases, so its offset is fixed).
#define WVP_ACCESSIBLE_OWNER                                                                                           \
    CWVPAccessible* pThis =                                                                                            \
        reinterpret_cast<CWVPAccessible*>(reinterpret_cast<BYTE*>(this) - offsetof(CWVPAccessible, m_xAccessible));

ULONG STDMETHODCALLTYPE CWVPAccessible::XAccessible::AddRef()
{
    // Here this is the address of the embedded face, not of the owner. If the member lay at offset
    // 0x20 and the face at 0x1020, pThis would be 0x1000.
    WVP_ACCESSIBLE_OWNER
    CCmdTarget* target = pThis->GetAccessibleCmdTarget();
    // The face has no count of its own: a reference to it holds the target. With no target, the
    // constant 1 is returned and references do not affect the owner's lifetime.
    return target ? target->ExternalAddRef() : 1;
}

ULONG STDMETHODCALLTYPE CWVPAccessible::XAccessible::Release()
{
    WVP_ACCESSIBLE_OWNER
    CCmdTarget* target = pThis->GetAccessibleCmdTarget();
    // The last release can destroy the target, and the owner with it where they are one object, so
    // nothing may touch pThis after this call.
    return target ? target->ExternalRelease() : 1;
}

HRESULT STDMETHODCALLTYPE CWVPAccessible::XAccessible::QueryInterface(REFIID iid, LPVOID* ppvObj)
{
    WVP_ACCESSIBLE_OWNER
    CCmdTarget* target = pThis->GetAccessibleCmdTarget();
    if (!target)
    {
        // COM requires the out pointer to be null when a query fails, so that the client does not
        // use a leftover value.
        if (ppvObj)
            *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    // The target answers for the face too, so clients get the same identity whichever interface
    // they ask from. The cast turns MFC's DWORD result back into an HRESULT.
    return (HRESULT)target->ExternalQueryInterface(&iid, ppvObj);
}

// IAccessible derives from IDispatch, so these four methods must exist. They refuse, which leaves
// clients the direct interface methods and no calls by name.
HRESULT STDMETHODCALLTYPE CWVPAccessible::XAccessible::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWVPAccessible::XAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWVPAccessible::XAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWVPAccessible::XAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                                              EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// Defines one face method that passes its call to the owner. The params and args come with their
// own parentheses, so that their commas do not split them into further macro arguments. For
// get_accName the body ends in return pThis->GetAccessibleName(v, p).
#define WVP_FORWARD(method, owner, params, args)                                                                       \
    HRESULT STDMETHODCALLTYPE CWVPAccessible::XAccessible::method params                                               \
    {                                                                                                                  \
        WVP_ACCESSIBLE_OWNER                                                                                           \
        return pThis->owner args;                                                                                      \
    }

// Each parameter list must repeat the method's declaration in XAccessible, or the definition does
// not compile. The owner's method receives the client's pointers unchecked.
WVP_FORWARD(get_accParent, GetAccessibleParent, (IDispatch * *p), (p))
WVP_FORWARD(get_accChildCount, GetAccessibleChildCount, (LONG * p), (p))
WVP_FORWARD(get_accChild, GetAccessibleChild, (VARIANT v, IDispatch** p), (v, p))
WVP_FORWARD(get_accName, GetAccessibleName, (VARIANT v, BSTR* p), (v, p))
WVP_FORWARD(get_accValue, GetAccessibleValue, (VARIANT v, BSTR* p), (v, p))
WVP_FORWARD(get_accDescription, GetAccessibleDescription, (VARIANT v, BSTR* p), (v, p))
WVP_FORWARD(get_accRole, GetAccessibleRole, (VARIANT v, VARIANT* p), (v, p))
WVP_FORWARD(get_accState, GetAccessibleState, (VARIANT v, VARIANT* p), (v, p))
WVP_FORWARD(get_accHelp, GetAccessibleHelp, (VARIANT v, BSTR* p), (v, p))
WVP_FORWARD(get_accHelpTopic, GetAccessibleHelpTopic, (BSTR * f, VARIANT v, LONG* t), (f, v, t))
WVP_FORWARD(get_accKeyboardShortcut, GetAccessibleKeyboardShortcut, (VARIANT v, BSTR* p), (v, p))
WVP_FORWARD(get_accFocus, GetAccessibleFocus, (VARIANT * p), (p))
WVP_FORWARD(get_accSelection, GetAccessibleSelection, (VARIANT * p), (p))
WVP_FORWARD(get_accDefaultAction, GetAccessibleDefaultAction, (VARIANT v, BSTR* p), (v, p))
WVP_FORWARD(accSelect, AccessibleSelect, (LONG f, VARIANT v), (f, v))
WVP_FORWARD(accLocation, AccessibleLocation, (LONG * x, LONG* y, LONG* w, LONG* h, VARIANT v), (x, y, w, h, v))
WVP_FORWARD(accNavigate, AccessibleNavigate, (LONG d, VARIANT s, VARIANT* e), (d, s, e))
WVP_FORWARD(accHitTest, AccessibleHitTest, (LONG x, LONG y, VARIANT* p), (x, y, p))
WVP_FORWARD(accDoDefaultAction, AccessibleDoDefaultAction, (VARIANT v), (v))
WVP_FORWARD(put_accName, PutAccessibleName, (VARIANT v, BSTR s), (v, s))
WVP_FORWARD(put_accValue, PutAccessibleValue, (VARIANT v, BSTR s), (v, s))

LONG WVPGetChildIndex(const VARIANT& varChild)
{
    // Follows references until a number is found. For a by-reference variant that points at a
    // VT_I4 of 3, the first pass moves current and the second returns 3.
    const VARIANT* current = &varChild;
    // A by-reference variant may point at another; a chain longer than this is not a child id.
    for (int depth = 0; depth < 8; ++depth)
    {
        switch (V_VT(current))
        {
        case VT_EMPTY:
            // An empty variant counts as 0, the id by which accessibility clients mean the object
            // itself (CHILDID_SELF).
            return 0;
        case VT_I2:
            return V_I2(current);
        case VT_I4:
            return V_I4(current);
        case VT_I2 | VT_BYREF:
            // A null reference gives -1, like an unsupported type. A stored -1 comes back as the
            // same value, so callers cannot tell the two apart.
            return V_I2REF(current) ? *V_I2REF(current) : -1;
        case VT_I4 | VT_BYREF:
            return V_I4REF(current) ? *V_I4REF(current) : -1;
        case VT_VARIANT | VT_BYREF:
            if (!V_VARIANTREF(current))
                return -1;
            current = V_VARIANTREF(current);
            // Leaves only the switch; the loop then examines the variant just reached.
            break;
        default:
            return -1;
        }
    }
    // Reached after eight steps from variant to variant. Seven steps still leave the eighth pass
    // to read the number, while a variant that refers to itself ends here instead of looping
    // forever.
    return -1;
}
