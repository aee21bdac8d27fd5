#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running copy per user and executable name. The first copy holds a lock file and
// listens on a local socket; a later copy sends "raise" and ends. Any other message is ignored.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The key of a program: executable name without folder, cut at its first full stop,
    // every character after the first in lower case, plus the user's name.
    static QString keyFor(const QString& executablePath);

    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first copy. For a later copy, asks the first one to come forward.
    bool claim();

signals:
    void raiseRequested();

private:
    void readRequest();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
