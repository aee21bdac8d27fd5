#include "ReaderSandbox.h"

#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Attempt = int (*)();

// Runs attempt in a child that has entered the sandbox; returns the child's wait status.
int inSandbox(Attempt attempt)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!enterReaderSandbox())
            _exit(90);
        _exit(attempt());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

int openForWriting()
{
    char name[] = "/tmp/readersandbox-XXXXXX";
    return open(name, O_WRONLY | O_CREAT, 0600) >= 0 ? 0 : 1;
}
int openForReading()
{
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    char byte = 0;
    return fd >= 0 && read(fd, &byte, 1) == 1 ? 0 : 1;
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
// The sandbox forbids asking the kernel directly; /proc tells the same, read-only.
std::string procFile(const char* name)
{
    std::string text;
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    if (fd >= 0)
        close(fd);
    return text;
}
int boundedProcessorTime()
{
    std::string limits = procFile("/proc/self/limits");
    size_t at = limits.find("Max cpu time");
    if (at == std::string::npos)
        return 1;
    long seconds = std::strtol(limits.c_str() + at + std::strlen("Max cpu time"), nullptr, 10);
    return seconds > 0 && seconds <= 60 ? 0 : 1;
}
int noNewPrivilegesAndAFilter()
{
    std::string status = procFile("/proc/self/status");
    return status.find("NoNewPrivs:\t1") != std::string::npos && status.find("Seccomp:\t2") != std::string::npos ? 0
                                                                                                                 : 1;
}

} // namespace

Q_DECLARE_METATYPE(Attempt)

class ReaderSandboxTest : public QObject {
    Q_OBJECT

private slots:
    // What reading a spreadsheet needs goes through; anything an exploited parser would want
    // (write a file, talk to the network, start a program, write anywhere but the pipe) ends it.
    void the_reader_can_read_and_nothing_else_data()
    {
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("open for reading") << Attempt(&openForReading) << true;
        QTest::newRow("write to its pipe") << Attempt(&writeToPipe) << true;
        QTest::newRow("bounded processor time") << Attempt(&boundedProcessorTime) << true;
        QTest::newRow("no new privileges, a filter") << Attempt(&noNewPrivilegesAndAFilter) << true;
        QTest::newRow("3 GB refused") << Attempt(&bigAllocation) << true;
        QTest::newRow("open for writing") << Attempt(&openForWriting) << false;
        QTest::newRow("write to standard error") << Attempt(&writeToStandardError) << false;
        QTest::newRow("socket") << Attempt(&openSocket) << false;
        QTest::newRow("exec") << Attempt(&startProgram) << false;
        QTest::newRow("make a folder") << Attempt(&makeFolder) << false;
    }
    void the_reader_can_read_and_nothing_else()
    {
        QFETCH(Attempt, attempt);
        QFETCH(bool, allowed);
        int status = inSandbox(attempt);
        if (allowed) {
            QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
            QCOMPARE(WTERMSIG(status), SIGSYS);
        }
    }
};

QTEST_MAIN(ReaderSandboxTest)
#include "tst_readersandbox.moc"
