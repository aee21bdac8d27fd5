/*
 * Tests the nine reference lists, such as nations and work types, whose names are stored as plain
 * text in the personnel records. Tests that take a table name from nineLists() run once for each
 * list, and the others pick one list whose record column they need. They add, rename or remove an
 * entry through ReferenceList and then read the database directly to see which records changed.
 * Snapshots of whole tables, taken after the set-up and before the call under test, show that
 * nothing else was touched.
 */
#include "base/FieldCatalogue.h"
#include "base/RightCatalogue.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "lists/ReferenceList.h"
#include "lists/ReferenceListCatalogue.h"
#include "support/RefusedWrites.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

class ReferenceListsTest : public QObject {
    Q_OBJECT

private:
    // Ends the whole test program when the catalogue lacks the table, so callers can use the
    // reference without a null check.
    static const ReferenceListDef& member(const QString& table)
    {
        const ReferenceListDef* def = ReferenceListCatalogue::find(table);
        if (!def)
            qFatal("no list %s", qPrintable(table));
        return *def;
    }

    // The resigned flag is stored in sflz. The number is also part of the name, so "001" becomes
    // 职工001.
    static void addStaff(Database& db, const QString& bid, const QString& column, const QString& value, int resigned)
    {
        StaffRow(bid, QStringLiteral("职工") + bid).set("sflz", resigned).set(column, value).addTo(db);
    }

    // The column goes into the SQL text because a placeholder cannot stand for a column name; the
    // number is bound as a value.
    static QString valueOf(Database& db, const QString& column, const QString& bid)
    {
        return db.scalar(QStringLiteral("select %1 from baseinfo where BID=?").arg(column), { bid }).toString();
    }

    // Every row of a table as text, to show that nothing in it changed.
    static QStringList snapshot(Database& db, const QString& table)
    {
        QStringList rows;
        // The fixed order makes two snapshots comparable line by line. The table needs an id
        // column.
        Statement all = db.prepare(QStringLiteral("select * from %1 order by id").arg(table));
        while (all.next()) {
            QStringList cells;
            // Null is written differently from empty text, so a change from one to the other shows
            // up.
            for (int column = 0; column < all.columnCount(); ++column)
                cells.append(all.isNull(column) ? QStringLiteral("<null>") : all.text(column));
            rows.append(cells.join(QLatin1Char('|')));
        }
        return rows;
    }

    // Keeps the order of the list, so comparing two results also finds entries that moved.
    static QStringList names(ReferenceList& list)
    {
        QStringList result;
        for (const ReferenceEntry& entry : list.entries())
            result.append(entry.name);
        return result;
    }

    static void nineLists()
    {
        // The name and type must agree with the QFETCH in the tests that use these rows.
        QTest::addColumn<QString>("table");
        for (const char* table : { "nation_set", "marriage_set", "polity_set", "literacy_set", "specialty_set",
                 "ligang_set", "technical_set", "business_set", "worktype_set" })
            QTest::newRow(table) << QString::fromLatin1(table);
    }

private slots:
    void each_list_names_a_real_right_and_record_column_data()
    {
        nineLists();
    }
    void each_list_names_a_real_right_and_record_column()
    {
        QFETCH(QString, table);
        TestProgramFolder folder;
        const ReferenceListDef& def = member(table);
        QVERIFY(RightCatalogue::isRight(QString::fromLatin1(def.right)));
        // The value is not used. The query is the check that the table and its value column exist.
        folder.db().scalar(QStringLiteral("select %1 from %2").arg(def.valueColumn, def.table));
        // A list may have no column in the personnel records; the null pointer says so.
        if (def.baseinfoColumn) {
            const FieldDef* field = FieldCatalogue::find(QString::fromLatin1(def.baseinfoColumn));
            QVERIFY(field);
            // The link has to hold both ways: the list names the record's column, and that
            // column's field names the same list.
            QCOMPARE(QString::fromLatin1(field->referenceTable), table);
        }
    }

