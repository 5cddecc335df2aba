/*
 * Moves values between a dialog's controls and program variables, in the direction given by
 * m_bSaveAndValidate, and checks what the user typed. UpdateData starts an exchange, runs the
 * dialog's DoDataExchange and turns exceptions into FALSE. The exchange functions prepare their
 * control first, which records it in the CDataExchange; a range or length check must therefore
 * come right after the exchange of its own field, since a failure puts the focus on the last
 * control recorded. A failure throws, so later fields are not reached, while earlier ones keep
 * their new values.
 */
#include "platform/mfc/DataExchange.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/mfc/WinApp.h"

namespace
{
const wchar_t kEnterInteger[] = L"Please enter an integer.";
const wchar_t kEnterNumber[] = L"Please enter a number.";

// The terminating null is not counted as a space, which is what stops the skipping loops at the
// end of the text.
bool IsSpace(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

// Does not return: Fail throws after the user closes the message. Callers rely on this and go on
// without a return, as if the input were good. The box comes first so that the focus set by Fail
// is not lost to it.
void ReportAndFail(CDataExchange* dx, LPCWSTR prompt)
{
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
}

// The range test is made on 64 bits, before the cast to T. Text "300" for a BYTE is thus refused
// instead of being stored as 44, and a refused value leaves the variable as it was.
template <class T> void TextAsInteger(CDataExchange* dx, int id, T& value, LONGLONG minValue, LONGLONG maxValue)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
    {
        wchar_t text[64] = {0};
        ::GetWindowTextW(control, text, 64);
        LONGLONG parsed = 0;
        if (!AfxParseInteger(text, parsed) || parsed < minValue || parsed > maxValue)
            ReportAndFail(dx, kEnterInteger);
        value = (T)parsed;
    }
    else
    {
        // Through 64 bits: wsprintfW's "%ld" would cut a 64-bit long to 32.
        char narrow[32];
        // The lower bound tells signed from unsigned types: the unsigned callers pass 0, the
        // signed ones a negative minimum.
        if (minValue < 0)
            snprintf(narrow, sizeof(narrow), "%lld", (long long)value);
        else
            snprintf(narrow, sizeof(narrow), "%llu", (unsigned long long)value);
        wchar_t text[32];
        ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, text, 32);
        ::SetWindowTextW(control, text);
    }
}

template <class T> void TextAsFloat(CDataExchange* dx, int id, T& value, int digits)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
    {
        wchar_t text[128] = {0};
        ::GetWindowTextW(control, text, 128);
        double parsed = 0;
        if (!AfxParseDouble(text, parsed))
            ReportAndFail(dx, kEnterNumber);
        value = (T)parsed;
    }
    else
    {
        char narrow[64];
        // Limits the digits to what the type can hold. The float 0.1 widened to double is about
        // 0.100000001490116; with 6 digits it is shown as 0.1.
        snprintf(narrow, sizeof(narrow), "%.*g", digits, (double)value);
        wchar_t text[64];
        ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, text, 64);
        ::SetWindowTextW(control, text);
    }
}

// Takes the bounds as text, so the integer and floating-point checks can share it, each with its
// own formatting.
void RangeFailure(CDataExchange* dx, LPCWSTR low, LPCWSTR high, bool integer)
{
    if (!dx->m_bSaveAndValidate)
        return; // filling the controls is never refused
    CString prompt;
    prompt.Format(integer ? L"Enter an integer between %s and %s." : L"Enter a number between %s and %s.", low, high);
    ReportAndFail(dx, prompt);
}
} // namespace

