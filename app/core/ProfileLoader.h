// Loads the conversion profiles on a worker thread while start-up goes on with the settings, the
// skin and the languages; Wait hands them over. A loader whose thread could not start loads in
// Wait, on the caller's thread.
#pragma once

#include "app/core/Profiles.h"
#include "engine/Thread.h"

class CProfileLoader : public CThread
{
  public:
    CProfileLoader();
    // Waits for the load under way: the categories it fills must outlive it.
    ~CProfileLoader() override;
    CProfileLoader(const CProfileLoader&) = delete;
    CProfileLoader& operator=(const CProfileLoader&) = delete;

    // Starts loading the folder's profiles into categories, which nobody may touch until Wait.
    void Begin(CategoryArray& categories, const CString& folder);
    // Returns once the categories are loaded; at once when they are, or when nothing was begun.
    void Wait();

    int Run() override;

  private:
    CategoryArray* m_categories;
    CString m_folder;
    bool m_started;
};
