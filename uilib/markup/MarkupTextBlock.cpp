// The standard headers come before the Win32 ones, whose min and max macros they cannot take.
#include <algorithm>
#include <climits>
#include <deque>
#include <vector>

#include "uilib/markup/MarkupTextBlock.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupRun.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"

namespace
{
// -1 cannot be mistaken for a real width, because MeasureOverride clamps the width it passes to
// LayoutLines to 0 or more.
const int kNoCachedWidth = -1;
const WCHAR kEllipsis[] = L"...";
// Also the number of positions Trim steps over to reach the end of the ellipsis, so it must match
// the literal above.
const int kEllipsisLength = 3;

// BaselineAlignment values.
enum
{
    baselineTop = 0,
    baselineCenter = 1,
    baselineBottom = 2,
    baselineBaseline = 3,
    baselineTextTop = 4,
    baselineTextBottom = 5,
    baselineSubscript = 6,
    baselineSuperscript = 7
};

// Brings a 64-bit sum back into 0..INT_MAX. An available width of 10 less paddings of 8 and 8 is
// -6 and becomes 0, so layout never sees a negative width.
int ClampToInt(long long value)
{
    return (int)(std::max)(0LL, (std::min)(value, (long long)INT_MAX));
}

// The padding as left, top, right and bottom widths.
RECT PaddingOf(const CWVPMarkupObject* block)
{
    const CWVPMarkupThickness* padding =
        MarkupCast<CWVPMarkupThickness>(block->GetValue(CWVPMarkupTextBlock::s_pPaddingProperty));
    // A null value, or one that is not a thickness, counts as no padding.
    if (!padding)
        return {0, 0, 0, 0};
    return {padding->m_nLeft, padding->m_nTop, padding->m_nRight, padding->m_nBottom};
}

// A new element of a type, made through the owner's context when it has one.
CWVPMarkupObject* CreateThrough(CWVPMarkupInputElement* owner, CWVPMarkupType* type)
{
    // The result can be null; both callers test for it before using the element.
    CWVPMarkupContext* context = owner->GetMarkupContext();
    return context ? context->CreateObject(type) : type->CreateObject();
}
} // namespace

// ---- Pieces ---------------------------------------------------------------------------------
CWVPMarkupTextBlock::Piece::Piece() : Piece(nullptr, kNoTextPosition)
{
}

// A new piece is empty, its end equal to its start, and grows as the line builder moves the end.
// It takes its own reference to the inline.
CWVPMarkupTextBlock::Piece::Piece(CWVPMarkupInline* inl, MarkupTextPosition start)
    : inl(inl), start(start), end(start), x(0), y(0), dx(0), dy(0), width(0), height(0), descent(0)
{
    if (inl)
        inl->AddRef();
}

// The inline has to be null before the assignment, which releases whatever inline the target
// already holds.
CWVPMarkupTextBlock::Piece::Piece(const Piece& other) : inl(nullptr)
{
    *this = other;
}

CWVPMarkupTextBlock::Piece& CWVPMarkupTextBlock::Piece::operator=(const Piece& other)
{
    // The new inline is referenced before the old one is released, so assigning a piece to itself
    // cannot drop the last reference.
    if (other.inl)
        other.inl->AddRef();
    if (inl)
        inl->Release();
    inl = other.inl;
    start = other.start;
    end = other.end;
    x = other.x;
    y = other.y;
    dx = other.dx;
    dy = other.dy;
    width = other.width;
    height = other.height;
    descent = other.descent;
    return *this;
}

CWVPMarkupTextBlock::Piece::~Piece()
{
    if (inl)
        inl->Release();
}

// The offsets stay 0 until ArrangeOverride sets them. Before that the rectangle lies at the line's
// top, without alignment or padding.
RECT CWVPMarkupTextBlock::Piece::GetRect() const
{
    int left = x + dx, top = y + dy;
    return {left, top, left + width, top + height};
}

// ---- Lines ----------------------------------------------------------------------------------
struct CWVPMarkupTextBlock::Line
{
    std::vector<Piece> pieces;
    int width = 0, height = 0, maxDescent = 0;
};

// The header only forward-declares this struct, so the vector and the layout of a line stay
// private to this source.
struct CWVPMarkupTextBlock::Lines
{
    std::vector<Line> lines;
};

