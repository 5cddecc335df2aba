#include "common/TempNameTag.h"

#include <unistd.h>

#include <atomic>

std::string NextTempNameTag()
{
    // The Unix process id, not Wine's: each Wine prefix runs its own server, which hands out the same
    // few process ids again, so two programs of two prefixes would take one tag.
    static std::atomic<unsigned> made{0};
    return "." + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(++made);
}