// Accepts optional blanks, one optional sign, decimal digits and blanks again, and nothing else: "
// -42 " gives -42, while "1,000" and "12px" are refused. The value is written only on success.
BOOL AFXAPI AfxParseInteger(LPCWSTR text, LONGLONG& value)
{
    if (!text)
        return FALSE;
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == L'-' || *text == L'+')
        negative = *text++ == L'-';
    // Requires at least one digit, so empty text, blanks alone and a lone sign are refused rather
    // than read as 0.
    if (*text < L'0' || *text > L'9')
        return FALSE;
    // Kept unsigned and without the sign because the lowest LONGLONG has a magnitude of LLONG_MAX
    // + 1, which a signed variable could not hold.
    unsigned long long magnitude = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text)
    {
        magnitude = magnitude * 10 + (unsigned)(*text - L'0');
        if (magnitude > (unsigned long long)LLONG_MAX + 1)
            return FALSE;
    }
    while (IsSpace(*text))
        ++text;
    if (*text)
        return FALSE;
    // The positive side ends one lower: 9223372036854775808 is valid only with a minus sign.
    if (!negative && magnitude > (unsigned long long)LLONG_MAX)
        return FALSE;
    // Negates in unsigned arithmetic, which wraps without undefined behaviour, so even the lowest
    // LONGLONG comes out right.
    value = negative ? (LONGLONG)(0 - magnitude) : (LONGLONG)magnitude;
    return TRUE;
}

// The whole text must be one number. Exponents are allowed, so "1e3" gives 1000, but "3 mm" is
// refused; the value is untouched on failure.
BOOL AFXAPI AfxParseDouble(LPCWSTR text, double& value)
{
    if (!text)
        return FALSE;
    // Numbers are plain ASCII: narrow the text and let the C library read it.
    char narrow[128];
    int i = 0;
    // Stops at 127 characters to leave room for the terminator. Text left over after the loop is
    // refused, not cut, since a cut number would be a different number.
    for (; text[i] && i < 127; ++i)
    {
        if (text[i] > 0x7F)
            return FALSE;
        narrow[i] = (char)text[i];
    }
    if (text[i])
        return FALSE;
    narrow[i] = 0;
    char* end = nullptr;
    double parsed = strtod(narrow, &end);
    // strtod leaves end at the start when it finds no number, which tells failure apart from a
    // real 0.
    if (end == narrow)
        return FALSE;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return FALSE;
    value = parsed;
    return TRUE;
}

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog), m_idLastControl(nullptr), m_bEditLastControl(FALSE)
{
}

// Never returns null: a missing control throws, so callers use the handle unchecked. The control
// is recorded as a plain one, which clears the edit mark of the field before it.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id);
    if (!control)
    {
        ::OutputDebugStringA("Reelwright: data exchange with a missing control\n");
        AfxThrowNotSupportedException();
    }
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Must follow PrepareCtrl, which resets this flag.
    m_bEditLastControl = TRUE;
    return control;
}

// Throws in both directions, but moves the focus only when saving. In an edit control the whole
// text is selected, so the user's next typing replaces the bad entry.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl)
    {
        ::SetFocus(m_idLastControl);
        if (m_bEditLastControl)
            ::SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

// FALSE covers both refused input and an internal failure such as a missing control.
// CUserException is caught before its base class CException, or its branch would never run. Both
// handlers delete the exception, as MFC exceptions are thrown by pointer.
BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try
    {
        DoDataExchange(&dx);
        return TRUE;
    }
    catch (CUserException* e)
    {
        // The user has been told; the exchange just stops.
        e->Delete();
    }
    catch (CException* e)
    {
        ::OutputDebugStringA("Reelwright: data exchange failed\n");
        e->Delete();
    }
    return FALSE;
}

