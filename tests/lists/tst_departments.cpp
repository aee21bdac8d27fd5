/*
 * Checks how the department tree is stored: how rows get their ids, keys and child marks, and
 * which adds, renames and deletes are refused. The database tests each open their own
 * TestProgramFolder, set up a few departments, make a change through DepartmentTree and read the
 * rows back. A row's key is its direct parent's name, a slash and its own name, with 部门列表 as the
 * parent name of the top level, so several of the clashes tested are clashes of that key and not
 * of full paths. The refusal tests run from data tables and compare snapshots from before and
 * after a refused change.
 */
#include "db/Database.h"
#include "lists/DepartmentTree.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

// Lets the outcome travel in a QVariant, which is how QTest stores the values of a data column. It
// has to stand outside the class, at namespace scope.
Q_DECLARE_METATYPE(DepartmentOutcome)

class DepartmentsTest : public QObject {
    Q_OBJECT

private:
    // The row at a path "a/b/c", created along the way when missing.
    static qint64 ensure(DepartmentTree& tree, const QString& path)
    {
        // Id 0 is the invisible root: its children are the top-level departments. An empty path
        // has no parts to walk, so it gives 0, and the data rows use that to mean "at the top
        // level".
        qint64 id = 0;
        for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            qint64 found = 0;
            for (const Department& child : tree.children(id)) {
                if (child.name == name)
                    found = child.id;
            }
            // 0 also serves as "not found", which works because stored rows have ids above 0.
            if (!found) {
                DepartmentResult added = tree.add(id, name);
                // A tree that cannot be built would make the later checks meaningless, so this
                // aborts the run instead of failing one comparison.
                if (added.outcome != DepartmentOutcome::Done)
                    qFatal("cannot build %s", qPrintable(path));
                found = added.department.id;
            }
            id = found;
        }
        return id;
    }

    static Department row(DepartmentTree& tree, qint64 id)
    {
        // Reads the row afresh from the tree, so a test sees what is stored and not the copy an
        // earlier call returned. A missing row aborts before the empty optional is dereferenced.
        std::optional<Department> found = tree.find(id);
        if (!found)
            qFatal("no department %lld", id);
        return *found;
    }

    // Every row as "id pid name key haschild", to show that a refused change wrote nothing.
    static QStringList snapshot(Database& db)
    {
        QStringList rows;
        Statement all = db.prepare(
            QStringLiteral("select id, pid, department, department_bak, haschild from department_set order by id"));
        while (all.next()) {
            // Name and key go in through one arg() call with two texts, which fills both places in
            // a single pass. With separate calls, a name containing "%4" would itself be filled
            // in.
            rows.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(all.integer(0))
                            .arg(all.integer(1))
                            .arg(all.text(2), all.text(3))
                            .arg(all.integer(4)));
        }
        return rows;
    }

    static void treeCases()
    {
        // Both refusal tests share these columns. Each data row must give its values in this
        // order: paths to build, path of the node acted on, new name, expected outcome.
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("name");
        QTest::addColumn<DepartmentOutcome>("outcome");
    }

