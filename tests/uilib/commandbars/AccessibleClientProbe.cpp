// An accessibility client in a process of its own, for the bar accessibility suite: it takes the
// bar's window handle, a command id, a result file (Win32 path) and optionally the word "control",
// reads the bar (or, with "control", the object of the command id) through the system's
// accessibility library and writes what it read, one line per item, in UTF-8:
//   count N
//   child I role R state S loc X Y W H name NAME      (for I = 0 to N)
//   hit I WHAT                                         (at the centre of child I; WHAT is "self",
//                                                        "none", "child N" or "control NAME")
//   byid role R name NAME                              (the object of the command id)
// Exit code 0 when the bar was reached, 1 for bad arguments, 2 when no object came.
#include <windows.h>
#include <ole2.h>
#include <initguid.h>
#include <oleacc.h>

#include <cstdlib>
#include <string>

namespace
{
std::string Utf8(BSTR text)
{
    if (!text)
        return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    out.resize(size > 0 ? size - 1 : 0);
    // Tabs become "\t" so that a line stays one field per word.
    std::string escaped;
    for (char c : out)
        escaped += c == '\t' ? std::string("\\t") : std::string(1, c);
    return escaped;
}

VARIANT ChildVariant(LONG child)
{
    VARIANT v;
    ::VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = child;
    return v;
}

std::string NameOf(IAccessible* object, LONG child)
{
    BSTR name = nullptr;
    if (FAILED(object->get_accName(ChildVariant(child), &name)))
        return "<failed>";
    std::string text = Utf8(name);
    ::SysFreeString(name);
    return text;
}

LONG I4Of(HRESULT hr, const VARIANT& v)
{
    return SUCCEEDED(hr) && V_VT(&v) == VT_I4 ? V_I4(&v) : -1;
}

std::string Read(IAccessible* bar, HWND hwnd, LONG commandId)
{
    std::string out;
    LONG count = -1;
    bar->get_accChildCount(&count);
    out += "count " + std::to_string(count) + "\n";
    for (LONG child = 0; child <= count; ++child)
    {
        VARIANT role, state;
        ::VariantInit(&role);
        ::VariantInit(&state);
        const LONG roleValue = I4Of(bar->get_accRole(ChildVariant(child), &role), role);
        const LONG stateValue = I4Of(bar->get_accState(ChildVariant(child), &state), state);
        LONG x = 0, y = 0, w = 0, h = 0;
        bar->accLocation(&x, &y, &w, &h, ChildVariant(child));
        out += "child " + std::to_string(child) + " role " + std::to_string(roleValue) + " state " +
               std::to_string(stateValue) + " loc " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(w) + " " + std::to_string(h) + " name " + NameOf(bar, child) + "\n";

        VARIANT hit;
        ::VariantInit(&hit);
        std::string what = "none";
        if (bar->accHitTest(x + w / 2, y + h / 2, &hit) == S_OK)
        {
            if (V_VT(&hit) == VT_I4 && V_I4(&hit) == CHILDID_SELF)
                what = "self";
            else if (V_VT(&hit) == VT_I4)
                what = "child " + std::to_string(V_I4(&hit));
            else if (V_VT(&hit) == VT_DISPATCH && V_DISPATCH(&hit))
            {
                IAccessible* control = nullptr;
                if (SUCCEEDED(V_DISPATCH(&hit)->QueryInterface(IID_IAccessible, (void**)&control)) && control)
                {
                    what = "control " + NameOf(control, CHILDID_SELF);
                    control->Release();
                }
            }
        }
        ::VariantClear(&hit);
        out += "hit " + std::to_string(child) + " " + what + "\n";
    }

    IAccessible* byId = nullptr;
    if (SUCCEEDED(::AccessibleObjectFromWindow(hwnd, DWORD(commandId), IID_IAccessible, (void**)&byId)) && byId)
    {
        VARIANT role;
        ::VariantInit(&role);
        const LONG roleValue = I4Of(byId->get_accRole(ChildVariant(CHILDID_SELF), &role), role);
        out += "byid role " + std::to_string(roleValue) + " name " + NameOf(byId, CHILDID_SELF) + "\n";
        byId->Release();
    }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 1;
    const HWND hwnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(argv[1], nullptr, 10)));
    const LONG commandId = std::strtol(argv[2], nullptr, 10);
    ::CoInitialize(nullptr);
    int code = 2;
    std::string out;
    const bool control = argc > 4 && std::string(argv[4]) == "control";
    const DWORD objectId = control ? DWORD(commandId) : DWORD(OBJID_CLIENT);
    IAccessible* bar = nullptr;
    if (SUCCEEDED(::AccessibleObjectFromWindow(hwnd, objectId, IID_IAccessible, (void**)&bar)) && bar)
    {
        out = Read(bar, hwnd, commandId);
        bar->Release();
        code = 0;
    }
    const HANDLE file = ::CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
    {
        DWORD written = 0;
        ::WriteFile(file, out.data(), DWORD(out.size()), &written, nullptr);
        ::CloseHandle(file);
    }
    ::CoUninitialize();
    return code;
}
