/*
 * Measures and paints tab strips, and holds the fonts, margins and options they share. An
 * appearance set decides shapes and a colour set decides colours; this object owns both, and
 * replacing either notifies the registered strips, which it does not own. Painting starts in
 * DrawTabControl, which settles the layout and hands over to the appearance set; DrawTabControlEx
 * paints the frame, the background, the rows and then the strip's buttons. One routine,
 * DrawItemCaption, both measures and draws an item, so the length reserved by the layout and the
 * space used in drawing come from the same font, icon and button state.
 */
#include "uilib/tabs/TabPaintManager.h"

#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/markup/MarkupEntryPoints.h"

#include <climits>
#include <new>

namespace
{
// Indexed by a colour's offset from WVP_TAB_NAMED_COLOR, so the order of the entries is part of
// the meaning of stored item colours.
const COLORREF kTabNamedColors[WVP_TAB_NAMED_COLOR_COUNT] = {
    RGB(138, 168, 228), RGB(255, 219, 117), RGB(189, 205, 159), RGB(240, 158, 159),
    RGB(186, 166, 225), RGB(154, 191, 180), RGB(247, 182, 131), RGB(216, 171, 192),
};
const int kFontNormalWeight = FW_NORMAL;
const int kFontBoldWeight = FW_BOLD;
// Vertical captions run downwards.
const int kTabVerticalEscapement = 2700;
const int kTabVerticalOrientation = 900;
const int kSmallestVerticalHeight = -11;
// Room kept after an item's own buttons, and round a compressed item's icon.
const int kItemButtonsGap = 3;
const int kCompressedIconRoom = 8;
const int kTabFocusInset = 3;
const int kTabIconGap = 2;
const WCHAR kTabEllipsis[] = L"...";

// Asks for the length first with no buffer, then fetches the text. The length is taken to exclude
// the terminator, hence the extra character in the buffer; a length of zero or less gives an empty
// string.
CString MarkupElementText(CWVPMarkupUIElement* element)
{
    CString text;
    const int length = MarkupGetElementText(element, nullptr, 0);
    if (length > 0)
    {
        MarkupGetElementText(element, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer(length);
    }
    return text;
}
// An item's own button shows always, or while the item is selected when it shows automatically.
BOOL IsItemButtonShown(const CWVPTabManagerNavigateButton* button, BOOL selected)
{
    return button->GetShowMode() == WVP_TAB_BUTTON_ALWAYS || (button->GetShowMode() == WVP_TAB_BUTTON_AUTO && selected);
}
} // namespace

// Turns a named colour into its table entry and returns other values unchanged. The subtraction is
// unsigned, so a value below the base wraps to a huge index and the single comparison rejects both
// sides: base + 2 gives the third entry, base - 1 comes back as it is.
COLORREF GetTabItemNamedColor(COLORREF value)
{
    const COLORREF index = value - WVP_TAB_NAMED_COLOR;
    return index < WVP_TAB_NAMED_COLOR_COUNT ? kTabNamedColors[index] : value;
}

CWVPTabPaintManager::CWVPTabPaintManager() : m_pAppearanceSet(nullptr), m_pColorSet(nullptr)
{
    m_nAppearance = 0;
    m_nColor = wvpTabColorDefault;
    // Creates the appearance set and, through its default colour set, the colour set as well,
    // which replaces the m_nColor assigned above. Both pointers must already be null here because
    // the setters delete the previous set. No strip is registered yet, so the notices reach
    // nobody.
    SetAppearance(wvpTabAppearancePropertyPage);
    m_bHotTracking = FALSE;
    m_bShowIcons = TRUE;
    m_bBoldSelected = FALSE;
    m_bBoldNormal = FALSE;
    m_bDisableLunaColors = FALSE;
    m_bUseItemColors = FALSE;
    m_nClientFrame = wvpTabFrameBorder;
    m_bStaticFrame = FALSE;
    m_rcClientMargin.SetRect(0, 0, 0, 0);
    m_rcControlMargin.SetRect(0, 0, 0, 0);
    m_rcButtonMargin.SetRect(0, 0, 0, 0);
    m_rcCaptionMargin.SetRect(6, 0, 6, 0);
    m_bInvertGradient = FALSE;
    m_bFillBackground = TRUE;
    m_szIcon = CSize(16, 16);
    m_bMiddleEllipsis = FALSE;
    m_bEndEllipsis = TRUE;
    m_bNoPrefix = TRUE;
    m_nCaptionFormat = DT_VCENTER;
    m_bStripMnemonics = FALSE;
    m_bKeepRowOrder = FALSE;
    m_bFillRows = TRUE;
    m_bShowFocusRect = TRUE;
    m_nExtraItemLength = 0;
    m_bSelectOnButtonDown = TRUE;
    m_bClearTypeFont = FALSE;
    m_bRotateVerticalIcons = FALSE;
    m_bClipHeader = TRUE;
    m_szNavigateButton = CSize(14, 15);
    m_bShowTabs = TRUE;
    // Zero switches a length limit off; ClampItemLength applies only positive limits.
    m_nMinItemLength = 0;
    m_nMaxItemLength = 0;
    m_nFixedItemLength = 70;
    m_nToolTipBehaviour = wvpTabToolTipShrinkedOnly;
    m_nPosition = wvpTabPositionTop;
    m_nLayout = wvpTabLayoutAutoSize;
    m_bUseStandardFont = TRUE;
    m_nItemCounter = 0;
    // Has to follow the assignments above: the fonts it creates depend on m_bUseStandardFont,
    // m_bClearTypeFont and m_bBoldNormal.
    RefreshMetrics();
}

CWVPTabPaintManager::~CWVPTabPaintManager()
{
    delete m_pColorSet;
    delete m_pAppearanceSet;
    // The strips that still use this paint manager stop expecting its notices.
    for (INT_PTR i = 0; i < m_arrTabManagers.GetSize(); ++i)
        m_arrTabManagers[i]->m_pNotifier = nullptr;
    m_arrTabManagers.RemoveAll();
}

// Keeps a strip in the list of one paint manager at a time. Adding it again to the same one does
// nothing, so the list holds no duplicates, and a strip coming from another paint manager is taken
// off that list first.
void CWVPTabPaintManager::AddTabManager(CWVPTabManagerAtom* manager)
{
    if (!manager || manager->m_pNotifier == this)
        return;
    if (manager->m_pNotifier)
        manager->m_pNotifier->RemoveTabManager(manager);
    m_arrTabManagers.Add(manager);
    manager->m_pNotifier = this;
}

// Walks backwards so that RemoveAt does not shift an entry past the index. The strip's pointer is
// cleared only if it still names this paint manager, so a strip registered elsewhere keeps its
// link.
void CWVPTabPaintManager::RemoveTabManager(CWVPTabManagerAtom* manager)
{
    for (INT_PTR i = m_arrTabManagers.GetSize() - 1; i >= 0; --i)
        if (m_arrTabManagers[i] == manager)
            m_arrTabManagers.RemoveAt(i);
    if (manager && manager->m_pNotifier == this)
        manager->m_pNotifier = nullptr;
}

// Replaces the appearance set by number; an unknown number gives the plain property page. The new
// set also brings its default colours, so a caller who wants another colour set must call SetColor
// afterwards. A failed allocation returns null and leaves the current set in place.
CWVPTabPaintManager::CAppearanceSet* CWVPTabPaintManager::SetAppearance(int appearance)
{
    m_nAppearance = appearance;
    CAppearanceSet* set = nullptr;
    switch (appearance)
    {
    case wvpTabAppearancePropertyPageSelected:
        set = new (std::nothrow) CAppearanceSetPropertyPageSelected();
        break;
    case wvpTabAppearancePropertyPageFlat:
        set = new (std::nothrow) CAppearanceSetPropertyPageFlat();
        break;
    case wvpTabAppearancePropertyPage2003:
        set = new (std::nothrow) CAppearanceSetPropertyPage2003();
        break;
    case wvpTabAppearanceStateButtons:
        set = new (std::nothrow) CAppearanceSetStateButtons();
        break;
    case wvpTabAppearanceVisualStudio:
        set = new (std::nothrow) CAppearanceSetVisualStudio();
        break;
    case wvpTabAppearanceFlat:
        set = new (std::nothrow) CAppearanceSetFlat();
        break;
    case wvpTabAppearanceExcel:
        set = new (std::nothrow) CAppearanceSetExcel();
        break;
    case wvpTabAppearanceVisio:
        set = new (std::nothrow) CAppearanceSetVisio();
        break;
    case wvpTabAppearanceVisualStudio2005:
        set = new (std::nothrow) CAppearanceSetVisualStudio2005();
        break;
    case wvpTabAppearancePropertyPage2007:
        set = new (std::nothrow) CAppearanceSetPropertyPage2007();
        break;
    case wvpTabAppearancePropertyPageAccess2007:
        set = new (std::nothrow) CAppearanceSetPropertyPageAccess2007();
        break;
    default:
        set = new (std::nothrow) CAppearanceSetPropertyPage();
        break;
    }
    return SetAppearanceSet(set);
}

// Takes ownership of a heap-allocated set and deletes the one before it. With a set, the strips
// are notified twice, first through SetColor and then here; with null, the old set stays and only
// the notice is sent.
CWVPTabPaintManager::CAppearanceSet* CWVPTabPaintManager::SetAppearanceSet(CAppearanceSet* set)
{
    if (set)
    {
        delete m_pAppearanceSet;
        m_pAppearanceSet = set;
        // The link back is made before RefreshMetrics, so the set can reach this paint manager
        // while it computes its metrics.
        set->m_pPaintManager = this;
        set->RefreshMetrics();
        SetColor(set->GetDefaultColorSet());
    }
    OnPropertyChanged();
    return set;
}

CWVPTabPaintManager::CColorSet* CWVPTabPaintManager::SetColor(int color)
{
    m_nColor = color;
    CColorSet* set = nullptr;
    switch (color)
    {
    case wvpTabColorVisualStudio:
        set = new (std::nothrow) CColorSetVisualStudio();
        break;
    case wvpTabColorOffice2003:
        set = new (std::nothrow) CColorSetOffice2003();
        break;
    case wvpTabColorWinXP:
        set = new (std::nothrow) CColorSetWinXP();
        break;
    case wvpTabColorWhidbey:
        set = new (std::nothrow) CColorSetWhidbey();
        break;
    case wvpTabColorVisualStudio2008:
        set = new (std::nothrow) CColorSetVisualStudio2008();
        break;
    case wvpTabColorOffice2007:
        set = new (std::nothrow) CColorSetOffice2007();
        break;
    case wvpTabColorAccess2007:
        set = new (std::nothrow) CColorSetAccess2007();
        break;
    default:
        set = new (std::nothrow) CColorSetDefault();
        break;
    }
    return SetColorSet(set);
}

// Owns the set in the same way as SetAppearanceSet: a new set replaces and deletes the old one,
// while null keeps it. The strips are notified in both cases.
CWVPTabPaintManager::CColorSet* CWVPTabPaintManager::SetColorSet(CColorSet* set)
{
    if (set)
    {
        delete m_pColorSet;
        m_pColorSet = set;
        set->m_pPaintManager = this;
        set->RefreshMetrics();
    }
    OnPropertyChanged();
    return set;
}

void CWVPTabPaintManager::SetLayout(int layout)
{
    m_nLayout = layout;
    OnPropertyChanged();
}

void CWVPTabPaintManager::SetPosition(int position)
{
    m_nPosition = position;
    OnPropertyChanged();
}

// Builds the horizontal and vertical fonts, each in normal and bold, from one description. The
// caller's structure is used as scratch space and comes back with another weight, face and angle.
// A null description only records the flag. With useStandardFont FALSE, RefreshMetrics leaves
// these fonts alone; with TRUE it rebuilds them from the system's icon title font. The strips are
// not notified from here.
void CWVPTabPaintManager::SetFontIndirect(LOGFONTW* logFont, BOOL useStandardFont)
{
    m_bUseStandardFont = useStandardFont;
    if (!logFont)
        return;
    if (m_bClearTypeFont && WVPOSVersionInfo().IsWinXPOrGreater())
        logFont->lfQuality = CLEARTYPE_QUALITY;
    // A CFont must be empty before CreateFontIndirect attaches a new handle to it.
    m_fntNormal.DeleteObject();
    m_fntBold.DeleteObject();
    m_fntVerticalNormal.DeleteObject();
    m_fntVerticalBold.DeleteObject();
    logFont->lfWeight = m_bBoldNormal ? kFontBoldWeight : kFontNormalWeight;
    m_fntNormal.CreateFontIndirect(logFont);
    logFont->lfWeight = kFontBoldWeight;
    m_fntBold.CreateFontIndirect(logFont);

    // From here the structure describes the vertical fonts, which take the default face instead of
    // the caller's, so the horizontal fonts have to be created before this point.
    const CString face = CWVPDrawHelpers::GetDefaultFontName(FALSE);
    ::lstrcpynW(logFont->lfFaceName, face, LF_FACESIZE);
    logFont->lfOrientation = kTabVerticalOrientation;
    logFont->lfEscapement = kTabVerticalEscapement;
    // Negative heights are character heights. A small one is raised so that rotated text stays
    // legible: -9 becomes -11, while -12, zero and positive heights pass unchanged.
    if (logFont->lfHeight < 0 && logFont->lfHeight > kSmallestVerticalHeight)
        logFont->lfHeight = kSmallestVerticalHeight;
    logFont->lfWeight = m_bBoldNormal ? kFontBoldWeight : kFontNormalWeight;
    m_fntVerticalNormal.CreateFontIndirect(logFont);
    logFont->lfWeight = kFontBoldWeight;
    m_fntVerticalBold.CreateFontIndirect(logFont);
}

// Rereads the system font when the standard font is in use, then lets both sets recompute. If the
// system query fails, the existing fonts are kept. The sets are tested because either can be null
// after a failed allocation.
void CWVPTabPaintManager::RefreshMetrics()
{
    if (m_bUseStandardFont)
    {
        LOGFONTW font = {};
        if (::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0))
            SetFontIndirect(&font, TRUE);
    }
    if (m_pColorSet)
        m_pColorSet->RefreshMetrics();
    if (m_pAppearanceSet)
        m_pAppearanceSet->RefreshMetrics();
}

