/*
 * Runs an external reader program on one file and passes on what it writes to standard output. The
 * constructor opens and checks the file, then starts the program with the file as its input and a
 * pipe as its output. Calls to read share one deadline, and stop kills and reaps the process. The
 * exit status is discarded, so the caller must judge success by the data received.
 */
#include "sheet/ReaderProcess.h"

#include "sheet/SheetReadError.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Counts from the start of the process and covers all reads together, not each one.
constexpr int deadlineMs = 60000;

// The file as the reader's descriptor 0: read-only, a regular file (a FIFO or device named
// like a spreadsheet would block or never end), not kept across any other exec.
int openForReader(const QString& path)
{
    QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before fstat could refuse
    // it. The flag is cleared again once the file is known to be regular.
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw SheetReadError::unreadable(path);
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw SheetReadError::unreadable(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Every descriptor but the two given ones is closed in the reader, its signals start from the
// default actions and an empty mask, whatever this process set up.
pid_t spawnReader(const QByteArray& program, int file, int pipeEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The copies made by dup2 lose the close-on-exec flag, so descriptors 0 and 1 stay open in the
    // reader. Closing starts at 2, so standard error is closed too.
    posix_spawn_file_actions_adddup2(&actions, file, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnd, 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 2);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* arguments[] = { const_cast<char*>(program.constData()), nullptr };
    char* environment[] = { nullptr };
    pid_t pid = -1;
    // Returns an error number instead of setting errno; pid counts only when it is 0.
    int failed = posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}
} // namespace

ReaderProcess::ReaderProcess(const QString& program, const QString& path)
    : m_path(path)
{
    int file = openForReader(path);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ::close(file);
        throw SheetReadError::unreadable(path);
    }
    // This process must close its own write end afterwards, or read would never see the end of the
    // data.
    pid_t pid = spawnReader(QFile::encodeName(program), file, fds[1]);
    ::close(file);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        throw SheetReadError::readerMissing();
    }
    m_fd = fds[0];
    m_pid = pid;
    m_deadline = QDeadlineTimer(deadlineMs);
}

ReaderProcess::~ReaderProcess()
{
    stop();
}

qint64 ReaderProcess::processId() const
{
    return m_pid;
}

qint64 ReaderProcess::read(char* buffer, qint64 size)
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
        // Either a signal interrupted the wait or the time ran out; the check at the top of the
        // loop tells which.
        if (ready <= 0)
            continue;
        ssize_t got = ::read(m_fd, buffer, size_t(size));
        // Zero means that the write end is closed and all data has been read.
        if (got >= 0)
            return got;
        if (errno != EINTR && errno != EAGAIN)
            throw SheetReadError::unreadable(m_path);
    }
}

// Can run twice, after a timeout and again in the destructor; setting both members to -1 makes the
// second call do nothing. Waiting after the kill keeps the ended process from staying behind as a
// zombie.
void ReaderProcess::stop()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGKILL);
        while (::waitpid(pid_t(m_pid), nullptr, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
    }
}
