/*
 * Reads a finished PDF from memory, hangs a tree of bookmarks on its catalogue and writes the
 * result to a new byte array. withBookmarks creates the root of the outline, and addEntries fills
 * it level by level, calling itself for the children of an entry.
 */
#include "personnelfile/PdfOutline.h"

#include "report/ReportError.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <stdexcept>

namespace {

// Links the entries under parent as a chain (First, Last, Prev, Next) and returns how many
// entries are open below it.
int addEntries(QPDF& pdf, QPDFObjectHandle parent, const QList<PdfBookmark>& entries,
    const std::vector<QPDFPageObjectHelper>& pages)
{
    QPDFObjectHandle previous;
    int count = 0;
    for (const PdfBookmark& entry : entries) {
        // The entry must be an indirect object because parent, children and neighbours refer to
        // one another. The handles share that object, so keys set after linking still reach it.
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title.toStdString()));
        item.replaceKey("/Parent", parent);
        // A page number outside the document is moved to the nearest end: 9 in a document of 4
        // pages opens index 3. This needs at least one page, which withBookmarks checks first.
        const size_t page = size_t(qBound(0, entry.page, int(pages.size()) - 1));
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        destination.appendItem(pages[page].getObjectHandle());
        destination.appendItem(QPDFObjectHandle::newName("/Fit"));
        item.replaceKey("/Dest", destination);
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        } else {
            parent.replaceKey("/First", item);
        }
        parent.replaceKey("/Last", item);
        ++count;
        if (!entry.children.isEmpty()) {
            // A positive Count shows the entry opened. Two entries, the first with three children,
            // give that entry 3 and return 5 to the caller.
            const int below = addEntries(pdf, item, entry.children, pages);
            item.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
            count += below;
        }
        previous = item;
    }
    return count;
}

} // namespace

QByteArray PdfOutline::withBookmarks(const QByteArray& document, const QList<PdfBookmark>& bookmarks)
{
    try {
        QPDF pdf;
        // qpdf reads from the caller's bytes without copying them, so document has to outlive pdf.
        // The name serves for error messages.
        pdf.processMemoryFile("personnel-file.pdf", document.constData(), size_t(document.size()));
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // The document has been parsed by now, so an unreadable one is reported even when there
        // are no bookmarks to add.
        if (pages.empty() || bookmarks.isEmpty())
            return document;
        QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(addEntries(pdf, outlines, bookmarks, pages)));
        pdf.getRoot().replaceKey("/Outlines", outlines);
        pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        // Copies the bytes, because the buffer ends with this function.
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception& error) {
        throw ReportError(QStringLiteral("无法给 PDF 文件加书签：%1").arg(QString::fromLocal8Bit(error.what())));
    }
}
