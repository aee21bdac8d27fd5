/*
 * Ties catalogue columns to the form's controls through one fixed table, which entries() hands out
 * and find() searches. The texts for drop-downs come from choices() when they are fixed, and from
 * referenceValues() or operatorNames() when they are rows in the database. captions() walks the
 * same table to give each column its label. Nothing read from the database is kept here, so each
 * call queries again.
 */
#include "records/RecordFormDescription.h"

#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "lists/ReferenceListCatalogue.h"
#include "records/FieldCaptions.h"
#include "records/StatutoryRetirement.h"

namespace {

using C = RecordFormDescription::Control;
using G = RecordFormDescription::Group;

// Enter walks each group in this order; 登记人 ends the first group and 住房公积金帐号 the
// second, from where Enter goes on to the first memo.
const std::vector<RecordFormDescription::Entry> kEntries = {
    { "BID", "IDEdt", C::LineEdit, G::Basic, false },
    { "Name", "NameEdt", C::LineEdit, G::Basic, false },
    { "Cym", "CymEdt", C::LineEdit, G::Basic, false },
    { "Sex", "SexCmb", C::ChoiceCombo, G::Basic, false },
    { "BirthDate", "BirthDate", C::DatePicker, G::Basic, false },
    { "Nation", "NationCmb", C::ListCombo, G::Basic, false },
    { "NativePlace", "JiGuanEdt", C::LineEdit, G::Basic, false },
    { "Polity", "ZZMMCmb", C::ListCombo, G::Basic, false },
    { "PolityDate", "RuDangDateEdt", C::LineEdit, G::Basic, false },
    { "Marriage", "HYZKCmb", C::ListCombo, G::Basic, false },
    { "Literacy", "WHCDCmb", C::ListCombo, G::Basic, false },
    { "School", "SchoolEdt", C::LineEdit, G::Basic, false },
    { "Specialty", "SXZYCmb", C::ListCombo, G::Basic, false },
    { "Bysj", "BysjEdt", C::LineEdit, G::Basic, false },
    { "Hukou", "HuKouEdt", C::LineEdit, G::Basic, false },
    { "CodeID", "ShenFenEdt", C::LineEdit, G::Basic, false },
    { "JobDate", "CJGZDate", C::DatePicker, G::Basic, false },
    { "gl", "gonglingEdt", C::YearsEdit, G::Basic, false },
    { "Phone1", "PhoneEdt", C::LineEdit, G::Basic, false },
    { "Mobile", "MobileEdt", C::LineEdit, G::Basic, false },
    { "Email", "EmailEdt", C::LineEdit, G::Basic, false },
    { "Interest", "XqahEdt", C::LineEdit, G::Basic, false },
    { "Dah", "DahEdt", C::LineEdit, G::Basic, false },
    { "Address", "AddressEdt", C::LineEdit, G::Basic, true },
    { "regdate", "RegDate", C::DatePicker, G::Basic, false },
    { "reguser", "RegUserCmb", C::OperatorCombo, G::Basic, false },
    { "Department", "DeptEdt", C::Department, G::Unit, true },
    { "Technical", "ZhiChengCmb", C::ListCombo, G::Unit, false },
    { "TechnicalDate", "ZCDateEdt", C::LineEdit, G::Unit, false },
    { "Business", "ZhiWuCmb", C::ListCombo, G::Unit, false },
    { "BusinessDate", "ZWDateEdt", C::LineEdit, G::Unit, false },
    { "WorkType", "WorkTypeCmb", C::ListCombo, G::Unit, false },
    { "EmployDate", "InDanWeiDate", C::DatePicker, G::Unit, false },
    { "bdwgl", "DanWeiGLEdt", C::YearsEdit, G::Unit, false },
    { "txlb", "TxlbCmb", C::FixedList, G::Unit, false },
    { "Hkgk", "HkgkEdt", C::FixedList, G::Unit, false },
    { "Hkgksj", "HkgksjEdt", C::LineEdit, G::Unit, false },
    { "Hkqcsj", "HkqcsjEdt", C::LineEdit, G::Unit, false },
    { "Zzdjqk", "ZzdjqkEdt", C::LineEdit, G::Unit, false },
    { "Jhsyqk", "JhsyqkEdt", C::LineEdit, G::Unit, false },
    { "Ndkhqk", "NdkhqkEdt", C::LineEdit, G::Unit, false },
    { "Gongzi", "GZYHEdt", C::LineEdit, G::Unit, false },
    { "Yanglao", "YLBXEdt", C::LineEdit, G::Unit, false },
    { "Yiliao", "YiLiaoEdt", C::LineEdit, G::Unit, false },
    { "Zhufang", "ZFGJJEdt", C::LineEdit, G::Unit, false },
    { "grjl", "GRJLMemo", C::Memo, G::Other, true },
    { "jtcy", "JTCYMemo", C::Memo, G::Other, true },
    { "xljy", "XLJYMemo", C::Memo, G::Other, true },
    { "jckh", "JCKHMemo", C::Memo, G::Other, true },
    { "gzjl", "GZJLMemo", C::Memo, G::Other, true },
};

// Steps the statement to its end and collects column 0 as text, in the order the query gives. No
// rows give an empty list.
QStringList firstColumn(Statement& statement)
{
    QStringList result;
    while (statement.next())
        result << statement.text(0);
    return result;
}

} // namespace

