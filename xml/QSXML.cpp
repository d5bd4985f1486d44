/*
 * Wraps an MSXML DOM document so that values can be read by path. LoadFile creates the document,
 * switches its query language to XPath and loads synchronously. The path-based overloads resolve a
 * node through GetRootNode or GetPathedNode and then call the node-based overload, so they return
 * kNoDocument until a load has succeeded. Failures pass through SignalDomFailure, RecordParseError
 * or RecordFault, which fill m_nErrorCode, m_szErrorPlace and m_pParseError for GetErrorMessage.
 * The object enters a COM apartment itself and releases its COM pointers before leaving it.
 */
#include "xml/QSXML.h"

#include <cwchar>
#include <memory>

#include "support/LogFile.h"
#include "support/TextBuffer.h"
#include "support/Unique.h"

using Microsoft::WRL::ComPtr;

namespace {

// Statuses reuse Win32 error numbers; the header's own codes kCannotCreate, kParseError and kFault
// take 0xFFFD to 0xFFFF.
constexpr int kMissingPath = ERROR_PATH_NOT_FOUND;
constexpr int kNoDocument = ERROR_INVALID_HANDLE;
constexpr int kInvalidData = ERROR_INVALID_DATA;
constexpr int kBadArgument = ERROR_INVALID_PARAMETER;
constexpr int kListTooSmall = ERROR_INSUFFICIENT_BUFFER;
// Working size for GetErrorMessage; a message longer than the caller's kErrorTextChars is not
// copied at all.
constexpr size_t kMessageChars = 1024;

// msxml.h does not declare IXMLDOMDocument2; its IID is enough to reach
// setProperty through that interface's dispatch table.
constexpr IID kIidDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

using VariantClearer = std::unique_ptr<VARIANT, HRESULT(WINAPI*)(VARIANTARG*)>;

// The default XSLPattern language brings the process down inside the DOM on a
// query it cannot parse, and misses non-ASCII element names; component names
// come from the package's document and end up in queries. XPath answers plain
// child paths the same way and just fails a query it cannot parse.
bool SelectXPath(IXMLDOMDocument* document) {
    ComPtr<IDispatch> dispatch;
    // IXMLDOMDocument derives from IDispatch, so the document itself is used when that interface
    // is not offered, and GetIDsOfNames then decides whether setProperty exists.
    if (FAILED(document->QueryInterface(kIidDomDocument2, reinterpret_cast<void**>(dispatch.GetAddressOf()))))
        dispatch = document;

    OLECHAR* method = const_cast<OLECHAR*>(L"setProperty");
    DISPID id = 0;
    // A false result here makes LoadFile return kCannotCreate.
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, &method, 1, LOCALE_USER_DEFAULT, &id))) return false;

    VARIANT arguments[2];
    ::VariantInit(&arguments[0]);
    ::VariantInit(&arguments[1]);
    // The clearers run VariantClear on both arguments at every return, so an allocated BSTR is
    // freed even when the other allocation failed.
    const VariantClearer valueClearer(&arguments[0], ::VariantClear);
    const VariantClearer nameClearer(&arguments[1], ::VariantClear);
    // Invoke takes its arguments last first.
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = ::SysAllocString(L"XPath");
    arguments[1].vt = VT_BSTR;
    arguments[1].bstrVal = ::SysAllocString(L"SelectionLanguage");
    if (arguments[0].bstrVal == nullptr || arguments[1].bstrVal == nullptr) return false;

    // Two positional arguments and no named ones; with the array reversed, this calls
    // setProperty("SelectionLanguage", "XPath").
    DISPPARAMS parameters{arguments, nullptr, 2, 0};
    return SUCCEEDED(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr,
                                      nullptr, nullptr));
}

// Every caller has already rejected a capacity of zero or less, so the cast to size_t gets a
// positive count.
void DeliverValue(wchar_t* value, int capacity, const wchar_t* text) {
    TextCopy(value, static_cast<size_t>(capacity), text);
}

}  // namespace

