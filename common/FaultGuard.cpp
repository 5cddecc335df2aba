#include "common/FaultGuard.h"

#include <elf.h>
#include <fcntl.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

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

// The C library's memory allocator: the span from the lowest to the highest end of the functions
// it exports (its source is one unit, its inner functions lie between them). A fault there leaves
// the allocator's locks held and its heap in an unknown state: nothing in the process may allocate
// again, so no work can be ended there and the process go on. Found once, before the handler is
// installed, from the library's file and where it is mapped, with plain reads: no dynamic linker
// calls, whose lookups in a Wine process may find another module's symbols.
struct CodeSpan
{
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool Holds(uintptr_t address) const
    {
        return address >= begin && address < end;
    }
};
CodeSpan g_allocatorCode;

const char* const kAllocatorFunctions[] = {
    "malloc",         "free",          "calloc",       "realloc",     "memalign",
    "posix_memalign", "aligned_alloc", "valloc",       "pvalloc",     "malloc_usable_size",
    "malloc_trim",    "mallopt",       "malloc_stats", "malloc_info", "mallinfo2"};
// Far more than the allocator's code takes (some tens of kilobytes): a wider span means the file
// was misread, and none is kept.
const uintptr_t kLargestAllocatorSpan = 1024 * 1024;

// Where the C library is mapped (its mapping of the file's start) and its file, from the process's
// memory map.
bool FindCLibrary(uintptr_t* base, std::string* path)
{
    FILE* maps = fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[1024];
    bool found = false;
    while (!found && fgets(line, sizeof(line), maps))
    {
        unsigned long long start = 0, end = 0, offset = 0;
        int pathAt = 0;
        if (sscanf(line, "%llx-%llx %*s %llx %*s %*s %n", &start, &end, &offset, &pathAt) < 3 || pathAt <= 0 ||
            offset != 0)
            continue;
        std::string file(line + pathAt);
        while (!file.empty() && (file.back() == '\n' || file.back() == ' '))
            file.pop_back();
        const std::string name = file.substr(file.find_last_of('/') + 1);
        if (file.empty() || file[0] != '/' || name != "libc.so.6")
            continue;
        *base = static_cast<uintptr_t>(start);
        *path = file;
        found = true;
    }
    fclose(maps);
    return found;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0)
        bytes->insert(bytes->end(), buffer, buffer + got);
    close(fd);
    return got == 0;
}

template <typename T> const T* At(const std::vector<unsigned char>& bytes, uint64_t offset, uint64_t count = 1)
{
    if (offset > bytes.size() || count > (bytes.size() - offset) / sizeof(T))
        return nullptr;
    return reinterpret_cast<const T*>(bytes.data() + offset);
}

// The allocator's span in the C library's file (its dynamic symbol table), placed where the file's
// first loaded segment is mapped.
CodeSpan FindAllocatorCode()
{
    CodeSpan span;
    uintptr_t base = 0;
    std::string path;
    std::vector<unsigned char> file;
    if (!FindCLibrary(&base, &path) || !ReadWholeFile(path, &file))
        return span;
    const Elf64_Ehdr* header = At<Elf64_Ehdr>(file, 0);
    if (!header || memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
        header->e_shentsize != sizeof(Elf64_Shdr) || header->e_phentsize != sizeof(Elf64_Phdr))
        return span;
    const Elf64_Phdr* segments = At<Elf64_Phdr>(file, header->e_phoff, header->e_phnum);
    const Elf64_Shdr* sections = At<Elf64_Shdr>(file, header->e_shoff, header->e_shnum);
    if (!segments || !sections)
        return span;
    // The mapping of the file's start holds the first loaded segment, at its page.
    bool loaded = false;
    uintptr_t firstAddress = 0;
    for (int i = 0; i < header->e_phnum && !loaded; ++i)
        if (segments[i].p_type == PT_LOAD)
        {
            firstAddress = segments[i].p_vaddr & ~(uintptr_t(segments[i].p_align ? segments[i].p_align : 1) - 1);
            loaded = true;
        }
    if (!loaded)
        return span;
    const uintptr_t bias = base - firstAddress;
    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_entsize != sizeof(Elf64_Sym) ||
            sections[i].sh_link >= header->e_shnum)
            continue;
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const uint64_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        const Elf64_Sym* symbols = At<Elf64_Sym>(file, sections[i].sh_offset, count);
        if (!symbols || !At<char>(file, strings.sh_offset, strings.sh_size))
            continue;
        for (uint64_t s = 0; s < count; ++s)
        {
            const Elf64_Sym& symbol = symbols[s];
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF || !symbol.st_value ||
                symbol.st_name >= strings.sh_size)
                continue;
            const char* name = reinterpret_cast<const char*>(file.data() + strings.sh_offset + symbol.st_name);
            if (!memchr(name, 0, strings.sh_size - symbol.st_name))
                continue;
            if (std::none_of(std::begin(kAllocatorFunctions), std::end(kAllocatorFunctions),
                             [name](const char* wanted) { return strcmp(name, wanted) == 0; }))
                continue;
            const uintptr_t begin = bias + symbol.st_value;
            const uintptr_t end = begin + std::max<uint64_t>(symbol.st_size, 1);
            span.begin = span.begin ? std::min(span.begin, begin) : begin;
            span.end = std::max(span.end, end);
        }
    }
    if (span.end - span.begin > kLargestAllocatorSpan)
        return CodeSpan();
    return span;
}

// Whether the exception leaves the process unable to go on: the C library aborted, or a fault
// struck inside its allocator.
const char* FatalToTheProcess(const EXCEPTION_RECORD* record)
{
    if (record->ExceptionCode == kCLibraryAbort)
        return "abort in the C library (a corrupted heap or a failed check)";
    if (FindFault(record->ExceptionCode) &&
        g_allocatorCode.Holds(reinterpret_cast<uintptr_t>(record->ExceptionAddress)))
        return "fault inside the C library's memory allocator";
    return nullptr;
}

// Runs on the faulting thread in place of the faulting instruction.
void RecoverFromFault()
{
    longjmp(t_guard->jump, 1);
}

// The handler's work, in a function of the Unix calling convention. In a CALLBACK (Microsoft
// convention) function, GCC keeps values in registers that the Unix convention lets the call
// behind a thread_local's address in a shared object (__tls_get_addr) overwrite: there, after the
// fault table's search, the thread's guard was read through such a call and the next search ran on
// past the table's end, faulting in the handler itself.
__attribute__((noinline, sysv_abi)) LONG HandleException(EXCEPTION_POINTERS* info)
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

LONG CALLBACK GuardHandler(EXCEPTION_POINTERS* info)
{
    return HandleException(info);
}

void InstallHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_allocatorCode = FindAllocatorCode();
        ::AddVectoredExceptionHandler(1, GuardHandler);
    });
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
