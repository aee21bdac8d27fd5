/*
 * Writes one fixed set of sample rows through a single transaction, committed as the last step.
 * The kStaff table drives the loops: each entry gives a staff row, with a picture drawn on the
 * spot, and a contract row, while the first six also give a salary row. The leave and transfer
 * rows name staff by literal number, so they must be changed together with kStaff. Nothing is
 * cleared beforehand, and the department ids are fixed, so the code expects tables that don't yet
 * hold these rows.
 */
#include "support/DemoArchive.h"

#include "db/Database.h"
#include "db/Transaction.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

// The rows of kStaff fill these fields by position. All of them are const char*, so two swapped
// fields would still compile and only show up as wrong data.
struct Person {
    const char* bid;
    const char* name;
    const char* sex;
    const char* birth;
    const char* department;
    const char* polity;
    const char* literacy;
    const char* specialty;
    const char* technical;
    const char* business;
    const char* workType;
    const char* jobDate;
    const char* mobile;
};

// The order matters: the position picks the picture's background, and the first six entries are
// the ones that get a salary. A department below the top level is written as its path, such as
// 生产部/一车间, the same text as its key in department_set.
const Person kStaff[] = {
    { "00001", "陈志远", "男", "1972-03-18", "办公室", "中共党员", "大学本科", "行政管理", "高级经济师", "总经理",
        "正式工", "1994-07-01", "13905710001" },
    { "00002", "林晓梅", "女", "1985-11-02", "办公室", "中共党员", "硕士研究生", "汉语言文学", "经济师", "主任",
        "正式工", "2009-07-15", "13905710002" },
    { "00003", "王建国", "男", "1978-06-25", "人力资源部", "中共党员", "大学本科", "人力资源管理", "经济师", "部门经理",
        "正式工", "2000-08-01", "13905710003" },
    { "00004", "赵雪", "女", "1991-09-09", "人力资源部", "共青团员", "大学本科", "人力资源管理", "助理经济师", "职员",
        "合同工", "2014-03-10", "13905710004" },
    { "00005", "刘芳", "女", "1982-01-30", "财务部", "群众", "大学本科", "会计学", "会计师", "部门经理", "正式工",
        "2005-07-01", "13905710005" },
    { "00006", "孙浩", "男", "1993-12-12", "财务部", "群众", "大学专科", "财务管理", "助理会计师", "职员", "合同工",
        "2016-09-01", "13905710006" },
    { "00007", "周明", "男", "1976-04-08", "生产部", "中共党员", "大学本科", "机械设计制造及其自动化", "高级工程师",
        "部门经理", "正式工", "1998-07-20", "13905710007" },
    { "00008", "吴海涛", "男", "1988-08-16", "生产部/一车间", "群众", "中等专科", "机械设计制造及其自动化", "技师",
        "组长", "正式工", "2008-03-01", "13905710008" },
    { "00009", "郑丽", "女", "1995-05-21", "生产部/一车间", "共青团员", "技工学校", "电气工程及其自动化", "中级工",
        "职员", "劳务派遣", "2017-06-05", "13905710009" },
    { "00010", "黄强", "男", "1990-02-14", "生产部/二车间", "群众", "高中", "其他", "高级工", "组长", "正式工",
        "2010-10-08", "13905710010" },
    { "00011", "何静", "女", "1987-07-07", "销售部", "中共党员", "大学本科", "市场营销", "经济师", "部门经理", "正式工",
        "2011-02-20", "13905710011" },
    { "00012", "马骏", "男", "1996-10-03", "销售部", "共青团员", "大学专科", "市场营销", "无", "职员", "实习生",
        "2019-07-01", "13905710012" },
};

