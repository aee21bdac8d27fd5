#include "sheet/ChildProcess.h"

#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// In the child: asks for far more memory than a spreadsheet needs and says whether it got it.
int askForMemory(int fd, const void*)
{
    void* block = std::malloc(size_t(3) * 1024 * 1024 * 1024);
    char answer = block ? '1' : '0';
    if (block)
        std::memset(block, 1, 4096);
    write(fd, &answer, 1);
    return 0;
}

// In the child: tells its processor-time limit in seconds, or "none".
int tellCpuLimit(int fd, const void*)
{
    rlimit limit {};
    getrlimit(RLIMIT_CPU, &limit);
    char text[32] = "none";
    if (limit.rlim_cur != RLIM_INFINITY) {
        int n = 0;
        char digits[32];
        for (rlim_t value = limit.rlim_cur; value > 0 || n == 0; value /= 10)
            digits[n++] = char('0' + value % 10);
        for (int i = 0; i < n; ++i)
            text[i] = digits[n - 1 - i];
        text[n] = 0;
    }
    write(fd, text, std::strlen(text));
    return 0;
}

QByteArray runChild(ChildProcess::Work work)
{
    ChildProcess child(work, nullptr, QStringLiteral("test.xls"));
    QByteArray all;
    char buffer[64];
    while (qint64 got = child.read(buffer, sizeof buffer))
        all.append(buffer, got);
    return all;
}

} // namespace

class ChildProcessTest : public QObject {
    Q_OBJECT

private slots:
    // The .xls parser runs in this child: a file that makes it run wild must not take the
    // machine's memory or run for ever.
    void the_parser_child_has_bounded_memory_and_processor_time()
    {
        QByteArray memory = runChild(&askForMemory);
        QVERIFY2(memory != "1", "the child got 3 GB");
        QByteArray cpu = runChild(&tellCpuLimit);
        QVERIFY2(cpu != "none", cpu.constData());
        QVERIFY(cpu.toInt() > 0 && cpu.toInt() <= 60);
    }
};

QTEST_MAIN(ChildProcessTest)
#include "tst_childprocess.moc"