const std::vector<RecordFormDescription::Entry>& RecordFormDescription::entries()
{
    return kEntries;
}

// Searches the table from the top and compares names exactly, case included: "regdate" is found,
// "RegDate" is not, although a control bears that object name. An unknown column gives null, so
// the result must be tested before use. The pointer leads into the constant table and is not the
// caller's to delete.
const RecordFormDescription::Entry* RecordFormDescription::find(const QString& column)
{
    for (const Entry& entry : kEntries) {
        if (column == QLatin1String(entry.column))
            return &entry;
    }
    return nullptr;
}

// Column names are matched exactly. Any column not named here gives an empty list, so a new
// ChoiceCombo or FixedList entry in the table also needs its items added here, or its drop-down
// stays empty.
QStringList RecordFormDescription::choices(const QString& column)
{
    if (column == QLatin1String("Sex"))
        return { QStringLiteral("男"), QStringLiteral("女") };
    if (column == QLatin1String("Hkgk"))
        return { QStringLiteral("是"), QStringLiteral("否") };
    // These texts are taken from StatutoryRetirement instead of being repeated, so the form offers
    // the same categories as that class.
    if (column == QLatin1String("txlb"))
        return StatutoryRetirement::categoryTexts();
    return {};
}

QStringList RecordFormDescription::referenceValues(Database& db, const QString& table)
{
    // The table name is only a key into the catalogue. A name the catalogue does not list gives an
    // empty list without a query.
    const ReferenceListDef* list = ReferenceListCatalogue::find(table);
    if (!list)
        return {};
    // SQL cannot bind table or column names as parameters, so they are put into the statement's
    // text. Both come from the catalogue's entry, not from the caller's string.
    Statement select = db.prepare(QStringLiteral("select %1 from %2 order by id")
                                      .arg(QLatin1String(list->valueColumn), QLatin1String(list->table)));
    return firstColumn(select);
}

QStringList RecordFormDescription::operatorNames(Database& db)
{
    // Ordering by id keeps the names in the same sequence from one call to the next; without it
    // the engine may return them in any order.
    Statement select = db.prepare(QStringLiteral("select username from operator order by id"));
    return firstColumn(select);
}

QHash<QString, QString> RecordFormDescription::captions(Database& db)
{
    // Loaded once before the loop, so all labels come from the same state of the settings.
    FieldCaptions inForce = FieldCaptions::load(db);
    QHash<QString, QString> result;
    for (const Entry& entry : kEntries) {
        QString column = QString::fromLatin1(entry.column);
        // Number, name and sex keep their own labels.
        bool fixed = FieldCatalogue::isAlwaysShown(column);
        // The field is dereferenced only for a fixed column, so every form column that
        // isAlwaysShown() accepts must also be in the catalogue.
        const FieldDef* field = FieldCatalogue::find(column);
        // The keys are spelled as in the table, and a QHash lookup minds case: a caller must ask
        // for "gl", not "GL".
        result.insert(column, fixed ? QString::fromUtf8(field->caption) : inForce.caption(column));
    }
    return result;
}
