// Threads started ahead and parked, each to run one thread procedure once: a conversion that ends
// leaves one for the next, so that the window starting the next job pays neither for creating a
// thread nor for Wine's start-up of it (every library told of the new thread) while it waits.
#pragma once

#include <windows.h>

class CSpareThreads
{
  public:
    struct Spare;

    // Takes a parked thread to run procedure(param) and end, with its handle, a handle to watch it
    // by and its id; null when none is parked. The thread waits until Go.
    static Spare* Take(LPTHREAD_START_ROUTINE procedure, LPVOID param, HANDLE* thread, HANDLE* watch, DWORD* id);
    static void Go(Spare* spare);
    // Starts one more parked thread unless `most` are parked already.
    static void Park(int most);
    // Ends every parked thread and waits for them.
    static void EndAll();
    static int Parked();
};