private slots:
    void adding_a_child_keys_it_under_its_parent_and_marks_the_parent()
    {
        TestProgramFolder folder;
        DepartmentTree tree(folder.db());
        DepartmentResult top = tree.add(0, QStringLiteral(" 生产部 "));
        QCOMPARE(top.outcome, DepartmentOutcome::Done);
        DepartmentResult child = tree.add(top.department.id, QStringLiteral("一车间"));
        QCOMPARE(child.outcome, DepartmentOutcome::Done);

        // Read only after the child was added, because that second add is what sets the parent's
        // mark.
        Department stored = row(tree, top.department.id);
        QCOMPARE(stored.name, QStringLiteral("生产部"));
        QCOMPARE(stored.pid, qint64(0));
        QCOMPARE(stored.key, QStringLiteral("部门列表/生产部"));
        QVERIFY(stored.hasChild);
        Department workshop = row(tree, child.department.id);
        QCOMPARE(workshop.pid, top.department.id);
        // The key holds the direct parent's name alone, so a department three levels down would
        // not have the top-level name in its key.
        QCOMPARE(workshop.key, QStringLiteral("生产部/一车间"));
        QVERIFY(!workshop.hasChild);
        QCOMPARE(workshop.id, stored.id + 1);
    }

    void new_ids_follow_the_largest_id()
    {
        TestProgramFolder folder;
        // Written straight to the table to leave a gap in the ids: with 41 as the largest, the
        // next add must give 42, not 1 or 2.
        folder.db().execute(QStringLiteral("insert into department_set (id, pid, department, department_bak) "
                                           "values (41, 0, '旧部', '部门列表/旧部')"));
        DepartmentTree tree(folder.db());
        QCOMPARE(tree.add(0, QStringLiteral("新部")).department.id, 42);
    }

    void add_refuses_names_that_would_clash_data()
    {
        treeCases();
        // A new top-level name must be unused at any level, so both 生产部 and the sub-department
        // name 一车间 are refused here.
        QTest::newRow("top level name used by a top level")
            << QStringList { "生产部" } << QString() << QStringLiteral("生产部") << DepartmentOutcome::Duplicate;
        QTest::newRow("top level name used by a sub-department")
            << QStringList { "生产部/一车间" } << QString() << QStringLiteral("一车间") << DepartmentOutcome::Duplicate;
        // The reverse is allowed: below the top level the key decides, and 销售部/生产部 differs from
        // 部门列表/生产部.
        QTest::newRow("sub-department with a top level name")
            << QStringList { "生产部", "销售部" } << QStringLiteral("销售部") << QStringLiteral("生产部")
            << DepartmentOutcome::Done;
        QTest::newRow("same name under different parents")
            << QStringList { "生产部/一车间" } << QStringLiteral("销售部") << QStringLiteral("一车间")
            << DepartmentOutcome::Done;
        QTest::newRow("same name under a sibling") << QStringList { "生产部/一车间" } << QStringLiteral("生产部")
                                                   << QStringLiteral("一车间") << DepartmentOutcome::Duplicate;
        // The full paths differ, but both keys would be 仓库/保管组, since the key leaves out
        // everything above the direct parent. The add is therefore a duplicate.
        QTest::newRow("same name under parents of one name")
            << QStringList { "生产部/仓库/保管组", "销售部/仓库" } << QStringLiteral("销售部/仓库")
            << QStringLiteral("保管组") << DepartmentOutcome::Duplicate;
        QTest::newRow("blank name") << QStringList {} << QString() << QStringLiteral("  ")
                                    << DepartmentOutcome::EmptyName;
        QTest::newRow("quote") << QStringList { "生产部" } << QStringLiteral("生产部") << QStringLiteral("一'班")
                               << DepartmentOutcome::NameHasQuote;
    }
    void add_refuses_names_that_would_clash()
    {
        QFETCH(QStringList, tree);
        QFETCH(QString, node);
        QFETCH(QString, name);
        QFETCH(DepartmentOutcome, outcome);
        TestProgramFolder folder;
        DepartmentTree departments(folder.db());
        for (const QString& path : tree)
            ensure(departments, path);
        // May create the node, as with 销售部 in "same name under different parents", so the snapshot
        // has to come after it.
        qint64 parent = ensure(departments, node);
        QStringList before = snapshot(folder.db());

        QCOMPARE(departments.add(parent, name).outcome, outcome);
        // A successful add changes the table, so only refusals are compared. The transaction check
        // below applies to both results.
        if (outcome != DepartmentOutcome::Done)
            QCOMPARE(snapshot(folder.db()), before);
        QVERIFY(!folder.db().inTransaction());
    }

    void rename_rekeys_the_children_only_and_leaves_records_alone()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        DepartmentTree tree(db);
        // Creates three rows at once. The later calls for 一车间 and 生产部 find those rows and just
        // return their ids, while 二车间 is new.
        qint64 group = ensure(tree, QStringLiteral("生产部/一车间/一班"));
        qint64 workshop = ensure(tree, QStringLiteral("生产部/一车间"));
        qint64 second = ensure(tree, QStringLiteral("生产部/二车间"));
        qint64 top = ensure(tree, QStringLiteral("生产部"));
        // A staff record holds the department as a full path in plain text, not as an id.
        db.execute(
            QStringLiteral("insert into baseinfo (BID, Name, Department) values ('001', '甲', '生产部/一车间/一班')"));

        DepartmentResult renamed = tree.rename(top, QStringLiteral(" 制造部 "));
        QCOMPARE(renamed.outcome, DepartmentOutcome::Done);
        QCOMPARE(row(tree, top).name, QStringLiteral("制造部"));
        QCOMPARE(row(tree, top).key, QStringLiteral("部门列表/制造部"));
        QCOMPARE(row(tree, workshop).key, QStringLiteral("制造部/一车间"));
        QCOMPARE(row(tree, second).key, QStringLiteral("制造部/二车间"));
        // The grandchild's key names 一车间, which did not change, so renaming the top level must not
        // touch it.
        QCOMPARE(row(tree, group).key, QStringLiteral("一车间/一班"));
        QCOMPARE(db.scalar(QStringLiteral("select Department from baseinfo")).toString(),
            QStringLiteral("生产部/一车间/一班"));

        // Renaming in the middle changes two keys: the row's own, which ends in its name, and its
        // child's, which begins with it.
        QCOMPARE(tree.rename(workshop, QStringLiteral("总装车间")).outcome, DepartmentOutcome::Done);
        QCOMPARE(row(tree, workshop).key, QStringLiteral("制造部/总装车间"));
        QCOMPARE(row(tree, group).key, QStringLiteral("总装车间/一班"));
    }

    void rename_refuses_names_that_would_clash_data()
    {
        treeCases();
        QTest::newRow("top level to another top level")
            << QStringList { "生产部", "销售部" } << QStringLiteral("生产部") << QStringLiteral("销售部")
            << DepartmentOutcome::Duplicate;
        QTest::newRow("top level to a sub-department's name")
            << QStringList { "生产部", "销售部/门市" } << QStringLiteral("生产部") << QStringLiteral("门市")
            << DepartmentOutcome::Duplicate;
        QTest::newRow("sub-department to a sibling's name")
            << QStringList { "生产部/一车间", "生产部/二车间" } << QStringLiteral("生产部/一车间")
            << QStringLiteral("二车间") << DepartmentOutcome::Duplicate;
        QTest::newRow("sub-department to a name used under another parent")
            << QStringList { "生产部/一车间", "销售部/门市" } << QStringLiteral("生产部/一车间")
            << QStringLiteral("门市") << DepartmentOutcome::Done;
        // The renamed row's own key, 甲部/仓库, is free. Its child's key would turn from 车间/一班 into
        // 仓库/一班, which the row under 乙部 already has, so the children's keys must be checked before
        // anything is written.
        QTest::newRow("child would take another row's key")
            << QStringList { "甲部/车间/一班", "乙部/仓库/一班" } << QStringLiteral("甲部/车间")
            << QStringLiteral("仓库") << DepartmentOutcome::Duplicate;
        // Trimming gives back the current name. A row must not count as a duplicate of itself, so
        // this is Done.
        QTest::newRow("unchanged name") << QStringList { "生产部/一车间" } << QStringLiteral("生产部")
                                        << QStringLiteral(" 生产部 ") << DepartmentOutcome::Done;
        QTest::newRow("blank name") << QStringList { "生产部" } << QStringLiteral("生产部") << QStringLiteral("")
                                    << DepartmentOutcome::EmptyName;
        QTest::newRow("quote") << QStringList { "生产部" } << QStringLiteral("生产部") << QStringLiteral("生'产")
                               << DepartmentOutcome::NameHasQuote;
    }
    void rename_refuses_names_that_would_clash()
    {
        QFETCH(QStringList, tree);
        QFETCH(QString, node);
        QFETCH(QString, name);
        QFETCH(DepartmentOutcome, outcome);
        TestProgramFolder folder;
        DepartmentTree departments(folder.db());
        for (const QString& path : tree)
            ensure(departments, path);
        qint64 id = ensure(departments, node);
        QStringList before = snapshot(folder.db());

        QCOMPARE(departments.rename(id, name).outcome, outcome);
        // section() with -1 takes the last part of the path, 一车间 from 生产部/一车间. Renaming to the
        // name a row already has succeeds but must leave the table as it was, just like a refusal.
        if (outcome != DepartmentOutcome::Done || name.trimmed() == node.section(QLatin1Char('/'), -1))
            QCOMPARE(snapshot(folder.db()), before);
        QVERIFY(!folder.db().inTransaction());
    }

    void a_top_level_department_and_a_sub_department_of_one_name_stay_apart()
    {
        TestProgramFolder folder;
        DepartmentTree tree(folder.db());
        // Only in this order: a new top-level name may not occur anywhere yet.
        qint64 top = ensure(tree, QStringLiteral("生产部"));
        qint64 sub = ensure(tree, QStringLiteral("销售部/生产部"));
        Department before = row(tree, sub);

        // The parent is identified by id. If the mark were set by name, the other 生产部, below 销售部,
        // would be marked too.
        ensure(tree, QStringLiteral("生产部/一车间"));
        QVERIFY(row(tree, top).hasChild);
        QVERIFY(!row(tree, sub).hasChild);
        QCOMPARE(tree.children(sub).size(), 0);

        QCOMPARE(tree.rename(top, QStringLiteral("制造部")).outcome, DepartmentOutcome::Done);
        QCOMPARE(row(tree, sub).name, before.name);
        QCOMPARE(row(tree, sub).key, before.key);

        // ensure() finds the existing child under the new name, and removing it clears the way for
        // deleting its parent.
        QCOMPARE(tree.remove(ensure(tree, QStringLiteral("制造部/一车间"))).outcome, DepartmentOutcome::Done);
        QCOMPARE(tree.remove(top).outcome, DepartmentOutcome::Done);
        QVERIFY(tree.find(sub));
        QVERIFY(!tree.find(top));
    }

    void delete_keeps_the_parent_marked_while_it_has_children()
    {
        TestProgramFolder folder;
        DepartmentTree tree(folder.db());
        qint64 top = ensure(tree, QStringLiteral("生产部"));
        qint64 first = ensure(tree, QStringLiteral("生产部/一车间"));
        qint64 second = ensure(tree, QStringLiteral("生产部/二车间"));
        ensure(tree, QStringLiteral("生产部/二车间/一班"));

        QCOMPARE(tree.remove(top).outcome, DepartmentOutcome::HasChildren);
        QCOMPARE(tree.remove(second).outcome, DepartmentOutcome::HasChildren);
        QCOMPARE(tree.remove(first).outcome, DepartmentOutcome::Done);
        // One child is gone but 二车间 remains, so the mark must stay. It is cleared only with the
        // last child, as the checks below show for both levels.
        QVERIFY(row(tree, top).hasChild);
        QCOMPARE(tree.remove(ensure(tree, QStringLiteral("生产部/二车间/一班"))).outcome, DepartmentOutcome::Done);
        QVERIFY(!row(tree, second).hasChild);
        QCOMPARE(tree.remove(second).outcome, DepartmentOutcome::Done);
        QVERIFY(!row(tree, top).hasChild);
        QCOMPARE(tree.remove(top).outcome, DepartmentOutcome::Done);
        QCOMPARE(tree.count(), 0);
    }

    void a_stored_child_mark_alone_refuses_the_delete()
    {
        TestProgramFolder folder;
        DepartmentTree tree(folder.db());
        qint64 top = ensure(tree, QStringLiteral("生产部"));
        // Sets the mark by hand on a row without children, so the refusal can come only from the
        // stored mark and not from a count of child rows.
        folder.db().execute(QStringLiteral("update department_set set haschild=1 where id=?"), { top });
        QCOMPARE(tree.remove(top).outcome, DepartmentOutcome::HasChildren);
        QVERIFY(tree.find(top));
    }

    void paths_stop_at_the_eighth_level()
    {
        QStringList names;
        for (int level = 1; level <= 8; ++level)
            names.append(QString::number(level));
        // Eight names are the longest list that gives a path. A ninth gives an empty string, not a
        // path cut to eight levels.
        QCOMPARE(DepartmentTree::pathOf(names), QStringLiteral("1/2/3/4/5/6/7/8"));
        QCOMPARE(DepartmentTree::pathOf(names + QStringList { QStringLiteral("9") }), QString());
    }
};

// The generated main() runs the private slots, calling a slot's _data partner first to fill its
// table. The moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same unit.
QTEST_MAIN(DepartmentsTest)
#include "tst_departments.moc"
