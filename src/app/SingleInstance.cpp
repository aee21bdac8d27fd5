#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");

// The lock file names a process of this machine that still runs.
bool ownerRuns(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
} // namespace

QString SingleInstance::keyFor(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    name = name.section(QLatin1Char('.'), 0, 0);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return name + QLatin1Char('-') + user;
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    , m_key(key)
{
}

SingleInstance::~SingleInstance() = default;

// Qt makes the runtime folder (XDG_RUNTIME_DIR or a folder of its own) with mode 0700 and
// gives none when an existing one belongs to someone else; checked here once more, since the
// lock is only as safe as the folder that holds it.
QString SingleInstance::runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    struct stat info { };
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 0077) != 0)
        return {};
    return folder;
}

SingleInstance::Claim SingleInstance::claim()
{
    QString folder = runtimeFolder();
    if (folder.isEmpty()) {
        m_error = QStringLiteral("找不到只属于当前用户的运行文件夹（XDG_RUNTIME_DIR），无法确认程序是否已在运行。");
        return Claim::Failed;
    }
    QString lockFile = QDir(folder).filePath(m_key + QStringLiteral(".lock"));
    QString socketPath = QDir(folder).filePath(m_key + QStringLiteral(".socket"));
    m_lock = std::make_unique<QLockFile>(lockFile);
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // Held by a copy that still runs (QLockFile takes over the file of one that ended).
        if (m_lock->error() == QLockFile::LockFailedError && ownerRuns(*m_lock)) {
            askFirstToRaise(socketPath);
            return Claim::Second;
        }
        QString reason = m_lock->error() == QLockFile::PermissionError ? QStringLiteral("没有权限")
            : m_lock->error() == QLockFile::LockFailedError            ? QStringLiteral("文件内容无法识别")
                                                                       : QStringLiteral("无法创建");
        m_error = QStringLiteral("无法取得程序的运行锁文件“%1”（%2），程序不能启动。")
                      .arg(QDir::toNativeSeparators(lockFile), reason);
        return Claim::Failed;
    }
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    m_server->listen(socketPath);
    return Claim::First;
}

QString SingleInstance::errorString() const
{
    return m_error;
}

void SingleInstance::askFirstToRaise(const QString& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(1000)) {
        socket.write(kRaise);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
}

void SingleInstance::readRequest()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one fixed request is understood; anything longer is dropped.
            if (socket->bytesAvailable() > kRaise.size()) {
                socket->abort();
                return;
            }
            if (socket->canReadLine() && socket->readLine() == kRaise)
                emit raiseRequested();
        });
    }
}
