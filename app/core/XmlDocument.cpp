/*
 * Reads, changes and writes small XML files through an MSXML DOM document. Loading a file first
 * checks its size and scans its raw bytes for refused markup, and then hands it to the parser;
 * saving puts an XML declaration in front, lets the DOM write the file and then reads it back to
 * lay it out with tabs. The getters and setters by child name find or create a node and pass it to
 * the matching node function. They share the DOM pointer, the file path and the last HRESULT kept
 * in the document object, so a load has to come before any lookup or save. The hand-written token
 * scanner serves both the check before parsing and the layout after saving.
 */
#include "app/core/XmlDocument.h"

#include "app/core/ComHolders.h"
#include "common/HandleHolder.h"
#include "app/core/Helpers.h"
#include "app/core/TextNumbers.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The version-independent DOM document of MSXML and the interfaces used on it.
const CLSID kClsidDomDocument = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidDomElement = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

const WCHAR kDeclarationData[] = L"version='1.0' encoding='UTF-8' ";
const WCHAR kBrokenSuffix[] = L".broken";
// Wider than the ", " that SetNodeRect writes, so a rectangle typed as "10 20 30 40" or
// "10:20:30:40" is read too.
const WCHAR kRectSeparators[] = L" ,\t:/";
// These codes go into m_lastResult in place of a parser error, and LoadFile picks its log message
// by comparing with them.
const HRESULT kDocumentTypeRefused = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
const HRESULT kFileTooLarge = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
const HRESULT kTooManyAttributes = HRESULT_FROM_WIN32(ERROR_TOO_MANY_NAMES);

bool FileIsThere(const WCHAR* path)
{
    // A failed query and a directory both count as no file.
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlankText(const std::string& data, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!IsXmlSpace(data[i]))
            return false;
    return true;
}

// The end of markup that closes with the given text, or the end of the data.
size_t EndAfter(const std::string& data, size_t from, const char* closing)
{
    const size_t found = data.find(closing, from);
    // Unclosed markup runs to the end of the data, which ends the loops that step from token to
    // token.
    return found == std::string::npos ? data.size() : found + ::strlen(closing);
}

// The end of a tag or declaration from its "<": quoted values and a bracketed internal subset
// may hold ">". attributes, when given, counts the tag's "=" signs outside quoted values.
size_t EndOfTag(const std::string& data, size_t from, int* attributes = nullptr)
{
    // Holds the quote character that opened the current value; the other kind of quote inside it
    // is plain text. For <a b="x>y" c='"'> the ">" in the first value is passed over, the result
    // is the position after the last ">", and two "=" signs are counted.
    char quote = 0;
    int brackets = 0;
    for (size_t i = from + 1; i < data.size(); ++i)
    {
        const char c = data[i];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (c == '=' && attributes)
            ++*attributes;
        else if (c == '>' && brackets == 0)
            return i + 1;
    }
    return data.size();
}

enum XmlToken
{
    kXmlNone,
    kXmlText,
    kXmlCData,
    kXmlStartTag,
    kXmlEndTag,
    kXmlEmptyTag,
    kXmlComment,
    kXmlInstruction,
    kXmlDocumentType, // "<!DOCTYPE ...>" and any other "<!" declaration
};

