// Message maps: the tables through which command targets and windows bind window messages,
// commands, update requests and notifications to member functions. Each entry carries a small
// thunk that unpacks the message and calls the member with its natural parameters, so handler
// signatures are checked by the compiler.
#pragma once

#include <windows.h>
#include <commctrl.h>

class CCmdTarget;

// Codes of command routing (the nCode of OnCmdMsg).
const int CN_COMMAND = 0;
// Held in the UINT nCode field as 0xFFFFFFFF, so the command entry and the update entry of one id
// differ only in their code and can sit in the same table.
const int CN_UPDATE_COMMAND_UI = -1;

// Command ids (menus, tool bars, accelerators) start here; below are plain control ids.
const UINT AFX_FIRST_COMMAND_ID = 0x8000;
// The bound itself counts: 0x8000 is a command id and 0x7FFF is not. Nothing is checked at the
// upper end.
inline bool IS_COMMAND_ID(UINT id)
{
    return id >= AFX_FIRST_COMMAND_ID;
}

// Reflected messages come back to the control as this base plus the message number.
const UINT WM_REFLECT_BASE = 0xBC00;
// The catch-all colour message of control colour handlers.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// Entries of registered messages carry this number and a pointer to the registered value.
const UINT AFX_REGISTERED_MESSAGE = 0xC000;

// What a handler thunk receives.
struct AFX_MSGCALL
{
    // Window-message thunks read wParam and lParam, while command and notification thunks read nID
    // and pExtra, so the dispatcher must fill the fields that fit the entry it calls. None of the
    // thunks below reads this number.
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;       // command or control id for commands and notifications
    void* pExtra;   // CCmdUI* for update requests, AFX_NOTIFY* for notifications
    LRESULT result; // the answer to a window message
    // The plain forms never touch this flag, so after them it still has the value the dispatcher
    // gave it.
    BOOL bHandled;  // cleared by the handlers that may decline (the _EX forms)
};

// A thunk returns nothing itself: answers come back in `call`, or through the notification record
// behind pExtra. The target must really be an object of the class whose table holds the thunk,
// because the thunk casts it without a check.
typedef void (*AFX_MSGTHUNK)(CCmdTarget* target, AFX_MSGCALL& call);

// The entry macros fill this by position, so a change in the order or number of fields has to be
// repeated in every macro that writes a braced entry and in the terminator.
struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;            // window message; WM_COMMAND or WM_NOTIFY for command entries
    UINT nCode;               // control notification or routing code
    UINT nID;                 // first control or command id
    UINT nLastID;             // last id of a range
    const UINT* pnRegistered; // registered message number for ON_REGISTERED_MESSAGE
    AFX_MSGTHUNK pfn;         // null ends the table
};

// One class's table together with the link to its base class; following the links leads from the
// most derived class to the root.
struct AFX_MSGMAP
{
    // A function and not a pointer to the map, because each map is a static local inside its
    // class's GetThisMessageMap and can only be reached by calling it. Null marks the root of the
    // chain.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The one matching rule of message-map entries. A registered-message entry matches its
// registered number; any other entry matches its message, its code (notification codes may be
// negative numbers stored in 16 or 32 bits) and an id within its range. Window messages are looked
// up with code 0 and id 0, reflected notifications with id 0.
inline bool AfxEntryMatches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id)
{
    // The number is read through the pointer at matching time, since registration hands it out
    // only at run time. The lower bound keeps a variable that is still 0 from matching message 0.
    // Code and id play no part for these entries.
    if (entry.pnRegistered)
        return message >= AFX_REGISTERED_MESSAGE && *entry.pnRegistered == message;
    if (entry.nMessage != message)
        return false;
    // The second comparison widens a code stored in 16 bits: an entry holding 0xFFFE becomes -2,
    // that is 0xFFFFFFFE, and so matches a 32-bit code of -2. Small positive codes such as 0x0300
    // come out unchanged.
    if (entry.nCode != code && (UINT)(int)(short)LOWORD(entry.nCode) != code)
        return false;
    // Both ends are included. A single-id entry has equal ends, and window-message entries have
    // the range 0 to 0, which is why they must be looked up with id 0.
    return id >= entry.nID && id <= entry.nLastID;
}

// Walks a class's message map and its bases' in order and offers each matching entry to
// `visit`; stops at the first entry that `visit` takes (answers true) and returns it.
template <class Visit>
const AFX_MSGMAP_ENTRY* AfxWalkMessageMap(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, Visit visit)
{
    // The derived class's entries are offered before those of its base, so a derived handler wins
    // over an inherited one for the same message. A map without a base function ends the walk.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    {
        // There is no entry count; the null thunk written by END_MESSAGE_MAP is the only stop.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
        {
            // `visit` is called only for matching entries, and its refusal does not end the
            // search: later entries of the same table and then the base maps still get their turn.
            // This is what makes a handler that declines possible.
            if (AfxEntryMatches(*entry, message, code, id) && visit(*entry))
                return entry;
        }
    }
    // Reached when nothing matched or when `visit` refused every match; the two cases look the
    // same to the caller.
    return nullptr;
}

