/*
 * Lays out children in rows and columns of fixed, automatic or weighted (star) size.
 * MeasureOverride resets the definitions, sorts the children into four groups by the kinds of
 * their row and column, and measures the groups in an order that settles each size before another
 * depends on it. The cells' desired sizes raise the minimums of their definitions; the sums of
 * these are the grid's desired size. ArrangeOverride starts from the same minimums, computes final
 * sizes and offsets, and gives each child the rectangle of its cell, so it relies on the measure
 * before it.
 */
#include "uilib/markup/MarkupGrid.h"

#include "uilib/markup/MarkupElements.h"
#include <algorithm>
#include <cmath>
#include <vector>

#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupDependencyProperty.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupStyle.h"

namespace
{
const int kGridNoLimit = 0x7FFFFFFF;
// An available size above this counts as no limit for the grid.
const int kGridUnboundedAbove = 32000;

// A layout size in floating point as whole pixels, truncated toward zero and kept in range.
int Truncate(double value)
{
    // Converting NaN or a value beyond the range of int is undefined in C++, so both are caught
    // before the cast. 5.9 becomes 5 and -5.9 becomes -5.
    if (std::isnan(value))
        return 0;
    if (value >= (double)kGridNoLimit)
        return kGridNoLimit;
    if (value <= -(double)kGridNoLimit)
        return -kGridNoLimit;
    return static_cast<int>(value);
}

// The star weight of a definition; a negative, infinite or unreadable weight counts as none.
double StarWeight(const CWVPMarkupDefinitionBase* definition)
{
    double weight = definition->GetLengthValue();
    return std::isfinite(weight) && weight > 0 ? weight : 0;
}

BOOL IsStar(const CWVPMarkupDefinitionBase* definition)
{
    return definition->GetLengthUnit() == CWVPMarkupGridLength::unitStar;
}

// The limit a star definition can grow to, relative to its weight: the sort key that serves the
// definitions with the least room first.
double StarKey(const CWVPMarkupDefinitionBase* definition, double weight)
{
    // The weight must not be zero; CollectStars uses a key of 0 for such a definition instead of
    // calling this. A maximum of 60 with a weight of 2 gives 30; without a usable maximum the
    // minimum takes its place.
    int maximum = definition->GetUserMaxSize();
    double room = (maximum == kGridNoLimit || maximum < definition->m_nMinSize) ? definition->m_nMinSize : maximum;
    return room / weight;
}

struct StarShare
{
    CWVPMarkupDefinitionBase* definition;
    double weight;
    // Serves twice: first as the sort key, then, once ShareStars has sorted, as the sum of the
    // weights from this entry to the last.
    double key;
};

// Shares space - taken over the star definitions in order of their keys; returns what they took
// and stores each one's size through store.
template <class Store> double ShareStars(std::vector<StarShare>& stars, double space, double taken, Store store)
{
    // Stable, so that definitions with equal keys are served in the order they were defined.
    std::stable_sort(stars.begin(), stars.end(), [](const StarShare& a, const StarShare& b) { return a.key < b.key; });
    double sum = 0;
    // Running from the end, each entry gets the weights of itself and of all that are served after
    // it, which makes weight / key its share of the space still left.
    for (size_t i = stars.size(); i-- > 0;)
    {
        sum += stars[i].weight;
        stars[i].key = sum;
    }
    for (StarShare& star : stars)
    {
        CWVPMarkupDefinitionBase* d = star.definition;
        int size = d->m_nMinSize;
        if (star.weight != 0)
        {
            // Weights 1 and 2 sharing 100 get 1/3 of 100, truncated to 33, and then 2/2 of the
            // remaining 67, so the pixel lost by truncation goes to the last one. A key is never
            // zero here, as it includes the entry's own weight.
            size = Truncate(star.weight / star.key * (std::max)(space - taken, 0.0));
            // The minimum is applied last and so beats the maximum.
            size = (std::max)((std::min)(size, d->GetUserMaxSize()), d->m_nMinSize);
        }
        store(d, size);
        // Counting the size really given passes on what a maximum holds back: with weights 1 and
        // 1, maxima 20 and 500 and a space of 100, the first is cut from 50 to 20 and the second
        // gets 80.
        taken += size;
    }
    return taken;
}

// A measure goes by m_nSizeKind, where star definitions have turned into auto ones if the
// available size is unbounded. The arrange always has a real size and goes by the unit that was
// set.
std::vector<StarShare> CollectStars(CWVPMarkupDefinitionCollection* definitions, BOOL byKind)
{
    std::vector<StarShare> stars;
    for (int i = 0; i < definitions->GetCount(); ++i)
    {
        CWVPMarkupDefinitionBase* d = definitions->GetDefinition(i);
        if (byKind ? d->m_nSizeKind != CWVPMarkupDefinitionBase::kindStar : !IsStar(d))
            continue;
        double weight = StarWeight(d);
        stars.push_back({d, weight, weight == 0 ? 0 : StarKey(d, weight)});
    }
    return stars;
}

// Gives the star definitions of a measure their share of the available size.
void DistributeStars(CWVPMarkupDefinitionCollection* definitions, double available)
{
    // Auto definitions count with the minimum their cells have raised so far, so the cells that
    // decide them should be measured before this runs.
    double taken = 0;
    for (int i = 0; i < definitions->GetCount(); ++i)
    {
        CWVPMarkupDefinitionBase* d = definitions->GetDefinition(i);
        if (d->m_nSizeKind == CWVPMarkupDefinitionBase::kindFixed)
            taken += d->m_dMeasureSize;
        else if (d->m_nSizeKind == CWVPMarkupDefinitionBase::kindAuto)
            taken += d->m_nMinSize;
    }
    std::vector<StarShare> stars = CollectStars(definitions, TRUE);
    ShareStars(stars, available, taken, [](CWVPMarkupDefinitionBase* d, int size) { d->m_dMeasureSize = size; });
}

// Resets the layout state of the definitions before a measure.
void PrepareDefinitions(CWVPMarkupDefinitionCollection* definitions, BOOL unbounded)
{
    for (int i = 0; i < definitions->GetCount(); ++i)
    {
        CWVPMarkupDefinitionBase* d = definitions->GetDefinition(i);
        d->m_nMinSize = 0;
        d->m_nSizeKind = 0;
        d->m_dMeasureSize = 0;
        int minimum = d->GetUserMinSize(), maximum = d->GetUserMaxSize(), user = kGridNoLimit;
        // A star definition has nothing to share when the available size is unbounded; it then
        // follows its content like an auto one.
        int unit = d->GetLengthUnit();
        if (unit == CWVPMarkupGridLength::unitAuto)
            d->m_nSizeKind = CWVPMarkupDefinitionBase::kindAuto;
        else if (unit == CWVPMarkupGridLength::unitPixel)
        {
            d->m_nSizeKind = CWVPMarkupDefinitionBase::kindFixed;
            user = Truncate(d->GetLengthValue());
            // A fixed length is its own minimum as well, so that it counts in the desired size
            // even without children: a length of 100 with a maximum of 80 gives a minimum and a
            // measure size of 80.
            minimum = (std::max)(minimum, (std::min)(user, maximum));
        }
        else
            d->m_nSizeKind = unbounded ? CWVPMarkupDefinitionBase::kindAuto : CWVPMarkupDefinitionBase::kindStar;
        d->m_nMinSize = (std::max)(d->m_nMinSize, minimum);
        // For auto and star definitions user is still kGridNoLimit, so this stores their maximum.
        // DistributeStars replaces it for a star; for an auto definition MeasureSizeOf passes it
        // over.
        d->m_dMeasureSize = (std::max)(minimum, (std::min)(user, maximum));
    }
}

// The final sizes and offsets of the definitions for a final size.
void ComputeFinalSizes(CWVPMarkupDefinitionCollection* definitions, int finalSize)
{
    int count = definitions->GetCount();
    double total = 0;
    for (int i = 0; i < count; ++i)
    {
        CWVPMarkupDefinitionBase* d = definitions->GetDefinition(i);
        if (IsStar(d))
            continue;
        // An auto definition wants just the minimum its cells raised during the measure. Star
        // definitions wait until the others have taken their part.
        int preferred =
            d->GetLengthUnit() == CWVPMarkupGridLength::unitAuto ? d->m_nMinSize : Truncate(d->GetLengthValue());
        d->m_dFinalSize = (std::max)(d->m_nMinSize, (std::min)(preferred, d->GetUserMaxSize()));
        total += d->m_dFinalSize;
    }
    std::vector<StarShare> stars = CollectStars(definitions, FALSE);
    total = ShareStars(stars, finalSize, total, [](CWVPMarkupDefinitionBase* d, int size) { d->m_dFinalSize = size; });
    // The total can pass the final size because no definition goes below its minimum. Two stars of
    // weight 1 in 100, the second with a minimum of 80, first get 50 and 80, together 130.
    if (finalSize < total)
    {
        // Too little room: shrink towards the minimums, those with the least room first.
        std::vector<CWVPMarkupDefinitionBase*> all;
        for (int i = 0; i < count; ++i)
            all.push_back(definitions->GetDefinition(i));
        // Definitions with little to give come first, so that what they cannot give up is spread
        // over those still to come.
        std::stable_sort(all.begin(), all.end(),
                         [](const CWVPMarkupDefinitionBase* a, const CWVPMarkupDefinitionBase* b) {
                             return a->m_dFinalSize - a->m_nMinSize < b->m_dFinalSize - b->m_nMinSize;
                         });
        double excess = finalSize - total;
        for (int i = 0; i < count; ++i)
        {
            CWVPMarkupDefinitionBase* d = all[i];
            // The excess is negative and split evenly over the definitions left. For 50 and 80 in
            // 100 it is -30: the one at its minimum of 80 comes first, would go to 65 but stays at
            // 80, and the other then takes the whole -30 and ends at 20.
            double shrunk = excess / (count - i) + d->m_dFinalSize;
            double size = (std::min)((std::max)(shrunk, (double)d->m_nMinSize), d->m_dFinalSize);
            excess -= size - d->m_dFinalSize;
            d->m_dFinalSize = size;
        }
    }
    int offset = 0;
    for (int i = 0; i < count; ++i)
    {
        CWVPMarkupDefinitionBase* d = definitions->GetDefinition(i);
        d->m_nFinalOffset = offset;
        // Offsets add up the truncated sizes, the same ones ArrangeOverride builds its rectangles
        // from, so neighbouring cells meet without gap or overlap.
        offset = MarkupAddSize(offset, Truncate(d->m_dFinalSize));
    }
}

// A collection with one default (star) definition, for a grid that defines none in a direction.
CWVPMarkupDefinitionCollection* MakeDefaultDefinitions(BOOL columns)
{
    CWVPMarkupDefinitionCollection* collection;
    if (columns)
    {
        collection = new CWVPMarkupColumnDefinitionCollection();
        collection->Add(new CWVPMarkupColumnDefinition());
    }
    else
    {
        collection = new CWVPMarkupRowDefinitionCollection();
        collection->Add(new CWVPMarkupRowDefinition());
    }
    return collection;
}

// The size of a definition during measure: an auto definition counts with its minimum.
double MeasureSizeOf(const CWVPMarkupDefinitionBase* d)
{
    // The measure size of an auto definition is no usable extent: PrepareDefinitions left its
    // maximum there.
    return d->m_nSizeKind == CWVPMarkupDefinitionBase::kindAuto ? d->m_nMinSize : d->m_dMeasureSize;
}
} // namespace

