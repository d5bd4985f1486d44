/*
 * Shows a bitmap in the static control by sending STM_SETIMAGE with IMAGE_BITMAP.
 */
#include "framework/StaticControl.h"

void CStaticControl::SetBitmap(HBITMAP bitmap) const {
    ::SendMessageW(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}
