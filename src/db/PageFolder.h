#pragma once

#include "db/PageObjects.h"

// The page store of an archive file: one file per object in a folder beside the archive
// (<archive>.pages/ab/abcdef…), written under a temporary name with mode 600 from its first
// byte, flushed to disk and then renamed, so an object is either whole or absent.
class PageFolder : public PageObjects {
public:
    explicit PageFolder(const QString& folder);

    // The folder of the page store that belongs to an archive file.
    static QString besideArchive(const QString& archiveFile);

    QString folder() const;
    QString fileOf(const QString& name) const;

    bool contains(const QString& name) override;
    std::optional<QByteArray> read(const QString& name) override;
    void write(const QString& name, const QByteArray& sealed) override;
    void remove(const QString& name) override;
    QStringList names() override;

private:
    QString m_folder;
};
