// CWVPTabPaintManager: lays out and draws tab strips (CWVPTabManager). It holds the options of the
// look (position, layout, margins, fonts, ellipsis, focus), one appearance set (the shape of the
// tabs) and one colour set (the palette), and notifies the strips registered with it when an
// option changes. The MDI tab workspace, the ribbon's tab row and tab controls each own one.
#pragma once

#include "platform/mfc/Mfc.h"
#include "uilib/foundation/PaintManagerColor.h"

class CWVPTabManager;
class CWVPTabManagerAtom;
class CWVPTabManagerItem;
class CWVPTabManagerNavigateButton;

// Positions of a strip.
enum WVPTabPosition
{
    wvpTabPositionTop = 0,
    wvpTabPositionLeft = 1,
    wvpTabPositionBottom = 2,
    wvpTabPositionRight = 3,
};

// Left and right strips are vertical: their header is a column and item lengths run downwards.
inline BOOL WVPIsTabPositionVertical(int position)
{
    return position == wvpTabPositionLeft || position == wvpTabPositionRight;
}

// Item layouts.
enum WVPTabLayout
{
    wvpTabLayoutAutoSize = 0,
    wvpTabLayoutSizeToFit = 1,
    wvpTabLayoutFixed = 2,
    wvpTabLayoutCompressed = 3,
    wvpTabLayoutMultiRow = 4,
    wvpTabLayoutRotated = 5,
};

// Frames round the client area.
enum WVPTabClientFrame
{
    wvpTabFrameBorder = 0,
    wvpTabFrameSingleLine = 1,
    wvpTabFrameNone = 2,
};

// When item tooltips show.
enum WVPTabToolTipBehaviour
{
    wvpTabToolTipNever = 0,
    wvpTabToolTipAlways = 1,
    wvpTabToolTipShrinkedOnly = 2,
};

// Appearance numbers (SetAppearance).
enum WVPTabAppearance
{
    wvpTabAppearancePropertyPage = 0,
    wvpTabAppearancePropertyPageSelected = 1,
    wvpTabAppearancePropertyPageFlat = 2,
    wvpTabAppearancePropertyPage2003 = 3,
    wvpTabAppearanceStateButtons = 4,
    wvpTabAppearanceVisualStudio = 5,
    wvpTabAppearanceFlat = 6,
    wvpTabAppearanceExcel = 7,
    wvpTabAppearanceVisio = 8,
    wvpTabAppearanceVisualStudio2005 = 9,
    wvpTabAppearancePropertyPage2007 = 10,
    wvpTabAppearancePropertyPageAccess2007 = 11,
};

// Colour-set values (SetColor); bits, so that an appearance set can name the ones it supports.
enum WVPTabColor
{
    wvpTabColorDefault = 1,
    wvpTabColorVisualStudio = 2,
    wvpTabColorOffice2003 = 4,
    wvpTabColorWinXP = 8,
    wvpTabColorWhidbey = 16,
    wvpTabColorOffice2007 = 32,
    wvpTabColorVisualStudio2008 = 64,
    wvpTabColorAccess2007 = 128,
};

// Item colours from WVP_TAB_NAMED_COLOR to WVP_TAB_NAMED_COLOR + 7 stand for the eight named colours.
const COLORREF WVP_TAB_NAMED_COLOR = 0x1000000;
const int WVP_TAB_NAMED_COLOR_COUNT = 8;
// The state-button face value that asks for the dithered face.
const COLORREF WVP_TAB_DITHERED_FACE = (COLORREF)-2;

COLORREF GetTabItemNamedColor(COLORREF value);

class CWVPTabPaintManager : public CCmdTarget
{
  public:
    // The shape of the tabs: header band, client rectangle and frame, margins, the drawing of one
    // item. The base draws no items; the shapes derive from it.
    class CAppearanceSet
    {
      public:
        CAppearanceSet();
        virtual ~CAppearanceSet() = default;
        CAppearanceSet(const CAppearanceSet&) = delete;
        CAppearanceSet& operator=(const CAppearanceSet&) = delete;

