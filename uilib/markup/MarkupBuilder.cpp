/*
 * Builds a tree of markup objects from the tokens of a CWVPMarkupParser. Parse drives ParseTokens,
 * which pushes an object at each start tag, collects words in a TextBuffer, and at each end tag
 * pops the object and hands it to its parent or makes it the root. Errors are thrown as
 * CWVPMarkupBuilderException, caught in Parse and kept as error text with line and position. An
 * object's reference sits on the stack or in m_pPendingValue while the builder owns it, so
 * ReleaseStack can free an unfinished tree. Styles are applied only once the whole tree stands.
 */
#include "uilib/markup/MarkupBuilder.h"

#include <new>

#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupDependencyProperty.h"
#include "uilib/markup/MarkupInputElement.h"
#include "uilib/markup/MarkupParser.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupUIElement.h"
#include "uilib/markup/MarkupValues.h"

namespace
{
const int kMessageSize = 512;
const int kExceptionSize = 256;
const WCHAR kRootLevel[] = L"Data at the root level is invalid";
const WCHAR kNoSuchTag[] = L"The tag '%ls' does not exist in XML namespace";
const WCHAR kUtf8[] = L"utf-8";

// Formats an integer into text.
int FormatInt(LPWSTR out, int value)
{
    WCHAR digits[16];
    int n = 0;
    // Negating as unsigned also works for the smallest int, whose positive value does not fit an
    // int.
    unsigned v = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    do
    {
        digits[n++] = (WCHAR)('0' + v % 10);
        v /= 10;
    } while (v);
    int k = 0;
    if (value < 0)
        out[k++] = '-';
    // The digits were collected from the last to the first, so they are written out backwards: -45
    // is stored as 5, 4 and comes out as "-45".
    while (n)
        out[k++] = digits[--n];
    out[k] = 0;
    return k;
}

// Appends a text to out (capacity size units, including the terminator) at *length.
void Append(LPWSTR out, int size, int* length, LPCWSTR text)
{
    // A text that does not fit is cut off, and a null text adds nothing; the result is terminated
    // in both cases.
    for (; text && *text && *length < size - 1; ++text)
        out[(*length)++] = *text;
    out[*length] = 0;
}
} // namespace

// ---- Exception ------------------------------------------------------------------------------
CWVPMarkupBuilderException::CWVPMarkupBuilderException(LPCWSTR message) : CSimpleException(TRUE, nullptr)
{
    // The base class is told to delete itself, which fits the throw by pointer in ThrowError and
    // the Delete call in Parse.
    int n = 0;
    Append(m_szMessage, kExceptionSize, &n, message);
}

BOOL CWVPMarkupBuilderException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (!lpszError)
        return FALSE;
    if (pnHelpContext)
        *pnHelpContext = 0;
    int n = 0;
    if (nMaxError > 0)
        Append(lpszError, (int)nMaxError, &n, m_szMessage);
    return TRUE;
}

// ---- Text buffer ----------------------------------------------------------------------------
// The text collected between tags. It grows geometrically, so that a text of megabytes is built
// in linear time.
struct CWVPMarkupBuilder::TextBuffer
{
    // The length excludes the terminator, which is written only by Take. Between calls the data is
    // therefore not a valid C string.
    LPWSTR data = nullptr;
    int length = 0;
    int capacity = 0;

    ~TextBuffer()
    {
        delete[] data;
    }
    void Append(LPCWSTR text, int count)
    {
        // One extra unit is always reserved for the terminator. The first 5 characters allocate
        // 261 units; later growth takes the larger of double the capacity and the needed length
        // plus 256.
        if (length + count + 1 > capacity)
        {
            int grown = capacity * 2 > length + count + 256 ? capacity * 2 : length + count + 256;
            LPWSTR bigger = new WCHAR[grown];
            if (length)
                ::CopyMemory(bigger, data, length * sizeof(WCHAR));
            delete[] data;
            data = bigger;
            capacity = grown;
        }
        ::CopyMemory(data + length, text, count * sizeof(WCHAR));
        length += count;
    }
    // The collected text as a string object; the buffer is emptied.
    CWVPMarkupString* Take()
    {
        // Appending nothing still allocates when the buffer has never been used, so the terminator
        // below has a place to go.
        Append(L"", 0);
        data[length] = 0;
        CWVPMarkupString* s = CWVPMarkupString::CreateValue(data, length);
        // The memory is kept for the next run of text.
        length = 0;
        return s;
    }
};

