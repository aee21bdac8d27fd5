#pragma once

#include <QString>

// Why a personnel change was rolled back when the record it works on is not there exactly
// once: the texts shown in the error box.
namespace ChangeErrors {
// The update of a current (or, for a reinstatement, resigned) record changed `changed` rows
// instead of one.
QString currentRecord(const QString& bid, int changed);
QString resignedRecord(const QString& bid, int changed);
QString resignationGone();
QString numberTaken(const QString& bid);
} // namespace ChangeErrors