// The kind of the piece of XML starting at pos, and where it ends.
XmlToken NextXmlToken(const std::string& data, size_t pos, size_t& end)
{
    // Needs pos to be inside the data. The returned end lies beyond pos for each kind of token, so
    // a caller that continues at end makes progress.
    if (data[pos] != '<')
    {
        const size_t next = data.find('<', pos);
        end = next == std::string::npos ? data.size() : next;
        return kXmlText;
    }
    // Comments and CDATA sections also begin with "<!", so they have to be recognised before the
    // test for a declaration below. Their ends are found by their own closing text, as a ">" or a
    // quote inside them means nothing.
    if (data.compare(pos, 4, "<!--") == 0)
        return end = EndAfter(data, pos + 4, "-->"), kXmlComment;
    if (data.compare(pos, 9, "<![CDATA[") == 0)
        return end = EndAfter(data, pos + 9, "]]>"), kXmlCData;
    if (data.compare(pos, 2, "<?") == 0)
        return end = EndAfter(data, pos + 2, "?>"), kXmlInstruction;
    end = EndOfTag(data, pos);
    if (data.compare(pos, 2, "<!") == 0)
        return kXmlDocumentType;
    if (data.compare(pos, 2, "</") == 0)
        return kXmlEndTag;
    // For "<a/>" end is 4, and the bytes at 3 and 2 are ">" and "/", which makes an empty tag. A
    // tag cut off by the end of the data without "/>" counts as a start tag.
    return end >= 2 && data[end - 1] == '>' && data[end - 2] == '/' ? kXmlEmptyTag : kXmlStartTag;
}

// True for a file whose whole content is white space, at most a UTF-8 byte-order mark and at
// most an XML declaration: a document without a root element, which a load cannot tell apart
// from a broken file by its error code.
bool HasNoRootElement(const WCHAR* path)
{
    // A file that cannot be read gives false, so Load treats it as damaged rather than as empty.
    std::vector<char> data;
    if (!ReadWholeFile(path, data))
        return false;
    std::string text(data.begin(), data.end());
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size() && IsXmlSpace(text[pos]))
        ++pos;
    // pos is at most the text's size here, which compare accepts, so an empty file passes through
    // and ends as true. "<?xml version='1.0'?>" followed by a line break is true as well; one more
    // element or comment after it makes the result false.
    if (text.compare(pos, 5, "<?xml") == 0)
    {
        const size_t end = text.find("?>", pos);
        if (end == std::string::npos)
            return false;
        pos = end + 2;
    }
    while (pos < text.size() && IsXmlSpace(text[pos]))
        ++pos;
    return pos == text.size();
}

// The file's bytes as 8-bit text: a UTF-16 file (by its byte-order mark or a leading "<") keeps
// one byte of each unit, enough to find the markup, which is ASCII.
std::string MarkupBytes(const std::vector<char>& data)
{
    // Without a byte-order mark, a "<" next to a zero byte shows the order: 3C 00 is
    // little-endian, 00 3C is big-endian.
    const bool little = data.size() >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '<' && !data[1]));
    const bool big = data.size() >= 2 && ((data[0] == '\xFE' && data[1] == '\xFF') || (!data[0] && data[1] == '<'));
    if (!little && !big)
        return std::string(data.begin(), data.end());
    std::string text;
    // Starts at the low byte of the first unit: index 0 for little-endian, 1 for big-endian. The
    // bytes 3C 00 61 00 become "<a". A zero low byte turns into a space so that the text holds no
    // zero characters.
    for (size_t i = little ? 0 : 1; i < data.size(); i += 2)
        text += data[i] ? data[i] : ' ';
    return text;
}

// A document type declaration can define entities that expand without bound or fetch other
// files: no file of the program has one, so a file that does is not loaded.
// What the markup of a file holds that is never read: a document type declaration, or a tag
// with more attributes than kMaxXmlAttributes (the parser's cost grows with their square).
HRESULT CheckMarkup(const WCHAR* path)
{
    std::vector<char> data;
    // An unreadable file is not refused here; the load that follows gives the result for it.
    if (!ReadWholeFile(path, data))
        return S_OK;
    const std::string text = MarkupBytes(data);
    for (size_t pos = 0, end = 0; pos < text.size(); pos = end)
    {
        const XmlToken token = NextXmlToken(text, pos, end);
        // One declaration anywhere outside comments, CDATA sections and instructions is enough to
        // refuse the file, as the scanner passes over those as whole tokens.
        if (token == kXmlDocumentType)
            return kDocumentTypeRefused;
        if (token != kXmlStartTag && token != kXmlEmptyTag)
            continue;
        int attributes = 0;
        // Walks the same tag a second time, now with the counter, because NextXmlToken finds the
        // tag's end without counting.
        EndOfTag(text, pos, &attributes);
        // A tag with exactly kMaxXmlAttributes attributes still passes.
        if (attributes > kMaxXmlAttributes)
            return kTooManyAttributes;
    }
    return S_OK;
}