int CWVPMarkupTextBlock::GetLineCount() const
{
    return (int)m_pLines->lines.size();
}

CWVPMarkupTextBlock::LineMetrics CWVPMarkupTextBlock::GetLineMetrics(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return {0, 0, 0};
    const Line& l = m_pLines->lines[line];
    return {l.width, l.height, l.maxDescent};
}

// The returned pointer goes straight into the line's vector. It is valid only until LayoutLines
// clears the lines for a new layout.
const CWVPMarkupTextBlock::Piece* CWVPMarkupTextBlock::GetLinePieces(int line, int* count) const
{
    if (line < 0 || line >= GetLineCount() || m_pLines->lines[line].pieces.empty())
    {
        if (count)
            *count = 0;
        return nullptr;
    }
    const std::vector<Piece>& pieces = m_pLines->lines[line].pieces;
    if (count)
        *count = (int)pieces.size();
    return pieces.data();
}

// ---- Line layout ----------------------------------------------------------------------------
// Breaks the block's inlines into lines for one width: pieces wait in a queue until a word is
// complete, then go onto the current line or, when wrapping and the word does not fit, onto the next.
class CWVPMarkupTextBlock::CLineBuilder
{
  public:
    CLineBuilder(CWVPMarkupTextBlock* block, CWVPMarkupDrawingContext* dc, int width, BOOL wrap, int trimming)
        : m_pBlock(block), m_pDC(dc), m_nWidth(width), m_bWrap(wrap), m_nTrimming(trimming), m_nX(0), m_nTop(0),
          m_nPendingWidth(0)
    {
    }

    // Feeds each leaf inline in text order. The last word is still waiting after the loop, since
    // no break followed it, so it is placed here with an empty piece that only flushes the queue.
    void Run()
    {
        for (CWVPMarkupInline* inl = m_pBlock->GetFirstInline(); inl; inl = inl->GetNextInline())
            LayoutInline(inl);
        Piece none;
        PlacePending(none);
        EndLine();
    }

  private:
    // Walks the inline position by position, with current covering the text since the last break.
    // Text after the last break stays in the queue, so a word that continues in the next inline is
    // still fitted as a whole.
    void LayoutInline(CWVPMarkupInline* inl)
    {
        inl->PrepareMeasure(m_pDC);
        MarkupTextPosition position = inl->GetFirstPosition();
        if (position == kNoTextPosition)
            return;
        Piece current(inl, position);
        while (position != kNoTextPosition)
        {
            current.end = position;
            // The word is placed before the line break test, so a position that is both kinds of
            // break first settles the word on the line it belongs to.
            if (m_bWrap && inl->IsWordBreakPosition(position))
                PlacePending(current);
            if (inl->IsLineBreakPosition(position))
            {
                // next lies behind the line feed. On a line that already has text, the line feed
                // ends up in no piece, because current stops before it and restarts after it.
                MarkupTextPosition next = position;
                inl->GetNextPosition(next);
                // An empty line keeps its line feed so that it has the font's height.
                if (m_line.pieces.empty() && current.IsEmpty() && m_pending.empty())
                    current.end = next;
                PlacePending(current);
                EndLine();
                current = Piece(inl, next);
                position = next;
                continue;
            }
            inl->GetNextPosition(position);
        }
        // The tail is queued without being placed, as the next inline may still add to this word.
        if (!current.IsEmpty())
        {
            Measure(current);
            PushPending(current);
        }
    }

    void Measure(Piece& piece)
    {
        // The size belongs to the stretch from start to end and must be taken again whenever
        // either moves. The descent comes from the inline as a whole.
        SIZE size = piece.inl->MeasureRange(m_pDC, piece.start, piece.end);
        piece.width = size.cx;
        piece.height = size.cy;
        piece.descent = piece.inl->GetBaselineOffset();
    }

    // The pending pieces and their running width, kept as they come and go so that no step of the
    // line builder walks the queue.
    void PushPending(const Piece& piece)
    {
        m_pending.push_back(piece);
        m_nPendingWidth += piece.width;
    }

    // The queue must not be empty. The copy takes its own reference to the inline before pop_front
    // destroys the queued piece.
    Piece PopPending()
    {
        Piece piece = m_pending.front();
        m_pending.pop_front();
        m_nPendingWidth -= piece.width;
        return piece;
    }