void CWVPTabPaintManager::OnPropertyChanged()
{
    // A strip may leave the list while it is notified; walk a copy.
    CArray<CWVPTabManagerAtom*> managers;
    managers.Copy(m_arrTabManagers);
    for (INT_PTR i = 0; i < managers.GetSize(); ++i)
    {
        // Only pointers are compared here. A strip that left the list during an earlier notice may
        // already be destroyed, so its copied pointer must not be followed until it is found in
        // the live list. A strip added during the walk is not notified by it.
        BOOL registered = FALSE;
        for (INT_PTR j = 0; j < m_arrTabManagers.GetSize() && !registered; ++j)
            registered = m_arrTabManagers[j] == managers[i];
        if (registered)
            managers[i]->OnPropertyChanged();
    }
}

BOOL CWVPTabPaintManager::IsLunaColorsDisabled() const
{
    return m_bDisableLunaColors || WVPColorManager()->AreLunaColorsDisabled();
}

void CWVPTabPaintManager::DrawTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl)
{
    // Painting reads item and button rectangles, so pending item changes must be laid out first.
    manager->FlushLayout();
    m_pAppearanceSet->DrawTabControl(manager, dc, rcControl);
}

void CWVPTabPaintManager::FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc)
{
    m_pColorSet->FillNavigateButton(dc, button, rc);
}