// ---- Grid length ----------------------------------------------------------------------------
CWVPMarkupObject* CWVPMarkupGridLength::ConvertFrom(CWVPMarkupObject* source)
{
    // Only a string is converted; any other source, null or an empty text gives null.
    if (!source || source->GetType() != CWVPMarkupString::Type())
        return nullptr;
    const CWVPMarkupString* text = static_cast<const CWVPMarkupString*>(source);
    int length = text->GetLength();
    if (length < 1)
        return nullptr;
    if (length == 4 && MarkupTextEqualNoCase(text->GetText(), L"Auto"))
        return new CWVPMarkupGridLength(1, unitAuto);
    float value = 0;
    // A text without a readable number counts as 0. "2*" gives a star of weight 2, a lone "*"
    // weight 1, and "120" gives 120 pixels.
    if (MarkupScanFormat(text->GetText(), "%f", &value) != 1)
        value = 0;
    if (text->GetText()[length - 1] == '*')
        return new CWVPMarkupGridLength(length == 1 ? 1.0 : (double)value, unitStar);
    return new CWVPMarkupGridLength(value, unitPixel);
}

// ---- Definitions ----------------------------------------------------------------------------
CWVPMarkupDefinitionBase::CWVPMarkupDefinitionBase(BOOL isColumn)
    : m_bIsColumn(isColumn), m_nMinSize(0), m_nSizeKind(0), m_dMeasureSize(0), m_dFinalSize(0), m_nFinalOffset(0)
{
}