    // Called when a word is complete. It queues the rest of that word from current, moves
    // current's start up to its end so that the caller goes on with the next word, then empties
    // the queue onto lines.
    void PlacePending(Piece& current)
    {
        if (!current.IsEmpty())
        {
            Measure(current);
            PushPending(current);
            current.start = current.end;
        }
        while (!m_pending.empty())
        {
            // A word that does not fit moves to the next line whole; one wider than an empty line stays.
            if (m_bWrap && m_nX > 0 && m_nX + m_nPendingWidth > m_nWidth)
                EndLine();
            Piece piece = PopPending();
            // White space at the start of a line is dropped, after a line feed as well as after a
            // wrap. The first line is exempt, so the paragraph keeps its leading spaces.
            if (m_line.pieces.empty() && !m_pBlock->m_pLines->lines.empty())
            {
                while (piece.start != piece.end && piece.start != kNoTextPosition &&
                       piece.inl->IsWhiteSpacePosition(piece.start))
                    piece.inl->GetNextPosition(piece.start);
                // The piece was nothing but white space. The line stays empty, and the next piece
                // is stripped in the same way.
                if (piece.start == piece.end || piece.start == kNoTextPosition)
                    continue;
                // The width taken earlier still included the skipped white space.
                Measure(piece);
            }
            if (!m_line.pieces.empty())
            {
                Piece& last = m_line.pieces.back();
                // Words that follow each other in the same inline become one piece, so they are
                // drawn, arranged and hit-tested in one call rather than word by word.
                if (last.inl == piece.inl && last.end == piece.start)
                {
                    // The joined stretch is as wide as its parts: adding keeps a long line linear.
                    last.end = piece.end;
                    last.width += piece.width;
                    last.height = (std::max)(last.height, piece.height);
                    m_nX = last.x + last.width;
                    continue;
                }
            }
            piece.x = m_nX;
            piece.y = m_nTop;
            m_line.pieces.push_back(piece);
            m_nX += piece.width;
        }
    }

    // Finishes the current line and starts an empty one below it. With no pieces it does nothing,
    // so the final call in Run cannot add a blank line.
    void EndLine()
    {
        if (m_line.pieces.empty())
            return;
        // LayoutLines passes trimNone when wrapping, so a line is either wrapped or trimmed, never
        // both.
        if (m_nTrimming != trimNone && m_nX > m_nWidth)
            Trim();
        Line& line = m_line;
        line.width = line.height = line.maxDescent = 0;
        for (const Piece& p : line.pieces)
        {
            line.width += p.width;
            line.maxDescent = (std::max)(line.maxDescent, p.descent);
        }
        // This needs a second pass because the greatest descent must be known first. The height is
        // that descent plus the tallest part above a baseline: pieces of height 20 with descent 4
        // and height 12 with descent 6 give max(6 + 16, 6 + 6) = 22.
        for (const Piece& p : line.pieces)
            line.height = (std::max)(line.height, line.maxDescent + p.height - p.descent);
        m_pBlock->m_nLaidOutWidth = (std::max)(m_pBlock->m_nLaidOutWidth, line.width);
        m_nX = 0;
        // Pieces take m_nTop as their y when they are placed, so it may move on only after the
        // line is complete.
        m_nTop += line.height;
        m_pBlock->m_pLines->lines.push_back(line);
        m_line = Line();
    }