void CWVPTabPaintManager::DrawNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect rc)
{
    // The fill comes first because the glyph depends on what it leaves behind: rc, which the
    // colour set receives by pointer and may change, and the text colour of the device context,
    // which becomes the colour of the glyph's pen and brush.
    FillNavigateButton(dc, button, &rc);
    const COLORREF color = ::GetTextColor(dc->GetSafeHdc());
    CWVPPenDC pen(dc->GetSafeHdc(), color);
    if (button->IsEnabled())
    {
        CWVPBrushDC brush(dc->GetSafeHdc(), color);
        button->DrawGlyph(dc, rc.left, rc.top, rc.right, rc.bottom);
    }
    else
    {
        // With the null brush a disabled button's closed shapes are outlined but not filled.
        HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
        button->DrawGlyph(dc, rc.left, rc.top, rc.right, rc.bottom);
        ::SelectObject(dc->GetSafeHdc(), old);
    }
}

// The button margins are added before the limits are applied, so the limits hold for the whole
// item. The maximum is tested last and wins over a larger minimum: with margins of 0, a minimum of
// 80 and a maximum of 50, a length of 60 becomes 80 and then 50.
int CWVPTabPaintManager::ClampItemLength(int length) const
{
    length += m_rcButtonMargin.left + m_rcButtonMargin.right;
    if (m_nMinItemLength > 0 && length < m_nMinItemLength)
        length = m_nMinItemLength;
    if (m_nMaxItemLength > 0 && length > m_nMaxItemLength)
        length = m_nMaxItemLength;
    return length;
}

