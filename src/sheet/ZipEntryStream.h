#pragma once

#include <QByteArray>
#include <QString>

// One entry of an open ZipArchive, unpacked a chunk at a time. It stops with an error as soon
// as more than SheetLimits::maxPartBytes come out, whatever size the archive declares, so a
// zip bomb is never inflated past the limit. Only one entry of an archive is open at a time.
class ZipEntryStream {
public:
    // zip is an unzFile whose current file has just been opened.
    ZipEntryStream(void* zip, const QString& archivePath);
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // The next bytes of the entry; empty once the whole entry has been read and checked.
    QByteArray readChunk();
    bool atEnd() const;

private:
    void finish();

    void* m_zip;
    QString m_archivePath;
    qint64 m_total = 0;
    bool m_open = true;
    bool m_atEnd = false;
};