// Attaches the control object once, in whichever direction the first exchange runs. Later
// exchanges find m_hWnd set and return before preparing anything, so the recorded control stays
// that of an earlier field.
void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND hWnd = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(hWnd))
        AfxThrowNotSupportedException();
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
    {
        // The length leaves out the terminator, hence length + 1 in the copy. It may also exceed
        // the real text, so ReleaseBuffer sets the final length from what was copied.
        int length = ::GetWindowTextLengthW(control);
        ::GetWindowTextW(control, value.GetBufferSetLength(length), length + 1);
        value.ReleaseBuffer();
    }
    else
    {
        ::SetWindowTextW(control, value);
    }
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, int& value)
{
    TextAsInteger(dx, id, value, INT_MIN, INT_MAX);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    // The lower bound 0 refuses "-1" and also selects unsigned printing when the control is
    // filled.
    TextAsInteger(dx, id, value, 0, UINT_MAX);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, long& value)
{
    TextAsInteger(dx, id, value, LONG_MIN, LONG_MAX);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, short& value)
{
    TextAsInteger(dx, id, value, SHRT_MIN, SHRT_MAX);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, BYTE& value)
{
    TextAsInteger(dx, id, value, 0, 255);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, double& value)
{
    // 15 significant digits is the most a double is sure to hold for any decimal number; a float
    // has 6.
    TextAsFloat(dx, id, value, 15);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, float& value)
{
    TextAsFloat(dx, id, value, 6);
}

// The states are 0 clear, 1 checked and 2 indeterminate. Any other value, such as 5 or -1, shows
// as clear.
void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = (int)::SendMessageW(control, BM_GETCHECK, 0, 0);
    else
        ::SendMessageW(control, BM_SETCHECK, (WPARAM)((value < 0 || value > 2) ? 0 : value), 0);
}

void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value)
{
    // The control starts a group of radio buttons; value is the index of the checked one (-1 none).
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    // Counts radio buttons only. In a group of two radio buttons, a label and a third button, the
    // third has index 2.
    int index = 0;
    // The group test comes after the step to the next control because the first button carries
    // WS_GROUP itself; tested at the top, the loop would end at once.
    do
    {
        if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        {
            if (dx->m_bSaveAndValidate)
            {
                if (::SendMessageW(control, BM_GETCHECK, 0, 0))
                    value = index;
            }
            else
            {
                ::SendMessageW(control, BM_SETCHECK, index == value, 0);
            }
            ++index;
        }
        control = ::GetWindow(control, GW_HWNDNEXT);
    } while (control && !(::GetWindowLongW(control, GWL_STYLE) & WS_GROUP));
}

// -1 stands for no selection both ways: CB_GETCURSEL returns it when nothing is chosen, and
// setting it clears the selection.
void AFXAPI DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = (int)::SendMessageW(control, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(control, CB_SETCURSEL, (WPARAM)index, 0);
}

// The message decides how a value is matched with the list when filling: by prefix or as a whole.
// Case is ignored either way.
static void ComboString(CDataExchange* dx, int id, CString& value, UINT findMessage)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
    {
        int length = ::GetWindowTextLengthW(control);
        if (length > 0)
        {
            ::GetWindowTextW(control, value.GetBufferSetLength(length), length + 1);
            value.ReleaseBuffer();
        }
        else
        {
            // A drop-down list has no text of its own: take the selected item's.
            int selected = (int)::SendMessageW(control, CB_GETCURSEL, 0, 0);
            // Emptied first so that a list with no selection yields an empty string, not the
            // variable's old text.
            value.Empty();
            if (selected >= 0)
            {
                int itemLength = (int)::SendMessageW(control, CB_GETLBTEXTLEN, (WPARAM)selected, 0);
                ::SendMessageW(control, CB_GETLBTEXT, (WPARAM)selected, (LPARAM)value.GetBufferSetLength(itemLength));
                value.ReleaseBuffer();
            }
        }
    }
    else
    {
        // Starting at -1 searches the list from its first item. Text that matches no item goes
        // into the edit part instead.
        int found = (int)::SendMessageW(control, findMessage, (WPARAM)-1, (LPARAM)(LPCWSTR)value);
        if (found >= 0)
            ::SendMessageW(control, CB_SETCURSEL, (WPARAM)found, 0);
        else
            ::SetWindowTextW(control, value);
    }
}

void AFXAPI DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    // Matches by prefix: "Red" selects "Reddish" if that item comes first in the list.
    ComboString(dx, id, value, CB_FINDSTRING);
}

