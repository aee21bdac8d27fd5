#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SheetRow;
struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

// A workbook written row by row as the rows come: a bold caption row, then the rows, every cell
// framed by thin borders (see SheetWriter). The file is made under a temporary name beside the
// target, owner-only before its first byte (the rows are personnel data), and renamed into place
// by finish(), so a failed or abandoned workbook leaves an earlier file as it was.
class SheetStream {
public:
    // widths: each column's width in pixels, 0 for the sheet's default.
    SheetStream(const QString& path, const QStringList& captions, const QList<int>& widths);
    // An unfinished workbook is given up and its temporary file removed.
    ~SheetStream();
    SheetStream(const SheetStream&) = delete;
    SheetStream& operator=(const SheetStream&) = delete;

    // False when the workbook could not be started, with errorString() saying why.
    bool isOpen() const;
    // The next row; cells beyond the captions are left out, missing ones written as empty texts.
    void addRow(const SheetRow& row);
    // Packs the workbook and puts it in place; false on failure, with errorString() saying why.
    bool finish();
    QString errorString() const;

    // Where the line that marks every workbook comes from (who exported it, where and when).
    using MarkSource = std::function<QString()>;
    static void setMarkSource(MarkSource source);

private:
    void fail(const QString& reason);
    void abandon();

    QString m_path;
    QString m_temporary;
    int m_columns = 0;
    QString m_error;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_cell = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_money = nullptr;
    unsigned m_row = 1;
    // Kept until the workbook is closed: the library reads them only then.
    QByteArray m_markText;
    QByteArray m_footer;
};