bool LoadFile(CXmlDocument* doc)
{
    // The scan has to come before the DOM load: by the time the parser reported anything, it would
    // already have done the work that the check is there to avoid.
    const HRESULT refused = CheckMarkup(doc->m_path);
    if (refused == kDocumentTypeRefused)
        AfxTrace(L"Reelwright: %s holds a document type declaration and is not read\n", doc->m_path);
    else if (refused == kTooManyAttributes)
        WriteAppLog(L"The file %s holds an element with more than %d attributes, far more than any real one; it "
                    L"was not read\n",
                    doc->m_path, kMaxXmlAttributes);
    if (refused != S_OK)
    {
        doc->m_lastResult = refused;
        return false;
    }
    // Both settings act on parsing, so they are made before load and again for each new DOM
    // document.
    doc->m_document->put_validateOnParse(VARIANT_FALSE);
    doc->m_document->put_resolveExternals(VARIANT_FALSE);
    CVariantHolder source(doc->m_path);
    VARIANT_BOOL ok = VARIANT_FALSE;
    doc->m_lastResult = doc->m_document->load(source.Get(), &ok);
    // MSXML reports a document it could not load with S_FALSE, which SUCCEEDED would accept, hence
    // the comparison with S_OK.
    return doc->m_lastResult == S_OK && ok == VARIANT_TRUE;
}

// Gives the document a fresh, empty DOM document.
bool NewDomDocument(CXmlDocument* doc)
{
    // The old document goes first, so a second load on the same object neither leaks it nor mixes
    // its nodes with the new ones.
    if (doc->m_document)
    {
        doc->m_document->Release();
        doc->m_document = nullptr;
    }
    doc->m_lastResult = ::CoCreateInstance(kClsidDomDocument, nullptr, CLSCTX_ALL, kIidDomDocument,
                                           reinterpret_cast<void**>(&doc->m_document));
    if (FAILED(doc->m_lastResult) || !doc->m_document)
    {
        // A null pointer is what Save, SelectNode and CreateChild test for, so after a failure
        // they return early.
        doc->m_document = nullptr;
        return false;
    }
    return true;
}

// On failure out keeps its value, so a caller can fill in a default beforehand. With a null node
// the result is left alone too, which preserves the code that the preceding lookup stored.
bool ReadText(IXMLDOMNode* node, CString& out, HRESULT* result)
{
    if (!node)
        return false;
    CBstrHolder text;
    const HRESULT hr = node->get_text(text.Receive());
    if (result)
        *result = hr;
    if (FAILED(hr))
        return false;
    out = text.Text();
    return true;
}

// Finds the end of the run of separators (or of non-separators) starting at p.
const WCHAR* SkipRectSeparators(const WCHAR* p, bool separators)
{
    // With separators true it passes over separators and stops at a value; with false it passes
    // over a value and stops at a separator. Either way it stops at the terminating zero.
    while (*p)
    {
        bool isSeparator = false;
        for (const WCHAR* s = kRectSeparators; *s; ++s)
            isSeparator = isSeparator || *p == *s;
        if (isSeparator != separators)
            break;
        ++p;
    }
    return p;
}

} // namespace

// COM is initialised on the calling thread and Destroy ends that again, so the two calls belong on
// the same thread.
void CXmlDocument::Create(CXmlDocument** out)
{
    ::CoInitialize(nullptr);
    *out = new CXmlDocument();
}

