/*
 * Condenses what a tool bar's docked layout depends on into one 64-bit stamp and keeps measured
 * sizes under it. Stamp walks the bar, its manager, images, paint manager and controls in a fixed
 * order and feeds their values to the hash, or gives 0 when the bar or a control is of a class it
 * does not accept. Find and Store match sizes by stamp, length and mode. The committed entry is
 * separate state that Store leaves alone. A new property that the layout starts to read has to be
 * added to the stamp too, or old sizes would still be found.
 */
#include "uilib/commandbars/ToolBarLayoutCache.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlCheckBox.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/ControlRadioButton.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/ImageManager.h"

#include <typeinfo>

namespace
{
// FNV-1a over the inputs, 64 bits: two different sets of inputs giving one stamp is out of reach.
class CStampHash
{
  public:
    // Each byte is xored in before the multiplication, so the order of the inputs counts as well
    // as their values. The product wraps modulo 2^64, as unsigned arithmetic defines.
    void Bytes(const void* data, size_t count)
    {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        for (size_t i = 0; i < count; ++i)
            m_value = (m_value ^ bytes[i]) * 1099511628211ULL;
    }
    // Hashes the raw bytes of the object: a pointer counts by its address, not by what it points
    // to. Types with padding or with owned storage do not belong here; strings go through Text.
    template <typename T> void Value(const T& value)
    {
        Bytes(&value, sizeof(value));
    }
    void Text(const CString& text)
    {
        // The length goes in first to mark where a text ends: without it the texts "ab" and "c"
        // would hash like "a" and "bc".
        Value(text.GetLength());
        Bytes(LPCWSTR(text), size_t(text.GetLength()) * sizeof(WCHAR));
    }
    // Takes the handle and the font's description, because Windows can give the handle value of a
    // deleted font to a different one. Without a font the zeroed LOGFONT is hashed.
    void Font(CFont* pFont)
    {
        const HFONT font = pFont ? HFONT(pFont->GetSafeHandle()) : nullptr;
        Value(font);
        LOGFONTW lf = {};
        if (font)
            ::GetObjectW(font, sizeof(lf), &lf);
        Value(lf);
    }
    ULONGLONG Result() const
    {
        // 0 is reserved for a bar that must not be cached, so a hash that happens to be 0 becomes
        // 1.
        return m_value ? m_value : 1;
    }

  private:
    ULONGLONG m_value = 14695981039346656037ULL;
};

// The controls whose size is the paint manager's measure of their kind, style, caption and icon
// alone. Any other class (one that measures itself: fields, combo boxes, galleries, hosted windows,
// labels with markup, or a program's own) keeps its bar out of the cache.
BOOL MeasuredByPaintManager(const CWVPControl* pControl)
{
    // typeid compares the exact class, where dynamic_cast would also accept derived ones: a class
    // derived from CWVPControlButton may override the measuring and has to fail this test.
    const std::type_info& type = typeid(*pControl);
    return type == typeid(CWVPControlButton) || type == typeid(CWVPControlPopup) ||
           type == typeid(CWVPControlCheckBox) || type == typeid(CWVPControlRadioButton) ||
           type == typeid(CWVPToolBar::CControlButtonExpand) || type == typeid(CWVPToolBar::CControlButtonHide);
}

// The tool bar's chevron and close button: their hidden state and rectangles are the layout's own
// output, never its input.
BOOL IsBarOwnButton(const CWVPControl* pControl)
{
    const std::type_info& type = typeid(*pControl);
    return type == typeid(CWVPToolBar::CControlButtonExpand) || type == typeid(CWVPToolBar::CControlButtonHide);
}

// The pointer is hashed before the null test, so having no paint manager is an input as well. The
// values after it catch changes inside the same object, which its address would not show.
void AddPaintManager(CStampHash& hash, CWVPPaintManager* pm, CWVPToolBar* pBar)
{
    hash.Value(pm);
    if (!pm)
        return;
    hash.Value(pm->GetThemeType());
    hash.Value(pm->GetMetricsGeneration());
    hash.Font(pm->GetControlFont(pBar, FALSE));
    hash.Font(pm->GetControlFont(pBar, TRUE));
    hash.Value(pm->m_nTextHeight);
    hash.Value(pm->m_nEditHeight);
    hash.Value(pm->m_bFlatToolBar);
    hash.Value(pm->m_bFlatMenuBar);
    hash.Value(pm->m_nSplitArrowWidth);
    hash.Value(pm->m_nPopupSplitArrowWidth);
    hash.Value(pm->m_bCompactArrows);
    hash.Value(pm->m_bSplitCaptions);
    hash.Value(pm->m_bAutoResizeIcons);
    hash.Value(pm->m_nThemeMetric);
    hash.Value(pm->m_rcThemeMargins);
    hash.Value(pm->m_bThemedCheckBoxes);
    hash.Value(pm->m_bUseOwnFace);
    hash.Value(pm->m_bStandardBarFont);
    hash.Text(pm->m_strFaceName);
}

void AddControl(CStampHash& hash, CWVPControl* pControl)
{
    hash.Value(pControl);
    hash.Value(IsBarOwnButton(pControl));
    if (IsBarOwnButton(pControl))
        return;
    hash.Value(pControl->GetType());
    hash.Value(pControl->GetStyle());
    hash.Value(pControl->GetFlags());
    // With the wrap bit masked out, a control that changes in that bit alone leaves the stamp as
    // it was, and the sizes measured earlier still match.
    hash.Value(pControl->GetHideFlags() & ~WVP_HIDE_WRAP);
    hash.Value(pControl->IsVisible(WVP_HIDE_WRAP));
    hash.Value(pControl->GetBeginGroup());
    hash.Value(pControl->GetWidth());
    hash.Value(pControl->GetHeight());
    hash.Value(pControl->GetIconId());
    hash.Value(pControl->GetIconSize());
    hash.Value(pControl->GetDefaultItem());
    hash.Value(pControl->GetExpandReveal());
    hash.Text(pControl->GetCaption());
    hash.Text(pControl->GetShortcutText());
}
} // namespace

