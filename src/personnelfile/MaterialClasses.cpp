/*
 * Edits the class list in dacl_class under the rules that keep it consistent with the materials in
 * dacl. Each edit opens a change scope and then a transaction, makes its remaining checks inside,
 * writes, and commits last; a refusal is thrown before the commit. Adding and removing renumber
 * the px column afterwards, while a preset writes its positions itself.
 */
#include "personnelfile/MaterialClasses.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "personnelfile/MaterialRefused.h"
#include "personnelfile/PersonnelFile.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Numbers are compared by value, not as text: "4-10" becomes {4, 10} and follows {4, 2}, and "10"
// follows "4".
QList<int> numberParts(const QString& code)
{
    QList<int> parts;
    for (const QString& part : code.split(QLatin1Char('-')))
        parts << part.toInt();
    return parts;
}

// The list in the order of its numbers: 1, 2, …, 4, 4-1, 4-2, …, 10.
void putInOrder(Database& db)
{
    Statement rows = db.prepare(QStringLiteral("select id, code from dacl_class"));
    QList<std::pair<QList<int>, qint64>> order;
    while (rows.next())
        order.append({ numberParts(rows.text(1)), rows.integer(0) });
    // Pairs compare by their number list first, and a shorter list precedes a longer one that
    // starts the same: {4}, {4, 1}, {10}. The id only settles ties.
    std::sort(order.begin(), order.end());
    // Positions count from 0, and rows already in place are not written. Adding 3 to 1, 2, 4 gives
    // the new row px 2 and moves class 4 from 2 to 3.
    for (int i = 0; i < order.size(); ++i)
        db.execute(QStringLiteral("update dacl_class set px=? where id=? and px<>?"), { i, order[i].second, i });
}

int countOf(Database& db, const QString& sql, const QString& code)
{
    return db.scalar(sql, { code }).toInt();
}

void requireName(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw MaterialRefused(QStringLiteral("请输入类别名称。"));
}

} // namespace

bool MaterialClasses::isClassNumber(const QString& code)
{
    // One or two parts of 1 to 99 without a leading zero: "10" and "4-12" match, "0", "04" and
    // "100" do not.
    static const QRegularExpression pattern(QStringLiteral("^[1-9][0-9]?(-[1-9][0-9]?)?$"));
    return pattern.match(code).hasMatch();
}

void MaterialClasses::add(Database& db, const QString& code, const QString& name)
{
    // The checks that need no database come before the scope and transaction are opened.
    if (!isClassNumber(code))
        throw MaterialRefused(QStringLiteral("类号“%1”不对：类号是 1 至 99 的数字，小类写作“4-1”。").arg(code));
    requireName(name);
    ChangeScope scope(db, ChangeKind::MaterialClasses);
    Transaction transaction(db);
    if (countOf(db, QStringLiteral("select count(*) from dacl_class where code=?"), code) > 0)
        throw MaterialRefused(QStringLiteral("类号“%1”已经有了。").arg(code));
    // For "4-1" the parent is "4", which must exist already; for "4" the parent equals the code
    // and the check is skipped.
    const QString parent = code.section(QLatin1Char('-'), 0, 0);
    if (parent != code && countOf(db, QStringLiteral("select count(*) from dacl_class where code=?"), parent) == 0)
        throw MaterialRefused(QStringLiteral("小类“%1”所属的第 %2 类还没有，请先添加它。").arg(code, parent));
    // The px of 0 is provisional: putInOrder() sets the real position before the commit.
    db.execute(QStringLiteral("insert into dacl_class (code, name, px) values (?, ?, 0)"), { code, name.trimmed() });
    putInOrder(db);
    transaction.commit();
}

void MaterialClasses::rename(Database& db, const QString& code, const QString& name)
{
    requireName(name);
    ChangeScope scope(db, ChangeKind::MaterialClasses);
    Transaction transaction(db);
    // No row updated means that the class has gone since the clerk's list was read.
    if (db.execute(QStringLiteral("update dacl_class set name=? where code=?"), { name.trimmed(), code }) == 0)
        throw MaterialRefused(QStringLiteral("类别“%1”已被删除。").arg(code));
    transaction.commit();
}

void MaterialClasses::remove(Database& db, const QString& code)
{
    ChangeScope scope(db, ChangeKind::MaterialClasses);
    Transaction transaction(db);
    // Counts this exact code only: materials in "4-1" do not count for "4", but the sub-class
    // check below then stops the removal.
    const int materials = countOf(db, QStringLiteral("select count(*) from dacl where class_code=?"), code);
    if (materials > 0)
        throw MaterialRefused(QStringLiteral("类别“%1”中还有 %2 份材料，不能删除。").arg(code).arg(materials));
    const QList<MaterialClass> classes = PersonnelFile::classes(db);
    // The added hyphen keeps class "1" from taking "10" for its sub-class; "1-" begins only codes
    // such as "1-2".
    if (std::any_of(classes.begin(), classes.end(),
            [&](const MaterialClass& c) { return c.code.startsWith(code + QLatin1Char('-')); }))
        throw MaterialRefused(QStringLiteral("类别“%1”下还有小类，请先删除小类。").arg(code));
    db.execute(QStringLiteral("delete from dacl_class where code=?"), { code });
    putInOrder(db);
    transaction.commit();
}

void MaterialClasses::applyPreset(Database& db, MaterialClassPresets::Preset preset)
{
    const std::vector<MaterialClassDef> classes = MaterialClassPresets::classes(preset);
    ChangeScope scope(db, ChangeKind::MaterialClasses);
    Transaction transaction(db);
    // Every class code in use must also be in the preset. The missing ones are all collected
    // first, so the clerk sees them in one message.
    Statement used = db.prepare(QStringLiteral("select distinct class_code from dacl order by class_code"));
    QStringList orphaned;
    while (used.next()) {
        const QString code = used.text(0);
        if (std::none_of(classes.begin(), classes.end(), [&](const MaterialClassDef& c) { return c.code == code; }))
            orphaned << code;
    }
    if (!orphaned.isEmpty())
        throw MaterialRefused(QStringLiteral("“%1”中没有类号 %2，而档案中有这些类别的材料：请先把材料移到其他类别。")
                                  .arg(MaterialClassPresets::caption(preset), orphaned.join(QStringLiteral("、"))));
    // The old list goes only after the check above, and in the same transaction as the new rows.
    db.execute(QStringLiteral("delete from dacl_class"));
    Statement insert = db.prepare(QStringLiteral("insert into dacl_class (code, name, px) values (?, ?, ?)"));
    int position = 0;
    for (const MaterialClassDef& c : classes) {
        // One prepared statement serves all rows, so it is reset before the next values are bound.
        // Positions follow the preset's own order, from 0 as in putInOrder().
        insert.reset();
        insert.bindAll({ c.code, c.name, position++ });
        insert.run();
    }
    transaction.commit();
}