// The notification record of WM_NOTIFY routing.
struct AFX_NOTIFY
{
    // Notification handlers write their answer through this pointer; the notification thunks leave
    // AFX_MSGCALL::result alone.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    // The two belong together: the entry's thunk casts its target to the class that declared the
    // entry, so it may only be called with this object.
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// Leaves the class in protected access, where handlers usually follow.
#define DECLARE_MESSAGE_MAP()                                                                                          \
  protected:                                                                                                           \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Opens both functions and the table, which END_MESSAGE_MAP must close. GetMessageMap is virtual
// and yields the map of the object's real class, while GetThisMessageMap is static and yields the
// map of the named class, which the base links need. The typedefs let the entry macros and the
// terminator work without being told the class names, and the sizeof keeps ThisClass in use even
// if the table has no entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        (void)sizeof(ThisClass*);                                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The zeroed entry with its null thunk stops AfxWalkMessageMap; without it the loop would run past
// the array. Each entry macro brings its own trailing comma, so nothing is written between
// entries. Table and map are static, so the returned pointer stays valid after the call.
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, nullptr, nullptr                                                                                   \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// The thunk of an entry: `T` is the handler's class, `call` the AFX_MSGCALL, `body` uses `self`.
#define AFX_THUNK(body)                                                                                                \
    [](CCmdTarget* target_, AFX_MSGCALL& call) {                                                                       \
        ThisClass* self = static_cast<ThisClass*>(target_);                                                            \
        (void)self;                                                                                                    \
        (void)call;                                                                                                    \
        body;                                                                                                          \
    }

// Code and ids are 0 because window messages are looked up with zeros. `body` is one macro
// argument: it may hold several statements split by semicolons, but a comma outside parentheses
// would break it. The lambda captures nothing, which lets it turn into a plain function pointer,
// and as it sits inside a member function it may call protected and private handlers.
#define AFX_MSG_ENTRY(msg, body) {msg, 0, 0, 0, nullptr, AFX_THUNK(body)},

// Generic messages
#define ON_MESSAGE(message, memberFxn) AFX_MSG_ENTRY(message, call.result = self->memberFxn(call.wParam, call.lParam))
// A message whose handler takes no parameters and answers nothing (the result is 0).
#define ON_MESSAGE_VOID(message, memberFxn) AFX_MSG_ENTRY(message, self->memberFxn())
// Takes a variable, not a value: its address goes into the static table, so the variable must live
// as long as the program. AFX_REGISTERED_MESSAGE only fills the message field, as matching goes by
// the pointer.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                             \
    {AFX_REGISTERED_MESSAGE,                                                                                           \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     &nMessageVariable,                                                                                                \
     AFX_THUNK(call.result = self->memberFxn(call.wParam, call.lParam))},
// Like ON_MESSAGE, except that what the handler returns is dropped: a message posted to a thread
// has no sender waiting for an answer.
#define ON_THREAD_MESSAGE(message, memberFxn) AFX_MSG_ENTRY(message, self->memberFxn(call.wParam, call.lParam))
// Matches as ON_REGISTERED_MESSAGE does, through the address of the variable, and likewise drops
// the handler's return value.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                                      \
    {AFX_REGISTERED_MESSAGE, 0, 0, 0, &nMessageVariable, AFX_THUNK(self->memberFxn(call.wParam, call.lParam))},

// Commands
#define ON_COMMAND(id, memberFxn)                                                                                      \
    {WM_COMMAND, (UINT)CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(self->memberFxn())},
// The handler receives the command id and answers whether it took the command. FALSE clears
// bHandled, so a dispatcher that passes this flag on as the answer of `visit` lets the walk go on
// to the next match.
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    {WM_COMMAND, (UINT)CN_COMMAND, (UINT)(id),                                                                         \
     (UINT)(id), nullptr,          AFX_THUNK(call.bHandled = self->memberFxn(call.nID))},
// One handler serves all ids from `id` to `idLast`, both included, and is told which one it was:
// with a range of 100 to 103, id 102 calls the handler with 102.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {WM_COMMAND, (UINT)CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(self->memberFxn(call.nID))},
// Joins the range and the right to decline: the handler gets the id and may answer FALSE for those
// it does not want.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                                     \
    {WM_COMMAND,     (UINT)CN_COMMAND, (UINT)(id),                                                                     \
     (UINT)(idLast), nullptr,          AFX_THUNK(call.bHandled = self->memberFxn(call.nID))},
// Shares WM_COMMAND with the command entries and is told apart by its code alone. pExtra must
// point to a CCmdUI here; the handler changes the item's state through it.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI,                                                                           \
     (UINT)(id), (UINT)(id),                                                                                           \
     nullptr,    AFX_THUNK(self->memberFxn(static_cast<CCmdUI*>(call.pExtra)))},
// A control's update request reflected back to it (code 0xBD11FFFF): the control updates itself.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                                        \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                                     \
     (UINT)CN_UPDATE_COMMAND_UI,                                                                                       \
     0,                                                                                                                \
     0,                                                                                                                \
     nullptr,                                                                                                          \
     AFX_THUNK(self->memberFxn(static_cast<CCmdUI*>(call.pExtra)))},
// The id is not passed separately, so a handler for several items has to learn from the CCmdUI
// which one is being updated.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                              \
    {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI,                                                                           \
     (UINT)(id), (UINT)(idLast),                                                                                       \
     nullptr,    AFX_THUNK(self->memberFxn(static_cast<CCmdUI*>(call.pExtra)))},