// DT_CALCRECT only sizes the rectangle and draws nothing. Unless m_bNoPrefix is set, mnemonic
// ampersands are left out of the width, as they are when the caption is drawn.
int CWVPTabPaintManager::MeasureCaption(CDC* dc, CWVPTabManagerItem* item, CFont* font)
{
    CWVPFontDC fontDC(dc, font);
    CRect rc(0, 0, 0, 0);
    dc->DrawText(item->GetCaption(), &rc, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | (m_bNoPrefix ? DT_NOPREFIX : 0));
    return rc.Width();
}

// Gives the length the item's visible buttons take along the strip, plus one gap for the group:
// two buttons 14 wide give 28 + 3 = 31. An item without a caption gets zero, and then
// DrawItemCaption does not place or draw its buttons at all.
int CWVPTabPaintManager::GetItemButtonsLength(const ItemCaption& c) const
{
    if (!c.showCaption)
        return 0;
    CArray<CWVPTabManagerNavigateButton*>& itemButtons = c.item->GetNavigateButtons();
    int buttons = 0;
    for (INT_PTR i = 0; i < itemButtons.GetSize(); ++i)
        if (IsItemButtonShown(itemButtons[i], c.selected))
            buttons += c.vertical ? itemButtons[i]->GetSize().cy : itemButtons[i]->GetSize().cx;
    return buttons > 0 ? buttons + kItemButtonsGap : 0;
}

