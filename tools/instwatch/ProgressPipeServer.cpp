/*
 * Serves the installer's progress pipe to one client. The constructor creates a uniquely named
 * pipe and a manual-reset event. WaitForClient waits for the installer to connect, and
 * ReadMessages is then called repeatedly until it returns false. Both calls share the one event,
 * so each resets it before starting its overlapped operation. Partial data carries over between
 * reads in m_bytes (an incomplete character) and m_pending (an unterminated message).
 */
#include "tools/instwatch/ProgressPipeServer.h"

ProgressPipeServer::ProgressPipeServer()
    : m_name(L"\\\\.\\pipe\\instwatch-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(::GetTickCount64())),
      m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail if a pipe of this name already exists,
    // instead of joining it.
    m_pipe.reset(::CreateNamedPipeW(
        m_name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 65536, 0, nullptr));
}

bool ProgressPipeServer::WaitForClient(HANDLE process) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_event.get();
    ::ResetEvent(m_event.get());
    if (::ConnectNamedPipe(m_pipe.get(), &overlapped)) return true;
    switch (::GetLastError()) {
        case ERROR_PIPE_CONNECTED:  // connected before we asked
        case ERROR_NO_DATA:         // connected, wrote and closed already
            return true;
        case ERROR_IO_PENDING:
            break;
        default:
            return false;
    }
    const HANDLE waits[] = {m_event.get(), process};
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) return true;
    // The installer ended; it may still have connected just before.
    if (::WaitForSingleObject(m_event.get(), 0) == WAIT_OBJECT_0) return true;
    ::CancelIo(m_pipe.get());
    // Waiting on the cancelled connect lets it finish before overlapped, which lives on this
    // stack, goes out of scope.
    DWORD ignored = 0;
    ::GetOverlappedResult(m_pipe.get(), &overlapped, &ignored, TRUE);
    return false;
}

bool ProgressPipeServer::ReadMessages(std::vector<std::wstring>& messages) {
    char buffer[4096];
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_event.get();
    ::ResetEvent(m_event.get());
    DWORD read = 0;
    if (!::ReadFile(m_pipe.get(), buffer, sizeof buffer, &read, &overlapped)) {
        // A read that fails, or completes with an error such as the client closing its end, ends
        // the stream. Text still pending without its null is handed out as the last message.
        if (::GetLastError() != ERROR_IO_PENDING || !::GetOverlappedResult(m_pipe.get(), &overlapped, &read, TRUE)) {
            if (!m_pending.empty()) messages.push_back(std::move(m_pending));
            m_pending.clear();
            return false;
        }
    }
    m_bytes.append(buffer, read);
    // Only whole UTF-16 units are decoded: with 5 bytes buffered, whole is 2 and the fifth byte
    // stays for the next read.
    const size_t whole = m_bytes.size() / sizeof(wchar_t);
    for (size_t i = 0; i < whole; ++i) {
        wchar_t c;
        memcpy(&c, m_bytes.data() + i * sizeof(wchar_t), sizeof c);
        if (c == L'\0') {
            messages.push_back(std::move(m_pending));
            m_pending.clear();
        } else {
            m_pending.push_back(c);
        }
    }
    m_bytes.erase(0, whole * sizeof(wchar_t));
    return true;
}