// Control notifications carried by WM_COMMAND
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(self->memberFxn())},
// The range form passes the control's id, which the single form leaves out because its handler
// serves one id only. The notification code must be the same for the whole range.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                           \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(self->memberFxn(call.nID))},
// BN_CLICKED is 0, the same as CN_COMMAND, so this makes the very same entry as ON_COMMAND for
// that id. If a table holds both for one id, the one listed first is found first.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// A button sends this only if it has the BS_NOTIFY style or is of a kind that always reports
// double clicks, such as a radio button.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// Focus notifications of buttons also depend on the BS_NOTIFY style; without it the handler is not
// called.
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// Arrives after the edit control has redrawn the changed text. Setting the text from inside the
// handler can bring the same notification again.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// Comes before the changed text is drawn, so this is the place to resize the control to its
// contents; EN_CHANGE follows the drawing.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
// Sent when an insertion was cut because of the text limit, or because the text would not fit and
// the control does not scroll.
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
// CBN_SELCHANGE and LBN_SELCHANGE are both 1, so the code does not tell a combo box from a list
// box; the id has to.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Follows the drawing of the typed text, while CBN_EDITUPDATE precedes it. Neither is sent by a
// drop-down list, which has no edit field.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
// The list is about to be shown, so the handler can still fill it or change its width.
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Means that the user accepted the selection, while CBN_SELENDCANCEL means that it is to be
// dropped. CBN_SELCHANGE alone does not say which of the two will follow.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// List boxes send this and LBN_DBLCLK only with the LBS_NOTIFY style.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// STN_CLICKED is 0 like BN_CLICKED, and static controls send it only with the SS_NOTIFY style.
// Such a control needs an id of its own, as several statics often share one.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// WM_NOTIFY
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                          \
    {                                                                                                                  \
        WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr,                                               \
            AFX_THUNK(AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(call.pExtra); self->memberFxn(n->pNMHDR, n->pResult))   \
    }                                                                                                                  \
    ,
// The id comes first in the handler's parameters, before the header and the result pointer,
// because one handler serves the whole range.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                            \
    {                                                                                                                  \
        WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr,                                           \
            AFX_THUNK(AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(call.pExtra);                                           \
                      self->memberFxn(call.nID, n->pNMHDR, n->pResult))                                                \
    }                                                                                                                  \
    ,
// The handler's return value says only whether it took the notification; the answer for the
// control still goes through pResult. Unlike ON_NOTIFY, this form passes the id even though it
// covers a single one.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                                       \
    {                                                                                                                  \
        WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr,                                               \
            AFX_THUNK(AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(call.pExtra);                                           \
                      call.bHandled = self->memberFxn(call.nID, n->pNMHDR, n->pResult))                                \
    }                                                                                                                  \
    ,
// Has the same handler signature as ON_NOTIFY_EX, so one member function can serve both a single
// id and a range.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                                         \
    {                                                                                                                  \
        WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr,                                           \
            AFX_THUNK(AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(call.pExtra);                                           \
                      call.bHandled = self->memberFxn(call.nID, n->pNMHDR, n->pResult))                                \
    }                                                                                                                  \
    ,

// Reflection: notifications and messages that the parent hands back to the control
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0, nullptr,                                               \
            AFX_THUNK(AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(call.pExtra); self->memberFxn(n->pNMHDR, n->pResult))   \
    }                                                                                                                  \
    ,
// By answering FALSE the control declines its own notification, which leaves the dispatcher free
// to offer it elsewhere. The entry's id is 0, as for all reflected entries, since the control need
// not be told which control it is.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                   \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0, nullptr,                                               \
            AFX_THUNK(AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(call.pExtra);                                           \
                      call.bHandled = self->memberFxn(n->pNMHDR, n->pResult))                                          \
    }                                                                                                                  \
    ,
// WM_COMMAND is 0x0111, so the entry's message is 0xBC00 + 0x0111 = 0xBD11. The shifted number
// keeps the control's own notifications apart from those its children send it as plain WM_COMMAND.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0, nullptr, AFX_THUNK(self->memberFxn())},
// The handler takes no parameters, and its return value goes to bHandled instead of being an
// answer to the control.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0, nullptr, AFX_THUNK(call.bHandled = self->memberFxn())},
// Here lParam must point to an AFX_CTLCOLOR, not hold a window handle as in the system's own
// colour messages, so the parent has to build that record before reflecting. The brush handle
// returned becomes the result; the message number is 0xBC00 + 0x0019 = 0xBC19.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, AFX_CTLCOLOR* c = reinterpret_cast<AFX_CTLCOLOR*>(call.lParam);       \
                  call.result = (LRESULT)self->CtlColor(CDC::FromHandle(c->hDC), c->nCtlType))
// The handler returns nothing, so the thunk itself reports TRUE for the message as processed. The
// control id in wParam is dropped, as the control is drawing itself.
#define ON_WM_DRAWITEM_REFLECT()                                                                                       \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam));      \
                  call.result = TRUE)
// The handler answers by writing the item's size into the structure, which belongs to the sender
// of the message; the fixed TRUE only says that this was done.
#define ON_WM_MEASUREITEM_REFLECT()                                                                                    \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM,                                                                    \
                  self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam));                               \
                  call.result = TRUE)
// The handler's value is the answer itself: -1, 0 or 1 for the first item sorting before, equal to
// or after the second. A fixed TRUE as in the neighbouring macros would spoil the sort order.
#define ON_WM_COMPAREITEM_REFLECT()                                                                                    \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMPAREITEM,                                                                    \
                  call.result = self->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(call.lParam)))
// Gives the control the chance to free what it stored with the item; the structure is valid only
// during the call.
#define ON_WM_DELETEITEM_REFLECT()                                                                                     \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DELETEITEM,                                                                     \
                  self->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(call.lParam));                                 \
                  call.result = TRUE)
