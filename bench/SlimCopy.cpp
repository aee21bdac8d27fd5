/*
 * Makes the photo-free copy with a single SQL script: it attaches a new encrypted file, fills the
 * list table, derives the narrow tables from it and detaches. The file grows under a temporary
 * name and is renamed last, so an existing slim.mdb is a finished one and is returned without a
 * look at the columns or the key.
 */
#include "SlimCopy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Doubles the quotes inside, as SQL expects: it's becomes 'it''s'.
QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString columnName(const QString& declaration)
{
    return declaration.section(QLatin1Char(' '), 0, 0);
}

} // namespace

QString SlimCopy::narrowTable(const QString& column)
{
    return QStringLiteral("baseinfo_") + column;
}

QString SlimCopy::ensure(const QString& archiveFolder, const CommandLineSql& archive, const QString& key,
    const QStringList& shortColumns, const QStringList& counted)
{
    QString file = QDir(archiveFolder).filePath(QStringLiteral("slim.mdb"));
    if (QFile::exists(file))
        return file;
    QString building = file + QStringLiteral(".building");
    // Clears what an interrupted build left, in which create table would fail.
    QFile::remove(building);
    QStringList names;
    for (const QString& declaration : shortColumns)
        names << columnName(declaration);
    QStringList script {
        QStringLiteral("attach database %1 as slim key %2").arg(quoted(building), quoted(key)),
        QStringLiteral("begin"),
        QStringLiteral("create table slim.baseinfo (id integer primary key, %1)")
            .arg(shortColumns.join(QStringLiteral(", "))),
        QStringLiteral("insert into slim.baseinfo select id, %1 from main.baseinfo order by id")
            .arg(names.join(QStringLiteral(", "))),
    };
    for (const QString& column : counted) {
        // The space after the name stops a longer name from matching: "Name" finds "Name text" but
        // not "NameOld text". No match gives an empty string, and the throw comes before the
        // script has run.
        QString declaration = shortColumns.filter(QRegularExpression(QStringLiteral("^%1 ").arg(column))).value(0);
        if (declaration.isEmpty())
            throw std::runtime_error(("no declared type for " + column).toStdString());
        // The rows come from slim.baseinfo, so its insert must stand earlier in the script, and
        // sflz must be among the short columns.
        script << QStringLiteral("create table slim.%1 (sflz integer, %2)").arg(narrowTable(column), declaration)
               << QStringLiteral("insert into slim.%1 select sflz, %2 from slim.baseinfo order by id")
                      .arg(narrowTable(column), column);
    }
    // SQLite refuses to detach a database in the middle of a transaction, so the commit comes
    // first.
    script << QStringLiteral("commit") << QStringLiteral("detach database slim");
    archive.execute(script);
    if (!QFile::rename(building, file))
        throw std::runtime_error("cannot put the photo-free copy in place");
    return file;
}
