#include "framework/ResourceText.h"

#include "framework/Application.h"

std::wstring LoadResourceText(UINT id) {
    // A zero buffer size asks for a pointer into the loaded resource itself,
    // so no text is cut at any buffer size.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(GetAppResources(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}