// Only the scroll code and the position are passed. The scroll bar's handle in lParam is left out,
// because the reflected message has come back to that very control.
#define ON_WM_HSCROLL_REFLECT()                                                                                        \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(call.wParam), HIWORD(call.wParam)))
#define ON_WM_VSCROLL_REFLECT()                                                                                        \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(call.wParam), HIWORD(call.wParam)))
// lParam goes through unconverted, since its meaning depends on the event in the low word: a
// child's window handle for creation and destruction, a point for mouse clicks.
#define ON_WM_PARENTNOTIFY_REFLECT()                                                                                   \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_PARENTNOTIFY, self->ParentNotify(LOWORD(call.wParam), call.lParam))

// The record that the colour messages reach handlers through.
struct AFX_CTLCOLOR
{
    // In ON_WM_CTLCOLOR this is the control being coloured, passed on as a CWnd; the reflected
    // form ignores it because the control is the receiver.
    HWND hWnd;
    HDC hDC;
    // One of the CTLCOLOR_ constants, such as CTLCOLOR_EDIT. It carries what the system tells by
    // using a separate message for each kind of control.
    UINT nCtlType;
};

// Window messages with their usual handlers
#define AFX_PT(l) CPoint((int)(short)LOWORD(l), (int)(short)HIWORD(l))
// An answer of -1 makes window creation fail and 0 lets it go on.
#define ON_WM_CREATE()                                                                                                 \
    AFX_MSG_ENTRY(WM_CREATE, call.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)))
// The sense is the reverse of WM_CREATE: here 0 (FALSE) stops the creation and TRUE lets it
// continue.
#define ON_WM_NCCREATE()                                                                                               \
    AFX_MSG_ENTRY(WM_NCCREATE, call.result = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)))
// The window is still there and its children have not been destroyed yet, so they can be read or
// cleaned up from this handler.
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self->OnDestroy())
// Comes after WM_DESTROY, when the children are gone; it is the last message a window normally
// gets, which makes it the place for final cleanup.
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy())
// Only a request: the window lives on unless the handler or the default processing destroys it.
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, self->OnClose())
// The new client size comes in the two words of lParam: 0x01E00280 gives a width of 640 and a
// height of 480. On minimizing, both are 0, so layout code must not divide by them.
#define ON_WM_SIZE()                                                                                                   \
    AFX_MSG_ENTRY(WM_SIZE, self->OnSize((UINT)call.wParam, (short)LOWORD(call.lParam), (short)HIWORD(call.lParam)))
// The RECT is in screen coordinates and may be changed in place to limit the drag; TRUE tells
// Windows that the message was processed.
#define ON_WM_SIZING()                                                                                                 \
    AFX_MSG_ENTRY(WM_SIZING, self->OnSizing((UINT)call.wParam, (LPRECT)call.lParam); call.result = TRUE)
// The casts to short keep the sign, which is needed for a window left of or above the main
// monitor: 0xFFF6 becomes -10 and not 65526.
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, self->OnMove((short)LOWORD(call.lParam), (short)HIWORD(call.lParam)))
// As with sizing, the handler steers the drag by editing the rectangle in place.
#define ON_WM_MOVING()                                                                                                 \
    AFX_MSG_ENTRY(WM_MOVING, self->OnMoving((UINT)call.wParam, (LPRECT)call.lParam); call.result = TRUE)
#define ON_WM_ENTERSIZEMOVE() AFX_MSG_ENTRY(WM_ENTERSIZEMOVE, self->OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() AFX_MSG_ENTRY(WM_EXITSIZEMOVE, self->OnExitSizeMove())
// A top-level window can get this before WM_NCCREATE, so the handler must not count on anything
// set up during creation.
#define ON_WM_GETMINMAXINFO() AFX_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo((MINMAXINFO*)call.lParam))
// The structure can still be edited here, so a handler can change or prevent the move, the resize
// or the change of order.
#define ON_WM_WINDOWPOSCHANGING()                                                                                      \
    AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging((WINDOWPOS*)call.lParam))
// The default processing of this message is what sends WM_SIZE and WM_MOVE; a handler that does
// not pass it on keeps both from arriving.
#define ON_WM_WINDOWPOSCHANGED() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged((WINDOWPOS*)call.lParam))
// The second value is 0 when the cause is a call to ShowWindow, and otherwise tells of a reason
// such as the owner being minimized.
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow((BOOL)call.wParam, (UINT)call.lParam))
// wParam is GWL_STYLE (-16) or GWL_EXSTYLE (-20), hence the cast to a signed int. The new style in
// the structure may still be altered.
#define ON_WM_STYLECHANGING()                                                                                          \
    AFX_MSG_ENTRY(WM_STYLECHANGING, self->OnStyleChanging((int)call.wParam, (LPSTYLESTRUCT)call.lParam))
// Arrives once the change is made, so editing the structure has no effect any more.
#define ON_WM_STYLECHANGED()                                                                                           \
    AFX_MSG_ENTRY(WM_STYLECHANGED, self->OnStyleChanged((int)call.wParam, (LPSTYLESTRUCT)call.lParam))
// The handler has to validate the update region, as BeginPaint does, or Windows goes on sending
// WM_PAINT.
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, self->OnNcPaint())
// wParam holds the device context to draw on. TRUE means that the background is done; FALSE leaves
// the area marked for erasing at the next BeginPaint.
#define ON_WM_ERASEBKGND()                                                                                             \
    AFX_MSG_ENTRY(WM_ERASEBKGND, call.result = self->OnEraseBkgnd(CDC::FromHandle((HDC)call.wParam)))