CQSXML::CQSXML() : m_nErrorCode(0), m_szErrorPlace{}, m_bComInitialized(false) {
    // Only S_OK sets the flag, and the destructor calls CoUninitialize only when it is set.
    m_bComInitialized = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_OK;
}

CQSXML::~CQSXML() {
    try {
        // The COM objects go before the apartment that holds them.
        m_pParseError.Reset();
        m_pDoc.Reset();
        if (m_bComInitialized) ::CoUninitialize();
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CQSXML::~CQSXML!!!");
    }
}

int CQSXML::LoadFile(const wchar_t* path) {
    const wchar_t* const label = L"CQSXML::LoadFile";
    try {
        if (TextIsEmpty(path)) return kBadArgument;

        ComPtr<IXMLDOMDocument> document;
        // The DOM may come from an in-process or a local server.
        const DWORD context = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;
        ::CoCreateInstance(CLSID_DOMDocument, nullptr, context, IID_IXMLDOMDocument,
                           reinterpret_cast<void**>(document.GetAddressOf()));
        if (!document) {
            // A failed creation is retried once after entering an apartment on the calling thread.
            // Only S_OK sets the flag that makes the destructor leave it.
            if (::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_OK) m_bComInitialized = true;
            ::CoCreateInstance(CLSID_DOMDocument, nullptr, context, IID_IXMLDOMDocument,
                               reinterpret_cast<void**>(document.GetAddressOf()));
            if (!document) return kCannotCreate;
        }

        // Synchronous loading makes load return only after parsing ends, so loaded is final when
        // checked below.
        document->put_async(VARIANT_FALSE);
        // XPath is set before any query can run; SelectXPath explains why.
        if (!SelectXPath(document.Get())) return kCannotCreate;

        VARIANT source;
        ::VariantInit(&source);
        // vt is set only after the allocation succeeds, so a failed SysAllocString leaves an empty
        // variant for the clearer.
        const VariantClearer sourceClearer(&source, ::VariantClear);
        source.bstrVal = ::SysAllocString(path);
        if (source.bstrVal == nullptr) return kCannotCreate;
        source.vt = VT_BSTR;

        VARIANT_BOOL loaded = VARIANT_FALSE;
        const HRESULT result = document->load(source, &loaded);
        // A call that succeeds can still report loaded false for a missing or malformed file.
        // Either way the parse error is recorded and logged when one is available, and
        // kInvalidData is returned rather than kParseError.
        if (FAILED(result) || loaded != VARIANT_TRUE) {
            ComPtr<IXMLDOMParseError> parseError;
            if (document->get_parseError(parseError.GetAddressOf()) == S_OK && parseError) {
                RecordParseError(parseError.Get(), label);
                wchar_t errorText[kErrorTextChars] = {};
                GetErrorMessage(errorText);
                g_LogFile.WriteLog(L"[XML] Load %s XML file Failed!!! <<%s>>", path, errorText);
            }
            return kInvalidData;
        }

        // Only a fully loaded document replaces m_pDoc, so a failed load leaves any earlier
        // document in place.
        m_pDoc = document;
        return 0;
    } catch (...) {
        return RecordFault(label);
    }
}

int CQSXML::GetRootNode(IXMLDOMElement** root) {
    try {
        if (root == nullptr) return kBadArgument;
        if (!m_pDoc) return kNoDocument;
        ComPtr<IXMLDOMElement> element;
        // No document and a document without a root element both give kNoDocument. On success the
        // reference goes to the caller.
        if (FAILED(m_pDoc->get_documentElement(element.GetAddressOf())) || !element) return kNoDocument;
        *root = element.Detach();
        return 0;
    } catch (...) {
        return RecordFault(L"CQSXML::GetRootNode");
    }
}

