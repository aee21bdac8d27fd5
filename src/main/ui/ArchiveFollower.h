#pragma once

#include <QObject>

class ChangeNotices;
class TfrmMain;

// Keeps the main window in step with what other clerks change in a shared archive: the list
// and the head count are read again where they stand (the current row and the scroll kept where
// the rows still are), and a dropped connection that no error has told of is told.
class ArchiveFollower : public QObject {
    Q_OBJECT
public:
    ArchiveFollower(ChangeNotices& notices, TfrmMain& window);

    // Reads the list again where it stands; a failure is left for the next notice or 刷新.
    void reread();

private:
    TfrmMain& m_window;
};
