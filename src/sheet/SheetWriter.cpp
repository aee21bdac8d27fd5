#include "sheet/SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>
#include <xlsxwriter.h>

SheetWriter::SheetWriter(const QStringList& captions)
    : m_captions(captions)
    , m_widths(captions.size(), 0)
{
}

void SheetWriter::setColumnWidth(int column, int pixels)
{
    if (column >= 0 && column < m_widths.size())
        m_widths[column] = pixels;
}

void SheetWriter::addRow(const QStringList& cells)
{
    m_rows.append(cells);
}

QString SheetWriter::errorString() const
{
    return m_error;
}

bool SheetWriter::write(const QString& path)
{
    m_error.clear();
    QFileInfo target(path);
    QString temporary = target.dir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    if (!writeWorkbook(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        m_error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(path));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool SheetWriter::writeWorkbook(const QString& file, const QString& target)
{
    QByteArray name = QFile::encodeName(file);
    lxw_workbook* workbook = workbook_new(name.constData());
    if (!workbook) {
        m_error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(target));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* caption = workbook_add_format(workbook);
    format_set_bold(caption);
    format_set_border(caption, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(workbook);
    format_set_border(cell, LXW_BORDER_THIN);

    for (int column = 0; column < m_captions.size(); ++column) {
        worksheet_write_string(sheet, 0, column, m_captions[column].toUtf8().constData(), caption);
        if (m_widths[column] > 0)
            worksheet_set_column_pixels(sheet, column, column, m_widths[column], nullptr);
    }
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int column = 0; column < m_captions.size(); ++column) {
            QString text = m_rows[row].value(column);
            worksheet_write_string(sheet, row + 1, column, text.toUtf8().constData(), cell);
        }
    }
    lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        m_error = QStringLiteral("无法写入文件“%1”：%2")
                      .arg(QDir::toNativeSeparators(target), QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}