// ---- Builder --------------------------------------------------------------------------------
CWVPMarkupBuilder::CWVPMarkupBuilder(CWVPMarkupContext* context)
    : m_lpszError(nullptr), m_pContext(context), m_ppSystem(nullptr), m_ppStack(nullptr), m_nStack(0),
      m_nStackCapacity(0), m_pPendingValue(nullptr)
{
}

CWVPMarkupBuilder::~CWVPMarkupBuilder()
{
    ReleaseStack();
    if (m_ppSystem)
    {
        for (int i = 0; i < 4 * kSystemColorCount; ++i)
            if (m_ppSystem[i])
                m_ppSystem[i]->Release();
        delete[] m_ppSystem;
    }
    delete[] m_ppStack;
    delete[] m_lpszError;
}

void CWVPMarkupBuilder::SetError(LPCWSTR text)
{
    // The old text is freed before the new one is copied, so the argument must not be the current
    // error text.
    delete[] m_lpszError;
    m_lpszError = nullptr;
    int n = MarkupTextLength(text);
    m_lpszError = new WCHAR[n + 1];
    ::CopyMemory(m_lpszError, text, (n + 1) * sizeof(WCHAR));
}

// Understands only %ls and fills in up to three arguments in order; a null or absent argument adds
// nothing. Output that exceeds the buffer is cut off and stays terminated.
void CWVPMarkupBuilder::FormatMessage(LPWSTR out, int size, LPCWSTR format, LPCWSTR a1, LPCWSTR a2, LPCWSTR a3)
{
    LPCWSTR args[3] = {a1, a2, a3};
    int next = 0, n = 0;
    out[0] = 0;
    for (LPCWSTR f = format; *f && n < size - 1; ++f)
    {
        if (f[0] == '%' && f[1] == 'l' && f[2] == 's')
        {
            Append(out, size, &n, next < 3 ? args[next++] : nullptr);
            f += 2;
            continue;
        }
        out[n++] = *f;
        out[n] = 0;
    }
}

void CWVPMarkupBuilder::ThrowError(CWVPMarkupObject* release, LPCWSTR format, LPCWSTR a1, LPCWSTR a2, LPCWSTR a3)
{
    WCHAR message[kExceptionSize];
    // The message is formatted before the object is released, because an argument may point to
    // text that the object owns.
    FormatMessage(message, kExceptionSize, format, a1, a2, a3);
    if (release)
        release->Release();
    throw new CWVPMarkupBuilderException(message);
}

void CWVPMarkupBuilder::ThrowError(LPCWSTR format, LPCWSTR a1, LPCWSTR a2, LPCWSTR a3)
{
    ThrowError(nullptr, format, a1, a2, a3);
}

// Takes over the caller's reference. The larger array is allocated before the old one is freed, so
// a failed allocation leaves the stack intact for ReleaseStack.
void CWVPMarkupBuilder::Push(CWVPMarkupObject* object)
{
    if (m_nStack == m_nStackCapacity)
    {
        int capacity = m_nStackCapacity ? m_nStackCapacity * 2 : 10;
        CWVPMarkupObject** stack = new CWVPMarkupObject*[capacity];
        if (m_nStack)
            ::CopyMemory(stack, m_ppStack, m_nStack * sizeof(CWVPMarkupObject*));
        delete[] m_ppStack;
        m_ppStack = stack;
        m_nStackCapacity = capacity;
    }
    m_ppStack[m_nStack++] = object;
}

// Passes the stack's reference to the caller, or gives null when the stack is empty.
CWVPMarkupObject* CWVPMarkupBuilder::Pop()
{
    return m_nStack ? m_ppStack[--m_nStack] : nullptr;
}

void CWVPMarkupBuilder::ReleaseStack()
{
    if (m_pPendingValue)
    {
        // The member is cleared before the release, so the pending object cannot be released a
        // second time.
        CWVPMarkupObject* pending = m_pPendingValue;
        m_pPendingValue = nullptr;
        pending->Release();
    }
    while (m_nStack)
        Pop()->Release();
}

// Gives null for an unknown tag. With a context, the context creates the object; otherwise the
// type does so itself.
CWVPMarkupObject* CWVPMarkupBuilder::CreateObject(LPCWSTR tag)
{
    CWVPMarkupType* type = CWVPMarkupType::FindTypeByTag(tag);
    if (!type)
        return nullptr;
    return m_pContext ? m_pContext->CreateObject(type) : type->CreateObject();
}

CWVPMarkupDependencyProperty* CWVPMarkupBuilder::FindProperty(LPCWSTR ownerTag, LPCWSTR name)
{
    CWVPMarkupType* type = CWVPMarkupType::FindTypeByTag(ownerTag);
    return type ? CWVPMarkupDependencyProperty::FindProperty(type, name) : nullptr;
}

