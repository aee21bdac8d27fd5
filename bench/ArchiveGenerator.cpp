/*
 * Fills an archive folder with made-up employees drawn from a seeded source. build() clears the
 * folder, stores a fresh key in a copied settings file, creates the delivered database under that
 * key and hands the open database to writeStaff(), which adds the departments, the staff and their
 * linked rows. One SampleData supplies the draws for staff and linked rows in turn, so a draw that
 * is added, dropped or moved changes what comes after it. The facts are saved last, because
 * BenchArchive::isReady() takes them as the sign of a finished build.
 */
#include "ArchiveGenerator.h"

#include "PhotoSamples.h"
#include "SampleData.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/Database.h"
#include "db/DerivedData.h"
#include "db/Transaction.h"
#include "lists/DepartmentTree.h"
#include "settings/AppSettings.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <stdexcept>

namespace {

// Dates are computed from a fixed day so the same seed gives the same archive in any year.
const QDate kToday(2024, 6, 30);
// Has to equal the number of entries in kOrdinaryRows: a longer list doesn't compile, and a
// shorter one is filled up with zeros, which means extra rows in table 0.
constexpr int kLinkedPerEmployee = 10;
constexpr int kRenumberLinkedRows = 10000;

// Year first and zero-padded, so the stored texts sort in date order.
QString day(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Reads the first column of every row; no rows give an empty list. The callers order by id, so
// that the same draw picks the same entry on each build.
QStringList column(Database& db, const QString& sql)
{
    QStringList values;
    Statement statement = db.prepare(sql);
    while (statement.next())
        values << statement.text(0);
    return values;
}

// The choices come from the database's own lists, so these fields hold only values that the lists
// contain.
struct ReferenceLists {
    QStringList nation, polity, marriage, literacy, specialty, technical, business, workType;

    explicit ReferenceLists(Database& db)
        : nation(column(db, QStringLiteral("select nation from nation_set order by id")))
        , polity(column(db, QStringLiteral("select polity from polity_set order by id")))
        , marriage(column(db, QStringLiteral("select hyzk from marriage_set order by id")))
        , literacy(column(db, QStringLiteral("select literacy from literacy_set order by id")))
        , specialty(column(db, QStringLiteral("select specialty from specialty_set order by id")))
        , technical(column(db, QStringLiteral("select technical from technical_set order by id")))
        , business(column(db, QStringLiteral("select business from business_set order by id")))
        , workType(column(db, QStringLiteral("select worktype from worktype_set order by id")))
    {
    }
};

// A department tree of depth 3, built through the tree editor's own code: divisions, their
// sections and the sections' teams. Section names repeat no division's, so the keys of the
// teams ("section/team") stay unique as the editor requires.
struct DepartmentPaths {
    // top[i] and paths[i] belong to the same division; pick() relies on the two growing together.
    QStringList top;
    std::vector<QStringList> paths; // per division: every path below and including it

    void insert(Database& db)
    {
        const QStringList divisions
            = QString::fromUtf8("生产部 技术部 销售部 财务部 行政部 质检部 采购部 后勤部").split(QLatin1Char(' '));
        const QStringList sections = QString::fromUtf8("一科 二科 三科 四科").split(QLatin1Char(' '));
        const QStringList teams = QString::fromUtf8("甲组 乙组 丙组").split(QLatin1Char(' '));
        DepartmentTree tree(db);
        // Parent 0 stands for the top level. A refused name ends the build, since the level below
        // needs the id returned here.
        auto add = [&](qint64 parent, const QString& name) {
            DepartmentResult result = tree.add(parent, name);
            if (result.outcome != DepartmentOutcome::Done)
                throw std::runtime_error(("cannot add the department " + name).toStdString());
            return result.department.id;
        };
        for (const QString& division : divisions) {
            qint64 divisionId = add(0, division);
            top << division;
            // The division comes first, as pick() expects, followed by 4 sections with 3 teams
            // each: 1 + 4 + 12 = 17 paths per division, 136 in all.
            QStringList below { division };
            for (const QString& suffix : sections) {
                // The division's first two characters go in front: 生产部 and 一科 give 生产一科, whereas a
                // bare 一科 would occur under all eight divisions.
                QString section = division.left(2) + suffix;
                qint64 sectionId = add(divisionId, section);
                below << DepartmentTree::pathOf({ division, section });
                for (const QString& team : teams) {
                    add(sectionId, team);
                    below << DepartmentTree::pathOf({ division, section, team });
                }
            }
            paths.push_back(below);
        }
    }

    // Chooses a division first and then a path within it, so the skew applies to divisions and not
    // to single paths.
    QString pick(SampleData& sample) const
    {
        const QStringList& below = paths[std::max(0, int(top.indexOf(sample.pickSkewed(top))))];
        return sample.chance(5) ? below.first() : sample.pick(below);
    }
};

// One insert and the function that makes its values. The first placeholder is the employee's
// number, and values() must return one entry for each placeholder after it, in order; columns
// written as literals in the SQL don't count. personchang has five placeholders and therefore four
// values.
struct LinkedTable {
    const char* sql;
    std::function<QVariantList(SampleData&, const QDate& employed)> values;
};

QVariant money(SampleData& sample, int low, int high)
{
    // Widened to 64 bits before the multiplication, as an int would overflow above 214748 yuan.
    // 3000 becomes 30000000.
    return qint64(sample.number(low, high)) * 10000; // whole yuan in units of 1/10000
}

// The ten tables renumbering moves, each with a plausible row for one employee.
std::vector<LinkedTable> linkedTables()
{
    // The lambdas below capture this one by copy, because they are called after this function has
    // returned.
    auto date = [](SampleData& s, const QDate& from) { return day(s.dateBetween(from, kToday)); };
    // The position in this list is the table number that kOrdinaryRows and LinkedWriter::add()
    // use, so a new table belongs at the end. Where a row has several dates, one is drawn between
    // the hiring day and kToday and the others are derived from it, which lets an end date fall
    // after kToday.
    return {
        { "insert into ldht (BID, StartDate, EndDate, Cizhi) values (?, ?, ?, ?)",
            [=](SampleData& s, const QDate& e) {
                QDate start = s.dateBetween(e, kToday);
                return QVariantList { day(start), day(start.addYears(s.number(1, 5))), QString() };
            } },
        { "insert into qingjia (BID, Qjrq, Qjts, Yuanyin, Pizhunren, Xjrq, Zt) values (?, ?, ?, ?, ?, ?, ?)",
            [=](SampleData& s, const QDate& e) {
                QDate start = s.dateBetween(e, kToday);
                int days = s.number(1, 15);
                return QVariantList { day(start), days, s.chance(50) ? QStringLiteral("事假") : QStringLiteral("病假"),
                    s.personName(true), day(start.addDays(days)), QStringLiteral("已销假") };
            } },
        { "insert into gongzi (BID, Gz1, Gz2, Gz3, Gz4, Gz5, Gz6, Gz7, Gz8, Gz9, Gz10, Gz11, Gz12) "
          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            [](SampleData& s, const QDate&) {
                QVariantList v;
                for (int i = 0; i < 12; ++i)
                    v << money(s, 3000, 12000);
                return v;
            } },
        { "insert into dfgl (BID, JF_StartDate, JF_EndDate, JF_Money, Pre_Jfsj, Ljjfcs, Bz) values (?, ?, ?, ?, ?, ?, "
          "?)",
            [=](SampleData& s, const QDate& e) {
                QDate start = s.dateBetween(e, kToday);
                return QVariantList { day(start), day(start.addMonths(12)), money(s, 20, 300), day(start.addMonths(-1)),
                    s.number(1, 40), QString() };
            } },
        { "insert into zhengjian (BID, Z_Name, Z_ID, Z_Limit, Z_Fa, Z_GL) values (?, ?, ?, ?, ?, ?)",
            [=](SampleData& s, const QDate& e) {
                return QVariantList { QStringLiteral("职业资格证书"), s.account(12), date(s, e),
                    QStringLiteral("澄川市人力资源局"), QStringLiteral("本人保管") };
            } },
        { "insert into peixun (BID, Px_Name, Px_StartDate, Px_EndDate, Px_Score, Px_Money, Px_Memo) "
          "values (?, ?, ?, ?, ?, ?, ?)",
            [=](SampleData& s, const QDate& e) {
                QDate start = s.dateBetween(e, kToday);
                return QVariantList { QStringLiteral("岗位技能培训"), day(start), day(start.addDays(s.number(1, 30))),
                    QStringLiteral("合格"), money(s, 100, 3000), QString() };
            } },
        { "insert into gangwei (BID, G_XinZhi, G_Date, G_Shuming, G_Memo) values (?, ?, ?, ?, ?)",
            [=](SampleData& s, const QDate& e) {
                return QVariantList { QStringLiteral("专业技术岗位"), date(s, e),
                    QStringLiteral("负责本岗位的日常工作"), QString() };
            } },
        { "insert into gongshang (BID, Shang_Date, Shang_Degree, Xiuyang_Date, Hui_Degree, SG_Date) "
          "values (?, ?, ?, ?, ?, ?)",
            [=](SampleData& s, const QDate& e) {
                QDate hurt = s.dateBetween(e, kToday);
                return QVariantList { day(hurt), QStringLiteral("轻伤"), day(hurt.addDays(30)), QStringLiteral("痊愈"),
                    day(hurt) };
            } },
        { "insert into personchang (Bid, ChangDate, Operator, OldDeaPart, NewDeaPart, OldWorkType, NewWorkType, "
          "OldTech, NewTech, OldBuss, NewBuss, Memo) values (?, ?, '管理员', ?, ?, '', '', '', '', '', '', ?)",
            [=](SampleData& s, const QDate& e) {
                return QVariantList { date(s, e), QStringLiteral("行政部/行政一科"), QStringLiteral("生产部/生产一科"),
                    QStringLiteral("工作需要") };
            } },
        { "insert into fzda (Bid, Lz_Dept1, Lz_Date, Lz_Reson, LZ_Reg, Fz_Dept1, Fz_Date, Fz_Reson, Fz_Reg) "
          "values (?, ?, ?, '个人原因', '管理员', ?, ?, '工作需要', '管理员')",
            [=](SampleData& s, const QDate& e) {
                QDate left = s.dateBetween(e, kToday);
                return QVariantList { QStringLiteral("生产部"), day(left), QStringLiteral("生产部"),
                    day(left.addDays(90)) };
            } },
    };
}

// Which linked table each of an employee's ordinary rows goes to: contracts, leave twice,
// salary twice, party fees, certificates, training, posts and a transfer.
constexpr int kOrdinaryRows[kLinkedPerEmployee] = { 0, 1, 1, 2, 2, 3, 4, 5, 6, 8 };

// Keeps one prepared insert per linked table, so the SQL isn't parsed again for each row.
// m_statements[n] runs the SQL of m_tables[n].
class LinkedWriter {
public:
    LinkedWriter(Database& db)
        : m_tables(linkedTables())
    {
        for (const LinkedTable& table : m_tables)
            m_statements.push_back(db.prepare(QString::fromUtf8(table.sql)));
    }

    void add(int table, const QString& bid, SampleData& sample, const QDate& employed)
    {
        Statement& statement = m_statements[table];
        // SQLite takes no new bindings on a statement that has run until it is reset.
        statement.reset();
        statement.bind(1, bid);
        QVariantList values = m_tables[table].values(sample, employed);
        // Placeholders count from 1 and the first holds the employee's number, so values[0] goes
        // to placeholder 2.
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i + 2, values[i]);
        statement.run();
    }

    int tableCount() const
    {
        return int(m_tables.size());
    }

private:
    std::vector<LinkedTable> m_tables;
    std::vector<Statement> m_statements;
};

// makeEmployee() returns its 54 values in exactly this order. writeStaff() addresses P_Type and
// the long texts from the end, so a column added after P_Type shifts those offsets.
const char* const kStaffColumns
    = "BID, Name, Cym, Sex, Nation, BirthDate, NativePlace, Polity, PolityDate, Marriage, Address, Hukou, Literacy, "
      "Specialty, School, Bysj, CodeID, Phone1, Mobile, Email, Interest, JobDate, gl, EmployDate, bdwgl, Hkgk, Hkgksj, "
      "Hkqcsj, WorkType, Department, Technical, TechnicalDate, Business, BusinessDate, Zzdjqk, Jhsyqk, Ndkhqk, Gongzi, "
      "Yiliao, Yanglao, Zhufang, Dah, P_Type, sflz, regdate, reguser, df_scjfsj, df_ljjfcs, grjl, jtcy, xljy, jckh, "
      "gzjl, Photo";

struct Employee {
    QVariantList values;
    QDate employed;
};

Employee makeEmployee(SampleData& s, const QString& bid, const ReferenceLists& lists, const DepartmentPaths& tree,
    const QByteArray& photo)
{
    bool male = s.chance(55);
    QDate birth = s.dateBetween(QDate(1962, 1, 1), QDate(2003, 12, 31));
    // Work starts between the ages of 18 and 26, cut off at kToday: for someone born on 2003-12-31
    // the range is 2021-12-31 to 2024-06-30 and not to 2029. Later birth dates than these would
    // need a check that the range isn't empty.
    QDate job = s.dateBetween(birth.addYears(18), std::min(birth.addYears(26), kToday));
    QDate employed = s.dateBetween(job, kToday);
    QString graduated = QString::number(job.year());
    QString party
        = s.chance(40) ? QString::number(s.number(birth.year() + 16, kToday.year())) + QStringLiteral("年") : QString();
    Employee e;
    e.employed = employed;
    // A braced list evaluates its entries from left to right, so the draws keep a fixed order; as
    // function arguments they could be ordered differently by another compiler. gl and bdwgl are
    // differences of calendar years: a job begun in December 2020 counts 4 in June 2024.
    e.values = { bid, s.personName(male), s.chance(10) ? s.personName(male) : QString(),
        male ? QStringLiteral("男") : QStringLiteral("女"), s.pickSkewed(lists.nation), day(birth), s.place(),
        s.pickSkewed(lists.polity), party, s.pick(lists.marriage), s.address(), s.place(), s.pick(lists.literacy),
        s.pick(lists.specialty), s.school(), graduated, s.identityNumber(birth, male), s.phone(), s.mobile(),
        QStringLiteral("zg%1@chengchuan.cn").arg(bid), s.interest(), day(job), kToday.year() - job.year(),
        day(employed), kToday.year() - employed.year(), s.chance(10) ? QStringLiteral("是") : QStringLiteral("否"),
        QString(), QString(), s.pick(lists.workType), tree.pick(s), s.pick(lists.technical),
        QString::number(s.number(employed.year(), kToday.year())), s.pick(lists.business),
        QString::number(s.number(employed.year(), kToday.year())), QStringLiteral("已转正"), QStringLiteral("独生子女"),
        QStringLiteral("称职"), s.account(19), s.account(12), s.account(12), s.account(12), QStringLiteral("DA") + bid,
        QStringLiteral("jpg"), 0, day(employed), QStringLiteral("管理员"), QString(), 0, s.longText(300),
        s.longText(120), s.longText(200), s.longText(150), s.longText(300), photo };
    return e;
}

// Runs inside the caller's transaction, and the statements it prepares are locals, gone before the
// caller commits. In a plain archive, or with a staff of 1, no employee gets the many linked rows
// and renumberBid stays empty.
void writeStaff(
    Database& db, int staff, quint64 seed, bool plain, ArchiveFacts& facts, const ArchiveGenerator::Log& log)
{
    SampleData sample(seed);
    ReferenceLists lists(db);
    DepartmentPaths tree;
    tree.insert(db);
    std::vector<QByteArray> photos = PhotoSamples::make(6, 30 * 1024, seed);
    LinkedWriter linked(db);
    QString columns = QString::fromLatin1(kStaffColumns);
    QStringList marks;
    // 53 commas separate 54 columns, hence <= for one placeholder more than there are commas.
    for (int i = 0; i <= columns.count(QLatin1Char(',')); ++i)
        marks << QStringLiteral("?");
    Statement insert = db.prepare(
        QStringLiteral("insert into baseinfo (%1) values (%2)").arg(columns, marks.join(QLatin1Char(','))));
    // The padding makes the numbers sort as text in numeric order: 800 staff run from 00001 to
    // 00800, a million from 0000001 to 1000000.
    int width = std::max(5, int(QString::number(staff).size()));
    // The employee in the middle, number 400 of 800, gets 1000 rows in each of the ten linked
    // tables instead of the ordinary ones.
    int subject = staff / 2;
    for (int i = 1; i <= staff; ++i) {
        QString bid = QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
        Employee e = makeEmployee(sample, bid, lists, tree, plain ? QByteArray() : photos[i % photos.size()]);
        if (plain) {
            // Counted from the end of the 54 values: this is index 42, and the loop below covers
            // 48 to 52, grjl to gzjl.
            e.values[e.values.size() - 12] = QString(); // P_Type: no photograph
            for (int c = 2; c <= 6; ++c)
                e.values[e.values.size() - c] = QString(); // nor the long texts the grid never reads
        }
        insert.reset();
        for (int c = 0; c < e.values.size(); ++c)
            insert.bind(c + 1, e.values[c]);
        insert.run();
        if (plain) {
            // no linked rows: the grid's growth figure reads only the staff
        } else if (i == subject) {
            for (int r = 0; r < kRenumberLinkedRows; ++r)
                linked.add(r % linked.tableCount(), bid, sample, e.employed);
            facts.renumberBid = bid;
            facts.renumberLinkedRows = kRenumberLinkedRows;
        } else {
            for (int table : kOrdinaryRows)
                linked.add(table, bid, sample, e.employed);
            // Table 7 isn't in kOrdinaryRows, and neither is 9, so only the middle employee has
            // rows in fzda.
            if (i % 20 == 0)
                linked.add(7, bid, sample, e.employed); // a work injury now and then
        }
        if (i % 10000 == 0)
            log(QStringLiteral("  %1 / %2").arg(i).arg(staff));
    }
    facts.filterDepartment = tree.top.first();
}

// Index names can't be bound as parameters, so they go into the SQL text.
void dropCountingIndexes(Database& db)
{
    for (const QString& index : DerivedData::countIndexes())
        db.execute(QStringLiteral("drop index if exists %1").arg(index));
}

} // namespace

