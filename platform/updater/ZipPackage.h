// An update package: a ZIP archive whose entries are files below the program folder. The
// updater checks every entry before it writes anything, stages every file beside its target,
// then replaces all targets; any failure restores the folder as it was.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct zip; // libzip's archive

class CZipPackage
{
  public:
    CZipPackage();
    // Reads the archive through Win32 (a Win32 path); false when it cannot be read or parsed.
    bool Load(const WCHAR* path);
    bool LoadBytes(const std::string& bytes);
    // Writes every entry below the folder (a Win32 path without a final backslash), all or
    // nothing: false, with the folder left as it was, when the package is refused (a name
    // outside the folder, too long, used twice ignoring case or kept by the updater: its staged
    // files, backups and log; too many entries, an entry or all of them too large; no file; a
    // link or a file of the other kind in the way) or a file cannot be unpacked (also when it
    // unpacks to another size or checksum than its entry declares) or replaced. Each entry
    // replaces the file or folder the system finds by its name (ignoring case). Its time grows
    // with the entries and bytes, whatever the folders hold.
    bool ApplyTo(const WCHAR* folder);
    // Runs every rule ApplyTo runs before it writes, against the folder as it is now, and writes
    // nothing: the program asks it before it offers the package for installing.
    bool Check(const WCHAR* folder);
    // What a package may hold: entries, unpacked bytes in all and of one entry. Generous for an
    // update of the program (a few dozen files today, the largest a few MB), small enough that the
    // program stays closed for seconds while one is applied and that none fills the disk.
    static constexpr INT64 kMaxEntries = 5000;
    static constexpr UINT64 kMaxUnpackedBytes = 256ull << 20;
    static constexpr UINT64 kMaxEntryBytes = 128ull << 20;
    // Other bounds (tests lower them; the benchmark lifts them).
    void SetLimits(UINT64 maxUnpackedBytes, INT64 maxEntries, UINT64 maxEntryBytes = kMaxEntryBytes)
    {
        m_maxUnpacked = maxUnpackedBytes;
        m_maxEntries = maxEntries;
        m_maxEntryBytes = maxEntryBytes;
    }
    // Why the last call failed, for the log.
    const char* GetError() const
    {
        return m_error.c_str();
    }
    // After an applied package: the files of the updater's own it could not remove (backups of
    // the replaced files), for the log; empty when none is left.
    const std::string& GetLeftovers() const
    {
        return m_leftovers;
    }

    // An entry name that stays below the folder: relative, no drive, no ".." that climbs above
    // the folder, and no character a file name cannot hold. "/" and "\" both separate parts;
    // "." parts and empty ones are dropped ("./a.txt" and "sub//b.txt" are "a.txt" and
    // "sub/b.txt"). No part ends in a dot or a blank either: the system drops those, so that
    // "a.txt." would land on "a.txt" unseen by the check for names used twice. No part is a
    // name Windows keeps for a device (platform/mfc/RelativeNames.h holds these rules).
    static bool IsSafeEntryName(const char* utf8Name);
    // Why an entry name is not safe, as the updater tells the user; null for a safe one.
    static const char* EntryNameProblem(const char* utf8Name);
    // The same check; for a safe name also its normal form: the parts that remain, separated
    // by "/", with a final "/" for a folder entry (empty for "./", the folder itself).
    static const char* NormalEntryName(const char* utf8Name, std::string& normal);

    // The program's log in the program folder: the updater writes to it, so no entry may
    // replace it.
    static constexpr WCHAR kLogFileName[] = L"log.txt";

  private:
    struct PlannedEntry;
    bool Refuse(const char* reason);
    // Refuses for a bound passed: the reason with the bound.
    bool RefuseOver(const char* reason, UINT64 bound, const char* unit);
    // Checks every entry against the rules and the folder; the entries to write, in order.
    bool Plan(struct zip* archive, const WCHAR* folder, const std::vector<WCHAR>& operations,
              std::vector<PlannedEntry>& plan);
    bool CheckTarget(const std::vector<WCHAR>& target, size_t folderLength, bool folder);

    std::string m_bytes;
    std::string m_error;
    std::string m_leftovers;
    UINT64 m_maxUnpacked;
    INT64 m_maxEntries;
    UINT64 m_maxEntryBytes;
};