    void only_the_nine_tables_are_lists()
    {
        QCOMPARE(ReferenceListCatalogue::lists().size(), size_t(9));
        // A table name has to match in full: other tables, the empty name and "worktype_set" with
        // an extra character are not found.
        for (const char* table : { "baseinfo", "operator", "department_set", "", "worktype_set;" })
            QVERIFY2(!ReferenceListCatalogue::find(QString::fromLatin1(table)), table);
    }

    void add_trims_and_refuses_empty_quoted_and_duplicate_names_data()
    {
        nineLists();
    }
    void add_trims_and_refuses_empty_quoted_and_duplicate_names()
    {
        QFETCH(QString, table);
        TestProgramFolder folder;
        ReferenceList list(folder.db(), member(table));
        // Taken first because the list may already have entries in a new folder; the last check
        // compares against them.
        QStringList before = names(list);

        EntryResult added = list.add(QStringLiteral("  新值甲  "));
        QCOMPARE(added.outcome, EntryOutcome::Saved);
        QCOMPARE(added.entry.name, QStringLiteral("新值甲"));
        QCOMPARE(list.entries().last().id, added.entry.id);

        // The trailing blank is trimmed before the comparison, so this counts as the name just
        // added.
        QCOMPARE(list.add(QStringLiteral("新值甲 ")).outcome, EntryOutcome::Duplicate);
        // Blanks alone trim to nothing, so they are refused as an empty name.
        QCOMPARE(list.add(QStringLiteral("   ")).outcome, EntryOutcome::EmptyName);
        QCOMPARE(list.add(QStringLiteral("新'值")).outcome, EntryOutcome::NameHasQuote);
        // Of the four calls only the first added an entry.
        QCOMPARE(names(list), before + QStringList { QStringLiteral("新值甲") });
    }

    void rename_rewrites_exactly_the_records_with_the_old_text_data()
    {
        nineLists();
    }
    void rename_rewrites_exactly_the_records_with_the_old_text()
    {
        QFETCH(QString, table);
        TestProgramFolder folder;
        Database& db = folder.db();
        const ReferenceListDef& def = member(table);
        ReferenceList list(db, def);
        qint64 id = list.add(QStringLiteral("旧值")).entry.id;
        list.add(QStringLiteral("他值"));
        // Every list's value is put in some column, so a list that must not cascade shows it.
        QString column = def.baseinfoColumn ? QString::fromLatin1(def.baseinfoColumn) : QStringLiteral("WorkType");
        // Four cases: 001 has the old text, 002 has it and has resigned, 003 has another value,
        // and 004 has the old text with a blank behind it.
        addStaff(db, QStringLiteral("001"), column, QStringLiteral("旧值"), 0);
        addStaff(db, QStringLiteral("002"), column, QStringLiteral("旧值"), 1);
        addStaff(db, QStringLiteral("003"), column, QStringLiteral("他值"), 0);
        addStaff(db, QStringLiteral("004"), column, QStringLiteral("旧值 "), 0);
        // A resignation row with the same text, which a rename must leave as it is.
        db.execute(QStringLiteral("insert into lzda (Bid, LZ_YY) values ('002', '旧值')"));
        QStringList resignations = snapshot(db, QStringLiteral("lzda"));
        QStringList staff = snapshot(db, QStringLiteral("baseinfo"));

        EntryResult renamed = list.rename(id, QStringLiteral(" 新值 "));
        QCOMPARE(renamed.outcome, EntryOutcome::Saved);
        QVERIFY(names(list).contains(QStringLiteral("新值")));
        QVERIFY(!names(list).contains(QStringLiteral("旧值")));
        QCOMPARE(snapshot(db, QStringLiteral("lzda")), resignations);
        // Without a record column the rename stays within the list, so the whole personnel table
        // must be as before.
        if (!def.baseinfoColumn) {
            QCOMPARE(snapshot(db, QStringLiteral("baseinfo")), staff);
            return;
        }
        QCOMPARE(valueOf(db, column, QStringLiteral("001")), QStringLiteral("新值"));
        // Resigned people are rewritten as well as current ones.
        QCOMPARE(valueOf(db, column, QStringLiteral("002")), QStringLiteral("新值"));
        QCOMPARE(valueOf(db, column, QStringLiteral("003")), QStringLiteral("他值"));
        // The match is exact: the blank at the end makes this a different text, and it stays.
        QCOMPARE(valueOf(db, column, QStringLiteral("004")), QStringLiteral("旧值 "));
    }