// Gives the item's length along the strip for the current layout. A fixed layout ignores the
// content, and an unselected item in a compressed layout needs only its icon length plus 8. The
// font for the remaining cases is already selected in the device context by DrawItemCaption.
int CWVPTabPaintManager::MeasureItemCaption(CDC* dc, const ItemCaption& c)
{
    CWVPTabManager* manager = c.manager;
    const int iconLength = c.vertical ? c.icon.cy : c.icon.cx;
    if (m_nLayout == wvpTabLayoutFixed)
        return ClampItemLength(m_nFixedItemLength);
    if (m_nLayout == wvpTabLayoutCompressed && !c.selected)
        return ClampItemLength(iconLength + kCompressedIconRoom);
    int caption = 0;
    // The selected item gets room for the widest caption in the strip, not just its own, so that
    // the caption part of its length stays the same when the selection moves.
    if (m_nLayout == wvpTabLayoutCompressed)
    {
        CFont* measureFont = m_bBoldSelected && manager->IsActive() ? GetBoldFont(c.vertical) : GetFont(c.vertical);
        for (int i = 0; i < manager->GetItemCount(); ++i)
        {
            const int width = MeasureCaption(dc, manager->GetItem(i), measureFont);
            caption = width > caption ? width : caption;
        }
    }
    else if (c.item->GetMarkupElement())
    {
        // Markup takes its default font and colour from the device context, so they are passed on
        // before measuring. The INT_MAX bounds ask for the natural, unwrapped size.
        MarkupSetDefaultFont(manager->GetMarkupContext(), (HFONT)::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT),
                             ::GetTextColor(dc->GetSafeHdc()));
        caption = MarkupMeasureElement(c.item->GetMarkupElement(), INT_MAX, INT_MAX).cx;
    }
    else
        caption = MeasureCaption(dc, c.item, CFont::FromHandle((HFONT)::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT)));
    // With caption margins of 6 and 6, a caption of 40, an icon of 16 and buttons of 17, the
    // length before clamping is 40 + 12 + 16 + 17 = 85.
    return ClampItemLength(caption + m_rcCaptionMargin.left + m_rcCaptionMargin.right + (c.hasIcon ? iconLength : 0) +
                           c.buttons);
}

// Places the buttons from the far end inwards, so the last one in the list is outermost, and
// returns what is left for the caption. With a right edge of 100 and two buttons 14 wide, they
// take 83 to 97 and 69 to 83, and the caption ends at 69; the 31 used matches
// GetItemButtonsLength.
CRect CWVPTabPaintManager::DrawItemButtons(CDC* dc, const ItemCaption& c, CRect rc)
{
    CArray<CWVPTabManagerNavigateButton*>& itemButtons = c.item->GetNavigateButtons();
    m_pColorSet->SetTextColor(dc, c.item);
    if (c.vertical)
        rc.bottom -= kItemButtonsGap;
    else
        rc.right -= kItemButtonsGap;
    for (INT_PTR i = itemButtons.GetSize() - 1; i >= 0; --i)
    {
        CWVPTabManagerNavigateButton* button = itemButtons[i];
        if (!IsItemButtonShown(button, c.selected))
            continue;
        const CSize size = button->GetSize();
        if (c.vertical)
        {
            const int left = (rc.left + rc.right) / 2 - size.cx / 2;
            button->SetRect(left, rc.bottom - size.cy, left + size.cx, rc.bottom);
            rc.bottom -= size.cy;
        }
        else
        {
            // An odd height puts its extra pixel above the middle: in an item from 0 to 22, a
            // button 15 high runs from 3 to 18.
            const int top = (rc.top + rc.bottom) / 2 + size.cy / 2 - size.cy;
            button->SetRect(rc.right - size.cx, top, rc.right, top + size.cy);
            rc.right -= size.cx;
        }
        button->Draw(dc);
    }
    return rc;
}

void CWVPTabPaintManager::DrawHorizontalItemCaption(CDC* dc, ItemCaption& c, CRect rc)
{
    CWVPTabManager* manager = c.manager;
    CWVPTabManagerItem* item = c.item;
    rc.left += m_rcCaptionMargin.left + m_rcButtonMargin.left;
    // The button margins are stored as for a strip at the top. At the bottom the two are swapped,
    // so that the top margin stays on the edge facing away from the client area.
    if (manager->GetPosition() == wvpTabPositionBottom)
        rc.top += m_rcButtonMargin.bottom, rc.bottom -= m_rcButtonMargin.top;
    else
        rc.top += m_rcButtonMargin.top, rc.bottom -= m_rcButtonMargin.bottom;
    if (c.hasIcon)
    {
        // An icon that does not fit is left out, but its room is still taken from the caption.
        if (c.icon.cx < rc.Width())
            manager->DrawIcon(dc, CPoint(rc.left - 1, (rc.top + rc.bottom) / 2 - c.icon.cy / 2), item, TRUE, &c.icon);
        rc.left += c.icon.cx + kTabIconGap;
    }
    if (!c.showCaption || rc.left >= rc.right)
        return;
    // The measured length does not include the gap after the icon, so the gap is given back at the
    // right. Otherwise a caption in an item of exactly its measured length would be 2 pixels short
    // and get an ellipsis.
    if (c.hasIcon)
        rc.right += kTabIconGap;
    rc.right -= m_rcCaptionMargin.right + m_rcButtonMargin.right;
    if (item->GetMarkupElement())
    {
        MarkupSetDefaultFont(manager->GetMarkupContext(), (HFONT)::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT),
                             ::GetTextColor(dc->GetSafeHdc()));
        CRect rcMarkup = rc;
        if (m_nCaptionFormat & DT_VCENTER)
        {
            // Vertical centring is done by hand for markup: a height of 14 in a rectangle from 0
            // to 24 gives 5 to 19.
            const SIZE size = MarkupMeasureElement(item->GetMarkupElement(), INT_MAX, INT_MAX);
            rcMarkup.top = (rc.top + rc.bottom - size.cy) / 2;
            rcMarkup.bottom = rcMarkup.top + size.cy;
        }
        MarkupRenderElement(item->GetMarkupElement(), dc->GetSafeHdc(), &rcMarkup);
    }
    else if (m_bMiddleEllipsis)
        DrawCaptionMiddleEllipsis(dc, item->GetCaption(), rc,
                                  DT_SINGLELINE | m_nCaptionFormat | (m_bNoPrefix ? DT_NOPREFIX : 0));
    else
    {
        CString text = item->GetCaption();
        if (m_bStripMnemonics)
            CWVPDrawHelpers::RemoveMnemonicMarksString(text);
        dc->DrawText(text, &rc,
                     DT_SINGLELINE | m_nCaptionFormat | (m_bEndEllipsis ? DT_END_ELLIPSIS : 0) |
                         (m_bNoPrefix || m_bStripMnemonics ? DT_NOPREFIX : 0));
    }
}