// A plain name is looked up on the element's own type, a dotted one on the type named before the
// dot: for "Owner.Name" dot is 5, the owner is "Owner" and the property "Name". An owner too long
// for the buffer counts as not found.
CWVPMarkupDependencyProperty* CWVPMarkupBuilder::ResolveAttribute(CWVPMarkupType* type, LPCWSTR name)
{
    if (!name)
        return nullptr;
    int dot = 0;
    while (name[dot] && name[dot] != '.')
        ++dot;
    if (!name[dot])
        return CWVPMarkupDependencyProperty::FindProperty(type, name);
    WCHAR owner[CWVPMarkupParser::kValueSize];
    if (dot >= CWVPMarkupParser::kValueSize)
        return nullptr;
    ::CopyMemory(owner, name, dot * sizeof(WCHAR));
    owner[dot] = 0;
    return FindProperty(owner, name + dot + 1);
}

// Returns the root with a reference for the caller to release, or null with the error text set.
CWVPMarkupObject* CWVPMarkupBuilder::Parse(CWVPMarkupParser* parser)
{
    delete[] m_lpszError;
    m_lpszError = nullptr;
    SetError(L"");
    if (!parser)
        return nullptr;
    if (!parser->FindFirstTag())
    {
        SetError(kRootLevel);
        return nullptr;
    }
    // Root and text are declared outside the try block, so the handlers can release a root that
    // was already finished when a later token failed.
    CWVPMarkupObject* root = nullptr;
    TextBuffer text;
    try
    {
        ParseTokens(parser, text, root);
    }
    catch (CException* e)
    {
        WCHAR message[kMessageSize], line[16], column[16];
        // The text must be fetched before Delete destroys the exception. Line and column are
        // raised by one for the reader.
        if (!e->GetErrorMessage(message, kMessageSize))
            message[0] = 0;
        e->Delete();
        FormatInt(line, parser->GetLine() + 1);
        FormatInt(column, parser->GetColumn() + 1);
        WCHAR full[kMessageSize + 64];
        FormatMessage(full, kMessageSize + 64, L"%ls. Line %ls, position %ls", message, line, column);
        SetError(full);
        if (root)
            root->Release();
        root = nullptr;
    }
    catch (...)
    {
        SetError(L"Unexpected error");
        if (root)
            root->Release();
        root = nullptr;
    }
    // After an error this frees the elements still open; after success the stack is already empty.
    ReleaseStack();
    if (!root)
        return nullptr;
    if (!root->IsKindOf(CWVPMarkupUIElement::Type()))
    {
        SetError(L"Root element have to be 'CWVPMarkupUIElement' type");
        root->Release();
        return nullptr;
    }
    try
    {
        // Runs after the root's type has been checked. A failure here discards the finished tree.
        CWVPMarkupInputElement::ApplyStyles(root);
    }
    catch (...)
    {
        SetError(L"Unexpected error");
        root->Release();
        return nullptr;
    }
    return root;
}

// Hands the text collected so far to the element before a child element starts, which keeps text
// and children in document order. A space before the child survives as one trailing blank: "a"
// followed by spaces becomes "a ". White space alone counts only if the element already has
// content and accepts it.
void CWVPMarkupBuilder::FlushText(TextBuffer& text, BOOL& pendingSpace, CWVPMarkupObject* element, BOOL)
{
    CWVPMarkupObject* content = nullptr;
    if (text.length)
    {
        if (pendingSpace)
            text.Append(L" ", 1);
        content = text.Take();
    }
    else if (pendingSpace && element->HasContentObject() && element->AllowWhiteSpaceContent())
        content = CWVPMarkupString::CreateValue(L" ", 1);
    text.length = 0;
    pendingSpace = FALSE;
    if (content)
        element->SetContentObject(this, content);
}

