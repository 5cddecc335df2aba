// updater-bench: the updater's time for a package of many entries. For each entry count it writes a
// package of small files (one folder for all, then folders of 100), a program folder holding a
// tenth of them already, and times what the updater does while the program is closed (reading the
// package and applying it) and the check the program makes before it offers the package, with the
// package's bounds lifted so that every count is applied. bench/updater.sh runs it.
#include "BenchClock.h"

#include "platform/mfc/Mfc.h"
#include "platform/mfc/WinePath.h"
#include "platform/updater/ZipPackage.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kDefaultCounts[] = {1000, 10000};
const int kEntriesPerFolder = 100;
const int kExistingShare = 10; // one entry in ten replaces a file of the program folder
const size_t kEntryBytes = 200;
const UINT64 kLiftedBytes = 1ull << 40;
const INT64 kLiftedEntries = 1 << 30;

std::string EntryName(int i, bool nested)
{
    char name[64];
    if (nested)
        std::snprintf(name, sizeof name, "data/d%03d/file%05d.bin", i / kEntriesPerFolder, i);
    else
        std::snprintf(name, sizeof name, "data/file%05d.bin", i);
    return name;
}

std::string EntryBytes(int i)
{
    std::string bytes(kEntryBytes, 'a');
    std::snprintf(&bytes[0], kEntryBytes, "entry %d", i);
    return bytes;
}

bool WritePackage(const std::string& path, int count, bool nested)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    std::vector<std::string> contents(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        contents[size_t(i)] = EntryBytes(i);
        zip_source_t* source = zip_source_buffer(archive, contents[size_t(i)].data(), kEntryBytes, 0);
        if (!source || zip_file_add(archive, EntryName(i, nested).c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
        {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// A program folder that holds every tenth entry already (older bytes), in the package's layout.
void MakeProgramFolder(const std::string& folder, int count, bool nested)
{
    std::system(("rm -rf '" + folder + "'").c_str());
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/data").c_str(), 0755);
    for (int i = 0; i < count; i += kExistingShare)
    {
        const std::string name = EntryName(i, nested);
        if (nested)
            ::mkdir((folder + "/" + name.substr(0, name.rfind('/'))).c_str(), 0755);
        WriteBytes(folder + "/" + name, "old");
    }
}

// Whether every entry landed with its bytes.
bool Applied(const std::string& folder, int count, bool nested)
{
    for (int i = 0; i < count; ++i)
        if (ReadBytes(folder + "/" + EntryName(i, nested)) != EntryBytes(i))
            return false;
    return true;
}

void Run(const std::string& work, int count, bool nested)
{
    const char* layout = nested ? "folders of 100" : "one folder";
    const std::string zipPath = work + "/package.zip", folder = work + "/program";
    if (!WritePackage(zipPath, count, nested))
    {
        std::printf("%6d entries, %s: the package cannot be written\n", count, layout);
        return;
    }
    MakeProgramFolder(folder, count, nested);
    const CStringW win32Folder = AfxFromUnixPath(folder.c_str());
    const std::string bytes = ReadBytes(zipPath);

    CZipPackage checked;
    checked.SetLimits(kLiftedBytes, kLiftedEntries);
    double start = BenchNow();
    const bool loaded = checked.LoadBytes(bytes);
    const bool passed = loaded && checked.Check(win32Folder);
    const double checkSeconds = BenchNow() - start;

    CZipPackage applied;
    applied.SetLimits(kLiftedBytes, kLiftedEntries);
    start = BenchNow();
    const bool done = applied.LoadBytes(bytes) && applied.ApplyTo(win32Folder);
    const double applySeconds = BenchNow() - start;
    const bool whole = done && Applied(folder, count, nested);
    std::printf("%6d entries, %-14s: applied in %7.2f s (%.2f ms an entry), checked in %6.2f s%s%s\n", count, layout,
                applySeconds, applySeconds * 1000 / count, checkSeconds, passed ? "" : " (the check refused it)",
                whole ? "" : " (NOT APPLIED WHOLE)");
    if (!done)
        std::printf("    the updater refused it: %s\n", applied.GetError());
    std::fflush(stdout);
}
} // namespace

// Arguments: the work folder (a Unix path), then entry counts (default 1000 10000).
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: updater-bench.exe WORK-FOLDER [COUNT...]\n");
        return 1;
    }
    const std::string work = argv[1];
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts.assign(std::begin(kDefaultCounts), std::end(kDefaultCounts));
    for (int count : counts)
        for (bool nested : {false, true})
            Run(work, count, nested);
    return 0;
}
