#include "records/ui/Tfrmbase_in_excel.h"

#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "records/StaffImport.h"
#include "settings/AppContext.h"
#include "sheet/SheetReadError.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The note in buildUi and the error in BtnOpenClick spell this name out again, so a renamed
// template has to be changed there too.
const QString kTemplateName = QStringLiteral("人事资料导入模板.xls");

// Repainting after every row would cost more than the row; the bar moves in small steps.
constexpr int kRowsPerRepaint = 50;

} // namespace

Tfrmbase_in_excel::Tfrmbase_in_excel(std::function<void()> refreshMainList, QWidget* parent)
    : QDialog(parent)
    , m_refreshMainList(std::move(refreshMainList))
{
    setObjectName(QStringLiteral("Tfrmbase_in_excel"));
    setWindowTitle(QStringLiteral("Excel数据导入"));
    buildUi();
    // The count stays out of sight until a file has been read. buildUi comes first because it
    // creates both labels.
    m_countCaption->hide();
    m_count->hide();
}

void Tfrmbase_in_excel::buildUi()
{
    auto* note = new QLabel(QStringLiteral("说明：请按程序目录下的“人事资料导入模板.xls”准备要导入的数据。"
                                           "模板中红色标题的栏目为必填项，示例行给出了各项数据的格式。"),
        this);
    note->setObjectName(QStringLiteral("LblNote"));
    note->setWordWrap(true);

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("PathEdt"));
    m_path->setReadOnly(true);
    auto* pathLabel = new QLabel(QStringLiteral("EXCEL文件："), this);
    pathLabel->setBuddy(m_path);
    m_chooseFile = new QToolButton(this);
    m_chooseFile->setObjectName(QStringLiteral("BitBtn1"));
    m_chooseFile->setText(QStringLiteral("…"));
    m_chooseFile->setToolTip(QStringLiteral("查找准备要导入数据的外部EXCEL文件"));
    AccessibleNames::setCompanion(m_chooseFile, m_path, QStringLiteral("选择文件"));
    connect(m_chooseFile, &QToolButton::clicked, this, &Tfrmbase_in_excel::BitBtn1Click);

    m_countCaption = new QLabel(QStringLiteral("共有数据(条)："), this);
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("LblCount"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LblStatus"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // An empty bar at rest; a range of 0 to 0 would make Qt show its moving busy indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto* openTemplate = new QPushButton(QStringLiteral("打开模板(&E)"), this);
    openTemplate->setObjectName(QStringLiteral("BtnOpen"));
    openTemplate->setToolTip(QStringLiteral("打开例子模板文件"));
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Btnok"));
    auto* exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    exit->setObjectName(QStringLiteral("Btnexit"));
    // Enter in the dialog then does not set off an import or open the template by itself.
    for (QPushButton* button : { openTemplate, ok, exit })
        button->setAutoDefault(false);
    connect(openTemplate, &QPushButton::clicked, this, &Tfrmbase_in_excel::BtnOpenClick);
    connect(ok, &QPushButton::clicked, this, &Tfrmbase_in_excel::BtnokClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(pathLabel, 0, 0);
    fields->addWidget(m_path, 0, 1);
    fields->addWidget(m_chooseFile, 0, 2);
    auto* count = new QHBoxLayout;
    count->addWidget(m_countCaption);
    count->addWidget(m_count);
    count->addStretch();
    fields->addLayout(count, 1, 1);
    fields->addWidget(m_status, 2, 1, 1, 2);
    fields->addWidget(m_progress, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openTemplate);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
}

// An empty string stands for a cancelled choice, and BitBtn1Click then keeps the path chosen
// before.
QString Tfrmbase_in_excel::chooseFile()
{
    QFileDialog dialog(
        this, QStringLiteral("请选择相应的Excel文件"), QString(), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void Tfrmbase_in_excel::BitBtn1Click()
{
    QString path = chooseFile();
    if (path.isEmpty())
        return;
    // Shown with the platform's separators; BtnokClick turns them back before reading. The path is
    // set ahead of the read, so a file that fails stays named in the field beside the error.
    m_path->setText(QDir::toNativeSeparators(path));
    try {
        BusyCursor busy;
        showCount(SheetReader::read(path).lastUsedRow());
    } catch (const SheetReadError& error) {
        Messages::error(this, error.message());
    }
}

// A last row of 12 shows both labels with 12; zero or a negative one sets the number to 0 and
// hides them, which resetAfterImport uses.
void Tfrmbase_in_excel::showCount(int lastRow)
{
    bool shown = lastRow > 0;
    m_count->setText(QString::number(shown ? lastRow : 0));
    m_countCaption->setVisible(shown);
    m_count->setVisible(shown);
}

void Tfrmbase_in_excel::BtnOpenClick()
{
    const QString file = app().folder().file(kTemplateName);
    // Checked here so that a missing template gets its own message, apart from that of a file the
    // desktop cannot open.
    if (!QFileInfo::exists(file)) {
        Messages::error(this, QStringLiteral("没有找到会员数据导入模板文件“人事资料导入模板.xls”，请核对！"));
        m_chooseFile->setFocus();
        return;
    }
    BusyCursor busy;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        Messages::error(this, QStringLiteral("无法打开文件“%1”。").arg(QDir::toNativeSeparators(file)));
}

void Tfrmbase_in_excel::BtnokClick()
{
    // The field is read-only, so this is empty until a file has been chosen, and again after a
    // successful import.
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        Messages::warning(this, QStringLiteral("请选择要导入数据的外部EXCEL文件！"));
        m_path->setFocus();
        return;
    }
    // An optional lets the import be built inside the try block, under the busy cursor, and still
    // be used after it.
    std::optional<StaffImport> import;
    try {
        BusyCursor busy;
        import.emplace(SheetReader::read(QDir::fromNativeSeparators(path)));
    } catch (const SheetReadError& error) {
        Messages::error(this, error.message());
        return;
    }
    // A sheet without data ends here with no message and no pass started.
    if (!import->hasData())
        return;
    if (passesCheck(*import))
        writeRows(*import);
}

// True only when the whole check ran without finding a problem. A problem in the data and a
// database error both reset the bar, show their message and keep writeRows from running.
bool Tfrmbase_in_excel::passesCheck(const StaffImport& import)
{
    std::optional<ImportProblem> problem;
    try {
        BusyCursor busy;
        // The maximum is the last row number, the same scale as the rows passed to advance.
        startPass(import.lastRow(), QStringLiteral("正在检查要导入数据的完整性，请耐心等待..."));
        problem = import.check(app().db(), [this](int row) { advance(row); });
    } catch (const DbError& error) {
        m_progress->setValue(0);
        Messages::error(this, error.message());
        return false;
    }
    if (!problem)
        return true;
    m_status->setText(QStringLiteral("准备导入的数据不正确，请检查..."));
    m_progress->setValue(0);
    Messages::warning(this, problem->message, QStringLiteral("提示"));
    return false;
}

// Relies on passesCheck having accepted this same import. On a database error it returns before
// the refresh and the reset, so the chosen path stays in the field.
void Tfrmbase_in_excel::writeRows(const StaffImport& import)
{
    int written = 0;
    try {
        BusyCursor busy;
        startPass(import.lastRow(), QStringLiteral("导入进度："));
        written = import.write(app().db(), [this](int row) { advance(row); });
    } catch (const DbError& error) {
        m_progress->setValue(0);
        Messages::error(this, error.message());
        return;
    }
    // An empty callback is allowed, but calling one would throw. The refresh comes before the
    // success message, so the list is already updated when the clerk reads it.
    if (m_refreshMainList)
        m_refreshMainList();
    Messages::information(
        this, QStringLiteral("数据导入成功！本次共导入数据 %1 条。").arg(written), QStringLiteral("提醒"));
    resetAfterImport();
}

void Tfrmbase_in_excel::startPass(int maximum, const QString& status)
{
    m_progress->setRange(0, maximum);
    m_progress->setValue(0);
    m_status->setText(status);
    // The pass keeps the window's own thread busy, so without this the new status text might not
    // be painted before the work is well under way.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Lets the window repaint while it works; user input waits, so nothing can start meanwhile.
void Tfrmbase_in_excel::advance(int row)
{
    // With 120 rows the bar moves at 50, 100 and 120. The last row is let through although it is
    // no multiple of 50, so the bar can end full.
    if (row % kRowsPerRepaint != 0 && row != m_progress->maximum())
        return;
    m_progress->setValue(row);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tfrmbase_in_excel::resetAfterImport()
{
    showCount(0);
    m_progress->setValue(0);
    // With the path gone, pressing the confirm button again asks for a file instead of importing
    // the same rows twice.
    m_path->clear();
}