// A missing length reads as 1 here and as the star unit in GetLengthUnit, together the same as the
// default registered for Width and Height.
double CWVPMarkupDefinitionBase::GetLengthValue() const
{
    const CWVPMarkupGridLength* length = MarkupCast<CWVPMarkupGridLength>(GetValue(
        m_bIsColumn ? CWVPMarkupColumnDefinition::s_pWidthProperty : CWVPMarkupRowDefinition::s_pHeightProperty));
    return length ? length->m_dValue : 1.0;
}

int CWVPMarkupDefinitionBase::GetLengthUnit() const
{
    const CWVPMarkupGridLength* length = MarkupCast<CWVPMarkupGridLength>(GetValue(
        m_bIsColumn ? CWVPMarkupColumnDefinition::s_pWidthProperty : CWVPMarkupRowDefinition::s_pHeightProperty));
    return length ? length->m_nUnit : CWVPMarkupGridLength::unitStar;
}

int CWVPMarkupDefinitionBase::GetUserMinSize() const
{
    return CWVPMarkupInt::ValueOf(GetValue(m_bIsColumn ? CWVPMarkupColumnDefinition::s_pMinWidthProperty
                                                       : CWVPMarkupRowDefinition::s_pMinHeightProperty),
                                  0);
}

// An unset maximum reads as kGridNoLimit, the value StarKey tests for.
int CWVPMarkupDefinitionBase::GetUserMaxSize() const
{
    return CWVPMarkupInt::ValueOf(GetValue(m_bIsColumn ? CWVPMarkupColumnDefinition::s_pMaxWidthProperty
                                                       : CWVPMarkupRowDefinition::s_pMaxHeightProperty),
                                  kGridNoLimit);
}

