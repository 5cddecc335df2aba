// Marks the calling thread as working for one job for as long as it lives: the converter's
// messages to the user (the option parser's refusals, the transcode loop's errors) reach that
// job's log through EngineLogToCurrentJob. Held by every thread that parses or transcodes for a job.
#pragma once

class CEncoder;

class JobLogScope
{
  public:
    // job: null when the thread works for no job.
    explicit JobLogScope(CEncoder* job);
    ~JobLogScope();
    JobLogScope(const JobLogScope&) = delete;
    JobLogScope& operator=(const JobLogScope&) = delete;

  private:
    CEncoder* m_previous;
};