// Draws a caption that reads downwards, so the left margins apply at the top of the item and the
// right ones at its bottom. The caption is dropped when no more than 8 pixels remain below the
// icon.
void CWVPTabPaintManager::DrawVerticalItemCaption(CDC* dc, ItemCaption& c, CRect rc)
{
    CWVPTabManager* manager = c.manager;
    CWVPTabManagerItem* item = c.item;
    const int position = manager->GetPosition();
    rc.top += m_rcCaptionMargin.left + m_rcButtonMargin.left;
    if (position == wvpTabPositionRight)
        rc.left += m_rcButtonMargin.bottom, rc.right -= m_rcButtonMargin.top;
    else
        rc.left += m_rcButtonMargin.top, rc.right -= m_rcButtonMargin.bottom;
    if (c.hasIcon)
    {
        if (c.icon.cy < rc.Height())
            manager->DrawIcon(dc, CPoint((rc.left + rc.right) / 2 - c.icon.cx / 2, rc.top - 1), item, TRUE, &c.icon);
        rc.top += c.icon.cy + kTabIconGap;
    }
    if (!c.showCaption || rc.top + 8 >= rc.bottom)
        return;
    // Markup is laid out horizontally only: a running-down caption shows the markup's text.
    CString text = item->GetMarkupElement() ? MarkupElementText(item->GetMarkupElement()) : item->GetCaption();
    // The text is drawn with DT_NOPREFIX in every case, so mnemonic marks have to be removed here.
    // Ampersands stay when m_bNoPrefix makes them literal, and also in text taken from markup.
    if (!m_bNoPrefix && !item->GetMarkupElement())
        CWVPDrawHelpers::RemoveMnemonicMarksString(text);
    const CSize extent = dc->GetTextExtent(text);
    // Text turned to run downwards extends to the left of its starting point, so x is the right
    // edge of the text column. In a width of 24 with text 14 high, x is 24 - 5 = 19 and the column
    // spans 5 to 19; a strip on the right comes out at 20.
    const int x = rc.right - (rc.Width() - (position == wvpTabPositionRight ? 1 : 0) - extent.cy) / 2;
    const int margin = m_rcCaptionMargin.right - 4 > 0 ? m_rcCaptionMargin.right - 4 : 0;
    // DrawText fits text along its baseline against the rectangle's width, so the available height
    // is passed as the width. The turned text falls outside this rectangle, which is why the
    // format needs DT_NOCLIP.
    CRect rcText(x, rc.top, x + rc.Height(), rc.bottom - m_rcButtonMargin.right - margin);
    const UINT format = DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
    if (m_bMiddleEllipsis)
        DrawCaptionMiddleEllipsis(dc, text, rcText, format);
    else
        dc->DrawText(text, &rcText, format | (m_bEndEllipsis ? DT_END_ELLIPSIS : 0));
}

