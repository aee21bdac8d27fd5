#pragma once

#include "db/PageObjects.h"

// The page store of an archive file: one file per object in a folder beside the archive
// (<archive>.pages/ab/abcdef…), written under a temporary name with mode 600 from its first
// byte and renamed; flush() puts everything written on the disk at once (one filesystem sync
// rather than one per page), before the rows that name the objects commit.
class PageFolder : public PageObjects {
public:
    explicit PageFolder(const QString& folder);

    // 64 hexadecimal digits: the only names an object file may have.
    static bool isObjectName(const QString& name);
    // The folder of the page store that belongs to an archive file.
    static QString besideArchive(const QString& archiveFile);

    QString folder() const;
    QString fileOf(const QString& name) const;

    bool contains(const QString& name) override;
    std::optional<QByteArray> read(const QString& name) override;
    void write(const QString& name, const QByteArray& sealed) override;
    void flush() override;
    void remove(const QString& name) override;
    QStringList names() override;

private:
    QString m_folder;
};