CWVPMarkupRowDefinitionCollection::CWVPMarkupRowDefinitionCollection()
    : CWVPMarkupDefinitionCollection(CWVPMarkupRowDefinition::Type())
{
}

CWVPMarkupColumnDefinitionCollection::CWVPMarkupColumnDefinitionCollection()
    : CWVPMarkupDefinitionCollection(CWVPMarkupColumnDefinition::Type())
{
}

// ---- Grid -----------------------------------------------------------------------------------
CWVPMarkupGrid::CWVPMarkupGrid()
    : m_pRows(new CWVPMarkupRowDefinitionCollection()), m_pColumns(new CWVPMarkupColumnDefinitionCollection()),
      m_pCells(nullptr), m_nCells(0), m_bHasCells(FALSE), m_nGroups{kEndOfList, kEndOfList, kEndOfList, kEndOfList},
      m_bStarColumns(FALSE), m_bStarRows(FALSE), m_bStarColumnsInAutoRow(FALSE), m_pEffectiveColumns(nullptr),
      m_pEffectiveRows(nullptr)
{
    // Both collections exist from the start and are only ever replaced by one of the right type,
    // so the rest of the class uses them without testing for null.
    m_pRows->SetLogicalParent(this);
    m_pColumns->SetLogicalParent(this);
}

CWVPMarkupGrid::~CWVPMarkupGrid()
{
    delete[] m_pCells;
    // An effective collection may be the same object as m_pColumns or m_pRows, but it is held by a
    // reference of its own, so both are released.
    for (CWVPMarkupDefinitionCollection* effective : {m_pEffectiveColumns, m_pEffectiveRows})
        if (effective)
            effective->Release();
    CWVPMarkupDefinitionCollection* own[] = {m_pRows, m_pColumns};
    for (CWVPMarkupDefinitionCollection* collection : own)
    {
        // Someone else may hold the collection beyond the grid's life, so its parent pointer is
        // cleared first, unless it already names another parent.
        if (collection->GetLogicalParent() == this)
            collection->SetLogicalParent(nullptr);
        collection->Release();
    }
}

void CWVPMarkupGrid::SetDefinitions(CWVPMarkupDependencyProperty* property, CWVPMarkupObject* value)
{
    BOOL columns = property == s_pColumnDefinitionsProperty;
    CWVPMarkupType* type =
        columns ? CWVPMarkupColumnDefinitionCollection::Type() : CWVPMarkupRowDefinitionCollection::Type();
    // The type is checked before the old collection is touched, since the cast below relies on it.
    if (!value || !value->IsKindOf(type))
        CWVPMarkupBuilder::ThrowError(value, columns ? L"CWVPMarkupColumnDefinitionCollection class expected"
                                                     : L"CWVPMarkupRowDefinitionCollection class expected");
    CWVPMarkupDefinitionCollection*& slot = columns ? m_pColumns : m_pRows;
    if (slot->GetLogicalParent() == this)
        slot->SetLogicalParent(nullptr);
    slot->Release();
    // The grid takes over the caller's reference: none is added here, and the destructor or the
    // next replacement releases it.
    slot = static_cast<CWVPMarkupDefinitionCollection*>(value);
    slot->SetLogicalParent(this);
    // The effective collections still hold the old definitions until the next measure picks up the
    // new ones.
    InvalidateMeasure();
}

