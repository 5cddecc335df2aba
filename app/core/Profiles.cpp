#include "app/core/Profiles.h"

#include "app/core/ComHolders.h"
#include "app/core/Helpers.h"
#include "app/core/XmlDocument.h"

namespace
{
// Walks the child nodes of a node, each released when the walk moves on.
class CChildWalk
{
  public:
    explicit CChildWalk(IXMLDOMNode* parent) : m_node(CXmlDocument::FirstChild(parent))
    {
    }
    IXMLDOMNode* Get() const
    {
        return m_node.Get();
    }
    void Next()
    {
        IXMLDOMNode* next = CXmlDocument::NextSibling(m_node.Get());
        *m_node.Receive() = next;
    }

  private:
    CComHolder<IXMLDOMNode> m_node;
};

bool IsElement(IXMLDOMNode* node)
{
    return CXmlDocument::GetNodeType(node) == NODE_ELEMENT;
}

void ReadParameter(CXmlDocument* doc, IXMLDOMNode* node, ConvertSetting& profile)
{
    SubParameters param;
    CString step, displayStep;
    CXmlDocument::GetAttribute(doc, node, L"name", param.m_name);
    CXmlDocument::GetAttribute(doc, node, L"group", param.m_group);
    CXmlDocument::GetAttribute(doc, node, L"key", param.m_key);
    CXmlDocument::GetAttribute(doc, node, L"type", param.m_type);
    CXmlDocument::GetAttribute(doc, node, L"def", param.m_value);
    CXmlDocument::GetAttribute(doc, node, L"min", param.m_min);
    CXmlDocument::GetAttribute(doc, node, L"max", param.m_max);
    CXmlDocument::GetAttribute(doc, node, L"step", step);
    CXmlDocument::GetAttribute(doc, node, L"displaystep", displayStep);
    SplitString(step, L",", true, param.m_valueList);
    SplitString(displayStep, L",", true, param.m_displayList);
    // Labels that do not name the choices one for one would mislabel them: drop the parameter.
    if (param.m_displayList.GetSize() > 0 && param.m_displayList.GetSize() != param.m_valueList.GetSize())
        return;
    // A key that is no option name would put options of its own on the converter's command line.
    if (!param.m_key.IsEmpty() && !SubParameters::IsOptionKey(param.m_key))
        return;
    if (param.m_valueList.GetSize() > 1 && param.m_type != L"list")
        param.m_type = L"list";
    profile.m_params.Add(param);
}

// A picture's name, relative to the program folder; one that would leave it, or names a device,
// is logged and dropped (the picker then shows no picture).
void ReadPictureName(CXmlDocument* doc, IXMLDOMNode* node, const CString& path, CString& icon)
{
    CXmlDocument::GetAttribute(doc, node, L"icon", icon);
    if (!icon.IsEmpty() && NamedFilePath(CString(), icon, path).IsEmpty())
        icon.Empty();
}

void ReadCategory(CXmlDocument* doc, IXMLDOMNode* node, const CString& path, CategoryArray& categories,
                  CXmlEntryBudget& budget)
{
    LeftShowItem category;
    CXmlDocument::GetAttribute(doc, node, L"name", category.m_name);
    CXmlDocument::GetAttribute(doc, node, L"desc", category.m_description);
    ReadPictureName(doc, node, path, category.m_icon);
    for (CChildWalk item(node); item.Get(); item.Next())
    {
        if (!IsElement(item.Get()))
            continue;
        if (!budget.Take())
            break;
        ConvertSetting profile;
        CXmlDocument::GetAttribute(doc, item.Get(), L"name", profile.m_name);
        CXmlDocument::GetAttribute(doc, item.Get(), L"desc", profile.m_description);
        ReadPictureName(doc, item.Get(), path, profile.m_icon);
        CXmlDocument::GetAttribute(doc, item.Get(), L"extname", profile.m_extension);
        CXmlDocument::GetAttribute(doc, item.Get(), L"format", profile.m_format);
        for (CChildWalk param(item.Get()); param.Get() && budget.Take(); param.Next())
            ReadParameter(doc, param.Get(), profile);
        category.m_profiles.Add(profile);
    }
    categories.Add(category);
}
} // namespace

