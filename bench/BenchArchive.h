#pragma once

#include <QString>

// What the generator knows about an archive and the figures need.
struct ArchiveFacts {
    int staff = 0;
    quint64 seed = 0;
    QString renumberBid; // the employee with many linked rows
    int renumberLinkedRows = 0; // rows of that employee in the ten linked tables
    QString filterDepartment; // a top-level department for the department filter
    QString nameFragment; // a character for the fuzzy name search
};

// One generated archive in the cache: a program folder (database and settings file) named
// after the staff count, the seed and the fingerprint of the schema and the generator, so a
// changed schema or generator builds a new one.
class BenchArchive {
public:
    // `plain`: without photographs, long texts and linked rows, for the archives of the grid's
    // growth figure (a million staff in minutes rather than hours).
    BenchArchive(const QString& cacheRoot, int staff, quint64 seed, bool plain = false);

    int staff() const;
    bool plain() const;

    QString folder() const;
    QString databaseFile() const;
    QString settingsFile() const;
    QString databaseKey() const;

    // Built completely and not left changed by an interrupted run.
    bool isReady() const;
    ArchiveFacts facts() const;
    void saveFacts(const ArchiveFacts& facts) const;

    // Figures that change the archive undo their change; the mark shows one did not finish.
    void markChanging() const;
    void markRestored() const;

    // Removes the cached archives of an older schema or generator.
    void removeStaleSiblings() const;

    static QString fingerprint();

private:
    QString m_root;
    int m_staff;
    quint64 m_seed;
    bool m_plain;
};
