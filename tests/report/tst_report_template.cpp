/*
 * Checks report templates as files: the delivered ones must load and be written back byte for
 * byte, damaged ones must be refused, wild measurements must be brought within the page, and a
 * failed save must leave the old file alone. Tests that write files work in a temporary directory
 * of their own, which disappears with the test. The expected values come from everyPropertySet(),
 * from the delivered files or from JSON typed into the tests. The disk-full test relies on POSIX
 * resource limits and signals.
 */
#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/ReportTemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

class ReportTemplateTest : public QObject {
    Q_OBJECT

private:
    // REPO_DIR has to be defined by the build as a string literal, because it is joined to the
    // folder name at compile time.
    static QString delivered(const QString& name)
    {
        return QStringLiteral(REPO_DIR "/report/") + name;
    }

    // Builds the template for the save tests. A new template property has to be set here to
    // something other than its default; left at the default, it would compare equal even if saving
    // dropped it. The bands are added as detail, footer and title, deliberately not in printing
    // order.
    static ReportTemplate everyPropertySet()
    {
        ReportTemplate report;
        report.title = QStringLiteral("测试报表");
        report.paper = QPageSize::A3;
        report.orientation = QPageLayout::Landscape;
        // Fractions such as 10.25 reveal a writer that rounds to whole numbers or to one decimal.
        report.margins = QMarginsF(7.5, 8, 9, 10.25);
        report.fields << ReportField { QStringLiteral("Name"), QStringLiteral("姓名") };
        // This reference is used only until the next ensureBand() call, since adding a band may
        // move the others in memory.
        ReportBand& detail = report.ensureBand(BandKind::Detail);
        detail.height = 12.5;
        detail.newPageAfter = true;
        ReportObject text;
        text.name = QStringLiteral("Meo_Dept1");
        text.x = 1.5;
        text.y = 2;
        text.width = 40.25;
        text.height = 7;
        text.text = QStringLiteral("部门：[Department]");
        text.font = ReportFont { QStringLiteral("Noto Sans CJK SC"), 12.5, true, true, true };
        text.align = Qt::AlignRight | Qt::AlignBottom;
        text.frame = FrameLeft | FrameBottom;
        text.lineWidth = 0.4;
        text.wrap = false;
        text.shrinkToFit = true;
        text.format = QStringLiteral("money");
        detail.objects << text;
        ReportObject picture;
        picture.kind = ObjectKind::Picture;
        picture.field = QStringLiteral("Photo");
        detail.objects << picture;
        ReportObject line;
        line.kind = ObjectKind::Line;
        // A height of 0 makes a horizontal line whose thickness comes from lineWidth alone, so
        // zero has to survive saving as a proper value.
        line.height = 0;
        line.lineWidth = 0.6;
        detail.objects << line;
        report.ensureBand(BandKind::PageFooter).height = 6;
        report.ensureBand(BandKind::ReportTitle).height = 15;
        return report;
    }

private slots:
    // Lists for each template the text objects that must be found by name. Renaming or removing
    // one of them in a delivered template makes its row fail.
    void delivered_template_loads_round_trips_and_has_its_named_objects_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("objects");
        QTest::newRow("baseinfo") << "baseinfo.rmf"
                                  << QStringList { "Meo_Title", "Memo6", "Meo_Cym", "Meo_Csny", "Meo_NativePlace",
                                         "Meo_Nation", "Meo_Polity", "Meo_PolityDate", "Meo_Marriage", "Meo_Literacy",
                                         "Meo_Phone", "Meo_Mobile", "Meo_Address", "Meo_Hukou", "Meo_CodeID",
                                         "Meo_School", "Meo_Specialty", "Meo_Bysj", "Meo_JobDate", "Meo_Email",
                                         "Meo_Interest", "Meo_EmployDate", "Meo_Dah", "Meo_Department", "Meo_Technical",
                                         "Meo_TechnicalDate", "Meo_Business", "Meo_BusinessDate", "Meo_WorkType",
                                         "Meo_Hkgk", "Meo_Hkgksj", "Meo_Hkqcsj", "Meo_Zzdjqk", "Meo_Jhsyqk",
                                         "Meo_Ndkhqk", "Meo_Gongzi", "Meo_Zhufang", "Meo_Yanglao", "Meo_Yiliao",
                                         "Meo_grjl", "Meo_jtcy", "Meo_xljy", "Meo_jckh", "Meo_gzjl" };
        QTest::newRow("birthalert") << "birthalert.rmf" << QStringList { "Meo_hj" };
        QTest::newRow("tuixiu") << "tuixiu.rmf" << QStringList { "Meo_hj" };
        QTest::newRow("ldht") << "ldht.rmf" << QStringList { "Meo_Indate" };
        QTest::newRow("qingjia") << "qingjia.rmf" << QStringList { "Meo_Dept1", "Meo_Rbdwsj" };
        QTest::newRow("gongzi") << "gongzi.rmf" << QStringList { "Meo_Indate", "Meo_Dept1" };
        QTest::newRow("dangfei") << "dangfei.rmf" << QStringList { "Meo_Indate", "Meo_Dept1" };
        // An empty list still tests the file: the byte comparison, the detail band and the use of
        // each declared field apply to it as well.
        QTest::newRow("zhengjian") << "zhengjian.rmf" << QStringList {};
        QTest::newRow("peixun") << "peixun.rmf" << QStringList { "Meo_Dept1", "Meo_rbdwsj" };
        QTest::newRow("gangwei") << "gangwei.rmf" << QStringList { "Meo_Indate" };
        QTest::newRow("gongshang") << "gongshang.rmf" << QStringList { "Meo_Indate", "Meo_Dept1" };
        QTest::newRow("diaodong") << "diaodong.rmf" << QStringList {};
        QTest::newRow("lizhi") << "lizhi.rmf" << QStringList {};
        QTest::newRow("fuzhi") << "fuzhi.rmf" << QStringList {};
        QTest::newRow("txl") << "txl.rmf" << QStringList { "Meo_hj" };
        QTest::newRow("rcjs") << "rcjs.rmf" << QStringList { "Meo_hj" };
    }

    void delivered_template_loads_round_trips_and_has_its_named_objects()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, objects);
        QFile raw(delivered(file));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        ReportTemplate report = ReportTemplate::load(delivered(file));
        // The delivered file must be exactly what the writer produces. An edit by hand that
        // changes only spacing or the order of keys fails here, even though the template still
        // loads.
        QCOMPARE(report.toBytes(), raw.readAll());
        for (const QString& name : objects) {
            const ReportObject* object = report.findObject(name);
            // The pointer is tested first, so a missing object fails with its name instead of
            // being dereferenced.
            QVERIFY2(object && object->kind == ObjectKind::Text, qPrintable(name));
        }
        QVERIFY(report.band(BandKind::Detail));
        // Every field the template declares is printed by some object.
        for (const ReportField& field : report.fields) {
            // A field counts as used when an object is bound to it or when a text holds its name
            // in square brackets. For example, "部门：[Department]" uses Department.
            bool used = false;
            for (const ReportBand& band : report.bands) {
                for (const ReportObject& object : band.objects)
                    used = used || object.field == field.name
                        || object.text.contains(QLatin1Char('[') + field.name + QLatin1Char(']'));
            }
            QVERIFY2(used, qPrintable(field.name));
        }
    }

    void every_property_survives_save_and_load()
    {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("t.rmf"));
        ReportTemplate report = everyPropertySet();
        report.save(path);
        ReportTemplate loaded = ReportTemplate::load(path);
        QCOMPARE(loaded.bands.first().kind, BandKind::ReportTitle); // bands kept in printing order
        QVERIFY(loaded == report);
        // Writes over the existing file with the loaded copy. Equal bytes show that a round of
        // load and save changes nothing, so repeated saves do not drift.
        loaded.save(path);
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), report.toBytes());
    }

    // The rows go one step further each time: text that is not JSON, JSON with another format
    // name, and the right format name with a version far above the known one. Each message names
    // the file without its folder.
    void unreadable_template_is_refused_with_its_name_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("{ broken") << "报表文件“t.rmf”已损坏，无法读取。";
        QTest::newRow("other format") << QByteArray(R"({"format":"x","version":1})") << "“t.rmf”不是本软件的报表文件。";
        QTest::newRow("newer version") << QByteArray(R"({"format":"chengchuan-report","version":99})")
                                       << "报表文件“t.rmf”由更新版本的软件保存，请升级软件后再打开。";
    }

    void unreadable_template_is_refused_with_its_name()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("t.rmf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered bytes; without it, load() could see an empty file.
        file.close();
        try {
            ReportTemplate::load(path);
            // Reached only if load() accepted the content. QFAIL records the failure and returns,
            // so the catch below deals only with errors from load().
            QFAIL("loaded");
        } catch (const ReportError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    // Each row puts one part of the JSON out of range and keeps the other two ordinary, so a
    // failure points to that part.
    void geometry_beyond_the_page_is_brought_within_it_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("object");
        const QString page = R"("margins":{"left":15,"top":12,"right":15,"bottom":12})";
        const QString band = R"("height":20)";
        const QString object = R"("x":1,"y":1,"w":30,"h":6)";
        QTest::newRow("band height") << page << R"("height":1e12)" << object;
        // 1e308 is close to the largest double, about 1.8e308. Adding two such values gives
        // infinity, so they have to be limited before any arithmetic is done with them.
        QTest::newRow("object position") << page << band << R"("x":1e308,"y":-1e308,"w":30,"h":6)";
        QTest::newRow("object size") << page << band << R"("x":1,"y":1,"w":1e300,"h":-7)";
        QTest::newRow("negative band height") << page << R"("height":-1e12)" << object;
        QTest::newRow("margins") << R"("margins":{"left":1e9,"top":-4,"right":1e9,"bottom":5e8})" << band << object;
    }

    void geometry_beyond_the_page_is_brought_within_it()
    {
        QFETCH(QString, page);
        QFETCH(QString, band);
        QFETCH(QString, object);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("t.rmf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The three pieces are filled in by a single arg() call, so text from one piece is never
        // taken for a placeholder of the next.
        file.write(QStringLiteral(R"({"format":"chengchuan-report","version":1,"page":{"paper":"A4",%1},)"
                                  R"("bands":[{"band":"detail",%2,"objects":[{"type":"text","text":"[Name]",%3}]}]})")
                       .arg(page, band, object)
                       .toUtf8());
        file.close();

        ReportTemplate report = ReportTemplate::load(path);

        const QMarginsF& m = report.margins;
        // One loose limit serves all four sides: 0.4 of the longer A4 side, 0.4 * 297 = 118.8 mm.
        // The exact limit for left and right follows from the width check below.
        for (double margin : { m.left(), m.top(), m.right(), m.bottom() })
            QVERIFY2(margin >= 0 && margin <= 0.4 * 297, qPrintable(QString::number(margin)));
        double width = 210 - m.left() - m.right();
        double height = 297 - m.top() - m.bottom();
        // At least a fifth of the paper must remain between the margins: 42 mm of 210 and 59.4 mm
        // of 297. Margins of 0.4 on both sides leave just that, 210 - 2 * 84 = 42, and the 0.01
        // allows for rounding.
        QVERIFY(width >= 0.2 * 210 - 0.01 && height >= 0.2 * 297 - 0.01);
        const ReportBand& detail = *report.band(BandKind::Detail);
        QVERIFY(detail.height >= 0 && detail.height <= height);
        const ReportObject& text = detail.objects.first();
        QVERIFY(text.x >= 0 && text.x <= 210 && text.width >= 0 && text.width <= 210);
        QVERIFY(text.y >= 0 && text.y <= 297 && text.height >= 0 && text.height <= 297);
        // The engine lays it out and paints it in a bounded number of pages.
        ReportData rows(QStringList { QStringLiteral("Name") });
        // Two rows with a band no higher than the printable area need one page if both fit and two
        // if each fills its own, hence the limits on the page count.
        rows.appendRow({ QStringLiteral("张三") });
        rows.appendRow({ QStringLiteral("李四") });
        ReportEngine engine(report, rows);
        QVERIFY(engine.pageCount() >= 1 && engine.pageCount() <= 2);
        QVERIFY(!engine.renderPage(0, 30).isNull());
    }

    // The disk fills while the new text is written (a file-size limit stands in for it, since
    // it holds for every user, root included): the save is refused and the old file stays.
    void failed_save_leaves_the_old_template_whole()
    {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("t.rmf"));
        ReportTemplate original = everyPropertySet();
        // The good file has to be written before the limit is lowered, as it is larger than the
        // limit allows.
        original.save(path);
        ReportTemplate changed = original;
        changed.title = QStringLiteral("改过的");
        rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        small.rlim_cur = 64;
        // By default this signal ends the process when a write passes the limit. Once ignored, the
        // write returns an error instead, which save() has to turn into a ReportError.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The outcome is only noted here and checked after the limit and the signal handler are
        // restored. A failing check at this point would leave the function with the 64-byte limit
        // still in force for the rest of the run.
        bool refused = false;
        try {
            changed.save(path);
        } catch (const ReportError&) {
            refused = true;
        }
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        QVERIFY(refused);
        QVERIFY(ReportTemplate::load(path) == original);
        // The template must be the only file listed, so a refused save may not leave a
        // half-written copy beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("t.rmf") });
    }
};

// Creates the application object before the tests run; painting text, as renderPage() does, needs
// it for the fonts.
QTEST_MAIN(ReportTemplateTest)
#include "tst_report_template.moc"