// Clears the caller's pointer, so a second call does nothing. Node references taken from the
// document should be released before this, while COM is still initialised.
void CXmlDocument::Destroy(CXmlDocument** doc)
{
    if (!doc || !*doc)
        return;
    // The DOM object has to be released before CoUninitialize, which may unload the library that
    // implements it.
    if ((*doc)->m_document)
        (*doc)->m_document->Release();
    delete *doc;
    *doc = nullptr;
    ::CoUninitialize();
}

bool IsOversizedXmlFile(const WCHAR* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The two halves are joined into 64 bits before comparing, so a file over 4 GB is not taken
    // for a small one. A file of exactly 1048576 bytes is accepted, one byte more is not; a file
    // whose attributes cannot be read gives false.
    return ::GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
           ((ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow) > kMaxXmlFileSize;
}

// With create, false does not mean that the object is unusable: after a failed parse the DOM
// document and the path are set, so the caller can add nodes and save. The returns for a missing
// or oversized file come before either is replaced and leave what was loaded earlier in place.
bool CXmlDocument::Load(CXmlDocument* doc, const WCHAR* path, bool create)
{
    const bool exists = FileIsThere(path);
    if (!exists && !create)
        return false;
    if (exists && IsOversizedXmlFile(path))
    {
        doc->m_lastResult = kFileTooLarge;
        WriteAppLog(L"The file %s is larger than %u KB, far larger than any real one; it was not read\n", path,
                    unsigned(kMaxXmlFileSize / 1024));
        return false;
    }
    if (!NewDomDocument(doc))
        return false;
    ::lstrcpynW(doc->m_path, path, MAX_PATH);
    // A missing file is created at once with just the declaration, and the result is that of the
    // save; the root element is up to the caller.
    if (!exists)
        return Save(doc);
    bool loaded = LoadFile(doc);
    // Without create, the file on disk stays as it was. With create, a damaged "a.xml" is copied
    // to "a.xml.broken", replacing an earlier copy of that name, because the caller may go on to
    // save over the original.
    if (!loaded && create)
    {
        if (HasNoRootElement(path))
        {
            // An empty or declaration-only file: give it a declaration and read it again. It
            // still has no root element, so the load fails, but the document can be filled.
            Save(doc);
            loaded = LoadFile(doc);
        }
        else
        {
            // A damaged file that the caller may overwrite with defaults: keep the user's copy.
            CString backup = CString(path) + kBrokenSuffix;
            ::CopyFileW(path, backup, FALSE);
        }
    }
    return loaded;
}

// Leaves m_path alone, so a Save after this writes to the path of the last Load.
bool CXmlDocument::LoadText(CXmlDocument* doc, const WCHAR* text)
{
    if (!NewDomDocument(doc))
        return false;
    doc->m_document->put_validateOnParse(VARIANT_FALSE);
    doc->m_document->put_resolveExternals(VARIANT_FALSE);
    CBstrHolder source(text);
    VARIANT_BOOL ok = VARIANT_FALSE;
    doc->m_lastResult = doc->m_document->loadXML(source.Get(), &ok);
    return doc->m_lastResult == S_OK && ok == VARIANT_TRUE;
}

// Works in two stages: the DOM writes the file, and then ReindentXmlFile rewrites it on disk. A
// failure in either gives false.
bool CXmlDocument::Save(CXmlDocument* doc)
{
    if (!doc->m_document)
    {
        AfxTrace(L"Reelwright: an XML document that was never loaded is not saved\n");
        return false;
    }
    // Takes the first node at the top of the document, of whatever type; a declaration shows up
    // there as a processing instruction named "xml".
    CComHolder<IXMLDOMNode> first(SelectNode(doc, nullptr, L"/node()"));
    CString firstName;
    if (!first || !GetNodeName(first.Get(), firstName) || firstName != L"xml")
    {
        CComHolder<IXMLDOMProcessingInstruction> declaration;
        CBstrHolder target(L"xml"), data(kDeclarationData);
        doc->m_lastResult =
            doc->m_document->createProcessingInstruction(target.Get(), data.Get(), declaration.Receive());
        if (SUCCEEDED(doc->m_lastResult) && declaration)
        {
            CComHolder<IXMLDOMNode> inserted;
            CVariantHolder before;
            // The declaration is allowed only at the very start of an XML document, so it goes
            // before the node that is first now.
            if (first)
            {
                // The variant gets a reference of its own through AddRef, since clearing a
                // VT_UNKNOWN variant releases the pointer while first still holds its own
                // reference.
                V_VT(&before.Get()) = VT_UNKNOWN;
                V_UNKNOWN(&before.Get()) = first.Get();
                first.Get()->AddRef();
            }
            doc->m_lastResult = doc->m_document->insertBefore(declaration.Get(), before.Get(), inserted.Receive());
        }
    }
    CVariantHolder destination(doc->m_path);
    doc->m_lastResult = doc->m_document->save(destination.Get());
    if (doc->m_lastResult != S_OK)
    {
        AfxTrace(L"Reelwright: %s cannot be saved (0x%08X)\n", doc->m_path, (unsigned)doc->m_lastResult);
        return false;
    }
    if (!ReindentXmlFile(doc->m_path))
    {
        AfxTrace(L"Reelwright: %s was saved but cannot be written again in its layout\n", doc->m_path);
        return false;
    }
    return true;
}

// A null parent searches from the document itself. The name is a query, so a path works as well as
// a plain name, and with several matches the first is returned. No match gives null and leaves
// S_FALSE in m_lastResult. The caller releases the returned node.
IXMLDOMNode* CXmlDocument::SelectNode(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name)
{
    if (!doc || !doc->m_document)
        return nullptr;
    CBstrHolder query(name);
    IXMLDOMNode* found = nullptr;
    doc->m_lastResult =
        parent ? parent->selectSingleNode(query.Get(), &found) : doc->m_document->selectSingleNode(query.Get(), &found);
    if (doc->m_lastResult != S_OK && found)
    {
        found->Release();
        found = nullptr;
    }
    return found;
}

// Here the name serves both as a query and as the name of a new element, so it should be a plain
// element name: a path such as "a/b" can be found but is not a valid name to create.
IXMLDOMNode* CXmlDocument::GetOrCreateChild(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name)
{
    IXMLDOMNode* node = SelectNode(doc, parent, name);
    return node ? node : CreateChild(doc, parent, name);
}

// Does not look for an existing child, so two calls with one name give two siblings. With a null
// parent the element goes to the top of the document and becomes its root.
IXMLDOMNode* CXmlDocument::CreateChild(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name)
{
    if (!doc || !doc->m_document)
        return nullptr;
    // createNode takes the node type as a variant, hence the wrapping of NODE_ELEMENT.
    CVariantHolder type;
    V_VT(&type.Get()) = VT_I4;
    V_I4(&type.Get()) = NODE_ELEMENT;
    CBstrHolder nodeName(name), nameSpace(L"");
    CComHolder<IXMLDOMNode> created;
    doc->m_lastResult = doc->m_document->createNode(type.Get(), nodeName.Get(), nameSpace.Get(), created.Receive());
    if (FAILED(doc->m_lastResult) || !created)
        return nullptr;
    CComHolder<IXMLDOMNode> appended;
    doc->m_lastResult = parent ? parent->appendChild(created.Get(), appended.Receive())
                               : doc->m_document->appendChild(created.Get(), appended.Receive());
    // Hands the reference over to the caller; the holder would otherwise release it on return.
    return created.Detach();
}

// Null in gives null out, as does a node without children (S_FALSE), so a walk with NextSibling
// can simply run until null.
IXMLDOMNode* CXmlDocument::FirstChild(IXMLDOMNode* node)
{
    IXMLDOMNode* child = nullptr;
    if (!node || node->get_firstChild(&child) != S_OK)
        return nullptr;
    return child;
}

IXMLDOMNode* CXmlDocument::NextSibling(IXMLDOMNode* node)
{
    IXMLDOMNode* sibling = nullptr;
    if (!node || node->get_nextSibling(&sibling) != S_OK)
        return nullptr;
    return sibling;
}

// Zero equals NODE_INVALID and matches no real node type, so a null node or a failure needs no
// separate test.
int CXmlDocument::GetNodeType(IXMLDOMNode* node)
{
    DOMNodeType type = NODE_INVALID;
    if (!node || FAILED(node->get_nodeType(&type)))
        return 0;
    return (int)type;
}

// The base name leaves out a namespace prefix: "p:item" gives "item".
bool CXmlDocument::GetNodeName(IXMLDOMNode* node, CString& out)
{
    if (!node)
        return false;
    CBstrHolder name;
    if (node->get_baseName(name.Receive()) != S_OK)
    {
        // Nodes without a local name (processing instructions on some builds) keep their name.
        if (node->get_nodeName(name.Receive()) != S_OK)
            return false;
    }
    out = name.Text();
    return true;
}

bool CXmlDocument::GetNodeText(IXMLDOMNode* node, CString& out)
{
    return ReadText(node, out, nullptr);
}

// Looks at direct children only, so unlike get_text it leaves out text inside nested elements. An
// element without text gives an empty string and true.
bool CXmlDocument::GetNodeTextAsWritten(IXMLDOMNode* node, CString& out)
{
    if (!node)
        return false;
    // The values of its text and CDATA children, which the document keeps whole.
    out.Empty();
    CComHolder<IXMLDOMNode> child(FirstChild(node));
    while (child)
    {
        const int type = GetNodeType(child.Get());
        if (type == NODE_TEXT || type == NODE_CDATA_SECTION)
        {
            VARIANT value;
            ::VariantInit(&value);
            if (SUCCEEDED(child->get_nodeValue(&value)) && V_VT(&value) == VT_BSTR && V_BSTR(&value))
                out += V_BSTR(&value);
            ::VariantClear(&value);
        }
        // The sibling is fetched while child still holds the current node, and its reference then
        // moves into child without an extra AddRef.
        CComHolder<IXMLDOMNode> next(NextSibling(child.Get()));
        *child.Receive() = next.Detach();
    }
    return true;
}

// The doc may be null; it serves just to record the last result. On failure out is unchanged, so a
// missing attribute (false) can be told from an empty one (true and "").
bool CXmlDocument::GetAttribute(CXmlDocument* doc, IXMLDOMNode* node, const WCHAR* name, CString& out)
{
    if (!node)
        return false;
    CComHolder<IXMLDOMElement> element;
    // Nodes that are not elements, such as text or comments, have no such interface and end here
    // with false.
    HRESULT hr = node->QueryInterface(kIidDomElement, reinterpret_cast<void**>(element.Receive()));
    if (doc)
        doc->m_lastResult = hr;
    if (FAILED(hr) || !element)
        return false;
    CBstrHolder attribute(name);
    CVariantHolder value;
    hr = element->getAttribute(attribute.Get(), value.Receive());
    if (doc)
        doc->m_lastResult = hr;
    // MSXML answers a missing attribute with S_FALSE and a null variant.
    if (hr != S_OK || V_VT(&value.Get()) == VT_NULL || V_VT(&value.Get()) == VT_EMPTY)
        return false;
    if (V_VT(&value.Get()) != VT_BSTR && FAILED(::VariantChangeType(&value.Get(), &value.Get(), 0, VT_BSTR)))
        return false;
    // A null BSTR is a valid empty string by COM convention.
    out = V_BSTR(&value.Get()) ? V_BSTR(&value.Get()) : L"";
    return true;
}

// True means that the text was read, not that it held a number.
bool CXmlDocument::GetNodeInt(CXmlDocument* doc, IXMLDOMNode* node, int& out)
{
    CString text;
    if (!ReadText(node, text, doc ? &doc->m_lastResult : nullptr))
        return false;
    out = ReadLeadingInt(text);
    return true;
}

bool CXmlDocument::GetNodeBool(CXmlDocument* doc, IXMLDOMNode* node, bool& out)
{
    CString text;
    if (!ReadText(node, text, doc ? &doc->m_lastResult : nullptr))
        return false;
    // Case does not matter, but any other text, "1" and "yes" included, sets out to false while
    // the function still returns true.
    out = text.CompareNoCase(L"true") == 0;
    return true;
}

// Reads "10, 20, 30, 40" by taking the number at p, moving to the end of that value and then past
// the separators to the next one. "10, 20" fails after its second value, where the text ends. The
// values go to out only after the loop, so a failure leaves out unchanged.
bool CXmlDocument::GetNodeRect(CXmlDocument* doc, IXMLDOMNode* node, RECT& out)
{
    CString text;
    if (!ReadText(node, text, doc ? &doc->m_lastResult : nullptr))
        return false;
    LONG values[4] = {};
    const WCHAR* p = SkipRectSeparators(text, true);
    for (int i = 0; i < 4; ++i)
    {
        values[i] = ReadLeadingInt(p);
        // The fourth value needs no separator after it, and whatever follows it is ignored.
        if (i == 3)
            break;
        const WCHAR* end = SkipRectSeparators(p, false);
        if (!*end)
            return false; // no separator after this value
        p = SkipRectSeparators(end, true);
    }
    out.left = values[0];
    out.top = values[1];
    out.right = values[2];
    out.bottom = values[3];
    return true;
}

// A null text clears the node's text. Putting text on an element replaces all its children, nested
// elements included.
bool CXmlDocument::SetNodeText(CXmlDocument* doc, IXMLDOMNode* node, const WCHAR* text)
{
    if (!node)
        return false;
    CBstrHolder value(text ? text : L"");
    const HRESULT hr = node->put_text(value.Get());
    if (doc)
        doc->m_lastResult = hr;
    return SUCCEEDED(hr);
}

bool CXmlDocument::SetNodeInt(CXmlDocument* doc, IXMLDOMNode* node, int value)
{
    CString text;
    text.Format(L"%d", value);
    return SetNodeText(doc, node, text);
}

bool CXmlDocument::SetNodeBool(CXmlDocument* doc, IXMLDOMNode* node, bool value)
{
    return SetNodeText(doc, node, value ? L"true" : L"false");
}

// Writes the four sides in the order that GetNodeRect reads them, for example "10, 20, 30, 40".
bool CXmlDocument::SetNodeRect(CXmlDocument* doc, IXMLDOMNode* node, const RECT& value)
{
    CString text;
    text.Format(L"%d, %d, %d, %d", (int)value.left, (int)value.top, (int)value.right, (int)value.bottom);
    return SetNodeText(doc, node, text);
}

// For a missing child the result is false, out keeps its value and m_lastResult stays as the
// lookup set it; the other typed getters by name behave the same way.
bool CXmlDocument::GetChildString(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, CString& out)
{
    CComHolder<IXMLDOMNode> child(SelectNode(doc, parent, name));
    return ReadText(child.Get(), out, doc ? &doc->m_lastResult : nullptr);
}

bool CXmlDocument::GetChildInt(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, int& out)
{
    CComHolder<IXMLDOMNode> child(SelectNode(doc, parent, name));
    return GetNodeInt(doc, child.Get(), out);
}

bool CXmlDocument::GetChildBool(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, bool& out)
{
    CComHolder<IXMLDOMNode> child(SelectNode(doc, parent, name));
    return GetNodeBool(doc, child.Get(), out);
}

bool CXmlDocument::GetChildRect(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, RECT& out)
{
    CComHolder<IXMLDOMNode> child(SelectNode(doc, parent, name));
    return GetNodeRect(doc, child.Get(), out);
}

// Creates the child when it is missing, otherwise overwrites the first one of that name. If
// neither works, the null node makes the setter return false. The other typed setters by name
// follow the same path.
bool CXmlDocument::SetChildString(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, const WCHAR* text)
{
    CComHolder<IXMLDOMNode> child(GetOrCreateChild(doc, parent, name));
    return SetNodeText(doc, child.Get(), text);
}

bool CXmlDocument::SetChildInt(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, int value)
{
    CComHolder<IXMLDOMNode> child(GetOrCreateChild(doc, parent, name));
    return SetNodeInt(doc, child.Get(), value);
}

bool CXmlDocument::SetChildBool(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, bool value)
{
    CComHolder<IXMLDOMNode> child(GetOrCreateChild(doc, parent, name));
    return SetNodeBool(doc, child.Get(), value);
}

bool CXmlDocument::SetChildRect(CXmlDocument* doc, IXMLDOMNode* parent, const WCHAR* name, const RECT& value)
{
    CComHolder<IXMLDOMNode> child(GetOrCreateChild(doc, parent, name));
    return SetNodeRect(doc, child.Get(), value);
}

// Works on the file on disk, so the DOM must have finished writing it; the file is opened without
// sharing.
bool ReindentXmlFile(const WCHAR* path)
{
    std::vector<char> data;
    if (!ReadWholeFile(path, data))
        return false;
    if (data.size() < 3)
        return true;
    // The whole new text is built in memory before the file is opened, because CREATE_ALWAYS
    // empties it.
    const std::string text = IndentXmlText(std::string(data.begin(), data.end()));
    CFileHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return false;
    DWORD written = 0;
    // A short write counts as a failure too.
    return ::WriteFile(file.Get(), text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
}

// Turns "<a> <b>x</b></a>" into three lines: <a>, then a tab and <b>x</b>, then </a>. The space
// after <a> is replaced by the line break, and the text x keeps its tags on one line.
std::string IndentXmlText(const std::string& data)
{
    // A byte-order mark stays in front and is not looked at.
    const size_t begin = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string out = data.substr(0, begin);
    int depth = 0;
    XmlToken previous = kXmlNone;
    // White space whose meaning is not known yet: dropped if a line break takes its place, written
    // out unchanged if it turns out to belong to an element's text.
    std::string pendingSpace;
    for (size_t pos = begin; pos < data.size();)
    {
        size_t end = pos;
        const XmlToken token = NextXmlToken(data, pos, end);
        const bool markup = token != kXmlText && token != kXmlCData;
        if (!markup)
        {
            // Blank text right after text or CDATA is content and is written at once. After markup
            // it waits, and previous stays as it was, so the next tag is still compared with the
            // markup before the blanks.
            const bool blank = token == kXmlText && IsBlankText(data, pos, end);
            if (blank && previous != kXmlText && previous != kXmlCData)
                pendingSpace.append(data, pos, end - pos);
            else
            {
                out += pendingSpace;
                out.append(data, pos, end - pos);
                pendingSpace.clear();
                previous = token;
            }
            pos = end;
            continue;
        }
        // Lowered before the tag is written, so an end tag lines up with its start tag.
        if (token == kXmlEndTag)
            --depth;
        // A break only between two pieces of markup, never inside an element's text, and an
        // element without children keeps its end tag on its own line.
        const bool breakHere = previous != kXmlNone && previous != kXmlText && previous != kXmlCData &&
                               !(token == kXmlEndTag && previous == kXmlStartTag);
        // In "<a>  </a>" no break is made between start and end tag, so the two waiting spaces are
        // written and the element's value survives.
        if (breakHere)
        {
            out += "\r\n";
            // In text with more end tags than start tags depth drops below zero, and the cast to
            // size_t would then ask for a huge number of tabs.
            if (depth > 0)
                out.append((size_t)depth, '\t');
        }
        else
            out += pendingSpace;
        pendingSpace.clear();
        out.append(data, pos, end - pos);
        if (token == kXmlStartTag)
            ++depth;
        previous = token;
        pos = end;
    }
    // White space after the last markup is still waiting at this point and is dropped, so repeated
    // saves do not pile up blank lines at the end.
    return out + "\r\n";
}