CWVPMarkupObject* CWVPMarkupGrid::GetValueCore(CWVPMarkupDependencyProperty* property) const
{
    // The definitions live in members rather than in the property store. The null test keeps a
    // null property from matching a static that is not registered yet.
    if (property && property == s_pColumnDefinitionsProperty)
        return m_pColumns;
    if (property && property == s_pRowDefinitionsProperty)
        return m_pRows;
    return CWVPMarkupPanel::GetValueCore(property);
}

void CWVPMarkupGrid::SetPropertyObject(CWVPMarkupBuilder* builder, CWVPMarkupDependencyProperty* property,
                                       CWVPMarkupObject* value)
{
    // The counterpart of GetValueCore: these two properties go to the members, with a type check,
    // and the rest to the panel.
    if (property && (property == s_pColumnDefinitionsProperty || property == s_pRowDefinitionsProperty))
    {
        SetDefinitions(property, value);
        return;
    }
    CWVPMarkupPanel::SetPropertyObject(builder, property, value);
}

// Runs when Column or Row changes on a child. Those properties are registered without flags, so
// this call is what makes the grid measure again; on an object outside a grid it does nothing.
void CWVPMarkupGrid::OnCellChanged(CWVPMarkupObject* object, CWVPMarkupPropertyChangedEventArgs*)
{
    if (!object || !object->IsKindOf(CWVPMarkupUIElement::Type()))
        return;
    CWVPMarkupVisual* parent = static_cast<CWVPMarkupUIElement*>(object)->GetVisualParent();
    if (parent && parent->IsKindOf(CWVPMarkupGrid::Type()))
        static_cast<CWVPMarkupGrid*>(parent)->InvalidateMeasure();
}

int CWVPMarkupGrid::CellIndexOf(CWVPMarkupUIElement* child, CWVPMarkupDependencyProperty* property, int count) const
{
    int index = CWVPMarkupInt::ValueOf(child->GetValue(property), 0);
    // An index out of range lands in the nearest cell: with three columns, 5 becomes 2 and -1
    // becomes 0.
    return (std::max)(0, (std::min)(index, count - 1));
}

// Reads the size kinds of the effective definitions, so PrepareDefinitions must have run on both
// collections before.
void CWVPMarkupGrid::BuildCells()
{
    int count = GetVisualChildrenCount();
    // The array is kept while the number of children stays the same; its contents are reset below
    // in either case.
    if (m_nCells != count)
    {
        delete[] m_pCells;
        m_pCells = count ? new Cell[count] : nullptr;
        m_nCells = count;
    }
    for (int i = 0; i < count; ++i)
        m_pCells[i] = Cell{0, 0, 0, 0, 0, 0, kEndOfList};
    for (int& head : m_nGroups)
        head = kEndOfList;
    m_bStarColumns = m_bStarRows = m_bStarColumnsInAutoRow = FALSE;
    int columns = m_pEffectiveColumns->GetCount(), rows = m_pEffectiveRows->GetCount();
    // Each cell is put at the head of its group's list, so going backwards leaves every list in
    // the order of the children.
    for (int i = count - 1; i >= 0; --i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        // A missing child joins no group and is therefore never measured through one.
        if (!child)
            continue;
        Cell& cell = m_pCells[i];
        cell.column = CellIndexOf(child, s_pColumnProperty, columns);
        cell.row = CellIndexOf(child, s_pRowProperty, rows);
        // The index is at most count - 1, so the span comes out as 1. MeasureGroup depends on
        // that: it raises the minimum of the cell's first column and row only.
        cell.columnSpan = (std::min)(1, columns - cell.column);
        cell.rowSpan = (std::min)(1, rows - cell.row);
        for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
            cell.columnKinds |= m_pEffectiveColumns->GetDefinition(c)->m_nSizeKind;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            cell.rowKinds |= m_pEffectiveRows->GetDefinition(r)->m_nSizeKind;
        BOOL starColumns = (cell.columnKinds & CWVPMarkupDefinitionBase::kindStar) != 0;
        BOOL starRows = (cell.rowKinds & CWVPMarkupDefinitionBase::kindStar) != 0;
        BOOL autoColumns = (cell.columnKinds & CWVPMarkupDefinitionBase::kindAuto) != 0;
        int group;
        // Group 0 holds cells without any star, group 1 those in a star row and an auto column,
        // group 2 those in a star column and a row that is not star. Group 3 takes the rest, star
        // rows crossing star or fixed columns, and needs both directions settled.
        if (!starColumns && !starRows)
            group = 0;
        else if (starColumns && !starRows)
        {
            group = 2;
            // Such a cell's height sets the auto row and depends on the width its star column
            // gets, so MeasureOverride has to share the columns before the rows.
            if (cell.rowKinds & CWVPMarkupDefinitionBase::kindAuto)
                m_bStarColumnsInAutoRow = TRUE;
        }
        else if (starRows && autoColumns && !starColumns)
            group = 1;
        else
            group = 3;
        cell.next = m_nGroups[group];
        m_nGroups[group] = i;
        m_bStarColumns |= starColumns;
        m_bStarRows |= starRows;
    }
    m_bHasCells = TRUE;
}

