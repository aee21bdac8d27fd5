#pragma once

#include "sheet/SheetCell.h"
#include "sheet/SheetRow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Writes one table to the first sheet of a new .xlsx workbook: a bold caption row, then the
// rows (as text, or typed cells: real dates shown yyyy-mm-dd, numbers, exact money), every
// cell of the block framed by thin borders.
class SheetWriter {
public:
    explicit SheetWriter(const QStringList& captions);

    // Told how far the writing is, 0 … 100, while write() runs (a long list takes seconds).
    using Progress = std::function<void(int percent)>;
    void setProgress(Progress progress);

    // Width of a sheet column in pixels; columns left alone keep the sheet's default.
    void setColumnWidth(int column, int pixels);
    void addRow(const QStringList& cells);
    void addRow(const QList<SheetCell>& cells);

    // Writes to a temporary file beside path and renames it into place, so a failed write
    // leaves an earlier file as it was. False on failure, with errorString() saying why.
    bool write(const QString& path);
    QString errorString() const;

    // Where the line that marks every workbook comes from (who exported it, where and when):
    // written as the workbook's comment property and as the printed footer of its sheet.
    // Empty (the default, and an empty text): no mark.
    using MarkSource = std::function<QString()>;
    static void setMarkSource(MarkSource source);

private:
    QStringList m_captions;
    QList<int> m_widths;
    // Each row's cells packed into one byte string as libxlsxwriter takes them (SheetRow), so
    // that no cell is converted while the workbook is written.
    QList<SheetRow> m_rows;
    QString m_error;
    Progress m_progress;
};
