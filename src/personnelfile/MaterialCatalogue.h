#pragma once

#include "report/ReportData.h"

#include <QDateTime>
#include <QMap>
#include <QString>

class Database;

// The 目录 of a person's file, printed through report/mulu.rmf: one row per material in class
// order with 类号 (一 … 十), the sub-class, the 顺序号, 材料名称, 材料形成时间, 页数 and 备注.
class MaterialCatalogue {
public:
    static const QString kTemplate; // "mulu.rmf"

    static ReportData rows(Database& db, const QString& bid);
    // Meo_Title (the organisation), Meo_Person and Meo_Mark (markLine()).
    static QMap<QString, QString> namedTexts(
        Database& db, const QString& bid, const QString& operatorName, const QDateTime& at);
    // Who printed or exported the file and when, on every page of it.
    static QString markLine(const QString& operatorName, const QDateTime& at);
};
