// Reads and rewrites a module's import address table: which address the module calls for one
// imported function, so that skin tests can see whether a hook is in place or was put back, and
// tests can count the calls a module makes to a system function.
#pragma once

#include <windows.h>

namespace rwtest
{
// The import slot through which the module calls a function of the DLL, when that slot holds either
// of the two addresses; null when it has none.
inline FARPROC* ImportSlot(HMODULE module, const char* dll, FARPROC real, FARPROC replacement)
{
    BYTE* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return nullptr;
    for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; ++desc)
    {
        if (lstrcmpiA(reinterpret_cast<char*>(base + desc->Name), dll) != 0)
            continue;
        for (auto* slot = reinterpret_cast<FARPROC*>(base + desc->FirstThunk); *slot; ++slot)
        {
            if (*slot == real || *slot == replacement)
                return slot;
        }
    }
    return nullptr;
}

// The value of that slot; null when the module has none.
inline FARPROC ImportSlotValue(HMODULE module, const char* dll, FARPROC real, FARPROC replacement)
{
    FARPROC* slot = ImportSlot(module, dll, real, replacement);
    return slot ? *slot : nullptr;
}

// While it lives, the module calls the replacement instead of the DLL's function (when it imports
// it); the slot gets the real address back at the end.
class ImportReplaced
{
  public:
    ImportReplaced(HMODULE module, const char* dll, FARPROC real, FARPROC replacement)
        : m_slot(ImportSlot(module, dll, real, replacement)), m_real(real)
    {
        Write(replacement);
    }
    ~ImportReplaced()
    {
        Write(m_real);
    }
    ImportReplaced(const ImportReplaced&) = delete;
    ImportReplaced& operator=(const ImportReplaced&) = delete;
    bool replaced() const
    {
        return m_slot != nullptr;
    }

  private:
    void Write(FARPROC value)
    {
        if (!m_slot)
            return;
        MEMORY_BASIC_INFORMATION info;
        DWORD old = 0, ignored = 0;
        if (!::VirtualQuery(m_slot, &info, sizeof info) ||
            !::VirtualProtect(info.BaseAddress, info.RegionSize, PAGE_READWRITE, &old))
            return;
        *m_slot = value;
        ::VirtualProtect(info.BaseAddress, info.RegionSize, old, &ignored);
    }
    FARPROC* m_slot;
    FARPROC m_real;
};
} // namespace rwtest