// A drawn head-and-shoulders picture in a colour of its own, as JPEG bytes.
QByteArray photo(int index, bool female)
{
    // Four backgrounds taken in turn by index % 4, so the fifth person (index 4) gets the first
    // colour again.
    static const QColor backs[] = { QColor("#d6e6f5"), QColor("#f5e3d6"), QColor("#dcefd9"), QColor("#ece0f3") };
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(backs[index % 4]);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(female ? "#b5475b" : "#2f5f8f"));
    // The ellipse reaches down to y = 194 on a picture 160 high, so the lower part is cut off and
    // the rest reads as shoulders.
    painter.drawEllipse(QRectF(14, 104, 92, 90));
    painter.setBrush(QColor("#f1c9a5"));
    painter.drawEllipse(QRectF(36, 34, 48, 58));
    painter.setBrush(QColor("#3b2a20"));
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half turn: the upper half of
    // the ellipse, drawn over the head as hair.
    painter.drawChord(QRectF(33, 28, 54, 44), 0, 180 * 16);
    if (female) {
        // The side strands start at y = 50, where the flat edge of the hair lies (28 + 44 / 2).
        painter.drawRect(QRectF(33, 50, 9, 40));
        painter.drawRect(QRectF(78, 50, 9, 40));
    }
    // Painting has to be finished before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must agree with the 'jpg' that fill() stores in P_Type beside these bytes.
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// pid is the id of the parent row, 0 at the top level. The key is the parent's name and the
// department's own, with 部门列表 as the parent at the top. The children flag is not worked out from
// the rows, so the caller must pass true for a department that gets some.
void addDepartment(Database& db, int id, int pid, const QString& name, const QString& key, bool children)
{
    db.execute(QStringLiteral(
                   "insert into department_set (id, pid, department, department_bak, haschild) values (?, ?, ?, ?, ?)"),
        { id, pid, name, key, children ? 1 : 0 });
}

} // namespace

