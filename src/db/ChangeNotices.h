#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

class Database;
class PgConnection;
class QSocketNotifier;

// What other programs changed in a shared archive, as the server's triggers announce it
// (NoticeTriggers): notices are gathered for a short while and given as one signal, so that an
// import of a thousand rows is read again once. Notices of this connection's own writes are
// left out. On a file nothing ever arrives. A dropped connection noticed between statements is
// made again here; after any new session everything may have changed, since notices are not
// repeated.
class ChangeNotices : public QObject {
    Q_OBJECT
public:
    // How long notices are gathered after the first of a burst.
    static constexpr int kGatherMs = 150;

    explicit ChangeNotices(Database& db, QObject* parent = nullptr);
    ~ChangeNotices() override;

    // The program's own notices, for the windows that show the archive; nullptr when none.
    static ChangeNotices* program();
    static void setProgram(ChangeNotices* notices);

signals:
    // The tables changed by others, and the ids of the changed rows by table (a table changed as
    // a whole has none).
    void changed(const QStringList& tables, const QHash<QString, QList<qint64>>& ids);
    // A new session after a dropped connection: everything may have changed.
    void resynced();
    // What the clerk should be told of the dropped connection; no signal when an error told it.
    void connectionRestored(const QString& note);

private:
    void watchSocket();
    void socketReadable();
    void takeNotices();
    void reconnected(const QString& note);
    void retryConnection();
    void sendGathered();
    void detach();

    PgConnection* m_connection = nullptr;
    int m_watch = 0;
    QPointer<QSocketNotifier> m_socket;
    QTimer m_gather;
    QTimer m_retry;
    QSet<QString> m_tables;
    QHash<QString, QList<qint64>> m_ids;
};
