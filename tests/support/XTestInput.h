// Real keys and clicks through the X server (the XTEST extension), as a keyboard and a mouse give
// them: keys reach the window that holds the X input focus, which the window manager gives, not the
// one Win32 calls the focus (SendInput would hand them to Win32's focus directly), and a click goes
// to the window under the pointer, which the window manager then activates. The libraries are
// loaded at run time; the display is $DISPLAY.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

namespace rwtest
{
class XTestInput
{
  public:
    XTestInput()
    {
        m_x11 = ::dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        m_open = reinterpret_cast<OpenFn>(::dlsym(m_x11, "XOpenDisplay"));
        m_close = reinterpret_cast<CloseFn>(::dlsym(m_x11, "XCloseDisplay"));
        m_keycode = reinterpret_cast<KeycodeFn>(::dlsym(m_x11, "XKeysymToKeycode"));
        m_sync = reinterpret_cast<SyncFn>(::dlsym(m_x11, "XSync"));
        m_fakeKey = reinterpret_cast<FakeKeyFn>(::dlsym(m_xtst, "XTestFakeKeyEvent"));
        m_fakeButton = reinterpret_cast<FakeButtonFn>(::dlsym(m_xtst, "XTestFakeButtonEvent"));
        m_fakeMotion = reinterpret_cast<FakeMotionFn>(::dlsym(m_xtst, "XTestFakeMotionEvent"));
        m_attributes = reinterpret_cast<AttributesFn>(::dlsym(m_x11, "XGetWindowAttributes"));
        m_translate = reinterpret_cast<TranslateFn>(::dlsym(m_x11, "XTranslateCoordinates"));
        m_inputFocus = reinterpret_cast<InputFocusFn>(::dlsym(m_x11, "XGetInputFocus"));
        if (m_open && m_close && m_keycode && m_sync && m_fakeKey && m_fakeButton && m_fakeMotion && m_attributes &&
            m_translate)
            m_display = m_open(::getenv("DISPLAY"));
    }
    ~XTestInput()
    {
        if (m_display)
            m_close(m_display);
        if (m_xtst)
            ::dlclose(m_xtst);
        if (m_x11)
            ::dlclose(m_x11);
    }
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool IsOpen() const
    {
        return m_display != nullptr;
    }
    // The key of the X key symbol pressed (or released).
    void Key(unsigned long keysym, bool press)
    {
        if (m_display)
            m_fakeKey(m_display, m_keycode(m_display, keysym), press ? 1 : 0, 0);
    }
    // The key of the X key symbol pressed (or released), sent to the X server before this returns.
    void Hold(unsigned long keysym, bool press)
    {
        Key(keysym, press);
        if (m_display)
            m_sync(m_display, 0);
    }
    // A key typed with Control held.
    void ControlChord(unsigned long keysym)
    {
        Key(kControl, true);
        Key(keysym, true);
        Key(keysym, false);
        Key(kControl, false);
        if (m_display)
            m_sync(m_display, 0);
    }

    // A click at the screen point, of the left button (1) or another (3 the right).
    void Click(int x, int y, unsigned int button = 1)
    {
        if (!m_display)
            return;
        m_fakeMotion(m_display, -1, x, y, 0);
        m_fakeButton(m_display, button, 1, 0);
        m_fakeButton(m_display, button, 0, 0);
        m_sync(m_display, 0);
    }

    // Where the X window lies on the screen, as the X server has it (the window manager may have
    // placed it elsewhere than Wine asked, and Wine learns of that later): true only when the
    // window and every window it lies in are mapped, so that a click there reaches it.
    bool ViewableRect(unsigned long window, int& x, int& y, int& width, int& height)
    {
        if (!m_display || !window)
            return false;
        m_sync(m_display, 0);
        WindowAttributes attributes = {};
        if (!m_attributes(m_display, window, &attributes) || attributes.map_state != kIsViewable)
            return false;
        unsigned long child = 0;
        if (!m_translate(m_display, window, attributes.root, 0, 0, &x, &y, &child))
            return false;
        width = attributes.width;
        height = attributes.height;
        return true;
    }

    // The X window that has the keyboard's focus as the X server has it (0 when none or unknown):
    // a window manager gives it a moment after Wine made a window the foreground one.
    unsigned long FocusedWindow()
    {
        if (!m_display || !m_inputFocus)
            return 0;
        m_sync(m_display, 0);
        unsigned long focus = 0;
        int revert = 0;
        m_inputFocus(m_display, &focus, &revert);
        return focus;
    }

    static const unsigned long kControl = 0xFFE3; // XK_Control_L

  private:
    // Xlib's XWindowAttributes, whose header does not go with windows.h.
    struct WindowAttributes
    {
        int x, y, width, height, border_width, depth;
        void* visual;
        unsigned long root;
        int c_class, bit_gravity, win_gravity, backing_store;
        unsigned long backing_planes, backing_pixel;
        int save_under;
        unsigned long colormap;
        int map_installed, map_state;
        long all_event_masks, your_event_mask, do_not_propagate_mask;
        int override_redirect;
        void* screen;
    };
    static const int kIsViewable = 2;
    typedef int (*AttributesFn)(void*, unsigned long, WindowAttributes*);
    typedef int (*TranslateFn)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*);
    typedef int (*InputFocusFn)(void*, unsigned long*, int*);
    typedef void* (*OpenFn)(const char*);
    typedef int (*CloseFn)(void*);
    typedef unsigned char (*KeycodeFn)(void*, unsigned long);
    typedef int (*SyncFn)(void*, int);
    typedef int (*FakeKeyFn)(void*, unsigned int, int, unsigned long);
    typedef int (*FakeButtonFn)(void*, unsigned int, int, unsigned long);
    typedef int (*FakeMotionFn)(void*, int, int, int, unsigned long);
    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    void* m_display = nullptr;
    OpenFn m_open = nullptr;
    CloseFn m_close = nullptr;
    InputFocusFn m_inputFocus = nullptr;
    KeycodeFn m_keycode = nullptr;
    SyncFn m_sync = nullptr;
    FakeKeyFn m_fakeKey = nullptr;
    FakeButtonFn m_fakeButton = nullptr;
    FakeMotionFn m_fakeMotion = nullptr;
    AttributesFn m_attributes = nullptr;
    TranslateFn m_translate = nullptr;
};
} // namespace rwtest
