/*
 * Connects prints and exports to the session: it supplies the mark line, tells whether an output
 * will hold masked values, and logs the output. Without an AppContext there is no operator or
 * database, so the mark lacks a name and nothing is logged.
 */
#include "privacy/ui/OutputRecords.h"
#include "subrecords/ClassifiableFields.h"

#include "base/Clock.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "privacy/ProcessingLog.h"
#include "privacy/ui/CurrentView.h"
#include "settings/AppContext.h"
#include "sheet/SheetWriter.h"

#include <QSysInfo>

QString OutputRecords::currentMark()
{
    const QString name = AppContext::exists() ? app().session().CurrentOperator : QString();
    return ProcessingLog::mark(name, QSysInfo::machineHostName(), Clock::now());
}

void OutputRecords::markWorkbooks()
{
    // The lambda runs when the mark is requested, so operator and time are those of that moment,
    // not of this call.
    SheetWriter::setMarkSource([] { return AppContext::exists() ? currentMark() : QString(); });
}

bool OutputRecords::masksColumns(const QStringList& columns)
{
    SensitiveView view(FieldClasses::delivered(ClassifiableFields::all()), false);
    try {
        view = currentSensitiveView();
    } catch (const DbError&) {
        // The delivered classes mask then: the output is masked.
    }
    if (view.mayReveal())
        return false;
    for (const ClassifiableField& field : ClassifiableFields::all()) {
        // Columns are compared by bare name, so a sensitive field of that name in any catalogued
        // table counts as masked.
        if (columns.contains(field.column, Qt::CaseInsensitive) && view.outputMask(field.table, field.column))
            return true;
    }
    return false;
}

bool OutputRecords::record(QWidget* parent, const QString& what, int persons, bool masked, const QString& target)
{
    if (!AppContext::exists())
        return false;
    ProcessingEntry entry { ProcessingLog::timeText(Clock::now()), app().session().CurrentOperator,
        QSysInfo::machineHostName(), what, persons, masked, target };
    try {
        ProcessingLog::record(app().db(), entry);
    } catch (const DbError& error) {
        Messages::error(parent, QStringLiteral("个人信息处理记录未能写入：%1").arg(error.message()));
        // False tells the caller that no entry was written; the user has already seen the error.
        return false;
    }
    return true;
}