namespace DemoArchive {

void fill(Database& db)
{
    Transaction transaction(db);
    // An update without a where clause: it changes each row already in baseset and adds none, so
    // the row must exist beforehand.
    db.execute(QStringLiteral("update baseset set Title='澄川市示范单位', fr='陈志远', dh='0571-88880000', "
                              "dz='澄川市人民路88号'"));
    addDepartment(db, 1, 0, QStringLiteral("办公室"), QStringLiteral("部门列表/办公室"), false);
    addDepartment(db, 2, 0, QStringLiteral("人力资源部"), QStringLiteral("部门列表/人力资源部"), false);
    addDepartment(db, 3, 0, QStringLiteral("财务部"), QStringLiteral("部门列表/财务部"), false);
    addDepartment(db, 4, 0, QStringLiteral("生产部"), QStringLiteral("部门列表/生产部"), true);
    // The two workshops hang under id 4, 生产部, which is why that row alone is marked as having
    // children.
    addDepartment(db, 5, 4, QStringLiteral("一车间"), QStringLiteral("生产部/一车间"), false);
    addDepartment(db, 6, 4, QStringLiteral("二车间"), QStringLiteral("生产部/二车间"), false);
    addDepartment(db, 7, 0, QStringLiteral("销售部"), QStringLiteral("部门列表/销售部"), false);

    // The 17 placeholders are bound in the order of this column list, not of Person: Department
    // comes after Specialty here. Columns with the same value for everybody are literals in the
    // text.
    Statement staff = db.prepare(QStringLiteral(
        "insert into baseinfo (BID, Name, Sex, Nation, BirthDate, NativePlace, Polity, Marriage, Literacy, Specialty, "
        "Department, Technical, Business, WorkType, JobDate, EmployDate, gl, bdwgl, Mobile, Hkgk, Address, regdate, "
        "reguser, sflz, P_Type, Photo) values (?, ?, ?, '汉族', ?, '浙江澄川', ?, '已婚', ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, "
        "'否', "
        "'澄川市滨江路12号', '2024-05-06', '管理员', 0, 'jpg', ?)"));
    int index = 0;
    for (const Person& p : kStaff) {
        QString job = QString::fromUtf8(p.jobDate);
        // Whole calendar years up to 2024, ignoring month and day: 1994-07-01 gives 30. The value
        // goes into both gl and bdwgl, just as the job date serves as the employment date too.
        int years = 2024 - job.left(4).toInt();
        staff.reset();
        staff.bindAll({ QString::fromUtf8(p.bid), QString::fromUtf8(p.name), QString::fromUtf8(p.sex),
            QString::fromUtf8(p.birth), QString::fromUtf8(p.polity), QString::fromUtf8(p.literacy),
            QString::fromUtf8(p.specialty), QString::fromUtf8(p.department), QString::fromUtf8(p.technical),
            QString::fromUtf8(p.business), QString::fromUtf8(p.workType), job, job, years, years,
            QString::fromUtf8(p.mobile), photo(index, QString::fromUtf8(p.sex) == QStringLiteral("女")) });
        staff.run();
        ++index;
    }

    Statement contract = db.prepare(
        QStringLiteral("insert into ldht (BID, StartDate, EndDate, Start1, End1, Cizhi) values (?, ?, ?, ?, ?, '否')"));
    for (const Person& p : kStaff) {
        QString start = QString::fromUtf8(p.jobDate);
        contract.reset();
        // The first contract ends three years after it starts, on the same month and day:
        // 1994-07-01 gives 1997-07-01. Only the year is changed, so a start on 29 February would
        // give a day that does not exist; kStaff has none.
        contract.bindAll(
            { QString::fromUtf8(p.bid), start, QStringLiteral("%1%2").arg(start.left(4).toInt() + 3).arg(start.mid(4)),
                QStringLiteral("2022-01-01"), QStringLiteral("2026-12-31") });
        contract.run();
    }
    // One leave is closed, with its return date three days after the start, and two are still
    // open, with an empty return date.
    db.execute(QStringLiteral("insert into qingjia (BID, Qjrq, Qjts, Yuanyin, Pizhunren, Xjrq, Zt) values "
                              "('00004', '2024-06-03', 3, '病假', '王建国', '2024-06-06', '已销假'), "
                              "('00009', '2024-06-24', 5, '婚假', '周明', '', '未销假'), "
                              "('00012', '2024-06-27', 1, '事假', '何静', '', '未销假')"));
    Statement salary = db.prepare(
        QStringLiteral("insert into gongzi (BID, Gz1, Gz2, Gz3, Gz4, Gz5, Gz6) values (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 6; ++i) {
        // Amounts are scaled by 10000: the first base is 6200 * 10000 = 62000000, and the 3000000
        // and 1500000 added below are 300 and 150 on that scale.
        qint64 base = (6200 + 450 * i) * qint64(10000);
        salary.reset();
        salary.bindAll({ QString::fromUtf8(kStaff[i].bid), base, base, base + 3000000, base, base, base + 1500000 });
        salary.run();
    }
    // The new side of this transfer repeats what kStaff says of 00008: workshop, technical title
    // and post.
    db.execute(QStringLiteral("insert into personchang (Bid, ChangDate, Operator, OldDeaPart, NewDeaPart, OldWorkType, "
                              "NewWorkType, OldTech, NewTech, OldBuss, NewBuss, Memo) values "
                              "('00008', '2023-03-01', '管理员', '生产部/二车间', '生产部/一车间', '正式工', '正式工', "
                              "'高级工', '技师', '职员', '组长', '技术骨干调入一车间')"));
    db.execute(
        QStringLiteral("insert into address (name, sex, OfficePhone, MobilePhone, Email, Memo) values "
                       "('李文', '男', '0571-88001234', '13800571234', 'liwen@example.cn', '市社会保险中心'), "
                       "('张琳', '女', '0571-88005678', '13800575678', 'zhanglin@example.cn', '职业技术学院就业办')"));
    db.execute(QStringLiteral("insert into daily (DailyDate, DailyType, DailyTitle, Memo) values "
                              "('2024-06-28', '会议', '半年度人事工作会', '准备各部门上半年人员变动情况。'), "
                              "('2024-06-30', '提醒', '社保基数调整', '七月起执行新的缴费基数。')"));
    transaction.commit();
}

} // namespace DemoArchive
