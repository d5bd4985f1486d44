#pragma once
#include "framework/Window.h"

// A static control that shows a picture. The caller keeps owning the bitmap
// and must keep it alive while the control shows it.
class CStaticControl : public CWindow {
public:
    void SetBitmap(HBITMAP bitmap) const;
};
