#include "common/FaultGuard.h"

#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <mutex>

// The guard is a vectored exception handler rather than a __TRY frame: Wine's dispatcher unwinds
// through the frames of our code by their unwind tables and calls the C++ personality routine of
// every frame with destructors or catch clauses as if it were an exception handler, which makes
// the dispatch fault again before it reaches the frame of a __TRY further up. The vectored handler
// runs before any frame is looked at; on a guarded thread it resumes the thread in a function that
// jumps back to the guard, leaving the frames in between as they are (their destructors do not run).
namespace
{
struct GuardFrame
{
    jmp_buf jump;
    DWORD code;
    GuardFrame* outer;
    int undoDepth; // the thread's undo entries when the guard started
};

thread_local GuardFrame* t_guard = nullptr;

// The thread's undo entries: plain data, kept apart from the stack that a recovery leaves behind.
// Far more than the engine ever holds at once (a lock or three); entries past the table are counted
// but have nothing to undo by.
struct UndoEntry
{
    void (*undo)(void*);
    void* context;
};
const int kMostUndoEntries = 32;
thread_local UndoEntry t_undo[kMostUndoEntries];
thread_local int t_undoDepth = 0;

// Runs the entries made since depth, the last first.
void UndoDownTo(int depth)
{
    while (t_undoDepth > depth)
    {
        int top = --t_undoDepth;
        if (top < kMostUndoEntries)
            t_undo[top].undo(t_undo[top].context);
    }
}

// Room left below the faulting frame's stack pointer before the recovery runs (beyond the red
// zone of the faulting function).
const DWORD64 kRecoveryStackGap = 512;
const DWORD64 kStackAlignment = 16;

struct FaultNameEntry
{
    DWORD code;
    const char* name;
};
// The faults the guard catches, with their names for the log.
const FaultNameEntry kFaultNames[] = {
    {EXCEPTION_ACCESS_VIOLATION, "access violation"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero"},
    {EXCEPTION_INT_OVERFLOW, "integer overflow"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "illegal instruction"},
    {EXCEPTION_PRIV_INSTRUCTION, "privileged instruction"},
    {EXCEPTION_IN_PAGE_ERROR, "page read error"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "misaligned data"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "array bounds exceeded"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "floating-point division by zero"},
    {EXCEPTION_FLT_INVALID_OPERATION, "invalid floating-point operation"},
};

const FaultNameEntry* FindFault(DWORD code)
{
    for (const FaultNameEntry& entry : kFaultNames)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

// Wine raises a C library abort (SIGABRT: the allocator found its heap corrupted, a failed
// assertion) as this exception.
const DWORD kCLibraryAbort = 0x80000101;
// A process that ends so ends as a Unix program that aborted.
const int kFatalExitStatus = 134;

// Ends the process at once after one line on standard error: nothing that allocates or takes a
// lock runs (no log, no exit handlers), since the thread that faulted may hold them.
[[noreturn]] void EndProcessAtOnce(const char* what, const EXCEPTION_RECORD* record)
{
    char line[256];
    const int length =
        snprintf(line, sizeof(line), "crash: %s (exception %08x) at %p on thread %04x; the process cannot go on\n",
                 what, static_cast<unsigned>(record->ExceptionCode), record->ExceptionAddress,
                 static_cast<unsigned>(::GetCurrentThreadId()));
    DWORD written = 0;
    if (length > 0)
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line,
                    static_cast<DWORD>(std::min<size_t>(length, sizeof(line) - 1)), &written, nullptr);
    _Exit(kFatalExitStatus);
}

// Whether the exception leaves the process unable to go on: the C library aborted.
const char* FatalToTheProcess(const EXCEPTION_RECORD* record)
{
    if (record->ExceptionCode == kCLibraryAbort)
        return "abort in the C library (a corrupted heap or a failed check)";
    return nullptr;
}

// Runs on the faulting thread in place of the faulting instruction.
void RecoverFromFault()
{
    longjmp(t_guard->jump, 1);
}

LONG CALLBACK GuardHandler(EXCEPTION_POINTERS* info)
{
    if (!info || !info->ExceptionRecord)
        return EXCEPTION_CONTINUE_SEARCH;
    // Whatever thread it strikes: a guard would end its work and leave the process hanging on the
    // allocator's lock, and without one it would wait behind a crash dialog with its windows gone.
    if (const char* what = FatalToTheProcess(info->ExceptionRecord))
        EndProcessAtOnce(what, info->ExceptionRecord);
    GuardFrame* frame = t_guard;
    if (!frame || !info->ContextRecord || !FindFault(info->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    frame->code = info->ExceptionRecord->ExceptionCode;
    CONTEXT* context = info->ContextRecord;
    // A function is entered with its stack pointer 8 bytes below a 16-byte boundary.
    context->Rsp = ((context->Rsp - kRecoveryStackGap) & ~(kStackAlignment - 1)) - sizeof(DWORD64);
    context->Rip = reinterpret_cast<DWORD64>(&RecoverFromFault);
    return EXCEPTION_CONTINUE_EXECUTION;
}

void InstallHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] { ::AddVectoredExceptionHandler(1, GuardHandler); });
}
} // namespace

bool RunFaultGuarded(void (*body)(void*), void* context, DWORD* code)
{
    InstallHandler();
    GuardFrame frame;
    frame.code = 0;
    frame.outer = t_guard;
    frame.undoDepth = t_undoDepth;
    volatile bool faulted = false;
    if (setjmp(frame.jump) == 0)
    {
        t_guard = &frame;
        body(context);
    }
    else
    {
        faulted = true;
        // Gives back what the frames left behind still held, with this guard no longer active.
        t_guard = frame.outer;
        UndoDownTo(frame.undoDepth);
    }
    t_guard = frame.outer;
    if (code)
        *code = faulted ? frame.code : 0;
    return !faulted;
}

void PushFaultUndo(void (*undo)(void*), void* context)
{
    if (t_undoDepth < kMostUndoEntries)
        t_undo[t_undoDepth] = UndoEntry{undo, context};
    ++t_undoDepth;
}

void PopFaultUndo()
{
    if (t_undoDepth > 0)
        --t_undoDepth;
}

const char* FaultName(DWORD code)
{
    const FaultNameEntry* entry = FindFault(code);
    return entry ? entry->name : "processor exception";
}
