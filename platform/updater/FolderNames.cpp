/*
 * Spells a relative path by walking a tree of names that is filled from disk one folder at a time.
 * Spell starts at node 0 and asks Child for each part; Child has List read a folder not yet
 * listed, then finds the name by its upper-case key or adds it as given. Nodes refer to each other
 * by index, since m_nodes may move its elements as it grows. A listing is not repeated, so later
 * changes on disk go unseen.
 */
#include "platform/updater/FolderNames.h"

#include "common/HandleHolder.h"

namespace
{
std::vector<WCHAR> Folded(const WCHAR* name, size_t length)
{
    std::vector<WCHAR> folded(name, name + length);
    // An empty vector may have no buffer to pass, so an empty name skips the call.
    if (length)
        ::CharUpperBuffW(folded.data(), DWORD(length));
    return folded;
}

bool IsDotName(const WCHAR* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}
} // namespace

CFolderNames::CFolderNames(const WCHAR* folder) : m_folder(folder, folder + ::lstrlenW(folder))
{
    // Node 0 is the folder itself, not yet listed, so the first Child call lists it.
    m_nodes.push_back(Node{std::vector<WCHAR>(), true, false, {}});
}

std::vector<WCHAR> CFolderNames::Spell(const WCHAR* relative, size_t length)
{
    std::vector<WCHAR> path = m_folder, spelt;
    size_t node = 0;
    for (size_t start = 0; start < length;)
    {
        size_t end = start;
        while (end < length && relative[end] != L'\\')
            ++end;
        node = Child(node, path, relative + start, end - start);
        // This reference holds only until the next Child call, which may grow m_nodes.
        const std::vector<WCHAR>& name = m_nodes[node].name;
        if (!spelt.empty())
            spelt.push_back(L'\\');
        spelt.insert(spelt.end(), name.begin(), name.end());
        path.push_back(L'\\');
        path.insert(path.end(), name.begin(), name.end());
        // Steps over the backslash: in "sub\a.txt" the parts start at 0 and 4, and the next start,
        // 10, ends the loop.
        start = end + 1;
    }
    spelt.push_back(0);
    return spelt;
}

size_t CFolderNames::Child(size_t node, const std::vector<WCHAR>& path, const WCHAR* name, size_t length)
{
    if (!m_nodes[node].listed)
        List(node, path);
    const std::vector<WCHAR> key = Folded(name, length);
    const auto found = m_nodes[node].children.find(key);
    if (found != m_nodes[node].children.end())
        return found->second;
    // Not on disk: nothing below it to list.
    m_nodes.push_back(Node{std::vector<WCHAR>(name, name + length), false, true, {}});
    m_nodes[node].children.emplace(key, m_nodes.size() - 1);
    return m_nodes.size() - 1;
}

void CFolderNames::List(size_t node, const std::vector<WCHAR>& path)
{
    // Set before the early returns, so a folder that cannot be read is not tried again.
    m_nodes[node].listed = true;
    if (!m_nodes[node].onDisk)
        return;
    std::vector<WCHAR> pattern = path;
    pattern.push_back(L'\\');
    pattern.push_back(L'*');
    pattern.push_back(0);
    WIN32_FIND_DATAW found;
    CFindHandle find(::FindFirstFileW(pattern.data(), &found));
    if (!find.Valid())
        return; // a file, or a folder that cannot be read: its names are those given
    do
    {
        if (IsDotName(found.cFileName))
            continue;
        const size_t length = size_t(::lstrlenW(found.cFileName));
        // Of two names that differ only in case on disk, the first listed is the one matched.
        const std::vector<WCHAR> key = Folded(found.cFileName, length);
        if (m_nodes[node].children.count(key))
            continue;
        m_nodes.push_back(Node{std::vector<WCHAR>(found.cFileName, found.cFileName + length), true, false, {}});
        m_nodes[node].children.emplace(key, m_nodes.size() - 1);
    } while (::FindNextFileW(find.Get(), &found));
}