// Runs until the end token, or until an error is thrown. A run of white space is only remembered
// in pendingSpace; the next token decides whether it becomes a blank.
void CWVPMarkupBuilder::ParseTokens(CWVPMarkupParser* parser, TextBuffer& text, CWVPMarkupObject*& root)
{
    BOOL pendingSpace = FALSE;
    for (;;)
    {
        switch (parser->GetNextToken())
        {
        case CWVPMarkupParser::tokenTagStart:
            StartElement(parser, text, pendingSpace, root);
            break;
        case CWVPMarkupParser::tokenAttribute:
            SetAttribute(parser);
            break;
        case CWVPMarkupParser::tokenWord: {
            if (!m_nStack)
                ThrowError(kRootLevel);
            // Words are joined by a single blank however wide the gap was, and white space before
            // the first content of an element is dropped.
            if (pendingSpace && (text.length || Top()->HasContentObject()))
                text.Append(L" ", 1);
            pendingSpace = FALSE;
            LPCWSTR word = parser->GetValue();
            text.Append(word, MarkupTextLength(word));
            break;
        }
        case CWVPMarkupParser::tokenSpace:
            pendingSpace = TRUE;
            break;
        case CWVPMarkupParser::tokenTagEnd:
            EndElement(parser, text, pendingSpace, root);
            break;
        case CWVPMarkupParser::tokenEnd:
            // The input may end only when every element is closed and a root was found.
            if (m_nStack)
                ThrowError(L"Unexpected end of file has occurred. The following elements are not closed: '%ls'",
                           Top()->GetTagName());
            if (!root)
                ThrowError(L"Root element is missing");
            return;
        case CWVPMarkupParser::tokenInstructionEnd:
            ReadEncoding(parser);
            break;
        case CWVPMarkupParser::tokenError:
            // The parser's message is passed as an argument, so a %ls inside it is not taken as a
            // placeholder. The call throws, so no break is needed.
            ThrowError(L"%ls", parser->GetValue());
        default:
            break;
        }
    }
}

// A start tag: an element, or a property element (Owner.Property), pushed onto the stack.
void CWVPMarkupBuilder::StartElement(CWVPMarkupParser* parser, TextBuffer& text, BOOL& pendingSpace,
                                     CWVPMarkupObject* root)
{
    // With an empty stack this tag opens a root, and there may be just one.
    if (!m_nStack)
    {
        if (root)
            ThrowError(L"There are multiple root elements");
    }
    else
        FlushText(text, pendingSpace, Top(), TRUE);
    LPCWSTR tag = parser->GetTagName();
    int dot = 0;
    while (tag[dot] && tag[dot] != '.')
        ++dot;
    CWVPMarkupObject* object = nullptr;
    if (tag[dot])
    {
        WCHAR owner[CWVPMarkupParser::kNameSize];
        ::CopyMemory(owner, tag, dot * sizeof(WCHAR));
        owner[dot] = 0;
        CWVPMarkupDependencyProperty* property = FindProperty(owner, tag + dot + 1);
        // A property element sets a property of its parent, so it cannot be the root.
        if (!property || !m_nStack)
            ThrowError(kNoSuchTag, tag);
        object = new CWVPMarkupObjectProperty(property);
    }
    else
    {
        object = CreateObject(tag);
        if (!object)
            ThrowError(kNoSuchTag, tag);
    }
    // The new object is on neither the stack nor the pending slot yet, so it is passed along to be
    // released.
    if (m_nStack >= kMaxDepth)
        ThrowError(object, L"Elements are nested more than 256 levels deep");
    // The pending slot covers the object in case naming or pushing it throws. It is cleared once
    // the stack holds the reference, or the object would be released twice.
    m_pPendingValue = object;
    object->SetTagName(tag);
    Push(object);
    m_pPendingValue = nullptr;
}

// An attribute of the element on top of the stack: a text, or a markup extension in braces.
void CWVPMarkupBuilder::SetAttribute(CWVPMarkupParser* parser)
{
    if (!m_nStack)
        ThrowError(L"Unexpected error");
    LPCWSTR name = parser->GetAttributeName();
    // Namespace declarations, meaning any name that starts with xmlns, are skipped.
    if (name[0] == 'x' && name[1] == 'm' && name[2] == 'l' && name[3] == 'n' && name[4] == 's')
        return;
    CWVPMarkupObject* element = Top();
    CWVPMarkupDependencyProperty* property = ResolveAttribute(element->GetType(), name);
    if (!property)
        ThrowError(L"The property '%ls' does not exist in XML namespace", name);
    WCHAR value[CWVPMarkupParser::kValueSize];
    int length = 0;
    Append(value, CWVPMarkupParser::kValueSize, &length, parser->GetValue());
    CWVPMarkupObject* object = nullptr;
    // A leading {} marks the rest as literal text: "{}{x}" has length 5 and yields the string
    // "{x}" of length 3.
    if (value[0] == '{' && value[1] == '}')
        object = CWVPMarkupString::CreateValue(value + 2, length - 2);
    else
    {
        if (value[0] == '{')
        {
            // The extension is parsed from a copy, so the original value is still there to be used
            // as plain text when no object results.
            WCHAR extension[CWVPMarkupParser::kValueSize];
            ::CopyMemory(extension, value, (length + 1) * sizeof(WCHAR));
            object = ParseExtension(extension + 1);
        }
        if (!object)
            object = CWVPMarkupString::CreateValue(value, length);
    }
    element->SetPropertyObject(this, property, object);
}