int CQSXML::GetSingleNodeValue(const wchar_t* path, wchar_t* value, int capacity) {
    try {
        if (TextIsEmpty(path) || value == nullptr || capacity <= 0) return kBadArgument;
        ComPtr<IXMLDOMElement> root;
        const int found = GetRootNode(root.GetAddressOf());
        if (found != 0) return found;
        // The query runs relative to the root element: "A/B" selects the first B under the root's
        // child A.
        return GetSingleNodeValue0(root.Get(), path, value, capacity);
    } catch (...) {
        return RecordFault(L"CQSXML::GetSingleNodeValue");
    }
}

int CQSXML::GetSingleNodeValue0(IXMLDOMNode* context, const wchar_t* path, wchar_t* value, int capacity) {
    const wchar_t* const label = L"CQSXML::GetSingleNodeValue0";
    try {
        if (context == nullptr || TextIsEmpty(path) || value == nullptr || capacity <= 0) return kBadArgument;
        const UniqueBstr query(::SysAllocString(path));
        // A BSTR that cannot be allocated is recorded as a fault.
        if (!query) return RecordFault(label);

        ComPtr<IXMLDOMNode> match;
        const HRESULT result = context->selectSingleNode(query.get(), match.GetAddressOf());
        // Only S_OK with a node reads its value. S_FALSE goes to SignalDomFailure, and any other
        // result, including a failed query or S_OK with no node, gives kMissingPath.
        if (result == S_OK && match) return GetNodeValue(match.Get(), value, capacity);
        if (result == S_FALSE) return SignalDomFailure(context, label);
        return kMissingPath;
    } catch (...) {
        return RecordFault(label);
    }
}

int CQSXML::GetNodeValue(IXMLDOMNode* element, wchar_t* value, int capacity) {
    const wchar_t* const label = L"CQSXML::GetNodeValue";
    try {
        if (element == nullptr || value == nullptr || capacity <= 0) return kBadArgument;

        ComPtr<IXMLDOMNode> child;
        // An element with no child at all, such as <a/>, takes the SignalDomFailure path instead
        // of yielding an empty value.
        if (element->get_firstChild(child.GetAddressOf()) != S_OK || !child) return SignalDomFailure(element, label);

        // Only the first text child is the value: text after a child element,
        // text inside child elements and CDATA sections are not read.
        while (child) {
            DOMNodeType type = NODE_INVALID;
            if (child->get_nodeType(&type) != S_OK) return SignalDomFailure(child.Get(), label);
            if (type == NODE_TEXT) {
                UniqueBstr text;
                if (child->get_text(text.put()) != S_OK) return SignalDomFailure(child.Get(), label);
                DeliverValue(value, capacity, text.get());
                return 0;
            }
            ComPtr<IXMLDOMNode> next;
            // The walk stops at the last sibling or on a failed call. With no text child found, 0
            // is returned and value stays as the caller left it.
            if (child->get_nextSibling(next.GetAddressOf()) != S_OK) break;
            child = next;
        }
        return 0;
    } catch (...) {
        return RecordFault(label);
    }
}

int CQSXML::GetPathedNode(const wchar_t* path, IXMLDOMNode** node) {
    try {
        ComPtr<IXMLDOMElement> root;
        const int found = GetRootNode(root.GetAddressOf());
        if (found != 0) return found;
        return GetPathedNode(root.Get(), path, node);
    } catch (...) {
        return RecordFault(L"CQSXML::GetPathedNode");
    }
}

int CQSXML::GetPathedNode(IXMLDOMNode* context, const wchar_t* path, IXMLDOMNode** node) {
    const wchar_t* const label = L"CQSXML::GetPathedNode";
    try {
        if (context == nullptr || TextIsEmpty(path) || node == nullptr) return kBadArgument;
        const UniqueBstr query(::SysAllocString(path));
        if (!query) return RecordFault(label);

        ComPtr<IXMLDOMNode> match;
        // A missing node and a failed query both give kMissingPath here, and neither is recorded.
        if (context->selectSingleNode(query.get(), match.GetAddressOf()) != S_OK || !match) return kMissingPath;
        *node = match.Detach();
        return 0;
    } catch (...) {
        return RecordFault(label);
    }
}