void CWVPMarkupGrid::MeasureCell(CWVPMarkupDrawingContext* dc, int index, BOOL rowsUnbounded)
{
    const Cell& cell = m_pCells[index];
    const int star = CWVPMarkupDefinitionBase::kindStar, autoKind = CWVPMarkupDefinitionBase::kindAuto;
    int width = kGridNoLimit, height = kGridNoLimit;
    // A cell in an auto column is measured without a width limit, because the column is to follow
    // the content and not the other way round.
    if (!((cell.columnKinds & autoKind) && !(cell.columnKinds & star)))
    {
        double sum = 0;
        for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
            sum += MeasureSizeOf(m_pEffectiveColumns->GetDefinition(c));
        width = Truncate(sum);
    }
    // The caller sets rowsUnbounded while the star rows have no shares yet; the cell is then
    // measured for its width alone.
    if (!rowsUnbounded && !((cell.rowKinds & autoKind) && !(cell.rowKinds & star)))
    {
        double sum = 0;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            sum += MeasureSizeOf(m_pEffectiveRows->GetDefinition(r));
        height = Truncate(sum);
    }
    GetChildElement(index)->Measure(dc, width, height);
}

// Measures the cells of one list and lets their desired sizes raise the minimums of their column
// and row; a minimum never shrinks here. keepColumns leaves the columns alone in a second pass,
// when the star columns have already been shared out on the strength of those widths.
void CWVPMarkupGrid::MeasureGroup(CWVPMarkupDrawingContext* dc, int head, BOOL keepColumns, BOOL rowsUnbounded)
{
    for (int i = head; i != kEndOfList; i = m_pCells[i].next)
    {
        MeasureCell(dc, i, rowsUnbounded);
        SIZE desired = GetChildElement(i)->GetDesiredSize();
        const Cell& cell = m_pCells[i];
        if (!keepColumns)
        {
            CWVPMarkupDefinitionBase* column = m_pEffectiveColumns->GetDefinition(cell.column);
            column->m_nMinSize = (std::max)(column->m_nMinSize, (int)desired.cx);
        }
        // A height measured without a limit says nothing about the row's share, so it does not
        // count towards the row.
        if (!rowsUnbounded)
        {
            CWVPMarkupDefinitionBase* row = m_pEffectiveRows->GetDefinition(cell.row);
            row->m_nMinSize = (std::max)(row->m_nMinSize, (int)desired.cy);
        }
    }
}