void AFXAPI DDX_CBStringExact(CDataExchange* dx, int id, CString& value)
{
    ComboString(dx, id, value, CB_FINDSTRINGEXACT);
}

void AFXAPI DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = (int)::SendMessageW(control, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(control, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_LBString(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
    {
        int selected = (int)::SendMessageW(control, LB_GETCURSEL, 0, 0);
        value.Empty();
        if (selected >= 0)
        {
            int length = (int)::SendMessageW(control, LB_GETTEXTLEN, (WPARAM)selected, 0);
            ::SendMessageW(control, LB_GETTEXT, (WPARAM)selected, (LPARAM)value.GetBufferSetLength(length));
            value.ReleaseBuffer();
        }
    }
    else
    {
        // Matches by prefix. When nothing is found the result is -1, and passing that on clears
        // the selection.
        int found = (int)::SendMessageW(control, LB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)value);
        ::SendMessageW(control, LB_SETCURSEL, (WPARAM)found, 0);
    }
}

void AFXAPI DDX_Slider(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = (int)::SendMessageW(control, TBM_GETPOS, 0, 0);
    else
        ::SendMessageW(control, TBM_SETPOS, TRUE, value);
}

namespace
{
// One range check for every integer width; the bounds are printed through 64 bits, since
// wsprintfW's "%ld" reads only 32 of a 64-bit long.
void IntegerRangeCheck(CDataExchange* dx, bool inRange, LONGLONG minValue, LONGLONG maxValue)
{
    // The bounds are turned into text only when the check has failed.
    if (inRange)
        return;
    CString low, high;
    low.Format(L"%I64d", minValue);
    high.Format(L"%I64d", maxValue);
    RangeFailure(dx, low, high, true);
}
} // namespace

void AFXAPI DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    IntegerRangeCheck(dx, value >= minValue && value <= maxValue, minValue, maxValue);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue)
{
    // The unsigned bounds widen to 64 bits without loss, so 4294967295 appears in the message as
    // such and not as -1.
    IntegerRangeCheck(dx, value >= minValue && value <= maxValue, minValue, maxValue);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue)
{
    IntegerRangeCheck(dx, value >= minValue && value <= maxValue, minValue, maxValue);
}

void AFXAPI DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue)
{
    DDV_MinMaxUInt(dx, value, minValue, maxValue);
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue)
{
    // Written as a test for being inside the range, so NaN, which fails every comparison, is
    // refused.
    if (value >= minValue && value <= maxValue)
        return;
    char narrow[2][64];
    snprintf(narrow[0], sizeof(narrow[0]), "%g", minValue);
    snprintf(narrow[1], sizeof(narrow[1]), "%g", maxValue);
    wchar_t low[64], high[64];
    ::MultiByteToWideChar(CP_ACP, 0, narrow[0], -1, low, 64);
    ::MultiByteToWideChar(CP_ACP, 0, narrow[1], -1, high, 64);
    RangeFailure(dx, low, high, false);
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minValue, float maxValue)
{
    // Widening a float to double is exact, so the comparison gives the same result as it would on
    // floats.
    double v = value;
    DDV_MinMaxDouble(dx, v, minValue, maxValue);
}

// Works in both directions. When filling it limits typing in the last prepared edit control, so it
// must directly follow that field's DDX_Text. When saving it checks the length, and exactly
// maxChars characters still pass.
void AFXAPI DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (!dx->m_bSaveAndValidate)
    {
        // Filling the control: limit what the user can type.
        if (dx->m_idLastControl && dx->m_bEditLastControl)
            ::SendMessageW(dx->m_idLastControl, EM_LIMITTEXT, (WPARAM)maxChars, 0);
        return;
    }
    if (value.GetLength() > maxChars)
    {
        CString prompt;
        prompt.Format(L"Enter no more than %d characters.", maxChars);
        ReportAndFail(dx, prompt);
    }
}