// The window passed is the one losing the focus, and its handle may be null.
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle((HWND)call.wParam)))
// Mirrors ON_WM_SETFOCUS: the window passed is the one receiving the focus, again possibly with a
// null handle.
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle((HWND)call.wParam)))
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, self->OnEnable((BOOL)call.wParam))
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, self->OnCancelMode())
// The answer is a set of DLGC_ flags naming the keys the control wants for itself and not for
// dialog navigation.
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, call.result = self->OnGetDlgCode())
// The gaining window is in lParam, not in wParam as with the focus messages. Drag code should end
// its drag here, since the mouse can be taken away without a button-up message.
#define ON_WM_CAPTURECHANGED()                                                                                         \
    AFX_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle((HWND)call.lParam)))
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, self->OnSysColorChange())
// WM_SETTINGCHANGE and WM_WININICHANGE are the same number, so entries for both in one table
// compete and the first one listed is found first.
#define ON_WM_SETTINGCHANGE()                                                                                          \
    AFX_MSG_ENTRY(WM_SETTINGCHANGE, self->OnSettingChange((UINT)call.wParam, (LPCWSTR)call.lParam))
// Passes the section name alone; a handler that also needs the flags in wParam has to use
// ON_WM_SETTINGCHANGE.
#define ON_WM_WININICHANGE() AFX_MSG_ENTRY(WM_WININICHANGE, self->OnWinIniChange((LPCWSTR)call.lParam))
#define ON_WM_FONTCHANGE() AFX_MSG_ENTRY(WM_FONTCHANGE, self->OnFontChange())
#define ON_WM_TIMECHANGE() AFX_MSG_ENTRY(WM_TIMECHANGE, self->OnTimeChange())
// The timer id keeps pointer width, so an id made from an address is not cut on 64-bit builds.
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, self->OnTimer((UINT_PTR)call.wParam))
// The low word of wParam is the activation state and the high word is nonzero for a minimized
// window. lParam names the other window of the switch, which may be null.
#define ON_WM_ACTIVATE()                                                                                               \
    AFX_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(call.wParam), CWnd::FromHandle((HWND)call.lParam),              \
                                                (BOOL)HIWORD(call.wParam)))
