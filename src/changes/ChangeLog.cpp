/*
 * Fills a list descriptor with what the change logs have in common and supplies the join their
 * lists read from. Each log module calls build first, then sets listFrom, columns and searchItems
 * on the result.
 */
#include "changes/ChangeLog.h"

#include "records/NumberHolder.h"

SubrecordModule ChangeLog::build(const char* table, const char* listWindow, const char* caption,
    const char* searchDialog, const char* searchGroup, const char* right, const char* noun, const char* exportNoun,
    const char* templateFile)
{
    SubrecordModule m;
    m.table = QString::fromLatin1(table);
    m.listWindow = QString::fromLatin1(listWindow);
    // Captions and nouns hold Chinese text and are read as UTF-8; table, window and right names
    // are read as Latin-1 and must stay ASCII.
    m.listCaption = QString::fromUtf8(caption);
    m.listHint = QStringLiteral("点击列头进行排序");
    m.searchDialog = QString::fromLatin1(searchDialog);
    m.searchCaption = QStringLiteral("查询系统");
    m.searchGroup = QString::fromUtf8(searchGroup);
    m.canAdd = false;
    m.canEdit = false;
    const QString r = QString::fromLatin1(right);
    // With right "lizhisearch" this gives "lizhisearch", two empty entries, "lizhisearch_delete"
    // and "lizhisearch_edit_report".
    m.rights = { r, {}, {}, r + QStringLiteral("_delete"), r + QStringLiteral("_edit_report") };
    const QString n = QString::fromUtf8(noun);
    m.texts.nothingToDelete = QStringLiteral("没有要删除的%1数据！").arg(n);
    m.texts.deleteAfter = QStringLiteral("〗的本条%1记录吗？").arg(n);
    m.texts.exportQuestion = QStringLiteral("确实要导出%1到EXCEL文件吗？").arg(QString::fromUtf8(exportNoun));
    m.texts.exportFileName = m.listCaption;
    m.report.templateFile = QString::fromLatin1(templateFile);
    m.footer = { { m.numberColumn(), GridFooterCell::Kind::Text, QStringLiteral("合计:"), {} },
        { QStringLiteral("baseinfo.Name"), GridFooterCell::Kind::Count, {}, {} } };
    return m;
}

QString ChangeLog::linkedOnce(const QString& table, bool resignedOnly)
{
    return NumberHolder::joined(table, resignedOnly);
}
