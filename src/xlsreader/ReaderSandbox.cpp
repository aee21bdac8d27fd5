#include "ReaderSandbox.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr rlim_t kCpuSeconds = 30;
constexpr rlim_t kMemoryHeadroom = rlim_t(512) * 1024 * 1024;
// The file, the pipe and what FreeXL and iconv's modules open.
constexpr rlim_t kDescriptors = 32;

// The process's address space as it is now, from /proc; 0 when it cannot be read.
rlim_t currentAddressSpace()
{
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[64] = {};
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    rlim_t pages = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + rlim_t(text[i] - '0');
    long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? pages * rlim_t(pageSize) : 0;
}

bool limit(int resource, rlim_t value)
{
    rlimit bound { value, value };
    return setrlimit(resource, &bound) == 0;
}

// A file that makes the parser run wild ends the reader, not the machine's memory.
bool limitResources()
{
    rlim_t now = currentAddressSpace();
    return now != 0 && limit(RLIMIT_AS, now + kMemoryHeadroom) && limit(RLIMIT_CPU, kCpuSeconds)
        && limit(RLIMIT_CORE, 0) && limit(RLIMIT_FSIZE, 0) && limit(RLIMIT_NOFILE, kDescriptors);
}

bool installFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter)
        return false;
    // Reading, memory, the C library's own housekeeping, and ending. A call missing from some
    // architecture is left out there (seccomp_rule_add fails): the filter only gets stricter.
    const int plain[] = {
        SCMP_SYS(read),
        SCMP_SYS(pread64),
        SCMP_SYS(readv),
        SCMP_SYS(lseek),
        SCMP_SYS(fstat),
        SCMP_SYS(newfstatat),
        SCMP_SYS(statx),
        SCMP_SYS(close),
        SCMP_SYS(mmap),
        SCMP_SYS(munmap),
        SCMP_SYS(mremap),
        SCMP_SYS(mprotect),
        SCMP_SYS(brk),
        SCMP_SYS(madvise),
        SCMP_SYS(futex),
        SCMP_SYS(getrandom),
        SCMP_SYS(clock_gettime),
        SCMP_SYS(gettimeofday),
        SCMP_SYS(getpid),
        SCMP_SYS(gettid),
        SCMP_SYS(rt_sigprocmask),
        SCMP_SYS(rt_sigreturn),
        SCMP_SYS(exit),
        SCMP_SYS(exit_group),
    };
    for (int call : plain)
        seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0);
    // Output goes to the pipe only.
    bool ok = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, 1)) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(writev), 1, SCMP_A0(SCMP_CMP_EQ, 1)) == 0;
    // FreeXL opens the file by name (/proc/self/fd/0) and iconv loads its modules: read-only
    // opens that create and truncate nothing.
    ok = ok
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1,
               SCMP_A2(SCMP_CMP_MASKED_EQ, O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND, O_RDONLY))
            == 0;
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

} // namespace

bool enterReaderSandbox()
{
    return limitResources() && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && installFilter();
}
