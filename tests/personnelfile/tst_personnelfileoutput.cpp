/*
 * Prints one small, known file as a catalogue and as a person's complete PDF, then reads the PDFs
 * back to check them. buildFile stores the same three materials for both tests, which is why
 * texts, page numbers and bookmarks can be compared with fixed values. Printed words are read
 * through pdfText, while the page count and the bookmarks of the complete PDF are read with QPDF.
 */
#include "db/Database.h"
#include "db/PageStore.h"
#include "personnelfile/MaterialCatalogue.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/PersonnelFilePdf.h"
#include "report/ReportEngine.h"
#include "report/ReportFiles.h"
#include "report/ReportTemplate.h"
#include "support/PageFixtures.h"
#include "support/PdfText.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <sys/stat.h>

namespace {

const QString kBid = QStringLiteral("00001");
// Passed in as the time of printing, so the mark on the pages can be compared with a fixed text.
const QDateTime kAt(QDate(2027, 1, 5), QTime(9, 30));

// Materials in the first, a sub-class and the tenth class: 1 + 2 + 1 pages.
void buildFile(Database& db)
{
    // The person's name is printed in the catalogue and comes from this row.
    StaffRow(kBid, QStringLiteral("张三")).addTo(db);
    auto store = PageStore::open(db);
    // The callers' seeds 1, 10 to 11 and 20 do not overlap, so the four pages are four different
    // images.
    const auto pages = [](int count, int seed) {
        QList<PageDraft> drafts;
        for (int i = 0; i < count; ++i)
            drafts << PageImport::fromBytes(
                PageFixtures::jpeg(PageFixtures::greyPage(120, 170, seed + i)), QStringLiteral("p.jpg"));
        return drafts;
    };
    PersonnelFile::add(db, *store, kBid,
        { QStringLiteral("1"), QStringLiteral("干部履历表"), QStringLiteral("2001-03-15"), 1, QString() }, pages(1, 1));
    PersonnelFile::add(db, *store, kBid,
        { QStringLiteral("4-1"), QStringLiteral("学位证书"), QStringLiteral("2005-07-01"), 2,
            QStringLiteral("复印件") },
        pages(2, 10));
    PersonnelFile::add(db, *store, kBid,
        { QStringLiteral("10"), QStringLiteral("体检报告"), QStringLiteral("2020-11-20"), 1, QString() }, pages(1, 20));
}

ReportTemplate catalogueTemplate()
{
    return ReportTemplate::load(ReportFiles::templatePath(MaterialCatalogue::kTemplate));
}

// Returns the first line that contains the wanted text, with runs of spaces reduced to one so that
// column gaps do not matter. Without a match the result is empty, which fails the caller's
// comparison.
QString lineWith(const QString& text, const QString& wanted)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(wanted))
            return line.simplified();
    }
    return {};
}

} // namespace

class PersonnelFileOutputTest : public QObject {
    Q_OBJECT

private slots:
    void the_catalogue_prints_every_column_with_the_class_numerals()
    {
        TestProgramFolder folder;
        buildFile(folder.db());
        const QString pdf = folder.path() + QStringLiteral("/mulu.pdf");
        ReportEngine(catalogueTemplate(), MaterialCatalogue::rows(folder.db(), kBid),
            MaterialCatalogue::namedTexts(folder.db(), kBid, QStringLiteral("管理员"), kAt))
            .writePdf(pdf);
        const QString text = pdfText(pdf);
        // Each caption is looked for on the line that holds 材料名称, so the captions must stand in
        // one header row and not merely somewhere on the page.
        for (const char* caption : { "类号", "小类", "顺序号", "材料名称", "材料形成时间", "页数", "备注" })
            QVERIFY2(lineWith(text, QStringLiteral("材料名称")).contains(QString::fromUtf8(caption)), caption);
        // Class 1 has no sub-class and this material has no remark. Both columns stay blank and
        // vanish when spaces are reduced, leaving five parts where the 4-1 line below has seven.
        QCOMPARE(lineWith(text, QStringLiteral("干部履历表")), QStringLiteral("一 1-1 干部履历表 2001-03-15 1"));
        QCOMPARE(
            lineWith(text, QStringLiteral("学位证书")), QStringLiteral("四 4-1 4-1-1 学位证书 2005-07-01 2 复印件"));
        QCOMPARE(lineWith(text, QStringLiteral("体检报告")), QStringLiteral("十 10-1 体检报告 2020-11-20 1"));
        QVERIFY2(lineWith(text, QStringLiteral("编号")).contains(QStringLiteral("张三")), qPrintable(text));
        QVERIFY(lineWith(text, QStringLiteral("操作员")).contains(QStringLiteral("管理员")));
    }

    void the_persons_pdf_holds_the_catalogue_every_page_its_bookmarks_and_the_mark()
    {
        TestProgramFolder folder;
        buildFile(folder.db());
        const QString path = folder.path() + QStringLiteral("/张三.pdf");
        const PersonnelFilePdf::Written written = PersonnelFilePdf::write(
            folder.db(), *PageStore::open(folder.db()), kBid, catalogueTemplate(), QStringLiteral("管理员"), kAt, path);
        QCOMPARE(written.cataloguePages, 1);
        // One catalogue page plus 1 + 2 + 1 scanned pages.
        QCOMPARE(written.pages, 5);

        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits. The PDF must be readable and writable by its owner
        // alone.
        QCOMPARE(st.st_mode & 0777, 0600u);

        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        QCOMPARE(int(QPDFPageDocumentHelper(pdf).getAllPages().size()), 5);
        QPDFOutlineDocumentHelper outline(pdf);
        // Two levels of bookmarks are flattened into one list, with two spaces marking a material
        // under its class.
        QStringList titles;
        for (QPDFOutlineObjectHelper& top : outline.getTopLevelOutlines()) {
            titles << QString::fromStdString(top.getTitle());
            for (QPDFOutlineObjectHelper& kid : top.getKids())
                titles << QStringLiteral("  ") + QString::fromStdString(kid.getTitle());
        }
        QCOMPARE(titles,
            QStringList({ "目录", "一 履历类材料", "  1-1 干部履历表", "4-1 学历学位", "  4-1-1 学位证书",
                "十 其他可供组织参考的材料", "  10-1 体检报告" }));

        // A form feed separates the pages in the extracted text; skipping empty parts drops the
        // one that a closing form feed would leave.
        const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 5);
        for (const QString& page : pages)
            QVERIFY2(
                page.contains(QStringLiteral("操作员：管理员")) && page.contains(QStringLiteral("2027-01-05 09:30")),
                qPrintable(page));
        // Index 0 is the catalogue and 1 the 履历表, so 2 is the first page of the 学位证书.
        QVERIFY(pages[2].contains(QStringLiteral("4-1-1 第 1 页")));
    }
};

QTEST_MAIN(PersonnelFileOutputTest)
#include "tst_personnelfileoutput.moc"
