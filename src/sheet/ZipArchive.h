#pragma once

#include "sheet/ZipEntryStream.h"

#include <QHash>
#include <QString>
#include <memory>

// A zip file read with minizip: the entry list is taken once, entries are opened by name
// (compared without regard to case, as the package format requires).
class ZipArchive {
public:
    // Throws SheetReadError when the file is not a readable zip archive.
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const;
    // Throws SheetReadError when the entry is absent, encrypted or of an unknown packing.
    std::unique_ptr<ZipEntryStream> open(const QString& name);

private:
    struct Entry {
        quint64 directoryOffset = 0;
        quint64 fileNumber = 0;
        quint64 declaredSize = 0;
        bool encrypted = false;
        int method = 0;
    };

    void readDirectory();

    QString m_path;
    void* m_zip = nullptr;
    QHash<QString, Entry> m_entries;
};