// An end tag: the element leaves the stack with its text and goes to its parent, or becomes the root.
void CWVPMarkupBuilder::EndElement(CWVPMarkupParser* parser, TextBuffer& text, BOOL& pendingSpace,
                                   CWVPMarkupObject*& root)
{
    if (!m_nStack)
        ThrowError(L"Unexpected end tag");
    CWVPMarkupObject* element = Pop();
    // The popped element is no longer covered by the stack, so the pending slot holds it until it
    // is handed on; an error in between still frees it.
    m_pPendingValue = element;
    LPCWSTR endTag = parser->GetTagName();
    if (!MarkupTextEqual(element->GetTagName() ? element->GetTagName() : L"", endTag))
        ThrowError(L"The '%ls' start tag does not match the end tag of '%ls'", element->GetTagName(), endTag);
    // White space directly before an end tag is dropped.
    pendingSpace = FALSE;
    if (text.length)
        element->SetContentObject(this, text.Take());
    text.length = 0;
    if (element->GetType() == CWVPMarkupObjectProperty::Type())
    {
        CWVPMarkupObjectProperty* holder = static_cast<CWVPMarkupObjectProperty*>(element);
        CWVPMarkupObject* value = holder->GetPropertyValue();
        if (!value)
            ThrowError(L"'%ls' property does not have a value", holder->GetProperty()->GetName());
        // The holder releases its own reference to the value when it is destroyed, so the parent
        // needs one of its own.
        value->AddRef();
        Top()->SetPropertyObject(this, holder->GetProperty(), value);
        m_pPendingValue = nullptr;
        holder->Release();
    }
    else if (!m_nStack)
    {
        m_pPendingValue = nullptr;
        root = element;
    }
    else
    {
        // Cleared before the call, because the reference goes to the parent with it.
        m_pPendingValue = nullptr;
        Top()->SetContentObject(this, element);
    }
}

// A processing instruction: only its encoding (UTF-8) is read.
void CWVPMarkupBuilder::ReadEncoding(CWVPMarkupParser* parser)
{
    LPCWSTR value = parser->GetValue();
    int length = MarkupTextLength(value);
    for (int i = 0; i + 8 <= length; ++i)
    {
        if (::memcmp(value + i, L"encoding", 8 * sizeof(WCHAR)) == 0)
        {
            // The value is expected 10 characters after the start of the word: 8 for "encoding",
            // then the equals sign and the quote. The 5 characters of utf-8 end at 15. The
            // comparison is case-sensitive, and any other encoding leaves the code page alone.
            if (i + 15 <= length && ::memcmp(value + i + 10, kUtf8, 5 * sizeof(WCHAR)) == 0)
                parser->SetCodePage(CP_UTF8);
            break;
        }
    }
}

// ---- Property elements ----------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupObjectProperty, kTypeObjectProperty)

CWVPMarkupObjectProperty::CWVPMarkupObjectProperty(CWVPMarkupDependencyProperty* property)
    : m_pValue(nullptr), m_pPending(nullptr), m_pProperty(property)
{
}

CWVPMarkupObjectProperty::~CWVPMarkupObjectProperty()
{
    if (m_pValue)
        m_pValue->Release();
    if (m_pPending)
        m_pPending->Release();
}

void CWVPMarkupObjectProperty::SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content)
{
    if (!content || !m_pProperty)
        CWVPMarkupObject::SetContentObject(builder, content);
    CWVPMarkupType* valueType = m_pProperty->GetValueType();
    // Content of the property's type, or a string, becomes the value as it is, without conversion
    // here. A later one replaces an earlier one.
    if (content->IsKindOf(valueType) || content->GetType() == CWVPMarkupString::Type())
    {
        if (m_pValue)
            m_pValue->Release();
        m_pValue = content;
        return;
    }
    // Other content is added to the value that is already there.
    if (m_pValue)
    {
        m_pValue->SetContentObject(builder, content);
        return;
    }
    CWVPMarkupContext* context = builder ? builder->GetContext() : nullptr;
    // With no value yet, an object of the property's type is created to receive the content, so
    // its own tag may be left out of the markup. It becomes the value only after accepting the
    // content; if that throws, the destructor releases it through m_pPending.
    m_pPending = context ? context->CreateObject(valueType) : valueType->CreateObject();
    if (!m_pPending)
        CWVPMarkupObject::SetContentObject(builder, content);
    m_pPending->SetContentObject(builder, content);
    m_pValue = m_pPending;
    m_pPending = nullptr;
}
