#pragma once

#include <QDeadlineTimer>
#include <QString>

// Runs a separate reader program on one file and streams back what it writes. A C library that
// parses untrusted bytes runs there: if it crashes, loops or runs wild, only the reader ends
// and the caller gets an error instead of losing the program. The reader is started by exec,
// not forked, so it holds nothing of this process: no open archive, no key, no page cache, no
// display connection. It gets an empty environment, the file open read-only as descriptor 0,
// the pipe as descriptor 1 and no other descriptor; it shuts itself in further on its own.
class ReaderProcess {
public:
    // Throws SheetReadError when the file cannot be opened or no reader can be started.
    ReaderProcess(const QString& program, const QString& path);
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // Up to size bytes; 0 once the reader has closed the pipe. Throws SheetReadError when
    // the deadline given at the start has passed.
    qint64 read(char* buffer, qint64 size);

    // The reader's process id while it runs (tests look at it); -1 after it was reaped.
    qint64 processId() const;

private:
    void stop();

    QString m_path;
    int m_fd = -1;
    qint64 m_pid = -1;
    QDeadlineTimer m_deadline;
};
