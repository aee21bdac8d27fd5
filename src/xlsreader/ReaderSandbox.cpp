#include "ReaderSandbox.h"

#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <initializer_list>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr rlim_t kCpuSeconds = 30;
constexpr rlim_t kMemoryHeadroom = rlim_t(512) * 1024 * 1024;
// The file, the pipe and the streams FreeXL makes of the file.
constexpr rlim_t kDescriptors = 16;

// Every code page FreeXL converts from (a workbook's CODEPAGE record chooses one), each to UTF-8.
const char* const kCharsets[]
    = { "UTF-16LE", "ASCII", "CP437", "CP720", "CP737", "CP775", "CP850", "CP852", "CP855", "CP857", "CP858", "CP860",
          "CP861", "CP862", "CP863", "CP864", "CP865", "CP866", "CP869", "CP874", "CP932", "CP936", "CP949", "CP950",
          "CP1250", "CP1251", "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257", "CP1258", "CP1361" };

// The C library loads a converter's module from disk at its first use and keeps it while one
// converter of that kind is open: one of each, held for the reader's life, lets FreeXL's own
// converters come without opening a file. A code page the system lacks stays unreadable.
void holdCharsetConverters()
{
    for (const char* charset : kCharsets)
        static_cast<void>(iconv_open("UTF-8", charset));
}

#if defined(__SANITIZE_ADDRESS__)
#define READER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define READER_SANITIZED 1
#endif
#endif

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

// A sanitized build's runtime asks the kernel for a few more things (its own reports to
// standard error among them); an ordinary build allows none of them.
bool allowSanitizerCalls(scmp_filter_ctx filter)
{
#ifdef READER_SANITIZED
    // Its thread teardown looks at the signal stack; its reports go to standard error.
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(sigaltstack), 0) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, 2)) == 0;
#else
    static_cast<void>(filter);
    return true;
#endif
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
    // A stream of the input for FreeXL (InputOnlyFopen): a copy of descriptor 0 and its mode.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(dup), 1, SCMP_A0(SCMP_CMP_EQ, 0)) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 1, SCMP_A1(SCMP_CMP_EQ, F_GETFL)) == 0;
    // Nothing is opened, read-only or not: refused with an error the parser reports as an
    // unreadable file, rather than ending it.
    for (int call : { SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(openat2), SCMP_SYS(creat) })
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 0) == 0;
    ok = ok && allowSanitizerCalls(filter);
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

} // namespace

bool enterReaderSandbox()
{
    holdCharsetConverters();
    return limitResources() && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && installFilter();
}
