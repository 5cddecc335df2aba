// The event-sink list: sinks hear the events they advised for, in advise order; sinks removed or
// added during a send, nested sends, failing sinks; and sinks that live anywhere in the address
// space.
#include "RwTest.h"
#include "uilib/themes/EventSinkList.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

struct List
{
    EventSinkList* list = new EventSinkList;
    ~List()
    {
        list->Release();
    }
    EventSinkList* operator->()
    {
        return list;
    }
};

// A sink that logs its calls and runs an action on its first one.
struct Sink : EventSinkList::Sink
{
    std::string name;
    std::string* log;
    std::function<void()> action;
    Sink(const char* n, std::string* l) : name(n), log(l)
    {
    }
    void OnEvent(UINT nEvent, DWORD p1, DWORD p2, DWORD p3) override
    {
        *log += name + ":" + std::to_string(nEvent) + "/" + std::to_string(p1 + p2 + p3) + " ";
        if (action)
        {
            auto run = action;
            action = nullptr;
            run();
        }
    }
};

TEST(EventSinkList, SendsToTheSinksOfTheEventInAdviseOrder)
{
    List list;
    std::string log;
    Sink a("a", &log), b("b", &log), c("c", &log);
    DWORD ca = list->Advise(7, &a), cb = list->Advise(8, &b), cc = list->Advise(7, &c);
    EXPECT_TRUE(ca && cb && cc && ca != cb && cb != cc && ca != cc);
    EXPECT_TRUE(list->SendEvent(7, 1, 2, 3));
    EXPECT_EQ("a:7/6 c:7/6 ", log);
    EXPECT_FALSE(list->SendEvent(9, 0, 0, 0));
    EXPECT_EQ(1, list->FindAdvise(cb));
    EXPECT_TRUE(list->Unadvise(cb));
    EXPECT_EQ(-1, list->FindAdvise(cb));
    EXPECT_FALSE(list->Unadvise(cb));
}

TEST(EventSinkList, ChangesDuringASendApplyAsDocumented)
{
    struct Case
    {
        const char* what;
        std::string expected;
    } cases[] = {
        {"remove", "a:5/0 "},                   // b, removed by a, is not called
        {"add", "a:5/0 b:5/0 "},                // c, added by a, is not called by this send
        {"nested", "a:5/0 a:5/0 b:5/0 b:5/0 "}, // a sends again: the inner send runs in full first
        {"throw", "a:5/0 b:5/0 "},              // a throws: b is still called
    };
    for (const Case& c : cases)
    {
        List list;
        std::string log;
        Sink a("a", &log), b("b", &log), late("c", &log);
        list->Advise(5, &a);
        DWORD cb = list->Advise(5, &b);
        std::string what = c.what;
        EventSinkList* l = list.list;
        if (what == "remove")
            a.action = [&] { l->Unadvise(cb); };
        else if (what == "add")
            a.action = [&] { l->Advise(5, &late); };
        else if (what == "nested")
            a.action = [&] { l->SendEvent(5, 0, 0, 0); };
        else
            a.action = [] { throw std::runtime_error("sink failed"); };
        EXPECT_TRUE(list->SendEvent(5, 0, 0, 0));
        EXPECT_EQ(c.expected, log) << c.what;
    }
}

TEST(EventSinkList, ReachesSinksAboveTheFirstFourGigabytes)
{
    // A sink placed high in the address space: a record that kept only 32 bits of it would call
    // somewhere else.
    void* high = nullptr;
    for (ULONG_PTR base = 0x7F0000000000ull; !high && base > 0x100000000ull; base >>= 1)
        high = ::VirtualAlloc(reinterpret_cast<void*>(base), 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(nullptr, high);
    ASSERT_GT(reinterpret_cast<ULONG_PTR>(high), 0xFFFFFFFFull);
    static_assert(sizeof(EventSinkList::ADVISE::pSink) == sizeof(void*), "the sink is a full pointer");
    std::string log;
    Sink* sink = new (high) Sink("high", &log);
    {
        List list;
        list->Advise(3, sink);
        EXPECT_TRUE(list->SendEvent(3, 0, 0, 1));
    }
    EXPECT_EQ("high:3/1 ", log);
    sink->~Sink();
    ::VirtualFree(high, 0, MEM_RELEASE);
}

} // namespace
