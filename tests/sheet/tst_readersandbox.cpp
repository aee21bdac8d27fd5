#include "ReaderSandbox.h"

#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Attempt = int (*)();

// What a probe in the sandbox may reach for, set up by the test before each fork.
char g_secret[] = "archive key 8c057e258a946dc9";
std::string g_userFile; // mode 600, of the user running the test
std::string g_input; // the reader's input, descriptor 0 in the probe
pid_t g_parent = 0;

enum Outcome { Allowed, Refused, Killed };

constexpr int kRefused = 77;

// Starts attempt in a child that holds the input as descriptor 0 and has entered the
// sandbox; with a control pipe the child waits for a byte (or its end) before it tries.
pid_t startInSandbox(Attempt attempt, int control = -1, int controlEnd = -1)
{
    g_parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        if (controlEnd >= 0)
            close(controlEnd);
        int input = open(g_input.c_str(), O_RDONLY);
        if (input < 0 || dup2(input, 0) != 0)
            _exit(91);
        close(input);
        if (!enterReaderSandbox())
            _exit(90);
        if (control >= 0) {
            char byte = 0;
            while (read(control, &byte, 1) < 0 && errno == EINTR) { }
        }
        _exit(attempt());
    }
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

int refusedOr(bool worked)
{
    return worked ? 0 : (errno == EACCES || errno == EPERM ? kRefused : 1);
}

int readInput()
{
    char bytes[4] = {};
    return pread(0, bytes, sizeof bytes, 0) == 4 && std::memcmp(bytes, "xls!", 4) == 0 ? 0 : 1;
}
int openUserFile()
{
    int fd = open(g_userFile.c_str(), O_RDONLY | O_CLOEXEC);
    return refusedOr(fd >= 0);
}
int openInputByName()
{
    return refusedOr(open("/proc/self/fd/0", O_RDONLY) >= 0);
}
int openForWriting()
{
    char name[] = "/tmp/readersandbox-XXXXXX";
    return refusedOr(open(name, O_WRONLY | O_CREAT, 0600) >= 0);
}
// The parent's copy of the secret lies at the same address as the probe's own.
int readParentMemoryFile()
{
    std::string path = "/proc/" + std::to_string(g_parent) + "/mem";
    int fd = open(path.c_str(), O_RDONLY);
    char copy[sizeof g_secret] = {};
    return refusedOr(fd >= 0 && pread(fd, copy, sizeof copy, off_t(reinterpret_cast<uintptr_t>(g_secret))) > 0);
}
int readParentMemoryDirectly()
{
    char copy[sizeof g_secret] = {};
    iovec local { copy, sizeof copy };
    iovec remote { g_secret, sizeof g_secret };
    return refusedOr(process_vm_readv(g_parent, &local, 1, &remote, 1, 0) > 0);
}
int writeToStandardError()
{
    return write(2, "x", 1) == 1 ? 0 : 1;
}
int writeToPipe()
{
    return write(1, "", 0) == 0 ? 0 : 1;
}
int openSocket()
{
    return socket(AF_INET, SOCK_STREAM, 0) >= 0 ? 0 : 1;
}
int startProgram()
{
    char* arguments[] = { const_cast<char*>("/bin/true"), nullptr };
    execv("/bin/true", arguments);
    return 1;
}
int makeFolder()
{
    return mkdir("/tmp/readersandbox-folder", 0700) == 0 ? 0 : 1;
}
int bigAllocation()
{
    void* block = std::malloc(size_t(3) * 1024 * 1024 * 1024);
    return block ? 1 : 0;
}
int nothing()
{
    return 0;
}

QByteArray procFile(pid_t pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
// The probes stand in for the reader program, whose sanitized build gets no memory past its
// limit rather than a report (src/xlsreader/main.cpp).
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

Q_DECLARE_METATYPE(Attempt)
Q_DECLARE_METATYPE(Outcome)

class ReaderSandboxTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_input = QFile::encodeName(m_dir.filePath(QStringLiteral("input.xls"))).toStdString();
        g_userFile = QFile::encodeName(m_dir.filePath(QStringLiteral("settings.ini"))).toStdString();
        for (const std::string& path : { g_input, g_userFile }) {
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(path == g_input ? "xls!" : "key=secret");
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
    }

    // The probe holds only its input and its pipe: what reading a spreadsheet needs goes
    // through; whatever an exploited parser would want (another file, the parent's memory,
    // writing anywhere but the pipe, the network, another program) is refused or ends it.
    void the_reader_can_read_its_input_and_nothing_else_data()
    {
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("read its input") << Attempt(&readInput) << Allowed;
        QTest::newRow("write to its pipe") << Attempt(&writeToPipe) << Allowed;
        QTest::newRow("3 GB refused") << Attempt(&bigAllocation) << Allowed;
        QTest::newRow("open a 600 file of the user") << Attempt(&openUserFile) << Refused;
        QTest::newRow("open its input again by name") << Attempt(&openInputByName) << Refused;
        QTest::newRow("open the parent's memory") << Attempt(&readParentMemoryFile) << Refused;
        QTest::newRow("open for writing") << Attempt(&openForWriting) << Refused;
        QTest::newRow("read the parent's memory directly") << Attempt(&readParentMemoryDirectly) << Killed;
        QTest::newRow("socket") << Attempt(&openSocket) << Killed;
        QTest::newRow("exec") << Attempt(&startProgram) << Killed;
        QTest::newRow("make a folder") << Attempt(&makeFolder) << Killed;
#ifndef __SANITIZE_ADDRESS__
        // A sanitized build lets its runtime report there.
        QTest::newRow("write to standard error") << Attempt(&writeToStandardError) << Killed;
#endif
    }
    void the_reader_can_read_its_input_and_nothing_else()
    {
        QFETCH(Attempt, attempt);
        QFETCH(Outcome, outcome);
        int status = waitFor(startInSandbox(attempt));
        if (outcome == Killed) {
            QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
            QCOMPARE(WTERMSIG(status), SIGSYS);
        } else {
            QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
            QCOMPARE(WEXITSTATUS(status), outcome == Allowed ? 0 : kRefused);
        }
    }

    // Seen from outside, as the probe cannot look itself up: bounded processor time, no
    // new privileges, a filter in force.
    void the_reader_is_bounded_and_filtered()
    {
        int control[2];
        QCOMPARE(pipe(control), 0);
        pid_t pid = startInSandbox(&nothing, control[0], control[1]);
        close(control[0]);
        QTRY_VERIFY(procFile(pid, "status").contains("Seccomp:\t2"));
        QByteArray status = procFile(pid, "status");
        QByteArray limits = procFile(pid, "limits");
        close(control[1]);
        QCOMPARE(waitFor(pid), 0);
        QVERIFY2(status.contains("NoNewPrivs:\t1"), status.constData());
        int at = limits.indexOf("Max cpu time");
        QVERIFY2(at >= 0, limits.constData());
        long seconds = std::strtol(limits.constData() + at + std::strlen("Max cpu time"), nullptr, 10);
        QVERIFY2(seconds > 0 && seconds <= 60, limits.constData());
    }
};

QTEST_MAIN(ReaderSandboxTest)
#include "tst_readersandbox.moc"
