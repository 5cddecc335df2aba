// The producer SDK's folder for the RealMedia jobs of the test programs.
#pragma once

#include "TestPaths.h"

#include <stdio.h>
#include <unistd.h>

#include <string>

namespace rwtest
{
// A test's program folder is the folder of the running test program: the producer SDK's folder
// is linked in beside it (the RealMedia profiles need it). Test programs run side by side and
// share that folder, so the link is made once, replaced in one step when it points elsewhere,
// and left in place for the others.
class SdkFolderLink
{
  public:
    SdkFolderLink() : m_link(RunningProgramDir() + "/helixsdk")
    {
        const std::string target = ProgramDir() + "/helixsdk";
        char current[4096] = {};
        const ssize_t length = ::readlink(m_link.c_str(), current, sizeof current - 1);
        if (length > 0 && target == std::string(current, length))
            return;
        const std::string fresh = m_link + "." + std::to_string(::getpid());
        ::unlink(fresh.c_str());
        if (::symlink(target.c_str(), fresh.c_str()) == 0 && ::rename(fresh.c_str(), m_link.c_str()) != 0)
            ::unlink(fresh.c_str());
    }
    SdkFolderLink(const SdkFolderLink&) = delete;
    SdkFolderLink& operator=(const SdkFolderLink&) = delete;

  private:
    std::string m_link;
};
} // namespace rwtest
