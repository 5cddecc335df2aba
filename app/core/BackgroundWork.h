// Runs one piece of start-up work on a thread of its own, so that the UI thread goes on with what
// does not need its result; Wait returns once the work is done. The thread joins COM (the profile
// and language files are read through MSXML). When no thread can start, Wait does the work on the
// caller's thread.
#pragma once

#include "engine/Thread.h"

#include <functional>

class CBackgroundWork : public CThread
{
  public:
    CBackgroundWork();
    // Waits for the work under way: what it fills must outlive it.
    ~CBackgroundWork() override;
    CBackgroundWork(const CBackgroundWork&) = delete;
    CBackgroundWork& operator=(const CBackgroundWork&) = delete;

    // Starts the work; nobody may touch what it fills until Wait.
    void Begin(std::function<void()> work);
    // Returns once the work is done; at once when it is, or when nothing was begun.
    void Wait();

    int Run() override;

  private:
    std::function<void()> m_work;
    bool m_started;
};
