/*
 * Shows the wait cursor on construction and puts the previous cursor back exactly once, through
 * Restore or the destructor. It uses the arrow when there was no previous cursor.
 */
#include "framework/WaitCursor.h"

CWaitCursor::CWaitCursor() : m_previous(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}

CWaitCursor::~CWaitCursor() { Restore(); }

void CWaitCursor::Restore() {
    if (m_restored) return;
    m_restored = true;
    ::SetCursor(m_previous != nullptr ? m_previous : ::LoadCursorW(nullptr, IDC_ARROW));
}
