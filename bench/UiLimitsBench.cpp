// uilimits-bench
// The user-interface library on large input: for each path that once grew faster than its input
// (wrapped text layout, rich-text tip measuring, multi-row tab layout, keyed markup resources,
// adding tabs) the time at a small and a large input, and the ratio of the times against the ratio
// of the inputs: linear growth shows the two ratios alike, a fixed cap a time ratio near 1.
// Needs an X server (bench/uilimits.sh starts one).
#include "BenchClock.h"
#include "tests/support/WideText.h"
#include "tests/uilib/tabs/TabStrip.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupEntryPoints.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupObject.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/tooltips/RichRender.h"

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using rwtest::Repeat;
using rwtest::W;

// The seconds one run of the path takes at a size; work outside the timed part is left out.
typedef std::function<double(int)> Path;

// 3. A wrapped text block of n words measured at unbounded width, as scroll viewers measure.
double WrappedText(int words)
{
    CWVPMarkupContext* context = MarkupCreateContext(nullptr);
    CWVPMarkupUIElement* element =
        MarkupParseText(context, W(u"<TextBlock TextWrapping='Wrap'>" + Repeat(u"word ", words) + u"</TextBlock>"));
    const double start = BenchNow();
    MarkupMeasureElement(element, INT_MAX, INT_MAX);
    const double took = BenchNow() - start;
    MarkupReleaseElement(&element);
    MarkupReleaseContext(&context);
    return took;
}

// 4. A rich-text tip of n characters given and measured as the rich-text tooltip does.
double RichTextTip(int characters)
{
    CWVPRichRender render;
    const std::u16string text = Repeat(u"word ", characters / 5);
    HDC screen = ::GetDC(nullptr);
    const double start = BenchNow();
    render.SetText(W(text));
    render.GetTextExtent(CDC::FromHandle(screen), 600);
    const double took = BenchNow() - start;
    ::ReleaseDC(nullptr, screen);
    return took;
}

// Mixed tab lengths, the same for every run.
std::vector<int> TabLengths(int count)
{
    std::vector<int> lengths;
    unsigned seed = 12345;
    for (int i = 0; i < count; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        lengths.push_back(30 + 15 * int((seed >> 16) % 8) + int((seed >> 8) % 20));
    }
    return lengths;
}

// 5. n tabs of mixed lengths laid out in rows of even length in a 400 x 300 strip.
double MultiRowTabs(int count)
{
    CWVPTabPaintManager paint;
    paint.SetAppearanceSet(new tabtest::LengthSet(TabLengths(count)));
    paint.SetLayout(wvpTabLayoutMultiRow);
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 400, 300));
    {
        CWVPTabManager::CUpdateBatch batch(&strip);
        for (int i = 0; i < count; ++i)
            strip.InsertItem(-1);
    }
    const double start = BenchNow();
    strip.Reposition();
    return BenchNow() - start;
}

// 6. n keyed resources added to a dictionary, as the builder adds them, and each looked up once
// (the keys and values are made beforehand).
double KeyedResources(int count)
{
    std::vector<CWVPMarkupString*> keys;
    for (int i = 0; i < count; ++i)
    {
        WCHAR key[32];
        wsprintfW(key, L"brush-%d", i);
        keys.push_back(new CWVPMarkupString(key));
    }
    CWVPMarkupResourceDictionary* dictionary = new CWVPMarkupResourceDictionary();
    std::vector<CWVPMarkupObject*> brushes;
    for (int i = 0; i < count; ++i)
        brushes.push_back(new CWVPMarkupSolidColorBrush(RGB(255, 0, 0)));
    const double start = BenchNow();
    for (int i = 0; i < count; ++i)
    {
        keys[i]->AddRef();
        dictionary->Add(keys[i], brushes[i]);
    }
    for (CWVPMarkupString* key : keys)
        dictionary->Lookup(key);
    const double took = BenchNow() - start;
    dictionary->Release();
    for (CWVPMarkupString* key : keys)
        key->Release();
    return took;
}

// 7. n captioned tabs added to a strip in one update, as the ribbon loads and copies its tabs.
double AddedTabs(int count)
{
    CWVPTabPaintManager paint;
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 600, 30));
    const double start = BenchNow();
    {
        CWVPTabManager::CUpdateBatch batch(&strip);
        for (int i = 0; i < count; ++i)
            strip.InsertItem(-1)->SetCaption(L"Document");
    }
    return BenchNow() - start;
}

// The same, each tab added on its own (every insertion lays the whole strip out): for reference.
double AddedTabsOneByOne(int count)
{
    CWVPTabPaintManager paint;
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 600, 30));
    const double start = BenchNow();
    for (int i = 0; i < count; ++i)
        strip.InsertItem(-1)->SetCaption(L"Document");
    return BenchNow() - start;
}

struct Row
{
    const char* name;
    const char* unit;
    int lower;
    int upper;
    Path path;
};
} // namespace

// uilimits-bench [ITEM]: every path, or those of one item number.
int main(int argc, char** argv)
{
    const int only = argc > 1 ? atoi(argv[1]) : 0;
    const Row rows[] = {
        {"3 wrapped text, unbounded width", "words", 2000, 20000, WrappedText},
        {"4 rich-text tip measured", "chars", 10000, 100000, RichTextTip},
        {"5 multi-row tab layout", "tabs", 100, 1000, MultiRowTabs},
        {"6 keyed resources added, found", "keys", 10000, 100000, KeyedResources},
        {"7 tabs added in one update", "tabs", 200, 2000, AddedTabs},
        {"7 tabs added one by one (ref.)", "tabs", 200, 2000, AddedTabsOneByOne},
    };
    printf("%-34s %-6s %8s %10s %8s %10s %8s %8s\n", "path", "unit", "small", "time s", "large", "time s", "x input",
           "x time");
    for (const Row& row : rows)
    {
        if (only && atoi(row.name) != only)
            continue;
        row.path(row.lower); // warm-up: fonts, types, libraries
        const double atLower = row.path(row.lower);
        const double atUpper = row.path(row.upper);
        printf("%-34s %-6s %8d %10.4f %8d %10.4f %8.1f %8.1f\n", row.name, row.unit, row.lower, atLower, row.upper,
               atUpper, double(row.upper) / row.lower, atLower > 0 ? atUpper / atLower : 0.0);
        fflush(stdout);
    }
    return 0;
}