int CQSXML::GetAttributeValue(const wchar_t* elementPath, const wchar_t* attribute, wchar_t* value, int capacity) {
    try {
        if (TextIsEmpty(elementPath) || TextIsEmpty(attribute) || value == nullptr || capacity <= 0)
            return kBadArgument;
        ComPtr<IXMLDOMNode> element;
        // elementPath is resolved relative to the root element, as in GetSingleNodeValue.
        const int found = GetPathedNode(elementPath, element.GetAddressOf());
        if (found != 0) return found;
        return GetAttributeValue(element.Get(), attribute, value, capacity);
    } catch (...) {
        return RecordFault(L"CQSXML::GetAttributeValue");
    }
}

int CQSXML::GetAttributeValue(IXMLDOMNode* element, const wchar_t* attribute, wchar_t* value, int capacity) {
    const wchar_t* const label = L"CQSXML::GetAttributeValue";
    try {
        if (element == nullptr || TextIsEmpty(attribute) || value == nullptr || capacity <= 0) return kBadArgument;

        ComPtr<IXMLDOMNamedNodeMap> attributes;
        if (element->get_attributes(attributes.GetAddressOf()) != S_OK) return SignalDomFailure(element, label);
        // A node that has no attribute map, as non-element nodes have none, gives kInvalidData.
        if (!attributes) return kInvalidData;

        const UniqueBstr name(::SysAllocString(attribute));
        if (!name) return RecordFault(label);
        ComPtr<IXMLDOMNode> item;
        // Any getNamedItem answer other than S_OK goes to SignalDomFailure; an S_OK without an
        // item gives kInvalidData.
        if (attributes->getNamedItem(name.get(), item.GetAddressOf()) != S_OK) return SignalDomFailure(element, label);
        if (!item) return kInvalidData;

        UniqueBstr text;
        if (item->get_text(text.put()) != S_OK) return SignalDomFailure(item.Get(), label);
        DeliverValue(value, capacity, text.get());
        return 0;
    } catch (...) {
        return RecordFault(label);
    }
}

int CQSXML::GetChileElementsName(wchar_t* list, int* count) {
    try {
        if (list == nullptr) return kBadArgument;
        ComPtr<IXMLDOMNode> components;
        // The list always comes from the INSTALL_COMPONENT child of the root element.
        const int found = GetPathedNode(L"INSTALL_COMPONENT", components.GetAddressOf());
        if (found != 0) return found;
        return GetChileElementsName(components.Get(), list, count);
    } catch (...) {
        return RecordFault(L"CQSXML::GetChileElementsName");
    }
}

int CQSXML::GetChileElementsName(IXMLDOMNode* element, wchar_t* list, int* count) {
    const wchar_t* const label = L"CQSXML::GetChileElementsName";
    try {
        if (element == nullptr || list == nullptr) return kBadArgument;

        ComPtr<IXMLDOMNode> child;
        // A node with no children goes to SignalDomFailure rather than returning an empty list.
        if (element->get_firstChild(child.GetAddressOf()) != S_OK || !child) return SignalDomFailure(element, label);

        // Names go into a working list first, so that a list that does not fit
        // leaves the caller's buffer as it was.
        wchar_t names[kNameListChars] = {};
        size_t total = 0;
        while (child) {
            DOMNodeType type = NODE_INVALID;
            UniqueBstr name;
            // Only element children are listed; text, comments and other node types are skipped.
            if (child->get_nodeType(&type) == S_OK && type == NODE_ELEMENT && child->get_nodeName(name.put()) == S_OK) {
                const size_t length = name ? wcslen(name.get()) : 0;
                // Names "AB" then "C" fill names[0..1], a null at 2, "C" at 3 and a null at 4, so
                // total ends at 5. A name that would not fit is not copied, but total still grows,
                // so the check after the loop sees the overflow.
                if (total + length + 1 <= kNameListChars) {
                    wmemcpy(names + total, name ? name.get() : L"", length);
                    names[total + length] = L'\0';
                }
                total += length + 1;
                // *count rises even for a name that did not fit, so it is already raised when
                // kListTooSmall is returned.
                if (count != nullptr) ++*count;
            }
            ComPtr<IXMLDOMNode> next;
            if (child->get_nextSibling(next.GetAddressOf()) != S_OK) break;
            child = next;
        }

        // total must stay below kNameListChars. On kListTooSmall the caller's list is untouched.
        if (total >= kNameListChars) return kListTooSmall;
        // Exactly total characters are written, each name with its one null, and nothing after
        // them.
        wmemcpy(list, names, total);
        return 0;
    } catch (...) {
        return RecordFault(label);
    }
}

