/*
 * Keeps one current job per thread; each scope restores the job it replaced, so nested scopes must
 * end in reverse order.
 */
#include "engine/JobLogScope.h"

#include "engine/Encoder.h"
#include "engine/Engine.h"

namespace
{
thread_local CEncoder* t_jobForLog = nullptr;
}

JobLogScope::JobLogScope(CEncoder* job) : m_previous(t_jobForLog)
{
    t_jobForLog = job;
}

JobLogScope::~JobLogScope()
{
    t_jobForLog = m_previous;
}

int EngineLogToCurrentJob(int level, const char* text)
{
    CEncoder* job = t_jobForLog;
    return job && text ? job->LogForUser(level, text) : 0;
}
