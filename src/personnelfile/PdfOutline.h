#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Adds bookmarks to a PDF made in memory (QPdfWriter writes none): each entry opens a page
// (counted from 0) and may hold entries of its own.
struct PdfBookmark {
    QString title;
    int page = 0;
    QList<PdfBookmark> children;
};

namespace PdfOutline {
// The document with the bookmarks; throws ReportError when the document cannot be read.
QByteArray withBookmarks(const QByteArray& pdf, const QList<PdfBookmark>& bookmarks);
} // namespace PdfOutline
