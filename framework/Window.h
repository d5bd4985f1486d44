#pragma once
#include <windows.h>

#include <string>

// A window the program does not own: a dialog or one of its controls. It only
// remembers the handle; the window's life belongs to the system.
class CWindow {
public:
    void Attach(HWND window) { m_hWnd = window; }

    std::wstring GetText() const;
    void SetText(const std::wstring& text) const;
    void ModifyExStyle(DWORD remove, DWORD add) const;
    // The window's rectangle in the client coordinates of its parent, as the
    // parent's layout (left-to-right or mirrored) reads them.
    RECT GetRectInParent() const;
    void MoveTo(int x, int y) const;

    HWND m_hWnd = nullptr;
};
