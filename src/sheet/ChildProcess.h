#pragma once

#include <QDeadlineTimer>
#include <QString>

// Runs a function in a forked child process and streams back what it writes to its pipe. A
// C library that parses untrusted bytes runs there: if it crashes, loops or runs wild, only the
// child ends and the caller gets an error instead of losing the program.
class ChildProcess {
public:
    // Runs in the child with the write end of the pipe; its return value is the exit code.
    // It must keep to plain C and POSIX calls: the child has only the forking thread.
    using Work = int (*)(int fd, const void* context);

    // Throws SheetReadError when no child can be started. The destructor ends the child if it
    // still runs and reaps it; the caller judges success by what came through the pipe.
    ChildProcess(Work work, const void* context, const QString& path);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Up to size bytes; 0 once the child has closed the pipe. Throws SheetReadError when
    // the deadline given at the first call has passed.
    qint64 read(char* buffer, qint64 size);

private:
    void stop();

    QString m_path;
    int m_fd = -1;
    qint64 m_pid = -1;
    QDeadlineTimer m_deadline;
};
