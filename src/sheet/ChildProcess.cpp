#include "sheet/ChildProcess.h"

#include "sheet/SheetReadError.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int deadlineMs = 60000;
constexpr rlim_t kCpuSeconds = 30;
constexpr rlim_t kMemoryHeadroom = rlim_t(512) * 1024 * 1024;

// The child's address space as it is now (inherited from the parent), from /proc with plain
// calls only; 0 when it cannot be read.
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

// A file that makes the parser run wild ends the child, not the machine's memory: it gets a
// fixed amount of memory beyond what it inherited, bounded processor time and no core file.
void limitChild()
{
    rlimit cpu { kCpuSeconds, kCpuSeconds };
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit core { 0, 0 };
    setrlimit(RLIMIT_CORE, &core);
    if (rlim_t now = currentAddressSpace()) {
        rlimit memory { now + kMemoryHeadroom, now + kMemoryHeadroom };
        setrlimit(RLIMIT_AS, &memory);
    }
}
} // namespace

ChildProcess::ChildProcess(Work work, const void* context, const QString& path)
    : m_path(path)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw SheetReadError::unreadable(path);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw SheetReadError::unreadable(path);
    }
    if (pid == 0) {
        // A crash in the child is expected now and then: let it just end the child, without
        // any crash handler of the parent (test frameworks install one) running in it.
        struct sigaction plain { };
        plain.sa_handler = SIG_DFL;
        for (int signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
            sigaction(signal, &plain, nullptr);
        limitChild();
        close(fds[0]);
        int code = work(fds[1], context);
        close(fds[1]);
        _exit(code);
    }
    close(fds[1]);
    m_fd = fds[0];
    m_pid = pid;
    m_deadline = QDeadlineTimer(deadlineMs);
}

ChildProcess::~ChildProcess()
{
    stop();
}

qint64 ChildProcess::read(char* buffer, qint64 size)
{
    for (;;) {
        qint64 remaining = m_deadline.remainingTime();
        if (remaining <= 0) {
            stop();
            throw SheetReadError::damaged(m_path, QStringLiteral("读取超时"));
        }
        pollfd waiting { m_fd, POLLIN, 0 };
        int ready = poll(&waiting, 1, int(remaining));
        if (ready < 0 && errno != EINTR)
            throw SheetReadError::unreadable(m_path);
        if (ready <= 0)
            continue;
        ssize_t got = ::read(m_fd, buffer, size_t(size));
        if (got >= 0)
            return got;
        if (errno != EINTR && errno != EAGAIN)
            throw SheetReadError::unreadable(m_path);
    }
}

void ChildProcess::stop()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (m_pid > 0) {
        kill(pid_t(m_pid), SIGKILL);
        while (waitpid(pid_t(m_pid), nullptr, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
    }
}
