#include "framework/Window.h"

std::wstring CWindow::GetText() const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(m_hWnd, &text[0], length + 1)));
    return text;
}

void CWindow::SetText(const std::wstring& text) const { ::SetWindowTextW(m_hWnd, text.c_str()); }

void CWindow::ModifyExStyle(DWORD remove, DWORD add) const {
    const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, (style & ~static_cast<LONG_PTR>(remove)) | static_cast<LONG_PTR>(add));
}

RECT CWindow::GetRectInParent() const {
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    // MapWindowPoints with a rectangle swaps its edges for a mirrored parent,
    // so left stays the edge where the parent's reading starts.
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void CWindow::MoveTo(int x, int y) const {
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