    // Cuts the line where the text and an ellipsis still fit and puts the ellipsis there.
    void Trim()
    {
        CWVPMarkupRun* ellipsis = static_cast<CWVPMarkupRun*>(CreateThrough(m_pBlock, CWVPMarkupRun::Type()));
        if (!ellipsis)
            return;
        ellipsis->SetValue(CWVPMarkupRun::s_pTextProperty, CWVPMarkupString::CreateValue(kEllipsis, kEllipsisLength));
        // The parent is set before measuring because the font properties are inherited along the
        // logical tree: the ellipsis takes the block's font. The run is not added to the block's
        // inlines, so GetFirstInline never leads to it.
        ellipsis->SetLogicalParent(m_pBlock);
        ellipsis->PrepareMeasure(m_pDC);
        Piece dots(ellipsis, ellipsis->GetFirstPosition());
        // dots holds a reference of its own, so the run lives on and the raw pointer stays usable
        // below.
        ellipsis->Release();
        for (int i = 0; i < kEllipsisLength; ++i)
            ellipsis->GetNextPosition(dots.end);
        Measure(dots);
        // Negative when the ellipsis alone is wider than the line. No text fits then, and the line
        // ends up holding just the ellipsis.
        long long room = (long long)m_nWidth - dots.width;

        std::vector<Piece>& pieces = m_line.pieces;
        long long c = 0;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            Piece& piece = pieces[i];
            // c is the width of the pieces kept so far. The first piece that does not fit is cut,
            // and those after it are dropped.
            if (c + piece.width <= room)
            {
                c += piece.width;
                continue;
            }
            // The widths of longer stretches never shrink: search the longest one that fits.
            std::vector<MarkupTextPosition> ends;
            for (MarkupTextPosition p = piece.start; p != kNoTextPosition; piece.inl->GetNextPosition(p))
            {
                ends.push_back(p);
                if (p == piece.end)
                    break;
            }
            // ends[0] is the piece's start, which is kept even if nothing fits, and over is the
            // first index known or assumed not to fit. For 8 characters of width 10 and a room of
            // 45 there are 9 ends: index 4 fits (40), 6 does not (60), 5 does not (50), so 4
            // characters stay.
            size_t fits = 0, over = ends.size();
            while (over - fits > 1)
            {
                size_t middle = (fits + over) / 2;
                if (c + piece.inl->MeasureRange(m_pDC, piece.start, ends[middle]).cx > room)
                    over = middle;
                else
                    fits = middle;
            }
            MarkupTextPosition keep = ends[fits], wordBreak = kNoTextPosition;
            // Searches backwards from the cut for a word break within this piece. Its very start
            // counts only when earlier pieces remain on the line, since otherwise no text would be
            // left; with no break found, the cut stays at the character.
            for (size_t k = fits + 1; k-- > 0 && wordBreak == kNoTextPosition;)
                if (piece.inl->IsWordBreakPosition(ends[k]) && (k > 0 || i > 0))
                    wordBreak = ends[k];
            piece.end = m_nTrimming == trimWordEllipsis && wordBreak != kNoTextPosition ? wordBreak : keep;
            Measure(piece);
            pieces.resize(i + 1);
            // A piece cut down to nothing is removed, so the ellipsis follows the previous piece
            // directly.
            if (pieces.back().IsEmpty())
                pieces.pop_back();
            else
                c += pieces.back().width;
            break;
        }
        dots.x = (int)c;
        dots.y = m_nTop;
        // The ellipsis is an ordinary piece from here on, so EndLine includes it in the line's
        // width, descent and height.
        m_nX = (int)c + dots.width;
        pieces.push_back(dots);
    }

    CWVPMarkupTextBlock* m_pBlock;
    CWVPMarkupDrawingContext* m_pDC;
    int m_nWidth;
    BOOL m_bWrap;
    int m_nTrimming;
    // Where the next piece starts, which is also the width of the line so far.
    int m_nX;
    int m_nTop;
    Line m_line;
    std::deque<Piece> m_pending;
    // 64 bits wide, so that the fit test in PlacePending cannot overflow when m_nX is added.
    long long m_nPendingWidth;
};

// ---- Text block -----------------------------------------------------------------------------
CWVPMarkupTextBlock::CWVPMarkupTextBlock()
    : m_pLines(new Lines()), m_nCachedWidth(kNoCachedWidth), m_nLaidOutWidth(0), m_nLaidOutHeight(0)
{
}

// Destroying the lines destroys their pieces, which release the inlines they hold.
CWVPMarkupTextBlock::~CWVPMarkupTextBlock()
{
    delete m_pLines;
}

CWVPMarkupInline* CWVPMarkupTextBlock::GetFirstInline() const
{
    CWVPMarkupInline* first = m_pInlines->GetInline(0);
    // The first child may itself contain inlines, so it is asked for its own first one. A null
    // result makes the line builder produce no lines.
    return first ? first->GetFirstInline() : nullptr;
}