// lParam is a thread id, not a window: the one owning the window on the other side of the switch.
#define ON_WM_ACTIVATEAPP() AFX_MSG_ENTRY(WM_ACTIVATEAPP, self->OnActivateApp((BOOL)call.wParam, (DWORD)call.lParam))
// When the window is being deactivated, TRUE lets the change go on and FALSE prevents it; on
// activation the answer is ignored.
#define ON_WM_NCACTIVATE() AFX_MSG_ENTRY(WM_NCACTIVATE, call.result = self->OnNcActivate((BOOL)call.wParam))
// The answer is one of the MA_ codes, which decide both whether the window is activated and
// whether the click is then delivered.
#define ON_WM_MOUSEACTIVATE()                                                                                          \
    AFX_MSG_ENTRY(WM_MOUSEACTIVATE, call.result = self->OnMouseActivate(CWnd::FromHandle((HWND)call.wParam),           \
                                                                        LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_CHILDACTIVATE() AFX_MSG_ENTRY(WM_CHILDACTIVATE, self->OnChildActivate())
// Low word: the hit-test code; high word: the mouse message that caused this. TRUE stops further
// processing, so a handler that has set a cursor must answer TRUE or the default one replaces it.
#define ON_WM_SETCURSOR()                                                                                              \
    AFX_MSG_ENTRY(WM_SETCURSOR, call.result = self->OnSetCursor(CWnd::FromHandle((HWND)call.wParam),                   \
                                                                LOWORD(call.lParam), HIWORD(call.lParam)))
// AFX_PT reads both halves as signed: lParam 0x0010FFF6 gives x = -10 and y = 16. Negative values
// are normal while the mouse is captured and has left the client area.
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, self->OnMouseMove((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, self->OnLButtonDown((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, self->OnLButtonUp((UINT)call.wParam, AFX_PT(call.lParam)))
// Sent only to windows whose class has the CS_DBLCLKS style, and in place of the second
// button-down message, so the first click has already been handled.
#define ON_WM_LBUTTONDBLCLK()                                                                                          \
    AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, self->OnLButtonDblClk((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, self->OnRButtonDown((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, self->OnRButtonUp((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_RBUTTONDBLCLK()                                                                                          \
    AFX_MSG_ENTRY(WM_RBUTTONDBLCLK, self->OnRButtonDblClk((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_MBUTTONDOWN() AFX_MSG_ENTRY(WM_MBUTTONDOWN, self->OnMButtonDown((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_MBUTTONUP() AFX_MSG_ENTRY(WM_MBUTTONUP, self->OnMButtonUp((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_MBUTTONDBLCLK()                                                                                          \
    AFX_MSG_ENTRY(WM_MBUTTONDBLCLK, self->OnMButtonDblClk((UINT)call.wParam, AFX_PT(call.lParam)))
// The rotation in the high word is signed: 0xFF88 means -120, one notch towards the user. The low
// word holds the key flags, and the point is in screen coordinates, unlike that of the other
// client mouse messages.
#define ON_WM_MOUSEWHEEL()                                                                                             \
    AFX_MSG_ENTRY(WM_MOUSEWHEEL, call.result = self->OnMouseWheel(LOWORD(call.wParam), (short)HIWORD(call.wParam),     \
                                                                  AFX_PT(call.lParam)))
// Given by number, so the entry does not depend on the SDK settings under which the header defines
// the name. The handler's return value is not passed on.
#define ON_WM_MOUSEHWHEEL()                                                                                            \
    AFX_MSG_ENTRY(0x020E, self->OnMouseHWheel(LOWORD(call.wParam), (short)HIWORD(call.wParam), AFX_PT(call.lParam)))
// Arrives only after TrackMouseEvent has asked for it, and one request gives one message; a
// control that tracks the mouse has to ask again when the mouse returns.
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_MOUSEHOVER() AFX_MSG_ENTRY(WM_MOUSEHOVER, self->OnMouseHover((UINT)call.wParam, AFX_PT(call.lParam)))
// The counterpart for the non-client area, also by number, and also needing a TrackMouseEvent
// request.
#define ON_WM_NCMOUSELEAVE() AFX_MSG_ENTRY(0x02A2, self->OnNcMouseLeave())
// The low word of lParam is the repeat count. The high word holds the scan code in its low 8 bits
// and flags above: 0x014D is scan code 0x4D with the extended-key bit, the separate right arrow
// key.
#define ON_WM_KEYDOWN()                                                                                                \
    AFX_MSG_ENTRY(WM_KEYDOWN, self->OnKeyDown((UINT)call.wParam, LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_KEYUP()                                                                                                  \
    AFX_MSG_ENTRY(WM_KEYUP, self->OnKeyUp((UINT)call.wParam, LOWORD(call.lParam), HIWORD(call.lParam)))
// The first value is a character code and not a virtual key. In a Unicode window it is one UTF-16
// unit, so a character beyond 0xFFFF arrives as two messages.
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, self->OnChar((UINT)call.wParam, LOWORD(call.lParam), HIWORD(call.lParam)))
// Covers keys pressed with Alt held, and F10. Default processing turns them into actions such as
// closing the window on Alt+F4, so a handler should pass on those it does not use.
#define ON_WM_SYSKEYDOWN()                                                                                             \
    AFX_MSG_ENTRY(WM_SYSKEYDOWN, self->OnSysKeyDown((UINT)call.wParam, LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_SYSKEYUP()                                                                                               \
    AFX_MSG_ENTRY(WM_SYSKEYUP, self->OnSysKeyUp((UINT)call.wParam, LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_SYSCHAR()                                                                                                \
    AFX_MSG_ENTRY(WM_SYSCHAR, self->OnSysChar((UINT)call.wParam, LOWORD(call.lParam), HIWORD(call.lParam)))
// Windows uses the low four bits of the command itself, so mask with 0xFFF0 before comparing:
// 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE. The whole value is passed here.
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand((UINT)call.wParam, call.lParam))
// The point is in screen coordinates. The answer, an HT code, decides which part of the window the
// mouse is over, so returning HTCAPTION makes an area drag the window.
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, call.result = self->OnNcHitTest(AFX_PT(call.lParam)))
// Only when the first value is TRUE does lParam really point to an NCCALCSIZE_PARAMS. Otherwise it
// is a single RECT, so the handler may then touch nothing beyond rgrc[0].
#define ON_WM_NCCALCSIZE()                                                                                             \
    AFX_MSG_ENTRY(WM_NCCALCSIZE, self->OnNcCalcSize((BOOL)call.wParam, (NCCALCSIZE_PARAMS*)call.lParam))
// In this and the other non-client mouse entries with a UINT and a point, the first value is the
// hit-test code, not key flags, and the point is in screen coordinates.
#define ON_WM_NCMOUSEMOVE() AFX_MSG_ENTRY(WM_NCMOUSEMOVE, self->OnNcMouseMove((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCLBUTTONDOWN()                                                                                          \
    AFX_MSG_ENTRY(WM_NCLBUTTONDOWN, self->OnNcLButtonDown((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCLBUTTONUP() AFX_MSG_ENTRY(WM_NCLBUTTONUP, self->OnNcLButtonUp((UINT)call.wParam, AFX_PT(call.lParam)))
// Does not need the CS_DBLCLKS class style, unlike its client-area counterpart. On the caption the
// default processing maximizes or restores the window.
#define ON_WM_NCLBUTTONDBLCLK()                                                                                        \
    AFX_MSG_ENTRY(WM_NCLBUTTONDBLCLK, self->OnNcLButtonDblClk((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCRBUTTONDOWN()                                                                                          \
    AFX_MSG_ENTRY(WM_NCRBUTTONDOWN, self->OnNcRButtonDown((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCRBUTTONUP() AFX_MSG_ENTRY(WM_NCRBUTTONUP, self->OnNcRButtonUp((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCRBUTTONDBLCLK()                                                                                        \
    AFX_MSG_ENTRY(WM_NCRBUTTONDBLCLK, self->OnNcRButtonDblClk((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCMBUTTONDOWN()                                                                                          \
    AFX_MSG_ENTRY(WM_NCMBUTTONDOWN, self->OnNcMButtonDown((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCMBUTTONUP() AFX_MSG_ENTRY(WM_NCMBUTTONUP, self->OnNcMButtonUp((UINT)call.wParam, AFX_PT(call.lParam)))
#define ON_WM_NCMBUTTONDBLCLK()                                                                                        \
    AFX_MSG_ENTRY(WM_NCMBUTTONDBLCLK, self->OnNcMButtonDblClk((UINT)call.wParam, AFX_PT(call.lParam)))
// The returned cursor or icon handle is cast to become the message result.
#define ON_WM_QUERYDRAGICON() AFX_MSG_ENTRY(WM_QUERYDRAGICON, call.result = (LRESULT)self->OnQueryDragIcon())
// An MDI child hears whether it is the one being activated and which windows gain and lose.
#define ON_WM_MDIACTIVATE()                                                                                            \
    AFX_MSG_ENTRY(WM_MDIACTIVATE,                                                                                      \
                  self->OnMDIActivate((HWND)call.lParam == self->m_hWnd, CWnd::FromHandle((HWND)call.lParam),          \
                                      CWnd::FromHandle((HWND)call.wParam)))
// The low word is the action (set, clear or initialize) and the high word the mask of states it
// applies to, such as hidden focus rectangles.
#define ON_WM_UPDATEUISTATE()                                                                                          \
    AFX_MSG_ENTRY(WM_UPDATEUISTATE, self->OnUpdateUIState(LOWORD(call.wParam), HIWORD(call.wParam)))
// lParam is an AFX_CTLCOLOR built by the dispatcher, never a raw system parameter. The receiver is
// the parent, so the handler is also given the control, and the brush it returns becomes the
// result.
#define ON_WM_CTLCOLOR()                                                                                               \
    AFX_MSG_ENTRY(WM_CTLCOLOR, AFX_CTLCOLOR* c = reinterpret_cast<AFX_CTLCOLOR*>(call.lParam);                         \
                  call.result =                                                                                        \
                      (LRESULT)self->OnCtlColor(CDC::FromHandle(c->hDC), CWnd::FromHandle(c->hWnd), c->nCtlType))
// The first value is the control's id and is 0 when a menu item is to be drawn. TRUE is reported
// whatever the handler does.
#define ON_WM_DRAWITEM()                                                                                               \
    AFX_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem((int)call.wParam, (LPDRAWITEMSTRUCT)call.lParam); call.result = TRUE)
// For list and combo boxes with items of fixed height this can arrive while the control is still
// being created, before WM_INITDIALOG, so the handler should not rely on dialog setup.
#define ON_WM_MEASUREITEM()                                                                                            \
    AFX_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem((int)call.wParam, (LPMEASUREITEMSTRUCT)call.lParam);             \
                  call.result = TRUE)
// As in the reflected form, the handler's -1, 0 or 1 is the result; a fixed TRUE would always
// claim "after".
#define ON_WM_COMPAREITEM()                                                                                            \
    AFX_MSG_ENTRY(WM_COMPAREITEM, call.result = self->OnCompareItem((int)call.wParam, (LPCOMPAREITEMSTRUCT)call.lParam))
// The handler can free data that the owner attached to the item; emptying or destroying the
// control sends this for its items too.
#define ON_WM_DELETEITEM()                                                                                             \
    AFX_MSG_ENTRY(WM_DELETEITEM, self->OnDeleteItem((int)call.wParam, (LPDELETEITEMSTRUCT)call.lParam);                \
                  call.result = TRUE)
// The low word is the scroll code and the high word a position of 16 bits, meaningful only for
// thumb codes; GetScrollInfo gives the full value. For the window's own scroll bar lParam is 0, so
// the handle looked up is null.
#define ON_WM_HSCROLL()                                                                                                \
    AFX_MSG_ENTRY(WM_HSCROLL, self->OnHScroll(LOWORD(call.wParam), (short)HIWORD(call.wParam),                         \
                                              (CScrollBar*)CWnd::FromHandle((HWND)call.lParam)))
#define ON_WM_VSCROLL()                                                                                                \
    AFX_MSG_ENTRY(WM_VSCROLL, self->OnVScroll(LOWORD(call.wParam), (short)HIWORD(call.wParam),                         \
                                              (CScrollBar*)CWnd::FromHandle((HWND)call.lParam)))
// When the menu is called up from the keyboard, lParam is -1 and the point comes out as (-1, -1),
// so the handler must choose a place itself. Otherwise it is in screen coordinates.
#define ON_WM_CONTEXTMENU()                                                                                            \
    AFX_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle((HWND)call.wParam), AFX_PT(call.lParam)))
// The drop handle stays allocated until DragFinish is called for it.
#define ON_WM_DROPFILES() AFX_MSG_ENTRY(WM_DROPFILES, self->OnDropFiles((HDROP)call.wParam))
// The window passed is the one that caused the change. A handler that realizes its palette must
// skip the case where that is itself, or it would set off the message again and again.
#define ON_WM_PALETTECHANGED()                                                                                         \
    AFX_MSG_ENTRY(WM_PALETTECHANGED, self->OnPaletteChanged(CWnd::FromHandle((HWND)call.wParam)))
#define ON_WM_PALETTEISCHANGING()                                                                                      \
    AFX_MSG_ENTRY(WM_PALETTEISCHANGING, self->OnPaletteIsChanging(CWnd::FromHandle((HWND)call.wParam)))
#define ON_WM_QUERYNEWPALETTE() AFX_MSG_ENTRY(WM_QUERYNEWPALETTE, call.result = self->OnQueryNewPalette())
#define ON_WM_INITMENU() AFX_MSG_ENTRY(WM_INITMENU, self->OnInitMenu(CMenu::FromHandle((HMENU)call.wParam)))
// Sent just before the popup is shown, so items can still be changed. The CMenu may be a temporary
// wrapper, so its pointer is not to be kept. The last value is nonzero for the system menu.
#define ON_WM_INITMENUPOPUP()                                                                                          \
    AFX_MSG_ENTRY(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle((HMENU)call.wParam), LOWORD(call.lParam),  \
                                                          (BOOL)HIWORD(call.lParam)))
// The low word is a command id, or an item's position if the flags contain MF_POPUP. When the menu
// closes, the flags are 0xFFFF and the handle is null, which handlers showing help texts must
// expect.
#define ON_WM_MENUSELECT()                                                                                             \
    AFX_MSG_ENTRY(WM_MENUSELECT, self->OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam), (HMENU)call.lParam))
// Answers a key that matches no item. The result packs two numbers: an MNC_ action in the high
// word and the item's position in the low word.
#define ON_WM_MENUCHAR()                                                                                               \
    AFX_MSG_ENTRY(WM_MENUCHAR, call.result = self->OnMenuChar(LOWORD(call.wParam), HIWORD(call.wParam),                \
                                                              CMenu::FromHandle((HMENU)call.lParam)))
#define ON_WM_ENTERMENULOOP() AFX_MSG_ENTRY(WM_ENTERMENULOOP, self->OnEnterMenuLoop((BOOL)call.wParam))
#define ON_WM_EXITMENULOOP() AFX_MSG_ENTRY(WM_EXITMENULOOP, self->OnExitMenuLoop((BOOL)call.wParam))
// The first value tells whether a dialog or a menu is idle, and the window is that dialog or the
// owner of the menu.
#define ON_WM_ENTERIDLE()                                                                                              \
    AFX_MSG_ENTRY(WM_ENTERIDLE, self->OnEnterIdle((UINT)call.wParam, CWnd::FromHandle((HWND)call.lParam)))
// The child's id in the high word of wParam is not passed on, and lParam stays raw because it
// holds either a child handle or a point, depending on the event.
#define ON_WM_PARENTNOTIFY() AFX_MSG_ENTRY(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(call.wParam), call.lParam))
#define ON_WM_HELPINFO() AFX_MSG_ENTRY(WM_HELPINFO, call.result = self->OnHelpInfo((HELPINFO*)call.lParam))
// The data belongs to the sender and is valid only during the call, so the handler must copy what
// it wants to keep.
#define ON_WM_COPYDATA()                                                                                               \
    AFX_MSG_ENTRY(WM_COPYDATA,                                                                                         \
                  call.result = self->OnCopyData(CWnd::FromHandle((HWND)call.wParam), (COPYDATASTRUCT*)call.lParam))
// FALSE objects to the end of the session. It is only a question, so cleanup that cannot be undone
// belongs in ON_WM_ENDSESSION.
#define ON_WM_QUERYENDSESSION() AFX_MSG_ENTRY(WM_QUERYENDSESSION, call.result = self->OnQueryEndSession())
// Also sent when the session goes on after all, with FALSE as the value, so check it before
// closing anything down.
#define ON_WM_ENDSESSION() AFX_MSG_ENTRY(WM_ENDSESSION, self->OnEndSession((BOOL)call.wParam))
// The raw parameters go through: wParam is the colour depth and lParam packs the new width and
// height into its low and high words.
#define ON_WM_DISPLAYCHANGE()                                                                                          \
    AFX_MSG_ENTRY(WM_DISPLAYCHANGE, call.result = self->OnDisplayChange(call.wParam, call.lParam))
// Written by number like the other late additions to the system's messages; the handler takes no
// parameters, but its value is returned as the result.
#define ON_WM_THEMECHANGED() AFX_MSG_ENTRY(0x031A, call.result = self->OnThemeChanged())
#define ON_WM_PRINTCLIENT() AFX_MSG_ENTRY(WM_PRINTCLIENT, call.result = self->OnPrintClient(call.wParam, call.lParam))
#define ON_WM_SETTEXT() AFX_MSG_ENTRY(WM_SETTEXT, call.result = self->OnSetText(call.wParam, call.lParam))
// The control does not become the owner of the font, so whoever sent the message must keep it
// alive while the control uses it. The second value asks for an immediate redraw.
#define ON_WM_SETFONT()                                                                                                \
    AFX_MSG_ENTRY(WM_SETFONT, self->OnSetFont(CFont::FromHandle((HFONT)call.wParam), (BOOL)call.lParam))
// The cast turns what the handler returns into the HFONT that the sender expects as the result.
#define ON_WM_GETFONT() AFX_MSG_ENTRY(WM_GETFONT, call.result = (LRESULT)self->OnGetFont())
// The second value is NF_QUERY or NF_REQUERY, and the answer, NFR_UNICODE or NFR_ANSI, settles
// which form of the notifications the control will send.
#define ON_WM_NOTIFYFORMAT()                                                                                           \
    AFX_MSG_ENTRY(WM_NOTIFYFORMAT,                                                                                     \
                  call.result = self->OnNotifyFormat(CWnd::FromHandle((HWND)call.wParam), (UINT)call.lParam))
// The only WM_INITDIALOG entry here, and it takes the handler's name from the caller. TRUE lets
// Windows give the focus to the control in wParam, while FALSE says that the handler has set it
// itself.
#define ON_WM_INITDIALOG_HANDLER(memberFxn)                                                                            \
    AFX_MSG_ENTRY(WM_INITDIALOG, call.result = self->memberFxn(call.wParam, call.lParam))

#ifndef AFXAPI
#define AFXAPI
#endif
