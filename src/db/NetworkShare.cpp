/*
 * Finds the file system under a path with statfs() and names it when it is a known network kind.
 */
#include "db/NetworkShare.h"

#include <QFile>
#include <QFileInfo>
#include <sys/vfs.h>

namespace NetworkShare {

QString kindOf(long magic)
{
    // The magic numbers of linux/magic.h (and the kernel's CIFS and SMB2 clients).
    switch (static_cast<unsigned long>(magic) & 0xffffffffUL) {
    case 0x6969UL:
        return QStringLiteral("NFS");
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL:
        return QStringLiteral("SMB/CIFS");
    case 0x564c:
        return QStringLiteral("NCP");
    case 0x73757245UL:
        return QStringLiteral("Coda");
    case 0x6B414653UL:
        return QStringLiteral("AFS");
    default:
        return {};
    }
}

QString kindAt(const QString& path)
{
    // The folder is asked, not the file, so the answer is available before the file exists.
    struct statfs info { };
    const QString folder = QFileInfo(path).absolutePath();
    // A folder that cannot be examined gives the same empty text as a local disk.
    if (statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return {};
    return kindOf(long(info.f_type));
}

} // namespace NetworkShare
