#pragma once
#include <windows.h>

// Shows the hourglass while a long step runs on the window's own thread; no
// messages are handled meanwhile, so nothing else changes the cursor back.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Brings the previous cursor back before the end of the scope.
    void Restore();

private:
    HCURSOR m_previous;
    bool m_restored = false;
};
