/*
 * Builds the printable sheet that carries the archive key. layout places named text objects in a
 * single title band, and engine supplies the texts under the same names, so a name must change in
 * both places. The heading is the exception: its text is set in the layout itself.
 */
#include "maintenance/RecoverySheet.h"
#include "report/SheetText.h"

#include "settings/ArchiveKey.h"

namespace {

constexpr double kWidth = 180; // A4 less the margins

ReportObject text(const QString& name, double y, double height, double size, bool bold = false)
{
    return sheetText(name, y, kWidth, height, size, bold);
}

const QString kNote = QStringLiteral(
    "本单上的密钥是打开本档案（persondata.mdb）及其全部备份文件的唯一钥匙，程序中没有别的副本可以找回。"
    "请把本单保存在上锁的地方，不要拍照、扫描或通过邮件发送。"
    "恢复用其它电脑或其它程序文件夹做的备份时，程序会要求输入该备份的密钥：按本单输入，空格可以省略。"
    "更换密钥后本单作废，请打印新的恢复单。");

} // namespace

ReportTemplate RecoverySheet::layout()
{
    ReportTemplate sheet;
    sheet.title = QStringLiteral("档案密钥恢复单");
    // Side margins of 15 leave 180 of A4's 210 mm, which is kWidth; change them together.
    sheet.margins = QMarginsF(15, 20, 15, 20);
    ReportBand& band = sheet.ensureBand(BandKind::ReportTitle);
    band.height = 200;
    ReportObject heading = text(QStringLiteral("Meo_Heading"), 0, 12, 18, true);
    heading.align = Qt::AlignCenter;
    heading.text = sheet.title;
    band.objects << heading << text(QStringLiteral("Meo_Title"), 18, 8, 12)
                 << text(QStringLiteral("Meo_Date"), 27, 8, 12);
    // The frame spans 42 to 66, so a key that needs more lines has 8 to grow before it meets the
    // note at 74.
    ReportObject key = text(QStringLiteral("Meo_Key"), 42, 24, 16, true);
    // A fixed-width font keeps the key's groups aligned from line to line.
    key.font.family = QStringLiteral("DejaVu Sans Mono");
    key.align = Qt::AlignCenter;
    key.frame = FrameAll;
    key.lineWidth = 0.4;
    ReportObject note = text(QStringLiteral("Meo_Note"), 74, 40, 10.5);
    note.align = Qt::AlignLeft | Qt::AlignTop;
    band.objects << key << note;
    return sheet;
}

ReportEngine RecoverySheet::engine(const QString& title, const QString& key, const QDate& day)
{
    QMap<QString, QString> texts {
        { QStringLiteral("Meo_Title"), QStringLiteral("单位名称：%1").arg(title) },
        { QStringLiteral("Meo_Date"), QStringLiteral("制作日期：%1").arg(day.toString(QStringLiteral("yyyy-MM-dd"))) },
        { QStringLiteral("Meo_Key"), ArchiveKey::groupedLines(key).join(QLatin1Char('\n')) },
        { QStringLiteral("Meo_Note"), kNote },
    };
    // The report data stays empty: what is printed comes from the layout and these texts alone.
    return ReportEngine(layout(), ReportData(), texts);
}
