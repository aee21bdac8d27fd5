#pragma once

#include <QString>

// The archive file must lie on a disk of this computer: SQLite's locks do not hold on network
// file systems, and two computers writing one file there corrupt it.
namespace NetworkShare {
// The kind of network file system with this statfs() magic number ("NFS", "SMB", ...), or an
// empty text for a local one.
QString kindOf(long magic);
// The kind of network file system the folder of `path` lies on, or an empty text.
QString kindAt(const QString& path);
} // namespace NetworkShare
