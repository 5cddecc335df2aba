#include "common/TempNameTag.h"

#include <windows.h>

#include <atomic>

std::string NextTempNameTag()
{
    static std::atomic<unsigned> made{0};
    return "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++made);
}