SIZE CWVPMarkupGrid::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    int count = GetVisualChildrenCount();
    // Without definitions the children lie on top of each other, each offered the whole size, and
    // the largest sets the desired size. The cleared flag makes ArrangeOverride do the same.
    if (m_pColumns->GetCount() == 0 && m_pRows->GetCount() == 0)
    {
        m_bHasCells = FALSE;
        SIZE largest = {0, 0};
        for (int i = 0; i < count; ++i)
        {
            CWVPMarkupUIElement* child = GetChildElement(i);
            if (!child)
                continue;
            child->Measure(dc, W, H);
            largest.cx = (std::max)(largest.cx, child->GetDesiredSize().cx);
            largest.cy = (std::max)(largest.cy, child->GetDesiredSize().cy);
        }
        return largest;
    }
    CWVPMarkupDefinitionCollection* columns = m_pColumns->GetCount() ? m_pColumns : MakeDefaultDefinitions(TRUE);
    CWVPMarkupDefinitionCollection* rows = m_pRows->GetCount() ? m_pRows : MakeDefaultDefinitions(FALSE);
    // Each effective collection is held by one reference: a default one brings the reference from
    // its creation, a defined one needs an extra one. It is taken before the previous effective
    // collection, possibly the same object, is released.
    if (columns == m_pColumns)
        columns->AddRef();
    if (rows == m_pRows)
        rows->AddRef();
    if (m_pEffectiveColumns)
        m_pEffectiveColumns->Release();
    if (m_pEffectiveRows)
        m_pEffectiveRows->Release();
    m_pEffectiveColumns = columns;
    m_pEffectiveRows = rows;

    PrepareDefinitions(columns, W > kGridUnboundedAbove);
    PrepareDefinitions(rows, H > kGridUnboundedAbove);
    BuildCells();
    // Cells without stars come first: they settle the auto sizes that are subtracted before the
    // stars get their shares.
    MeasureGroup(dc, m_nGroups[0], FALSE, FALSE);
    // Cells in star columns are measured once the columns have their shares; the order depends
    // on whether such cells also sit in auto rows, whose heights then come from them.
    auto shareRows = [&] {
        // Without a cell in a star row nothing is measured against its share, so the sharing is
        // skipped.
        if (m_bStarRows)
            DistributeStars(rows, H);
    };
    auto measureStarColumns = [&] {
        if (m_bStarColumns)
            DistributeStars(columns, W);
        MeasureGroup(dc, m_nGroups[2], FALSE, FALSE);
    };
    // No auto row waits for a star column, so the rows can be shared first. Group 1 then sets the
    // auto columns, and the star columns divide what these leave.
    if (!m_bStarColumnsInAutoRow)
    {
        shareRows();
        MeasureGroup(dc, m_nGroups[1], FALSE, FALSE);
        measureStarColumns();
    }
    else if (m_nGroups[1] == kEndOfList)
    {
        // The cells in star columns set the heights of the auto rows, and no cell in a star row
        // sets an auto column, so columns before rows is enough.
        measureStarColumns();
        shareRows();
    }
    else
    {
        // Here each direction waits for the other: star rows need the auto rows, these need the
        // star columns, and these need the auto columns set by group 1. Measuring group 1 without
        // a height limit first gives the widths and breaks the circle.
        MeasureGroup(dc, m_nGroups[1], FALSE, TRUE);
        measureStarColumns();
        shareRows();
        // The second pass uses the real row heights and must not widen the columns any more, since
        // the star columns are already measured.
        MeasureGroup(dc, m_nGroups[1], TRUE, FALSE);
    }
    MeasureGroup(dc, m_nGroups[3], FALSE, FALSE);

    // Star definitions count with what their cells asked for, not with their share: a single star
    // column with content 80 wide reports 80 even when 500 is available.
    SIZE desired = {0, 0};
    for (int c = 0; c < columns->GetCount(); ++c)
        desired.cx = MarkupAddSize(desired.cx, columns->GetDefinition(c)->m_nMinSize);
    for (int r = 0; r < rows->GetCount(); ++r)
        desired.cy = MarkupAddSize(desired.cy, rows->GetDefinition(r)->m_nMinSize);
    return desired;
}

