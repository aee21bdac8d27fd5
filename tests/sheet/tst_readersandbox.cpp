#include "ReaderSandbox.h"

#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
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
int boundedProcessorTime()
{
    rlimit limit {};
    getrlimit(RLIMIT_CPU, &limit);
    return limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= 60 ? 0 : 1;
}
int noNewPrivileges()
{
    return prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1 ? 0 : 1;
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
        QTest::newRow("no new privileges") << Attempt(&noNewPrivileges) << true;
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
