// One change of a property for as long as it runs, with all it sets off: the notifications of the
// elements below, the trigger rounds and what those change in turn. The trigger updates count what
// the change spends against its bounds here, and the layout it asks of measured elements is done
// once, when the change ends. The outermost scope on a thread starts the change.
#pragma once

#include <windows.h>

class CWVPMarkupUIElement;

class CWVPMarkupChangeScope
{
  public:
    // What a change has spent: trigger rounds, elements it reached, notifications elements received.
    struct Spent
    {
        long long rounds = 0;
        long long elements = 0;
        long long notices = 0;
    };

    CWVPMarkupChangeScope();
    ~CWVPMarkupChangeScope();
    CWVPMarkupChangeScope(const CWVPMarkupChangeScope&) = delete;
    CWVPMarkupChangeScope& operator=(const CWVPMarkupChangeScope&) = delete;

    // The number of the change running on this thread, and what it has spent so far.
    static unsigned GetChange();
    static Spent& GetSpent();
    // What the last change that ended on this thread spent.
    static const Spent& GetLastSpent();
    // Lays out or redraws the element for a change of a property with these metadata flags: at the
    // end of the running change, once however often it is asked, or at once outside any change.
    static void Invalidate(CWVPMarkupUIElement* element, DWORD flags);
};
