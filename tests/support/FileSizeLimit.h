#pragma once
#include "platform/FileSizeSignal.h"

#include <QtGlobal>

#include <sys/resource.h>

#include <csignal>

// While it lives, no file of the process may grow past `bytes`, as on a disk
// that fills up: a write beyond fails (EFBIG), the signal that would otherwise
// end the process being ignored as the program ignores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        ::sigaction(SIGXFSZ, nullptr, &m_handler);
        km::IgnoreFileSizeSignal();
        rlimit lower = m_old;
        lower.rlim_cur = rlim_t(bytes);
        m_set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::sigaction(SIGXFSZ, &m_handler, nullptr);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    struct sigaction m_handler {};
    bool m_set = false;
};
