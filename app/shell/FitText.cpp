/*
 * Shortens one part of a text until the whole fits a control. FitTextToControl has the caller's
 * compose build each candidate and tests it with a ControlTextMeasure, which holds the control's
 * device context and font for the length of the call. Without a control or a device context
 * nothing can be measured, so the text counts as fitting and is returned uncut.
 */
#include "app/shell/FitText.h"

#include "uilib/foundation/ScriptEdit.h"

namespace
{
const WCHAR kFitEllipsis[] = L"...";
const int kFitClassCapacity = 16;

// The width a text may take in the control: its client width, less an edit's margins.
int TextRoomOf(HWND control)
{
    RECT client = {};
    ::GetClientRect(control, &client);
    int room = client.right - client.left;
    WCHAR kind[kFitClassCapacity] = {};
    ::GetClassNameW(control, kind, kFitClassCapacity);
    if (::lstrcmpiW(kind, L"Edit") == 0)
    {
        // An edit reports its left margin in the low word and its right one in the high word.
        const DWORD margins = DWORD(::SendMessageW(control, EM_GETMARGINS, 0, 0));
        room -= LOWORD(margins) + HIWORD(margins);
    }
    return room;
}

// Measures texts in a control's font for the life of the object.
class ControlTextMeasure
{
  public:
    explicit ControlTextMeasure(HWND control)
        : m_control(control), m_room(TextRoomOf(control)), m_dc(::GetDC(control)), m_old(nullptr),
          m_byRuns(CWVPScriptEdit::IsAttached(control))
    {
        HGDIOBJ font = m_dc ? HGDIOBJ(::SendMessageW(control, WM_GETFONT, 0, 0)) : nullptr;
        if (font)
            m_old = ::SelectObject(m_dc, font);
    }
    ~ControlTextMeasure()
    {
        // The old font goes back before the context is released, as GDI requires.
        if (m_old)
            ::SelectObject(m_dc, m_old);
        if (m_dc)
            ::ReleaseDC(m_control, m_dc);
    }
    // A copy would release the same device context twice.
    ControlTextMeasure(const ControlTextMeasure&) = delete;
    ControlTextMeasure& operator=(const ControlTextMeasure&) = delete;
    bool Usable() const
    {
        return m_dc != nullptr;
    }
    bool Fits(const CString& text) const
    {
        // A field that draws its text by runs of faces is measured by the same runs.
        if (m_byRuns)
            return CWVPScriptEdit::Measure(m_control, text, text.GetLength()).cx <= m_room;
        SIZE extent = {};
        ::GetTextExtentPoint32W(m_dc, text, text.GetLength(), &extent);
        return extent.cx <= m_room;
    }

  private:
    HWND m_control;
    int m_room;
    HDC m_dc;
    HGDIOBJ m_old;
    bool m_byRuns;
};
} // namespace

CString FitTextToControl(HWND control, const CString& part, const std::function<CString(const CString&)>& compose)
{
    CString text = compose(part);
    if (!control)
        return text;
    ControlTextMeasure measure(control);
    if (!measure.Usable())
        return text;
    // Each round drops one more character from the middle and keeps the odd one in the head. With
    // "holiday.mp4" and a cut of 3, keep is 8 and head 4, giving "holi....mp4". Once all is cut,
    // only the dots are composed.
    for (int cut = 1; cut <= part.GetLength() && !measure.Fits(text); ++cut)
    {
        const int keep = part.GetLength() - cut, head = (keep + 1) / 2;
        text = compose(part.Left(head) + kFitEllipsis + part.Right(keep - head));
    }
    return text;
}

bool TextFitsControl(HWND control, const CString& text)
{
    if (!control)
        return true;
    ControlTextMeasure measure(control);
    return !measure.Usable() || measure.Fits(text);
}
