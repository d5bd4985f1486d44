#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "support/Unique.h"

// The deployment tool's end of the progress pipe: a uniquely named, local-only
// duplex byte pipe with one instance. Byte mode may merge several writes in one
// read, so the stream is split on the UTF-16 null that ends every message.
class ProgressPipeServer {
public:
    ProgressPipeServer();
    bool valid() const { return m_pipe.valid(); }
    const std::wstring& name() const { return m_name; }

    // Waits until the installer connects or `process` ends; true when connected.
    bool WaitForClient(HANDLE process);
    // Reads one chunk; appends every completed message. False once the client
    // has closed its end and everything has been read.
    bool ReadMessages(std::vector<std::wstring>& messages);

private:
    std::wstring m_name;
    UniqueHandle m_pipe;
    UniqueHandle m_event;
    std::wstring m_pending;
    std::string m_bytes;  // an odd byte left for the next read
};
