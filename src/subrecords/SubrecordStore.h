#pragma once

#include "subrecords/SubrecordModule.h"

#include <QDate>
#include <QHash>
#include <optional>

class Database;

// Reading and writing a module's rows: the employee lookup of the entry dialog, the row an
// edit starts from, the checked save and the delete. Database errors are thrown as DbError.
class SubrecordStore {
public:
    SubrecordStore(Database& db, const SubrecordModule& module);

    // The employee's name, the module's employee fields and the inputs filled from the
    // employee (by baseinfo column, as the dialog shows them) for a typed number; current
    // staff only when the module says so. Nothing for an empty number.
    std::optional<QHash<QString, QString>> lookup(const QString& bid);
    // True when number and name belong to one current employee.
    bool matchesCurrentEmployee(const QString& bid, const QString& name);

    // A stored row for editing: number, name, employee fields and the input fields as the
    // dialog shows them (amounts in their shortest decimal form).
    std::optional<SubrecordEntry> read(qint64 id);
    // Employee fields of a stored row (by baseinfo column).
    QHash<QString, QString> employeeValues(qint64 id);

    // Checks the entry in the dialog's order and writes it in one transaction (with the
    // module's hooks). A refusal leaves the database as it was. On adding, entry.id becomes
    // the new row's id.
    std::optional<Refusal> save(SubrecordEntry& entry);
    void remove(qint64 id);

    // A field's text as the dialog shows a stored value of it.
    static QString shownText(const EntryField& field, const QVariant& stored);
    // The refusal of a field's text on its own (empty, zero or not of its kind); nothing when
    // it is fine. Used when the field is left and again when saving.
    static std::optional<Refusal> checkField(const EntryField& field, const QString& text, bool includeRequired);
    // The value a field's text is stored as; throws std::invalid_argument for text that is
    // not of the field's kind.
    static QVariant storedValue(const EntryField& field, const QString& text);
    // A date text plus a whole number of days; nothing when either is not one.
    static std::optional<QDate> plusDays(const QString& date, const QString& days);

    static const QString kNumberMissing; // "请填写编号！"
    static const QString kNotMoney; // "输入的不是货币型数据！请检查。"

private:
    std::optional<Refusal> check(const SubrecordEntry& entry);
    void deriveDates(SubrecordEntry& entry) const;
    void write(SubrecordEntry& entry);
    QString changeKind(const SubrecordEntry& entry) const;
    QList<const EntryField*> fieldsOf(EntryMode mode) const;

    Database& m_db;
    const SubrecordModule& m_module;
};
