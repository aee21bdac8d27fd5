#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// A search on a sensitive field needs the right 查看敏感信息: refuses with the standard texts
// and returns false when one of the fields is sensitive and the operator lacks the right.
bool allowSensitiveSearch(QWidget* parent, const QStringList& fields, const QString& defaultTable);