// Replaces all the inlines with a single run that holds the text. Null text just leaves the block
// empty.
void CWVPMarkupTextBlock::SetTextContent(CWVPMarkupObject* text)
{
    m_pInlines->RemoveAll();
    if (!text)
        return;
    CWVPMarkupObject* run = CreateThrough(this, CWVPMarkupRun::Type());
    if (!run)
        return;
    // The text is borrowed from the caller, while the other SetValue calls here hand in newly
    // created values and do not release them. The added reference lets this one be passed the same
    // way.
    text->AddRef();
    run->SetValue(CWVPMarkupRun::s_pTextProperty, text);
    m_pInlines->Add(run);
}

void CWVPMarkupTextBlock::OnPropertyChanged(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* oldValue,
                                            CWVPMarkupObject* newValue)
{
    // The inlines are replaced before the base class handles the change, so whatever it does there
    // finds the new content.
    if (property == s_pTextProperty)
        SetTextContent(newValue);
    CWVPMarkupFrameworkElement::OnPropertyChanged(property, oldValue, newValue);
}

void CWVPMarkupTextBlock::UpdateLayout(CWVPMarkupDrawingContext* dc)
{
    // LayoutLines compares nothing but the width, so changed text or fonts would keep the old
    // lines if this were not reset.
    m_nCachedWidth = kNoCachedWidth;
    CWVPMarkupFrameworkElement::UpdateLayout(dc);
}

// Breaks the text for a width, or keeps the lines already there. It leaves the size of the text
// without padding in m_nLaidOutWidth and m_nLaidOutHeight.
void CWVPMarkupTextBlock::LayoutLines(CWVPMarkupDrawingContext* dc, int width)
{
    BOOL wrap = CWVPMarkupEnum::ValueOf(GetValue(s_pTextWrappingProperty), wrapNone) == wrapWrap;
    int trimming = wrap ? trimNone : CWVPMarkupEnum::ValueOf(GetValue(s_pTextTrimmingProperty), trimNone);
    BOOL uncached = dc->IsUncachedContext();
    // Without wrapping or trimming the width has no effect on the lines, so lines made for 200
    // also serve for 150. An uncached context neither reuses earlier lines nor lets its own be
    // reused.
    if (!uncached && m_nCachedWidth != kNoCachedWidth && (width == m_nCachedWidth || (!wrap && trimming == trimNone)))
        return;
    m_nCachedWidth = uncached ? kNoCachedWidth : width;
    m_pLines->lines.clear();
    // Reset before the run because EndLine only ever raises it to the widest line.
    m_nLaidOutWidth = 0;
    CLineBuilder(this, dc, width, wrap, trimming).Run();
    m_nLaidOutHeight = 0;
    for (const Line& line : m_pLines->lines)
        m_nLaidOutHeight += line.height;
}

SIZE CWVPMarkupTextBlock::MeasureOverride(CWVPMarkupDrawingContext* dc, int availableWidth, int)
{
    RECT padding = PaddingOf(this);
    // Added in 64 bits, since two large paddings could overflow an int.
    long long across = (long long)padding.left + padding.right;
    long long down = (long long)padding.top + padding.bottom;
    // With 100 available and paddings of 10 and 10, lines are broken at 80; a widest line of 60
    // then gives a desired width of 80. Unwrapped text can ask for more than is available.
    LayoutLines(dc, ClampToInt(availableWidth - across));
    return {ClampToInt(across + m_nLaidOutWidth), ClampToInt(down + m_nLaidOutHeight)};
}