void CQSXML::GetErrorMessage(wchar_t* text) {
    try {
        if (text == nullptr) return;
        wchar_t message[kMessageChars] = {};
        // A fault record gives the GPF text naming m_szErrorPlace. A parse error gives its code,
        // line, position and any reason. With neither, message stays empty and an empty string is
        // copied.
        if (m_nErrorCode == kFault) {
            TextFormat(message, L"\r\n\r\n !!!!! XML Error :GPF in %s function  !!!!!!!!!!!!!!\r\n\r\n", m_szErrorPlace);
        } else if (m_pParseError) {
            long code = 0;
            long line = 0;
            long position = 0;
            UniqueBstr reason;
            m_pParseError->get_errorCode(&code);
            m_pParseError->get_line(&line);
            m_pParseError->get_linepos(&position);
            m_pParseError->get_reason(reason.put());
            if (reason)
                TextFormat(message, L"XML Error [%s]\r\n Error Code 0x%08X on line %d, position %d\r\nReason: %s",
                           m_szErrorPlace, static_cast<unsigned>(code), static_cast<int>(line),
                           static_cast<int>(position), reason.get());
            else
                TextFormat(message, L"XML Error [%s]\r\n Error Code 0x%08X on line %d, position %d", m_szErrorPlace,
                           static_cast<unsigned>(code), static_cast<int>(line), static_cast<int>(position));
        }
        // A message longer than kErrorTextChars leaves text unchanged.
        if (wcslen(message) <= static_cast<size_t>(kErrorTextChars))
            TextCopy(text, static_cast<size_t>(kErrorTextChars), message);
    } catch (...) {
    }
}

// A DOM call that did not answer S_OK: the document's parse-error object
// explains it where one can be had.
int CQSXML::SignalDomFailure(IXMLDOMNode* node, const wchar_t* label) {
    ComPtr<IXMLDOMDocument> owner;
    // A node with no owner document gives kMissingPath. An owner without a parse-error object
    // gives kInvalidData. Otherwise the status is kParseError.
    if (node->get_ownerDocument(owner.GetAddressOf()) != S_OK || !owner) return kMissingPath;
    ComPtr<IXMLDOMParseError> parseError;
    if (owner->get_parseError(parseError.GetAddressOf()) != S_OK || !parseError) return kInvalidData;
    return RecordParseError(parseError.Get(), label);
}

int CQSXML::RecordParseError(IXMLDOMParseError* parseError, const wchar_t* label) {
    // A reference to the parse-error object is kept, so GetErrorMessage can read it after the
    // failing call returns.
    m_pParseError = parseError;
    m_nErrorCode = kParseError;
    TextCopy(m_szErrorPlace, label);
    return kParseError;
}

int CQSXML::RecordFault(const wchar_t* label) {
    // The previous parse error is released, so the record now describes only this fault.
    m_pParseError.Reset();
    m_nErrorCode = kFault;
    TextCopy(m_szErrorPlace, label);
    g_LogFile.WriteLog(L"GPF occurred in %s", label);
    return kFault;
}