SIZE CWVPMarkupGrid::ArrangeOverride(int W, int H)
{
    int count = GetVisualChildrenCount();
    // Without cells from a measure there may be no effective collections, even if definitions have
    // been added since; the children then get the whole area until the next measure.
    BOOL plain = (m_pColumns->GetCount() == 0 && m_pRows->GetCount() == 0) || !m_bHasCells;
    if (!plain)
    {
        ComputeFinalSizes(m_pEffectiveColumns, W);
        ComputeFinalSizes(m_pEffectiveRows, H);
    }
    for (int i = 0; i < count; ++i)
    {
        CWVPMarkupUIElement* child = GetChildElement(i);
        if (!child)
            continue;
        if (plain)
        {
            child->Arrange({0, 0, W, H});
            continue;
        }
        // The cell is looked up from the properties again rather than in m_pCells, so a child
        // added since the measure stays within range.
        CWVPMarkupDefinitionBase* column =
            m_pEffectiveColumns->GetDefinition(CellIndexOf(child, s_pColumnProperty, m_pEffectiveColumns->GetCount()));
        CWVPMarkupDefinitionBase* row =
            m_pEffectiveRows->GetDefinition(CellIndexOf(child, s_pRowProperty, m_pEffectiveRows->GetCount()));
        RECT r = {column->m_nFinalOffset, row->m_nFinalOffset, 0, 0};
        r.right = MarkupAddSize(r.left, Truncate(column->m_dFinalSize));
        r.bottom = MarkupAddSize(r.top, Truncate(row->m_dFinalSize));
        child->Arrange(r);
    }
    return {W, H};
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupGridLength, kTypeGridLength)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupColumnDefinition, kTypeColumnDefinition)
Property* CWVPMarkupColumnDefinition::s_pWidthProperty;
Property* CWVPMarkupColumnDefinition::s_pMinWidthProperty;
Property* CWVPMarkupColumnDefinition::s_pMaxWidthProperty;

void CWVPMarkupColumnDefinition::RegisterProperties()
{
    // The default of one star makes columns without a width share the space evenly.
    s_pWidthProperty = Property::Register(
        L"Width", CWVPMarkupGridLength::Type(), Type(),
        new CWVPMarkupPropertyMetadata(new CWVPMarkupGridLength(1, CWVPMarkupGridLength::unitStar), 0));
    // No default is given for the limits; GetUserMinSize and GetUserMaxSize supply 0 and
    // kGridNoLimit when they are unset.
    s_pMinWidthProperty = Property::Register(L"MinWidth", CWVPMarkupInt::Type(), Type());
    s_pMaxWidthProperty = Property::Register(L"MaxWidth", CWVPMarkupInt::Type(), Type());
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupRowDefinition, kTypeRowDefinition)
Property* CWVPMarkupRowDefinition::s_pHeightProperty;
Property* CWVPMarkupRowDefinition::s_pMinHeightProperty;
Property* CWVPMarkupRowDefinition::s_pMaxHeightProperty;

void CWVPMarkupRowDefinition::RegisterProperties()
{
    // Same default as a column's width; GetLengthValue and GetLengthUnit read either property
    // depending on m_bIsColumn.
    s_pHeightProperty = Property::Register(
        L"Height", CWVPMarkupGridLength::Type(), Type(),
        new CWVPMarkupPropertyMetadata(new CWVPMarkupGridLength(1, CWVPMarkupGridLength::unitStar), 0));
    s_pMinHeightProperty = Property::Register(L"MinHeight", CWVPMarkupInt::Type(), Type());
    s_pMaxHeightProperty = Property::Register(L"MaxHeight", CWVPMarkupInt::Type(), Type());
}

IMPLEMENT_MARKUP_TYPE(CWVPMarkupDefinitionCollection, kTypeDefinitionCollection)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupRowDefinitionCollection, kTypeRowDefinitionCollection)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupColumnDefinitionCollection, kTypeColumnDefinitionCollection)

IMPLEMENT_MARKUP_TYPE(CWVPMarkupGrid, kTypeGrid)
Property* CWVPMarkupGrid::s_pColumnDefinitionsProperty;
Property* CWVPMarkupGrid::s_pRowDefinitionsProperty;
Property* CWVPMarkupGrid::s_pColumnProperty;
Property* CWVPMarkupGrid::s_pRowProperty;

void CWVPMarkupGrid::RegisterProperties()
{
    // Registered so that the two collections have properties to be set and read through;
    // GetValueCore and SetPropertyObject redirect them to the members.
    s_pColumnDefinitionsProperty =
        Property::Register(L"ColumnDefinitions", CWVPMarkupColumnDefinitionCollection::Type(), Type());
    s_pRowDefinitionsProperty =
        Property::Register(L"RowDefinitions", CWVPMarkupRowDefinitionCollection::Type(), Type());
    // Attached properties, since they are set on the children and not on the grid. An unset one
    // reads as 0 in CellIndexOf, the first column or row.
    s_pColumnProperty = Property::RegisterAttached(L"Column", CWVPMarkupInt::Type(), Type(),
                                                   new CWVPMarkupPropertyMetadata(nullptr, OnCellChanged, 0));
    s_pRowProperty = Property::RegisterAttached(L"Row", CWVPMarkupInt::Type(), Type(),
                                                new CWVPMarkupPropertyMetadata(nullptr, OnCellChanged, 0));
}