ULONGLONG CWVPToolBarLayoutCache::Stamp(CWVPToolBar* pBar)
{
    // The exact class is required here too: a derived bar, such as the menu bar, may lay itself
    // out differently and gets 0.
    if (!pBar || typeid(*pBar) != typeid(CWVPToolBar))
        return 0;
    for (int i = 0; i < pBar->GetControlCount(); ++i)
        if (!MeasuredByPaintManager(pBar->GetControl(i)))
            return 0;
    CStampHash hash;
    hash.Value(pBar->GetPosition());
    hash.Value(pBar->GetType());
    hash.Value(pBar->GetFlags());
    hash.Value(pBar->GetShowGripper());
    hash.Value(pBar->GetIconSize());
    hash.Value(pBar->GetButtonSize());
    hash.Value(pBar->GetLargeIconSize());
    hash.Value(pBar->GetShowTextBelowIcons());
    hash.Value(pBar->GetDefaultButtonStyle());
    hash.Value(pBar->GetMRUWidth());
    hash.Value(pBar->GetRowSpacing());
    hash.Value(pBar->IsLayoutRTL());
    hash.Value(pBar->IsShowExpandButton());
    hash.Value(pBar->IsCloseable());
    hash.Value(pBar->IsCustomizeMode());
    // A bar without a window yet is stamped with the system dpi, so creating its window on a
    // monitor with another dpi changes the stamp.
    hash.Value(::IsWindow(pBar->m_hWnd) ? ::GetDpiForWindow(pBar->m_hWnd) : ::GetDpiForSystem());
    CWVPCommandBarManager* manager = pBar->GetCommandBars();
    hash.Value(manager);
    if (manager)
    {
        hash.Value(manager->GetCommandBarsOptions()->bAlwaysShowExpandButton);
        hash.Value(manager->IsCustomizeAllowed());
    }
    CWVPImageManager* images = pBar->GetImageManager();
    hash.Value(images);
    if (images)
    {
        hash.Value(images->GetChangeCount());
        hash.Value(images->IsUseResources());
    }
    AddPaintManager(hash, pBar->GetPaintManager(), pBar);
    hash.Value(pBar->GetControlCount());
    for (int i = 0; i < pBar->GetControlCount(); ++i)
        AddControl(hash, pBar->GetControl(i));
    return hash.Result();
}

BOOL CWVPToolBarLayoutCache::Find(ULONGLONG stamp, int length, DWORD mode, CSize& size) const
{
    // The stamp is compared although the kept entries share one, since the bar may have changed
    // after the last Store. On a miss the caller's size stays untouched.
    for (const Entry& entry : m_entries)
        if (entry.stamp == stamp && entry.length == length && entry.mode == mode)
        {
            size = entry.size;
            return TRUE;
        }
    return FALSE;
}

void CWVPToolBarLayoutCache::Store(ULONGLONG stamp, int length, DWORD mode, CSize size)
{
    // Sizes of other inputs are of no more use: the bar changed.
    if (!m_entries.empty() && m_entries.front().stamp != stamp)
        m_entries.clear();
    for (Entry& entry : m_entries)
        if (entry.length == length && entry.mode == mode)
        {
            entry.size = size;
            return;
        }
    // New entries go to the back and neither Find nor an overwrite moves them, so the front one is
    // the oldest: with 8 kept, a ninth length and mode pushes out the first.
    if (m_entries.size() >= kMaxEntries)
        m_entries.erase(m_entries.begin());
    m_entries.push_back(Entry{stamp, length, mode, size});
}

BOOL CWVPToolBarLayoutCache::IsCommitted(ULONGLONG stamp, int length, DWORD mode) const
{
    return m_bCommitted && m_committed.stamp == stamp && m_committed.length == length && m_committed.mode == mode;
}

void CWVPToolBarLayoutCache::SetCommitted(ULONGLONG stamp, int length, DWORD mode)
{
    // The size plays no part in a commit, so it is left at zero; IsCommitted compares the other
    // three fields.
    m_committed = Entry{stamp, length, mode, CSize(0, 0)};
    m_bCommitted = TRUE;
}

void CWVPToolBarLayoutCache::Clear()
{
    // Dropping the flag is enough to void m_committed, because IsCommitted tests it first.
    m_entries.clear();
    m_bCommitted = FALSE;
}
