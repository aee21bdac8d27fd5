/*
 * Forks two children that drop from root to the same ordinary user, then checks whether the second
 * can read a known string out of the first through /proc. The holder reports over one pipe that it
 * is set up, then waits on the other until the parent has collected the reader's result. Both are
 * forks of this process, so g_secret lies at the same address in each and no address has to be
 * passed.
 */
#include "app/ProcessMemory.h"

#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char g_secret[] = "archive key 8c057e258a946dc9";
constexpr uid_t kUser = 65534;

bool becomeUser()
{
    // The group goes first: once the user is changed, the process no longer has the right to
    // change its group.
    return setresgid(kUser, kUser, kUser) == 0 && setresuid(kUser, kUser, kUser) == 0;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // A child ended by a signal gives 128 plus its number, such as 137 for SIGKILL, which cannot
    // pass for the exit codes 0 to 2 used here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

class ProcessMemoryTest : public QObject {
    Q_OBJECT

private slots:
    // Two processes of one (unprivileged) user: the one holding the secret, and another that
    // tries to read it through /proc/<pid>/mem, as any program of the user's session could.
    void another_process_of_the_user_cannot_read_the_program_memory_data()
    {
        QTest::addColumn<bool>("protect");
        QTest::addColumn<bool>("readable");
        QTest::newRow("an ordinary process") << false << true;
        QTest::newRow("the program, marked") << true << false;
    }
    void another_process_of_the_user_cannot_read_the_program_memory()
    {
        if (geteuid() != 0)
            QFAIL("needs root, to run both processes as a second user");
        QFETCH(bool, protect);
        QFETCH(bool, readable);
        int ready[2];
        int done[2];
        QCOMPARE(pipe(ready), 0);
        QCOMPARE(pipe(done), 0);
        pid_t holder = fork();
        if (holder == 0) {
            close(ready[0]);
            close(done[1]);
            // Changing the user clears the flag on its own; an ordinary process has it set.
            bool ok = becomeUser() && prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) == 0
                && (!protect || keepMemoryFromOtherProcesses());
            char byte = ok ? 'y' : 'n';
            ok = write(ready[1], &byte, 1) == 1 && ok;
            while (read(done[0], &byte, 1) < 0 && errno == EINTR) { }
            _exit(ok ? 0 : 1);
        }
        close(ready[1]);
        close(done[0]);
        char byte = 0;
        QCOMPARE(read(ready[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'y');

        pid_t reader = fork();
        if (reader == 0) {
            if (!becomeUser())
                _exit(2);
            std::string path = "/proc/" + std::to_string(holder) + "/mem";
            int fd = open(path.c_str(), O_RDONLY);
            char copy[sizeof g_secret] = {};
            bool read = fd >= 0
                && pread(fd, copy, sizeof copy, off_t(reinterpret_cast<uintptr_t>(g_secret))) == ssize_t(sizeof copy)
                && memcmp(copy, g_secret, sizeof copy) == 0;
            _exit(read ? 0 : 1);
        }
        // The reader is collected before done[1] closes, since that close ends the holder's read
        // and with it the memory under test.
        int readerStatus = waitFor(reader);
        close(done[1]);
        QCOMPARE(waitFor(holder), 0);
        QCOMPARE(readerStatus, readable ? 0 : 1);
    }
};

QTEST_MAIN(ProcessMemoryTest)
#include "tst_processmemory.moc"
