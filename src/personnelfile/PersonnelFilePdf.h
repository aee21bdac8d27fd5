#pragma once

#include <QDateTime>
#include <QString>

class Database;
class PageStore;
class ReportTemplate;

// One person's file as one PDF: the 目录 first, then every page in class order (turned as
// recorded, fitted to A4), a bookmark per class and per material, and the operator and time
// on every page. The document is made in memory and written once, mode 600 from its first byte.
class PersonnelFilePdf {
public:
    struct Written {
        int pages = 0;
        int cataloguePages = 0;
    };
    // Throws DbError (a damaged page) or ReportError (the file cannot be written).
    static Written write(Database& db, PageStore& store, const QString& bid, const ReportTemplate& catalogue,
        const QString& operatorName, const QDateTime& at, const QString& path);
};