namespace
{
// Appends the categories of one profile file, each entry taken from the load's budget.
void ReadProfileFile(CategoryArray& categories, const CString& path, CXmlEntryBudget& budget)
{
    if (LogFolderInPlaceOfFile(path, L"The profile file", L"its profiles are missing") || !IsExistingFile(path))
        return;
    CXmlFile xml;
    if (!CXmlDocument::Load(xml.Get(), path, false))
    {
        WriteAppLog(L"The profile file %s could not be read; its profiles are missing\n", (LPCWSTR)path);
        return;
    }
    CComHolder<IXMLDOMNode> profiles(CXmlDocument::SelectNode(xml.Get(), nullptr, L"profiles"));
    for (CChildWalk category(profiles.Get()); category.Get(); category.Next())
        if (IsElement(category.Get()) && budget.Take())
            ReadCategory(xml.Get(), category.Get(), path, categories, budget);
}

void LogProfileBudget(const CXmlEntryBudget& budget, const CString& path)
{
    if (budget.Exceeded())
        WriteAppLog(L"The profiles listed by %s hold more than %d entries; the rest were left out\n", (LPCWSTR)path,
                    CXmlEntryBudget::kMaxEntries);
}
} // namespace

int LoadProfiles(CategoryArray& categories, const CString& folder)
{
    const CString menuPath = folder + L"\\menu.xml";
    if (LogFolderInPlaceOfFile(menuPath, L"The profile list", L"no profiles were loaded") || !IsExistingFile(menuPath))
        return 0;
    // One budget for the whole load: the files the list names, and every entry of each.
    CXmlEntryBudget budget;
    CStringArray files;
    {
        CXmlFile xml;
        if (!CXmlDocument::Load(xml.Get(), menuPath, false))
        {
            WriteAppLog(L"The profile list %s could not be read; no profiles were loaded\n", (LPCWSTR)menuPath);
            return 0;
        }
        CComHolder<IXMLDOMNode> items(CXmlDocument::SelectNode(xml.Get(), nullptr, L"items"));
        CMapStringToPtr named;
        for (CChildWalk item(items.Get()); item.Get() && !budget.Exceeded(); item.Next())
        {
            CString name, file;
            if (!IsElement(item.Get()) || !CXmlDocument::GetNodeName(item.Get(), name) || name != L"item" ||
                !CXmlDocument::GetAttribute(xml.Get(), item.Get(), L"filename", file))
                continue;
            // Only a name inside the folder: one that leaves it, or names a device, would read
            // another file or wait on the device for ever. A refused one takes from the budget,
            // which bounds its log lines.
            const CString path = NamedFilePath(folder, file, menuPath);
            if (path.IsEmpty())
            {
                budget.Take();
                continue;
            }
            // A file named twice is read once; each other one takes from the budget.
            CString key = path;
            key.MakeLower();
            void* seen = nullptr;
            if (named.Lookup(key, seen) || !budget.Take())
                continue;
            named.SetAt(key, nullptr);
            files.Add(path);
        }
    }
    for (INT_PTR i = 0; i < files.GetSize() && !budget.Exceeded(); ++i)
        ReadProfileFile(categories, files.GetAt(i), budget);
    LogProfileBudget(budget, menuPath);
    return 0;
}

int LoadProfileFile(CategoryArray& categories, const CString& path)
{
    CXmlEntryBudget budget;
    ReadProfileFile(categories, path, budget);
    LogProfileBudget(budget, path);
    return 0;
}

bool GetProfileAt(int profileIndex, int categoryIndex, const CategoryArray& categories, ConvertSetting& out)
{
    if (profileIndex < 0 || categoryIndex < 0 || categoryIndex >= categories.GetSize())
        return false;
    const LeftShowItem& category = categories.GetAt(categoryIndex);
    if (profileIndex >= category.m_profiles.GetSize())
        return false;
    out.CopyFrom(category.m_profiles.GetAt(profileIndex));
    return true;
}

bool LocateProfileByName(const CategoryArray& categories, const CString& name, int* categoryIndex, int* profileIndex)
{
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
    {
        const LeftShowItem& category = categories.GetAt(c);
        for (INT_PTR p = 0; p < category.m_profiles.GetSize(); ++p)
            if (category.m_profiles.GetAt(p).m_name == name)
            {
                *categoryIndex = (int)c;
                *profileIndex = (int)p;
                return true;
            }
    }
    return false;
}

bool FindProfileByName(const CategoryArray& categories, const CString& name, ConvertSetting& out)
{
    int category = -1, profile = -1;
    if (!LocateProfileByName(categories, name, &category, &profile))
        return false;
    return GetProfileAt(profile, category, categories, out);
}

void clear_inst_all(CategoryArray& categories)
{
    categories.RemoveAll();
}

void SplitString(const CString& text, const CString& delimiterIn, bool keepEmpty, CStringArray& out)
{
    const CString delimiter = delimiterIn.IsEmpty() ? CString(L",") : delimiterIn;
    int start = 0;
    for (int pos = text.Find(delimiter, start); pos >= 0; pos = text.Find(delimiter, start))
    {
        if (pos > start || keepEmpty)
            out.Add(text.Mid(start, pos - start));
        start = pos + delimiter.GetLength();
    }
    if (start < text.GetLength())
        out.Add(text.Mid(start));
}