        virtual void RefreshMetrics();
        virtual CRect GetHeaderRect(CRect rcControl, CWVPTabManager* manager);
        virtual CRect GetClientRect(CRect rcControl, CWVPTabManager* manager);
        virtual CRect GetHeaderMargin();
        virtual CRect GetClientMargin();
        virtual int GetButtonLength(CDC* dc, CWVPTabManagerItem* item);
        virtual int GetHeaderHeight(CWVPTabManager* manager);
        virtual CRect GetButtonDrawRect(const CWVPTabManagerItem* item);
        virtual void DrawTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl);
        virtual CRect FillTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl);
        virtual void RepositionTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl);
        virtual void AdjustClientRect(CWVPTabManager* manager, CRect* rc);
        virtual void DrawSingleButton(CDC* dc, CWVPTabManagerItem* item);
        virtual void DrawWorkspacePart(CDC* dc, LPRECT rc, int part);
        virtual int GetSupportedColorSets();
        virtual int GetDefaultColorSet();
        // Only the image-drawn 2007 shapes draw a tab from images; the base draws nothing.
        virtual void DrawImageTab(CDC* dc, CWVPTabManagerItem* item, CRect rc);

        // Margins are given as for a top strip and turned with the position.
        static void InflateRectByPosition(RECT* rc, int left, int top, int right, int bottom, int position);
        static void DeflateRectByPosition(RECT* rc, int left, int top, int right, int bottom, int position);
        static void InflateRectByPosition(RECT* rc, const RECT& margin, int position)
        {
            InflateRectByPosition(rc, margin.left, margin.top, margin.right, margin.bottom, position);
        }
        static void DeflateRectByPosition(RECT* rc, const RECT& margin, int position)
        {
            DeflateRectByPosition(rc, margin.left, margin.top, margin.right, margin.bottom, position);
        }
        int GetHeaderThickness(CWVPTabManager* manager);

        // Line helpers; the colour -1 draws nothing.
        static void DrawVerticalLine(CDC* dc, int x, int y, int length, COLORREF color);
        static void DrawHorizontalLine(CDC* dc, int x, int y, int length, COLORREF color);
        static void DrawLine(CDC* dc, COLORREF color, int x1, int y1, int x2, int y2);
        // A start point followed by count - 1 relative steps.
        static void DrawPolyline(CDC* dc, COLORREF color, const POINT* points, int count);
        static void DrawClientFrameLine(CDC* dc, CRect rc, int position, COLORREF color1, COLORREF color2);
        // Fills the polygon (absolute points when absolute is set, else a start point and steps)
        // with the colour set's item fill, the gradient spanning the polygon's box.
        COLORREF FillPolygonButton(CDC* dc, CWVPTabManagerItem* item, const POINT* points, int count, BOOL absolute);

        CWVPTabPaintManager* GetPaintManager() const
        {
            return m_pPaintManager;
        }

      protected:
        // The item rectangle made longer at both ends by half its thickness (tabs with slanted ends).
        static CRect WidenByHalfThickness(const CWVPTabManagerItem* item);
        // The client area of the flat shapes: filled by the palette and framed all round or on
        // its header side in the border colour, as the client frame says.
        void FillFramedClient(CWVPTabManager* manager, CDC* dc, CRect rcControl, COLORREF border);

      public:
        CRect m_rcHeaderMargin;
        int m_nRowGap;
        int m_nButtonHeight;

      protected:
        CWVPTabPaintManager* m_pPaintManager;

      public:
        BOOL m_bDrawTowardSelected;

        friend class CWVPTabPaintManager;
    };

    // The palette of the strips: colour records refreshed from the system, and the fills whose look
    // depends on the palette. Overrides set on a record survive every refresh.
    class CColorSet
    {
      public:
        CColorSet();
        virtual ~CColorSet() = default;
        CColorSet(const CColorSet&) = delete;
        CColorSet& operator=(const CColorSet&) = delete;

        virtual void RefreshMetrics();
        virtual void SetTextColor(CDC* dc, CWVPTabManagerItem* item);
        virtual void FillHeader(CDC* dc, CRect rc, CWVPTabManager* manager);
        virtual COLORREF FillClient(CDC* dc, CRect rc, CWVPTabManager* manager);
        virtual void FillStateButton(CDC* dc, CRect rc, CWVPTabManagerItem* item);
        virtual COLORREF FillPropertyButton(CDC* dc, CRect rc, CWVPTabManagerItem* item);
        virtual void ExcludeClientCorner(CDC* dc, CRect rcControl, CWVPTabManager* manager);
        // The base only sets the glyph colour; the palettes frame and fill the button.
        virtual void FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc);
        virtual COLORREF GetItemColor(CWVPTabManagerItem* item);
        virtual BOOL IsAppThemed();

        // Fills rc from start to end toward the client side, or dithered for start -2.
        void GradientFill(CDC* dc, CRect rc, COLORREF start, COLORREF end, int position);
        CWVPTabPaintManager* GetPaintManager() const
        {
            return m_pPaintManager;
        }

        CWVPPaintManagerColorGradient m_clrHeaderFace;
        CWVPPaintManagerColor m_clrFrameBorder;
        CWVPPaintManagerColor m_clrControlFace;
        CWVPPaintManagerColor m_clrLightEdge;
        CWVPPaintManagerColor m_clrButtonSelected;
        CWVPPaintManagerColor m_clrButtonHighlighted;
        CWVPPaintManagerColor m_clrButtonPressed;
        CWVPPaintManagerColor m_clrButtonNormal;
        CWVPPaintManagerColor m_clrTextNormal;
        CWVPPaintManagerColor m_clrTextInactive;
        CWVPPaintManagerColor m_clrTextSelected;
        CWVPPaintManagerColor m_clrTextHighlighted;
        CWVPPaintManagerColor m_clrTextDisabled;
        CWVPPaintManagerColorGradient m_clrStateButtonFace;
        CWVPPaintManagerColorGradient m_clrStateButtonBorder;
        CWVPPaintManagerColor m_clrEdgeHighlight;
        CWVPPaintManagerColor m_clrEdgeShadow;
        CWVPPaintManagerColor m_clrEdgeDarkShadow;
        CWVPPaintManagerColor m_clrTabBorder;
        CWVPPaintManagerColor m_clrTabBorderSelected;
        CWVPPaintManagerColor m_clrTabInnerEdge;
        CWVPPaintManagerColor m_clrTabInnerEdge2;
        CWVPPaintManagerColor m_clrExcelSelectedBorder;
        CWVPPaintManagerColor m_clrExcelSelectedBorderRight;
        CWVPPaintManagerColor m_clrExcelSelectedLight;
        CWVPPaintManagerColor m_clrExcelSelectedShadow;
        CWVPPaintManagerColor m_clrExcelBorder;
        CWVPPaintManagerColor m_clrExcelBorderRight;
        CWVPPaintManagerColor m_clrExcelLight;
        CWVPPaintManagerColor m_clrExcelShadow;

      protected:
        CWVPTabPaintManager* m_pPaintManager;

        friend class CWVPTabPaintManager;
    };

    // The shapes (TabPaintManagerAppearanceSets.h) and palettes (TabPaintManagerColorSets.h).
    class CAppearanceSetPropertyPage;
    class CAppearanceSetPropertyPageSelected;
    class CAppearanceSetStateButtons;
    class CAppearanceSetFlat;
    class CAppearanceSetPropertyPageFlat;
    class CAppearanceSetExcel;
    class CAppearanceSetVisualStudio;
    class CAppearanceSetVisio;
    class CAppearanceSetPropertyPage2003;
    class CAppearanceSetVisualStudio2005;
    class CAppearanceSetPropertyPage2007;
    class CAppearanceSetPropertyPageAccess2007;
    class CColorSetDefault;
    class CColorSetVisualStudio;
    class CColorSetOffice2003;
    class CColorSetWinXP;
    class CColorSetWhidbey;
    class CColorSetOffice2007;
    class CColorSetVisualStudio2008;
    class CColorSetAccess2007;

    CWVPTabPaintManager();
    ~CWVPTabPaintManager() override;

    virtual void DrawTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl);
    virtual void AdjustClientRect(CWVPTabManager* manager, CRect* rc);
    virtual void RepositionTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl);
    virtual void DrawNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect rc);
    virtual int DrawItemCaption(CDC* dc, CWVPTabManagerItem* item, CRect rcItem, BOOL draw);
    virtual void RefreshMetrics();
    virtual void OnPropertyChanged();
    virtual void DrawFocusRect(CDC* dc, CWVPTabManagerItem* item, CRect rc);

    CAppearanceSet* SetAppearance(int appearance);
    CAppearanceSet* SetAppearanceSet(CAppearanceSet* set);
    CColorSet* SetColor(int color);
    CColorSet* SetColorSet(CColorSet* set);
    void SetLayout(int layout);
    void SetPosition(int position);
    void SetFontIndirect(LOGFONTW* logFont, BOOL useStandardFont = FALSE);
    int GetAppearance() const
    {
        return m_nAppearance;
    }
    int GetColor() const
    {
        return m_nColor;
    }
    int GetPosition() const
    {
        return m_nPosition;
    }
    int GetLayout() const
    {
        return m_nLayout;
    }
    CAppearanceSet* GetAppearanceSet() const
    {
        return m_pAppearanceSet;
    }
    CColorSet* GetColorSet() const
    {
        return m_pColorSet;
    }
    CFont* GetFont(BOOL vertical)
    {
        return vertical ? &m_fntVerticalNormal : &m_fntNormal;
    }
    CFont* GetBoldFont(BOOL vertical)
    {
        return vertical ? &m_fntVerticalBold : &m_fntBold;
    }
    BOOL IsLunaColorsDisabled() const;

    // Registration of the strips that use this paint manager: they are notified of option
    // changes until they leave, which they do at the latest in their destructor.
    void AddTabManager(CWVPTabManagerAtom* manager);
    void RemoveTabManager(CWVPTabManagerAtom* manager);
    int GetTabManagerCount() const
    {
        return int(m_arrTabManagers.GetSize());
    }

    // Layout of a strip: the default reached through the appearance set, and scrolling into view.
    void RepositionTabControlEx(CWVPTabManager* manager, CDC* dc, CRect rc);
    void DrawTabControlEx(CWVPTabManager* manager, CDC* dc, CRect rc);
    void FillNavigateButton(CDC* dc, CWVPTabManagerNavigateButton* button, CRect* rc);
    void EnsureVisible(CWVPTabManager* manager, CWVPTabManagerItem* item);

    // Size to fit: shrinks the lengths so that they add up to the available length, the
    // shortest keeping theirs while they fit (a static step of the layout, open to tests).
    static void ShrinkItems(CWVPTabManagerItem** items, int count, int available);
    // Draws a caption cut in the middle ("first...last"), or as a path when it holds a backslash.
    void DrawCaptionMiddleEllipsis(CDC* dc, const CString& caption, CRect rc, UINT format);

    BOOL m_bHotTracking;
    BOOL m_bShowIcons;
    BOOL m_bBoldSelected;
    BOOL m_bBoldNormal;
    BOOL m_bDisableLunaColors;
    BOOL m_bUseItemColors;
    int m_nClientFrame;
    BOOL m_bStaticFrame;
    CRect m_rcClientMargin;
    CRect m_rcControlMargin;
    CRect m_rcButtonMargin;
    CRect m_rcCaptionMargin;
    BOOL m_bInvertGradient;
    BOOL m_bFillBackground;
    CSize m_szIcon;
    BOOL m_bMiddleEllipsis;
    BOOL m_bEndEllipsis;
    BOOL m_bNoPrefix;
    UINT m_nCaptionFormat;
    BOOL m_bStripMnemonics;
    BOOL m_bKeepRowOrder;
    BOOL m_bFillRows;
    BOOL m_bShowFocusRect;
    int m_nExtraItemLength;
    BOOL m_bSelectOnButtonDown;
    BOOL m_bClearTypeFont;
    BOOL m_bRotateVerticalIcons;
    BOOL m_bClipHeader;
    CSize m_szNavigateButton;
    BOOL m_bShowTabs;
    int m_nMinItemLength;
    int m_nMaxItemLength;
    int m_nFixedItemLength;
    int m_nToolTipBehaviour;
    // Advanced by the tab manager's InsertItem, which colours each new item by it.
    int m_nItemCounter;
    // The steps the last multi-row layout's search for rows of even length took.
    long long GetRowSearchSteps() const
    {
        return m_nRowSearchSteps;
    }

  protected:
    int ClampItemLength(int length) const;
    void DrawTabRow(CWVPTabManager* manager, CDC* dc, const CRect& clip, int row);
    CRect PlaceNavigateButtons(CWVPTabManager* manager, CRect rc);
    void RepositionMultiRow(CWVPTabManager* manager, CDC* dc, CRect rc);
    int CreateRows(CWVPTabManager* manager, CDC* dc, int width);
    // Fills the rows CreateRows counted so that they come out of even length, within the steps given.
    BOOL FillTabRows(CWVPTabManager* manager, int width, int total, int rowCount, long long& steps);
    void FillTabRowsGreedily(CWVPTabManager* manager, int width);
    int MeasureCaption(CDC* dc, CWVPTabManagerItem* item, CFont* font);
    // What drawing or measuring one item's caption reads once: its strip, direction, selection,
    // icon (its size as the strip gives it) and the length of its own buttons.
    struct ItemCaption
    {
        CWVPTabManager* manager;
        CWVPTabManagerItem* item;
        BOOL vertical;
        BOOL selected;
        CSize icon;
        BOOL hasIcon;
        BOOL showCaption;
        int buttons;
    };
    int GetItemButtonsLength(const ItemCaption& c) const;
    int MeasureItemCaption(CDC* dc, const ItemCaption& c);
    // Places and draws the item's own buttons at its end; returns what is left for the caption.
    CRect DrawItemButtons(CDC* dc, const ItemCaption& c, CRect rc);
    void DrawHorizontalItemCaption(CDC* dc, ItemCaption& c, CRect rc);
    void DrawVerticalItemCaption(CDC* dc, ItemCaption& c, CRect rc);

    CAppearanceSet* m_pAppearanceSet;
    CColorSet* m_pColorSet;
    long long m_nRowSearchSteps = 0;
    CArray<CWVPTabManagerAtom*> m_arrTabManagers;
    int m_nAppearance;
    int m_nColor;
    int m_nPosition;
    int m_nLayout;
    CFont m_fntNormal;
    CFont m_fntBold;
    CFont m_fntVerticalNormal;
    CFont m_fntVerticalBold;
    BOOL m_bUseStandardFont;
};
