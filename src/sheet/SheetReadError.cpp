/*
 * Builds the readers' exceptions: a named constructor fills a file name, a limit or a reason into
 * a fixed sentence and passes it to the public constructor. That one stores the text twice, as
 * UTF-8 bytes for what() and as a QString for message(), so both give the same words. The named
 * constructors return the error and do not throw it; the throw is written by the caller.
 */
#include "sheet/SheetReadError.h"

#include <QFileInfo>

namespace {

// Keeps the folder out of the message: "/data/lists/a.xls" is shown as "a.xls".
QString shownName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

SheetReadError::SheetReadError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString SheetReadError::message() const
{
    return m_message;
}

SheetReadError SheetReadError::unsupportedType()
{
    return SheetReadError(QStringLiteral("不支持的文件类型，只能读取扩展名为 .xls 或 .xlsx 的 Excel 文件。"));
}

SheetReadError SheetReadError::notFound(const QString& path)
{
    return SheetReadError(QStringLiteral("找不到文件“%1”。").arg(shownName(path)));
}

SheetReadError SheetReadError::unreadable(const QString& path)
{
    return SheetReadError(
        QStringLiteral("无法读取文件“%1”，请检查文件是否被占用或没有读取权限。").arg(shownName(path)));
}

SheetReadError SheetReadError::notXlsx(const QString& path)
{
    return SheetReadError(
        QStringLiteral("文件“%1”不是有效的 .xlsx 文件，可能已损坏、不完整或扩展名与内容不符。").arg(shownName(path)));
}

SheetReadError SheetReadError::xlsInsteadOfXlsx(const QString& path)
{
    return SheetReadError(QStringLiteral("文件“%1”的内容不是 .xlsx 格式（可能是改了扩展名的 .xls 文件或加密的文件），"
                                         "请在 Excel 中另存为 .xlsx 文件后再试。")
                              .arg(shownName(path)));
}

SheetReadError SheetReadError::notXls(const QString& path)
{
    return SheetReadError(
        QStringLiteral("文件“%1”不是有效的 .xls 文件，可能已损坏、不完整或扩展名与内容不符。").arg(shownName(path)));
}

SheetReadError SheetReadError::xlsxInsteadOfXls(const QString& path)
{
    return SheetReadError(
        QStringLiteral("文件“%1”的内容是 .xlsx 格式，与扩展名 .xls 不符，请把扩展名改为 .xlsx 后再试。")
            .arg(shownName(path)));
}

SheetReadError SheetReadError::encrypted(const QString& path)
{
    return SheetReadError(QStringLiteral("文件“%1”已加密，请先在 Excel 中取消密码再试。").arg(shownName(path)));
}

SheetReadError SheetReadError::damaged(const QString& path, const QString& reason)
{
    // Both values go in through one arg() call, so a file name that itself contains "%2" is not
    // taken for the place of the reason.
    return SheetReadError(QStringLiteral("文件“%1”已损坏，不能读取（%2）。").arg(shownName(path), reason));
}

SheetReadError SheetReadError::tooLarge(const QString& path)
{
    return SheetReadError(QStringLiteral("文件“%1”的内容过大，不能读取。").arg(shownName(path)));
}

SheetReadError SheetReadError::tooManyRows(int limit)
{
    // The number comes from the caller, so the sentence follows the limit in force: 100000 gives
    // "工作表超过 100000 行".
    return SheetReadError(QStringLiteral("工作表超过 %1 行，不能读取。").arg(limit));
}

SheetReadError SheetReadError::tooManyColumns(int limit)
{
    return SheetReadError(QStringLiteral("工作表超过 %1 列，不能读取。").arg(limit));
}

SheetReadError SheetReadError::tooManyCells()
{
    return SheetReadError(QStringLiteral("工作表的单元格太多，不能读取。"));
}

SheetReadError SheetReadError::readerMissing()
{
    return SheetReadError(QStringLiteral("找不到读取 .xls 文件的程序“xlsreader”，重新安装软件可能会解决问题。"));
}
