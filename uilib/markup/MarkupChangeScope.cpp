#include "uilib/markup/MarkupChangeScope.h"

#include "uilib/markup/MarkupDependencyProperty.h"
#include "uilib/markup/MarkupUIElement.h"

#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
const DWORD kLayoutFlags = MetadataAffectsMeasure | MetadataAffectsArrange | MetadataAffectsRender;

thread_local int t_depth = 0;
thread_local unsigned t_change = 0;
thread_local CWVPMarkupChangeScope::Spent t_spent;
thread_local CWVPMarkupChangeScope::Spent t_lastSpent;
// The elements to lay out or redraw when the change ends, in the order they were first asked for,
// each held by a reference, with the flags asked for them together.
thread_local std::vector<std::pair<CWVPMarkupUIElement*, DWORD>> t_pending;
thread_local std::unordered_map<CWVPMarkupUIElement*, size_t> t_pendingIndex;

void InvalidateNow(CWVPMarkupUIElement* element, DWORD flags)
{
    if (flags & MetadataAffectsMeasure)
        element->InvalidateMeasure();
    if (flags & MetadataAffectsArrange)
        element->InvalidateArrange();
    if (flags & MetadataAffectsRender)
        element->InvalidateVisual();
}
} // namespace

CWVPMarkupChangeScope::CWVPMarkupChangeScope()
{
    if (t_depth++ == 0)
    {
        ++t_change;
        t_spent = Spent();
    }
}

CWVPMarkupChangeScope::~CWVPMarkupChangeScope()
{
    if (--t_depth > 0)
        return;
    t_lastSpent = t_spent;
    std::vector<std::pair<CWVPMarkupUIElement*, DWORD>> pending;
    pending.swap(t_pending);
    t_pendingIndex.clear();
    // Layout while an exception unwinds could throw again: the elements are only let go then.
    const bool unwinding = std::uncaught_exceptions() > 0;
    for (const auto& entry : pending)
    {
        if (!unwinding)
            InvalidateNow(entry.first, entry.second);
        entry.first->Release();
    }
}

unsigned CWVPMarkupChangeScope::GetChange()
{
    return t_change;
}

CWVPMarkupChangeScope::Spent& CWVPMarkupChangeScope::GetSpent()
{
    return t_spent;
}

const CWVPMarkupChangeScope::Spent& CWVPMarkupChangeScope::GetLastSpent()
{
    return t_lastSpent;
}

void CWVPMarkupChangeScope::Invalidate(CWVPMarkupUIElement* element, DWORD flags)
{
    flags &= kLayoutFlags;
    if (!element || !flags)
        return;
    if (t_depth == 0)
    {
        InvalidateNow(element, flags);
        return;
    }
    const auto found = t_pendingIndex.find(element);
    if (found != t_pendingIndex.end())
    {
        t_pending[found->second].second |= flags;
        return;
    }
    element->AddRef();
    t_pendingIndex.emplace(element, t_pending.size());
    t_pending.emplace_back(element, flags);
}
