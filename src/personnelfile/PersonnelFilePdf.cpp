/*
 * Builds the whole document in memory and then puts it on disk in one step. write() paints the
 * catalogue sheets and then the scanned pages through one painter on one QPdfWriter, noting the
 * page index at which each class and material begins. Those indexes become the bookmark tree,
 * which PdfOutline adds to the finished bytes before writeOwnerOnly() stores them. A failure while
 * painting therefore leaves an earlier PDF at the target untouched.
 */
#include "personnelfile/PersonnelFilePdf.h"

#include "db/PageStore.h"
#include "personnelfile/MaterialCatalogue.h"
#include "personnelfile/PagePrint.h"
#include "personnelfile/PdfOutline.h"
#include "personnelfile/PersonnelFile.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/ReportTemplate.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written beside the target under a temporary name, owner-only from the first byte, then renamed.
void writeOwnerOnly(const QString& path, const QByteArray& bytes)
{
    // A .part left by an interrupted run would make O_EXCL fail, so it is removed first. Sharing
    // the target's directory keeps the final rename within one file system.
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".part"));
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ReportError(QStringLiteral("无法写入文件 %1：%2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered; the loop then resumes at done.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // The data is flushed before the rename, so only a complete document replaces the target.
    const bool whole = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!whole || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        throw ReportError(QStringLiteral("无法写入文件 %1：%2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    }
}

// A code that is not in the class list serves as its own caption.
QString classCaption(const QList<MaterialClass>& classes, const QString& code)
{
    for (const MaterialClass& c : classes) {
        if (c.code == code)
            return c.numeral() + QLatin1Char(' ') + c.name;
    }
    return code;
}

} // namespace

PersonnelFilePdf::Written PersonnelFilePdf::write(Database& db, PageStore& store, const QString& bid,
    const ReportTemplate& catalogue, const QString& operatorName, const QDateTime& at, const QString& path)
{
    const QString mark = MaterialCatalogue::markLine(operatorName, at);
    const QString person = QStringLiteral("编号 %1 %2").arg(bid, PersonnelFile::personName(db, bid));
    ReportEngine engine(
        catalogue, MaterialCatalogue::rows(db, bid), MaterialCatalogue::namedTexts(db, bid, operatorName, at));
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    Written written;
    QList<PdfBookmark> bookmarks { { QStringLiteral("目录"), 0, {} } };
    {
        // At the end of this block the painter goes first and then the writer, in reverse order of
        // declaration; only then is document complete for withBookmarks().
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setResolution(200);
        writer.setTitle(QStringLiteral("档案材料 %1").arg(person));
        writer.setCreator(QStringLiteral("澄川人事档案管理系统"));
        const double pixelsPerMm = writer.resolution() / 25.4;
        QPainter painter(&writer);
        const QRectF paper(0, 0, writer.width(), writer.height());
        written.cataloguePages = engine.pageCount();
        for (int page = 0; page < written.cataloguePages; ++page) {
            if (page > 0)
                writer.newPage();
            engine.paintPage(painter, page, pixelsPerMm);
        }
        // Indexes count from 0: after 2 catalogue sheets the first material starts at 2, and if it
        // has 3 pages the next starts at 5.
        int pageIndex = written.cataloguePages;
        const QList<MaterialClass> classes = PersonnelFile::classes(db);
        QString currentClass;
        for (const Material& m : PersonnelFile::materials(db, bid)) {
            // Relies on materials() returning class order, so that each class opens one bookmark
            // and last() is the right parent.
            if (m.classCode != currentClass) {
                currentClass = m.classCode;
                bookmarks << PdfBookmark { classCaption(classes, m.classCode), pageIndex, {} };
            }
            bookmarks.last().children << PdfBookmark { m.number() + QLatin1Char(' ') + m.name, pageIndex, {} };
            for (const MaterialPage& page : m.pages) {
                writer.newPage();
                PagePrint::paintSheet(painter, paper, pixelsPerMm, PersonnelFile::pageImage(store, page),
                    PagePrint::footer(mark, person, m, page));
                ++pageIndex;
            }
        }
        written.pages = pageIndex;
    }
    writeOwnerOnly(path, PdfOutline::withBookmarks(document, bookmarks));
    return written;
}
