#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
// A copy started at the same moment writes its lock file a little after creating it; an
// unreadable lock is judged only after this long.
constexpr int kSettleMs = 1000;
constexpr auto kRetryPause = std::chrono::milliseconds(20);

// The folder the program makes without a runtime folder: in the user's state folder
// ($XDG_STATE_HOME, normally ~/.local/state). A fixed name in the shared temporary folder
// would not do: any local user can make it first and so keep the program from starting.
QString ownRuntimeFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir(QDir::homePath()).filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("chengchuan-runtime"));
}

// Why folder is not this user's alone; empty when it is.
QString privacyProblem(const QString& folder)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("无法创建");
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("不是一个文件夹");
    if (info.st_uid != ::getuid())
        return QStringLiteral("属于其他用户");
    if ((info.st_mode & 0077) != 0)
        return QStringLiteral("其他用户可以使用");
    return {};
}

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

// The lock is only as safe as the folder that holds it: the runtime folder the session gives
// is taken only when it is this user's alone (Qt's own stand-in for a missing one lies in the
// shared temporary folder and is not used).
QString SingleInstance::runtimeFolder(QString* problem)
{
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info { };
    if (!given.isEmpty() && ::stat(QFile::encodeName(given).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0)
        return given;
    const QString own = ownRuntimeFolder();
    QDir().mkpath(QFileInfo(own).absolutePath());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    const QString reason = privacyProblem(own);
    if (reason.isEmpty())
        return own;
    if (problem)
        *problem = QStringLiteral("找不到只属于当前用户的运行文件夹：%1，而文件夹“%2”%3。"
                                  "无法确认程序是否已在运行，程序不能启动。")
                       .arg(given.isEmpty() ? QStringLiteral("没有设置 XDG_RUNTIME_DIR")
                                            : QStringLiteral("XDG_RUNTIME_DIR（“%1”）不只属于当前用户")
                                                  .arg(QDir::toNativeSeparators(given)),
                           QDir::toNativeSeparators(own), reason);
    return {};
}

SingleInstance::Claim SingleInstance::claim()
{
    QString folder = runtimeFolder(&m_error);
    if (folder.isEmpty())
        return Claim::Failed;
    QString lockFile = QDir(folder).filePath(m_key + QStringLiteral(".lock"));
    QString socketPath = QDir(folder).filePath(m_key + QStringLiteral(".socket"));
    m_lock = std::make_unique<QLockFile>(lockFile);
    m_lock->setStaleLockTime(0);
    if (!takeLock()) {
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

// Held by a copy that still runs: that copy wins. A lock file that names no running program
// may be one a copy started this very moment has not written yet, so it is looked at again for
// a while; after that it was left by a copy that ended (killed between creating and writing
// it), and since no other user can write into the private runtime folder, it is taken over.
bool SingleInstance::takeLock()
{
    QDeadlineTimer settle(kSettleMs);
    for (;;) {
        if (m_lock->tryLock(0))
            return true;
        if (m_lock->error() != QLockFile::LockFailedError || ownerRuns(*m_lock))
            return false;
        if (settle.hasExpired())
            break;
        std::this_thread::sleep_for(kRetryPause);
    }
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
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
