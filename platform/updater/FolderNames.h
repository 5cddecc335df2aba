// The names below a folder as the file system matches them, ignoring case. Each folder is listed
// once, so that every entry of an update package finds the spelling its file and folders have on
// disk (or were given by the first entry that makes them) without the search through a folder that
// Wine makes for every name it does not find as spelt. Used by the updater (ZipPackage.cpp).
#pragma once

#include <windows.h>

#include <map>
#include <vector>

class CFolderNames
{
  public:
    // The folder: a Win32 path without a final backslash.
    explicit CFolderNames(const WCHAR* folder);

    // A path below the folder, its parts separated by "\" (no final one); the same path with every
    // part spelt as the folder holds it, or as the first path given that named it (NUL-terminated).
    std::vector<WCHAR> Spell(const WCHAR* relative, size_t length);

  private:
    struct Node
    {
        std::vector<WCHAR> name;
        // On disk when the folder was listed (and listed itself once needed), or named first here.
        bool onDisk;
        bool listed;
        std::map<std::vector<WCHAR>, size_t> children; // by the name in upper case
    };
    // The child of the node by that name; added, as named here, when it has none of that name.
    size_t Child(size_t node, const std::vector<WCHAR>& path, const WCHAR* name, size_t length);
    void List(size_t node, const std::vector<WCHAR>& path);

    std::vector<WCHAR> m_folder;
    std::vector<Node> m_nodes;
};
