// Writing as on a full disk: files limited to a few bytes for the length of one call.
#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>

// Runs fn with files limited to limit bytes (0: no limit), so that writes fail as on a full disk.
inline void with_file_size_limit(rlim_t limit, const std::function<void()>& fn)
{
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    if (limit) {
        rlimit small = old_limit;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    fn();
    setrlimit(RLIMIT_FSIZE, &old_limit);
}