// With draw FALSE, returns the item's length and paints nothing; with TRUE, paints the buttons,
// caption and focus rectangle into rcItem and returns 0. The steps before the split are shared,
// and their order matters: the font is selected before measuring, and the button length needs the
// direction, selection and caption flags.
int CWVPTabPaintManager::DrawItemCaption(CDC* dc, CWVPTabManagerItem* item, CRect rcItem, BOOL draw)
{
    ItemCaption c;
    c.manager = item->GetTabManager();
    c.item = item;
    c.vertical = WVPIsTabPositionVertical(c.manager->GetPosition());
    // A rotated layout turns captions across the usual direction: they run down on horizontal
    // strips and across on vertical ones.
    if (m_nLayout == wvpTabLayoutRotated)
        c.vertical = !c.vertical;
    c.selected = item->IsSelected();
    const BOOL bold = m_bBoldSelected && c.selected && c.manager->IsActive();
    CWVPFontDC fontDC(dc, bold ? GetBoldFont(c.vertical) : GetFont(c.vertical));
    c.icon = m_szIcon;
    // Called with FALSE this only asks whether the item has an icon; the size is passed by pointer
    // so that the strip can adjust it.
    c.hasIcon = c.manager->DrawIcon(dc, CPoint(0, 0), item, FALSE, &c.icon);
    c.showCaption = m_nLayout != wvpTabLayoutCompressed || c.selected;
    c.buttons = GetItemButtonsLength(c);
    if (!draw)
        return MeasureItemCaption(dc, c);

    const CRect rc = c.buttons > 0 ? DrawItemButtons(dc, c, rcItem) : rcItem;
    // Set again because drawing the buttons may have changed the text colour.
    m_pColorSet->SetTextColor(dc, item);
    CRect rcCaption = rc;
    // An item stretched beyond its measured length keeps its content centred: a length of 100 for
    // a measured 80 moves each end in by 10. A shrunk item has a negative difference and is left
    // to the ellipsis.
    const int extra = item->m_nLength - item->m_nMeasuredLength;
    if (extra > 0)
    {
        if (c.vertical)
            rcCaption.DeflateRect(0, extra / 2);
        else
            rcCaption.DeflateRect(extra / 2, 0);
    }
    if (c.vertical)
        DrawVerticalItemCaption(dc, c, rcCaption);
    else
        DrawHorizontalItemCaption(dc, c, rcCaption);
    if (c.selected && c.manager->HasFocus())
        DrawFocusRect(dc, item, rc);
    return 0;
}

// Shortens a caption in the middle so that its start and end stay readable. Text containing a
// backslash is treated as a path and left to DT_PATH_ELLIPSIS. Other text is drawn whole if it
// fits, and as dots alone if there is no room beyond them.
void CWVPTabPaintManager::DrawCaptionMiddleEllipsis(CDC* dc, const CString& caption, CRect rc, UINT format)
{
    if (!caption.IsEmpty() && caption.Find(L'\\') >= 0)
    {
        CString text = caption;
        dc->DrawText(text, &rc, format | DT_PATH_ELLIPSIS);
        return;
    }
    // Measures the text as it will appear, without mnemonic marks unless the format makes them
    // literal.
    auto width = [dc, format](const CString& text) {
        CString measured = text;
        if (!(format & DT_NOPREFIX))
            CWVPDrawHelpers::RemoveMnemonicMarksString(measured);
        return dc->GetTextExtent(measured).cx;
    };
    const int dots = dc->GetTextExtent(kTabEllipsis).cx;
    const int w = width(caption);
    const int room = rc.Width();
    if (w <= room)
    {
        dc->DrawText(caption, &rc, format);
        return;
    }
    if (room <= dots || w <= 0)
    {
        dc->DrawText(kTabEllipsis, &rc, format);
        return;
    }
    const int length = caption.GetLength();
    // Keeps n characters, the odd one going to the front: n = 5 keeps three at the start and two
    // at the end.
    auto parts = [&caption, length](int n) { return caption.Left(n - n / 2) + kTabEllipsis + caption.Right(n / 2); };
    auto partsWidth = [&](int n) { return width(caption.Left(n - n / 2)) + width(caption.Right(n / 2)); };
    // Starts from a guess that assumes equal character widths, so that few steps of measuring are
    // needed. With room 100, dots 10, 40 characters and a width of 200, n starts at 90 * 40 / 200
    // = 18. The loops then grow it while one more character fits, or shrink it until the parts
    // fit. The wide type keeps the product from overflowing.
    int n = int((long long)(room - dots) * length / w);
    while (n < length && partsWidth(n + 1) < room - dots)
        ++n;
    while (n > 0 && partsWidth(n) > room - dots)
        --n;
    dc->DrawText(parts(n), &rc, format);
}

