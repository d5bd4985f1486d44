#pragma once
#include <windows.h>
#include <msxml.h>
#include <wrl/client.h>

// One XML document held by the platform's DOM, answering path queries read
// relative to its root element. Every operation returns a status (0 success,
// a Windows error number, or one of the codes below) and never throws. A
// failure explained by the document's parse-error object, or an unexpected
// fault, is kept in a last-error record that GetErrorMessage turns into text.
// Out pointers receive a new reference that the caller releases.
class CQSXML {
public:
    static constexpr int kCannotCreate = 0xFFFD;
    static constexpr int kParseError = 0xFFFE;
    static constexpr int kFault = 0xFFFF;
    static constexpr int kErrorTextChars = 256;
    static constexpr int kNameListChars = 4096;

    CQSXML();
    ~CQSXML();
    CQSXML(const CQSXML&) = delete;
    CQSXML& operator=(const CQSXML&) = delete;

    int LoadFile(const wchar_t* path);
    int GetRootNode(IXMLDOMElement** root);

    int GetSingleNodeValue(const wchar_t* path, wchar_t* value, int capacity);
    int GetSingleNodeValue0(IXMLDOMNode* context, const wchar_t* path, wchar_t* value, int capacity);
    int GetNodeValue(IXMLDOMNode* element, wchar_t* value, int capacity);

    int GetPathedNode(const wchar_t* path, IXMLDOMNode** node);
    int GetPathedNode(IXMLDOMNode* context, const wchar_t* path, IXMLDOMNode** node);

    int GetAttributeValue(const wchar_t* elementPath, const wchar_t* attribute, wchar_t* value, int capacity);
    int GetAttributeValue(IXMLDOMNode* element, const wchar_t* attribute, wchar_t* value, int capacity);

    // Names of the element children of "INSTALL_COMPONENT", each followed by
    // one NUL; *count is raised by one per element child and never reset.
    int GetChileElementsName(wchar_t* list, int* count);
    int GetChileElementsName(IXMLDOMNode* element, wchar_t* list, int* count);

    // Fills a buffer of kErrorTextChars characters from the last-error record.
    void GetErrorMessage(wchar_t* text);

private:
    int SignalDomFailure(IXMLDOMNode* node, const wchar_t* label);
    int RecordParseError(IXMLDOMParseError* parseError, const wchar_t* label);
    int RecordFault(const wchar_t* label);

    Microsoft::WRL::ComPtr<IXMLDOMDocument> m_pDoc;
    int m_nErrorCode;
    wchar_t m_szErrorPlace[260];
    Microsoft::WRL::ComPtr<IXMLDOMParseError> m_pParseError;
    bool m_bComInitialized;
};