// Places the lines of the last measure without breaking them again, so finalWidth changes their
// offset but not their content.
SIZE CWVPMarkupTextBlock::ArrangeOverride(int finalWidth, int finalHeight)
{
    int alignment = CWVPMarkupEnum::ValueOf(GetValue(s_pTextAlignmentProperty), alignLeft);
    RECT padding = PaddingOf(this);
    // Lines align within the width inside both paddings.
    long long inner = (long long)finalWidth - padding.left - padding.right;
    for (Line& line : m_pLines->lines)
    {
        // Negative when a line is wider than the inner width: a line of 100 in 80 starts 20 to the
        // left when right-aligned and 10 when centred.
        long long offset = 0;
        if (alignment == alignRight)
            offset = inner - line.width;
        else if (alignment == alignCenter)
            offset = (inner - line.width) / 2;
        int dx = (int)(offset + padding.left);
        for (Piece& piece : line.pieces)
        {
            // Starts with the piece's bottom on the line's bottom. The two bottom alignments keep
            // this through the default case, and the other cases shift from it.
            int dy = line.height - piece.height + padding.top;
            switch (CWVPMarkupEnum::ValueOf(piece.inl->GetValue(CWVPMarkupInline::s_pBaselineAlignmentProperty),
                                            baselineBaseline))
            {
            case baselineTop:
            case baselineTextTop:
                dy += piece.height - line.height;
                break;
            case baselineCenter:
                dy += (piece.height - line.height) / 2;
                break;
            case baselineBaseline:
                // Puts each baseline maxDescent above the line's bottom. In a line of height 22
                // and greatest descent 6, pieces of height 20 with descent 4 and height 12 with
                // descent 6 get 0 and 10, so both baselines lie at 16.
                dy += piece.descent - line.maxDescent;
                break;
            case baselineSubscript:
                // The baseline lies only half the greatest descent above the line's bottom, lower
                // than that of normal text.
                dy += piece.descent - line.maxDescent / 2;
                break;
            case baselineSuperscript:
                // The heights cancel out against the starting value, leaving maxDescent / 2 -
                // descent from the line's top. With both descents 6 the piece rises 3 above the
                // line.
                dy += line.maxDescent / 2 + piece.height - piece.descent - line.height;
                break;
            default:
                break;
            }
            piece.dx = dx;
            piece.dy = dy;
            piece.inl->ArrangeRange(piece.GetRect(), piece.start, piece.end);
        }
    }
    return {finalWidth, finalHeight};
}

// Asks the inline under the point, and falls back to the block when the inline has no answer or
// the point lies beside the text. PtInRect leaves out the right and bottom edges, so pieces that
// touch do not both match.
CWVPMarkupInputElement* CWVPMarkupTextBlock::InputHitTestCore(POINT point)
{
    for (const Line& line : m_pLines->lines)
    {
        for (const Piece& piece : line.pieces)
        {
            RECT rect = piece.GetRect();
            if (!::PtInRect(&rect, point))
                continue;
            CWVPMarkupInputElement* hit = piece.inl->InputHitTest(point);
            return hit ? hit : this;
        }
    }
    return this;
}

void CWVPMarkupTextBlock::OnRender(CWVPMarkupDrawingContext* dc)
{
    CWVPMarkupBrush* background = CWVPMarkupTextElement::GetBackground(this);
    if (background)
        dc->FillRect(background, {0, 0, m_szRender.cx, m_szRender.cy});
    CWVPMarkupContext* context = GetMarkupContext();
    COLORREF defaultColor = context ? context->GetDefaultTextColor() : ::GetSysColor(COLOR_WINDOWTEXT);
    HDC hdc = dc->GetDC();
    // The text colour belongs to the device context and changes with each piece, so the old one is
    // put back at the end.
    COLORREF savedColor = ::GetTextColor(hdc);
    RECT clip = dc->GetClipBox();
    for (const Line& line : m_pLines->lines)
    {
        for (const Piece& piece : line.pieces)
        {
            RECT rect = piece.GetRect(), visible;
            // Pieces wholly outside the clip box are skipped, which saves drawing the hidden lines
            // of a long text.
            if (!::IntersectRect(&visible, &rect, &clip))
                continue;
            CWVPMarkupBrush* fill = CWVPMarkupTextElement::GetBackground(piece.inl);
            // Background is inherited, so most often a piece reports the very brush already
            // painted behind the whole block. Only a different brush is filled in.
            if (fill && fill != background)
                dc->FillRect(fill, rect);
            CWVPMarkupBrush* foreground = CWVPMarkupTextElement::GetForeground(piece.inl);
            ::SetTextColor(hdc, foreground ? foreground->GetColor() : defaultColor);
            piece.inl->RenderRange(dc, rect, piece.start, piece.end);
            DrawDecoration(dc, piece, line, rect);
        }
    }
    ::SetTextColor(hdc, savedColor);
}

