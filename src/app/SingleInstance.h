#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running copy per user and executable name. The first copy holds a lock file and
// listens on a local socket, both in the user's private runtime folder (no other local user
// can put a file there); a later copy sends "raise" and ends. Any other message is ignored.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First, // this is the only copy
        Second, // a live first copy holds the lock and was asked to come forward
        Failed, // the lock could not be taken for another reason: errorString() says which
    };

    // The key of a program: executable name without folder, cut at its first full stop,
    // every character after the first in lower case, plus the user's name.
    static QString keyFor(const QString& executablePath);

    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    QString errorString() const;

    // The private folder the lock file and the socket live in: the user's runtime folder
    // (XDG_RUNTIME_DIR) when it is this user's alone, otherwise one the program makes (mode
    // 700) under the user's home, where no other user can have made it first. Empty when
    // neither will do; problem, when given, then says why, naming the folder.
    static QString runtimeFolder(QString* problem = nullptr);

signals:
    void raiseRequested();

private:
    bool takeLock();
    void askFirstToRaise(const QString& socketPath);
    void readRequest();

    QString m_key;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