    void rename_to_an_existing_name_changes_nothing_data()
    {
        nineLists();
    }
    void rename_to_an_existing_name_changes_nothing()
    {
        QFETCH(QString, table);
        TestProgramFolder folder;
        Database& db = folder.db();
        const ReferenceListDef& def = member(table);
        ReferenceList list(db, def);
        qint64 id = list.add(QStringLiteral("旧值")).entry.id;
        list.add(QStringLiteral("他值"));
        addStaff(db, QStringLiteral("001"), QStringLiteral("WorkType"), QStringLiteral("旧值"), 0);
        QStringList entries = names(list);
        QStringList staff = snapshot(db, QStringLiteral("baseinfo"));

        // The new name belongs to the second entry, so the rename is refused; the next two calls
        // are refused for the name itself.
        QCOMPARE(list.rename(id, QStringLiteral("他值")).outcome, EntryOutcome::Duplicate);
        QCOMPARE(list.rename(id, QStringLiteral("")).outcome, EntryOutcome::EmptyName);
        QCOMPARE(list.rename(id, QStringLiteral("a'b")).outcome, EntryOutcome::NameHasQuote);
        QCOMPARE(names(list), entries);
        QCOMPARE(snapshot(db, QStringLiteral("baseinfo")), staff);
        // A refusal must not leave a transaction open, or later writes on this connection would
        // join it.
        QVERIFY(!db.inTransaction());
    }

    void failed_rename_leaves_list_and_records_as_they_were()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ReferenceList list(db, member(QStringLiteral("worktype_set")));
        qint64 id = list.add(QStringLiteral("旧值")).entry.id;
        addStaff(db, QStringLiteral("001"), QStringLiteral("WorkType"), QStringLiteral("旧值"), 0);
        // The list row is written after the records: its failure must take the records back.
        refuseWrites(db, QStringLiteral("refuse"), QStringLiteral("worktype_set"), QStringLiteral("update"),
            QStringLiteral("refused"));

        // The refused update of the list row has to reach the caller as an exception and not as an
        // outcome.
        QVERIFY_THROWS_EXCEPTION(DbError, list.rename(id, QStringLiteral("新值")));
        // The record had already been rewritten when the list row failed, so the old text here
        // shows that the rollback worked.
        QCOMPARE(valueOf(db, QStringLiteral("WorkType"), QStringLiteral("001")), QStringLiteral("旧值"));
        QVERIFY(names(list).contains(QStringLiteral("旧值")));
        QVERIFY(!db.inTransaction());
    }

    void rename_of_a_vanished_entry_writes_nothing()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ReferenceList list(db, member(QStringLiteral("business_set")));
        qint64 id = list.add(QStringLiteral("旧值")).entry.id;
        addStaff(db, QStringLiteral("001"), QStringLiteral("Business"), QStringLiteral("旧值"), 0);
        // The id is kept and its row removed, as when an entry is deleted while someone still has
        // it selected.
        list.remove(id);
        QCOMPARE(list.rename(id, QStringLiteral("新值")).outcome, EntryOutcome::Missing);
        // The record still has the text the entry once had, but with the entry gone nothing may be
        // renamed.
        QCOMPARE(valueOf(db, QStringLiteral("Business"), QStringLiteral("001")), QStringLiteral("旧值"));
    }

    void delete_removes_the_entry_and_leaves_records_their_text()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ReferenceList list(db, member(QStringLiteral("nation_set")));
        qint64 id = list.add(QStringLiteral("新民族")).entry.id;
        addStaff(db, QStringLiteral("001"), QStringLiteral("Nation"), QStringLiteral("新民族"), 0);
        list.remove(id);
        QVERIFY(!names(list).contains(QStringLiteral("新民族")));
        // Records hold the text itself and not a reference to the entry, so a deletion leaves them
        // readable.
        QCOMPARE(valueOf(db, QStringLiteral("Nation"), QStringLiteral("001")), QStringLiteral("新民族"));
    }
};

QTEST_MAIN(ReferenceListsTest)
#include "tst_referencelists.moc"