// A failure on the way leaves a folder without facts.ini, so isReady() says no and a new build
// starts by clearing the folder.
void ArchiveGenerator::build(const BenchArchive& archive, int staff, quint64 seed, const Log& log)
{
    QDir folder(archive.folder());
    folder.removeRecursively();
    if (!QDir().mkpath(folder.path()))
        throw std::runtime_error(("cannot create " + folder.path()).toStdString());
    QFile::copy(QStringLiteral(REPO_DIR "/data/chengchuan.ini"), archive.settingsFile());
    AppSettings settings = AppSettings::load(archive.settingsFile());
    // The bench's archive has a key of its own like every archive, kept in its settings file.
    settings.databaseKey = ArchiveKey::generate();
    ArchiveKeyStore(archive.settingsFile()).write(ArchiveKeys { settings.databaseKey, {}, {} });
    DeliveredDatabase::build(archive.databaseFile(), settings);
    QElapsedTimer clock;
    // Started only now, so the logged times leave out the creation of the delivered database.
    clock.start();
    auto db = Database::open(archive.databaseFile(), settings.databaseKey);
    // The indexes of every column the lists count take random pages on each insert; a cache
    // that holds them all keeps a million rows from rereading them from the disk.
    db->execute(QStringLiteral("pragma cache_size=-1000000"));
    ArchiveFacts facts;
    facts.staff = staff;
    facts.seed = seed;
    facts.nameFragment = QStringLiteral("明");
    // The counting indexes are built after the rows, from sorted runs, as the program builds
    // them for an older file: a million random inserts into fifteen indexes would spill the
    // cache and take many times as long.
    dropCountingIndexes(*db);
    // One transaction for all the rows spares SQLite a commit to disk after each insert.
    Transaction transaction(*db);
    writeStaff(*db, staff, seed, archive.plain(), facts, log);
    transaction.commit();
    log(QStringLiteral("  rows written in %1 s, indexing ...").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    DerivedData::ensure(*db);
    db->close();
    archive.saveFacts(facts);
    log(QStringLiteral("  built in %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
}