void CWVPTabPaintManager::DrawTabControlEx(CWVPTabManager* manager, CDC* dc, CRect rc)
{
    const int position = manager->GetPosition();
    if (manager->IsDrawStaticFrame())
    {
        // The frame is two nested lines, the outer in the border colour and the inner in the face
        // colour; the rectangle shrinks after each so that later painting stays inside.
        dc->Draw3dRect(rc, m_pColorSet->m_clrFrameBorder, m_pColorSet->m_clrFrameBorder);
        CAppearanceSet::DeflateRectByPosition(&rc, 1, 1, 1, 1, position);
        dc->Draw3dRect(rc, m_pColorSet->m_clrControlFace, m_pColorSet->m_clrControlFace);
        CAppearanceSet::DeflateRectByPosition(&rc, 1, 0, 1, 1, position);
    }
    if (m_bFillBackground)
        dc->FillSolidRect(rc, m_pColorSet->m_clrControlFace);
    CAppearanceSet::DeflateRectByPosition(&rc, m_rcControlMargin, position);
    dc->SetBkMode(TRANSPARENT);
    if (m_bFillBackground)
        m_pAppearanceSet->FillTabControl(manager, dc, rc);

    CRect clip;
    dc->GetClipBox(&clip);
    // The clip box limits which items are painted. If it misses the header, the rows are skipped,
    // but the strip's own buttons are still drawn below.
    if (m_bClipHeader)
        clip &= manager->m_rcHeaderRect;
    if (!clip.IsRectEmpty())
    {
        const int saved = ::SaveDC(dc->GetSafeHdc());
        if (m_bClipHeader)
        {
            // Clip regions are in device coordinates while the rectangle is logical, so the window
            // origin is subtracted: with an origin of 10, a left edge of 30 becomes 20.
            POINT origin = {0, 0};
            ::GetWindowOrgEx(dc->GetSafeHdc(), &origin);
            CRgn region;
            region.CreateRectRgn(clip.left - origin.x, clip.top - origin.y, clip.right - origin.x,
                                 clip.bottom - origin.y);
            ::ExtSelectClipRgn(dc->GetSafeHdc(), (HRGN)region.GetSafeHandle(), RGN_AND);
            m_pColorSet->ExcludeClientCorner(dc, rc, manager);
        }
        CWVPTabManager::CRowIndexer* rows = manager->GetRowIndexer();
        // Rows are painted from the last to the first, so row 0 ends up on top where rows overlap.
        for (int row = rows->GetRowCount() - 1; row >= 0; --row)
            DrawTabRow(manager, dc, clip, row);
        ::RestoreDC(dc->GetSafeHdc(), saved);
    }
    // Drawn after RestoreDC, so the header clipping does not cut these buttons off.
    for (int i = manager->GetNavigateButtonCount() - 1; i >= 0; --i)
        manager->GetNavigateButton(i)->Draw(dc);
}

// Paints one row's items. The selected item is only remembered during the walk and painted last,
// so that it covers the edges of its neighbours.
void CWVPTabPaintManager::DrawTabRow(CWVPTabManager* manager, CDC* dc, const CRect& clip, int row)
{
    CWVPTabManager::CRowIndexer* rows = manager->GetRowIndexer();
    if (!rows->GetRows() || row >= rows->GetRowCount())
        return;
    const int first = rows->GetRows()[row].nFirstItem;
    const int last = rows->GetRows()[row].nLastItem;
    CWVPTabManagerItem* selected = nullptr;
    auto drawItem = [&](int index) -> BOOL {
        CWVPTabManagerItem* item = manager->GetItem(index);
        // Returning FALSE ends the walk, since the index has left the items of this row.
        if (!item || item->m_nRowIndex != row)
            return FALSE;
        if (item->IsSelected())
        {
            selected = item;
            return TRUE;
        }
        CRect rc = m_pAppearanceSet->GetButtonDrawRect(item);
        if (item->IsVisible() && !(rc & clip).IsRectEmpty())
            m_pAppearanceSet->DrawSingleButton(dc, item);
        return TRUE;
    };
    if (m_pAppearanceSet->m_bDrawTowardSelected)
    {
        // Items are painted from both ends towards the selected one, so that nearer items overlap
        // farther ones. For items 0 to 5 with 2 selected, the order is 0, 1, 5, 4, 3 and finally
        // 2. Without a selection the split lies past the end and the first loop paints the whole
        // row in ascending order.
        const int split = manager->GetSelectedItem() ? manager->GetSelectedItem()->GetIndex() : last + 1;
        for (int i = first; i <= last && i < split; ++i)
            if (!drawItem(i))
                break;
        for (int i = last; i >= first && i > split; --i)
            if (!drawItem(i))
                break;
        if (split >= first && split <= last)
            drawItem(split);
    }
    else
        for (int i = last; i >= first; --i)
            if (!drawItem(i))
                break;
    if (selected && selected->IsVisible())
    {
        CRect rc = m_pAppearanceSet->GetButtonDrawRect(selected);
        if (!(rc & clip).IsRectEmpty())
            m_pAppearanceSet->DrawSingleButton(dc, selected);
    }
}

void CWVPTabPaintManager::DrawFocusRect(CDC* dc, CWVPTabManagerItem*, CRect rc)
{
    if (!m_bShowFocusRect)
        return;
    rc.DeflateRect(kTabFocusInset, kTabFocusInset);
    // The focus pattern depends on the text and background colours, so they are set to black on
    // white. They are not restored, which is why DrawItemCaption calls this after the caption is
    // painted.
    dc->SetTextColor(0);
    dc->SetBkColor(0xFFFFFF);
    dc->DrawFocusRect(rc);
}