void CWVPMarkupTextBlock::DrawDecoration(CWVPMarkupDrawingContext* dc, const Piece& piece, const Line& line,
                                         const RECT& rect)
{
    int decoration = CWVPMarkupEnum::ValueOf(piece.inl->GetValue(CWVPMarkupTextElement::s_pTextDecorationsProperty),
                                             CWVPMarkupTextElement::decorationNone);
    if (decoration != CWVPMarkupTextElement::decorationUnderline &&
        decoration != CWVPMarkupTextElement::decorationStrikethrough)
        return;
    int descent = line.maxDescent;
    // A third of the line's greatest descent, but at least 1: a descent of 6 gives 2, and a
    // descent of 2 gives 1.
    int thickness = (std::max)(1, descent / 3);
    // Both positions start from the piece's baseline, rect.bottom - piece.descent. In a line of
    // height 22 and greatest descent 6, a piece with bottom 20 and descent 4 has it at 16: the
    // underline starts at 16 + 2 = 18, the strikethrough at 16 + 6 - 8 = 14.
    int top = decoration == CWVPMarkupTextElement::decorationUnderline
                  ? rect.bottom - piece.descent + thickness
                  : rect.bottom + descent - (line.height - descent) / 2 - piece.descent;
    RECT bar = {rect.left, top, rect.right, top + thickness};
    // The bar takes the colour of the element that asks for it, not of the runs it crosses.
    CWVPMarkupBrush* brush = CWVPMarkupTextElement::GetForeground(
        piece.inl->FindValueSource(CWVPMarkupTextElement::s_pTextDecorationsProperty));
    // Without a foreground brush the bar takes the same default colour that OnRender uses for the
    // text.
    if (brush)
        dc->FillRect(brush, bar);
    else
    {
        CWVPMarkupContext* context = GetMarkupContext();
        dc->FillSolidRect(bar, context ? context->GetDefaultTextColor() : ::GetSysColor(COLOR_WINDOWTEXT));
    }
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupTextBlock, kTypeTextBlock)
Property* CWVPMarkupTextBlock::s_pTextWrappingProperty;
Property* CWVPMarkupTextBlock::s_pTextTrimmingProperty;
Property* CWVPMarkupTextBlock::s_pTextAlignmentProperty;
Property* CWVPMarkupTextBlock::s_pPaddingProperty;
Property* CWVPMarkupTextBlock::s_pTextProperty;

void CWVPMarkupTextBlock::RegisterProperties()
{
    // The text element's properties must exist first, because the array below copies their
    // pointers.
    CWVPMarkupTextElement::Type()->EnsureRegistered();
    CWVPMarkupType* t = Type();
    Property* shared[] = {
        CWVPMarkupTextElement::s_pBackgroundProperty,  CWVPMarkupTextElement::s_pForegroundProperty,
        CWVPMarkupTextElement::s_pFontSizeProperty,    CWVPMarkupTextElement::s_pFontWeightProperty,
        CWVPMarkupTextElement::s_pFontQualityProperty, CWVPMarkupTextElement::s_pFontFamilyProperty,
        CWVPMarkupTextElement::s_pFontStyleProperty,   CWVPMarkupTextElement::s_pTextDecorationsProperty};
    for (Property* p : shared)
        p->AddOwner(t);
    // The enum properties default to null; the code that reads them supplies the fallback, such as
    // wrapNone.
    s_pTextWrappingProperty =
        Property::Register(L"TextWrapping", CWVPMarkupEnum::Type(), t,
                           new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertTextWrapping, MetadataAffectsMeasure));
    s_pTextTrimmingProperty =
        Property::Register(L"TextTrimming", CWVPMarkupEnum::Type(), t,
                           new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertTextTrimming, MetadataAffectsMeasure));
    // Alignment only shifts finished lines, so a change needs a new arrangement but no new line
    // breaks.
    s_pTextAlignmentProperty =
        Property::Register(L"TextAlignment", CWVPMarkupEnum::Type(), t,
                           new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertTextAlignment, MetadataAffectsArrange));
    s_pPaddingProperty =
        Property::Register(L"Padding", CWVPMarkupThickness::Type(), t,
                           new CWVPMarkupPropertyMetadata(CWVPMarkupThickness::GetZero(), MetadataAffectsMeasure));
    s_pTextProperty = Property::Register(L"Text", CWVPMarkupString::Type(), t,
                                         new CWVPMarkupPropertyMetadata(nullptr, MetadataAffectsMeasure));
}
