/*
 * Shows the birthday list inside the main window's list area. open() hides the main list, builds
 * the window, places it in the area and runs the first query; later searches go through the same
 * showBirthdays(), which turns the two picker dates into the grid's source. Closing brings the
 * main list back and deletes the window, which also clears the shared instance pointer. Printing
 * and exporting work on what the grid's model holds at that moment.
 */
#include "main/ui/TfrmBithSearch.h"

#include "base/ui/AccessibleNames.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/BirthdayReminder.h"
#include "main/BirthdaySettings.h"
#include "main/ui/MonthDayPicker.h"
#include "main/ui/Tfrmbirthset.h"
#include "privacy/ui/MaskedColumns.h"
#include "records/ui/MainList.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"
#include "settings/LiveDatabase.h"
#include "sheet/ui/ListExportCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Guards the rule of one window at a time. As a QPointer it does not own the window and becomes
// null when the window is destroyed.
QPointer<TfrmBithSearch> g_instance;

const QString kTemplate = QStringLiteral("birthalert.rmf");

std::vector<GridColumn> birthdayColumns()
{
    GridColumn date { QStringLiteral("BirthDate"), QStringLiteral("出生日期"), 100 };
    date.kind = GridValueKind::Date;
    return {
        { QStringLiteral("BID"), QStringLiteral("编号"), 80 },
        { QStringLiteral("Name"), QStringLiteral("姓名"), 80 },
        { QStringLiteral("Sex"), QStringLiteral("性别"), 50 },
        date,
        { QStringLiteral("Department"), QStringLiteral("部门"), 240, Qt::AlignLeft | Qt::AlignVCenter },
    };
}

QString daysAheadCaption(int days)
{
    return QStringLiteral("提前 %1 天提醒").arg(days);
}

} // namespace

TfrmBithSearch* TfrmBithSearch::open(MainList& list, const QDate& today, const QDate& firstDay)
{
    // An open window is returned as it stands: the dates passed in are ignored and the period
    // chosen by the user is kept.
    if (g_instance)
        return g_instance;
    list.setListVisible(false);
    g_instance = new TfrmBithSearch(list, today, firstDay, list.window());
    list.showInListArea(g_instance);
    // The result is not needed here: after a database error the message has been shown and the
    // window stays open, so the user can search again.
    g_instance->showBirthdays();
    return g_instance;
}

TfrmBithSearch* TfrmBithSearch::instance()
{
    return g_instance;
}

TfrmBithSearch::TfrmBithSearch(MainList& list, const QDate& today, const QDate& firstDay, QWidget* parent)
    : QWidget(parent)
    , m_list(list)
    , m_model(new GridModel(liveDatabase(), this))
{
    setObjectName(QStringLiteral("TfrmBithSearch"));
    setWindowTitle(QStringLiteral("生日提醒"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    // If the setting cannot be read, the days ahead stay 0 and the period ends today. The message
    // goes to the parent because this window is not on screen yet.
    int days = 0;
    try {
        days = BirthdaySettings::load(app().db()).days;
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
    // The columns pass through maskedColumns under the table name baseinfo, the same name the main
    // staff grid uses, so both lists follow the same field classes.
    m_model->setColumns(maskedColumns(birthdayColumns(), QStringLiteral("baseinfo")));
    m_model->setFooter({ { QStringLiteral("BID"), GridFooterCell::Kind::Text, QStringLiteral("合计：") },
        { QStringLiteral("Name"), GridFooterCell::Kind::Count, {} } });
    m_grid = new DataGrid(m_model, this);
    m_grid->view()->setObjectName(QStringLiteral("DBGridEh1"));
    AccessibleNames::nameList(m_grid->view(), QStringLiteral("生日提醒"));

    // buildCaption reads windowTitle(), so the title has to be set before this point. buildPeriod
    // creates the pickers and the group box that the lines after the layout fill in.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildCaption());
    layout->addWidget(buildToolBar());
    layout->addWidget(buildPeriod());
    layout->addWidget(m_grid, 1);

    // With today 10 May and 7 days ahead the period is 10 May to 17 May; a firstDay of 5 May makes
    // it 5 May to 17 May.
    m_from->setDate(firstDay.isValid() ? firstDay : today);
    m_to->setDate(today.addDays(days));
    showDaysAhead(days);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // This widget is a child of the main window, so the default window-wide context would let
    // Escape close it while the focus is elsewhere in that window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

TfrmBithSearch::~TfrmBithSearch()
{
    // Cleared here so that instance() already returns null while the base classes are being
    // destroyed. The comparison leaves a pointer to another window alone.
    if (g_instance == this)
        g_instance = nullptr;
}

// A child window has no frame of its own: this strip carries its caption and close box.
QWidget* TfrmBithSearch::buildCaption()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("CaptionBar"));
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Highlight);
    strip->setForegroundRole(QPalette::HighlightedText);
    auto* title = new QLabel(windowTitle(), strip);
    title->setForegroundRole(QPalette::HighlightedText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* closeBox = new QToolButton(strip);
    closeBox->setObjectName(QStringLiteral("CloseBox"));
    closeBox->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeBox->setAutoRaise(true);
    closeBox->setToolTip(QStringLiteral("关闭"));
    closeBox->setAccessibleName(QStringLiteral("关闭"));
    connect(closeBox, &QToolButton::clicked, this, &QWidget::close);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(closeBox);
    return strip;
}

QToolBar* TfrmBithSearch::buildToolBar()
{
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Creates one button and connects it to a member of this class that takes no arguments and
    // returns nothing.
    auto command = [this, tools](const QString& name, const QString& text, void (TfrmBithSearch::*slot)(),
                       QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(tools);
        button->setObjectName(name);
        button->setText(text);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tools->addWidget(button);
        connect(button, &QToolButton::clicked, this, slot);
    };
    command(QStringLiteral("ExportBtn"), QStringLiteral("导出EXCEL"), &TfrmBithSearch::ExportBtnClick,
        QStyle::SP_DialogSaveButton);
    command(QStringLiteral("PrintBtn"), QStringLiteral("打印"), &TfrmBithSearch::PrintBtnClick, QStyle::SP_FileIcon);
    command(
        QStringLiteral("SetBtn"), QStringLiteral("设置"), &TfrmBithSearch::SetBtnClick, QStyle::SP_FileDialogInfoView);
    tools->addSeparator();
    // Built by hand because QWidget::close returns bool and so does not fit the slot type that the
    // lambda above accepts.
    auto* close = new QToolButton(tools);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setText(QStringLiteral("关闭"));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->addWidget(close);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    return tools;
}

QGroupBox* TfrmBithSearch::buildPeriod()
{
    m_period = new QGroupBox(this);
    m_period->setObjectName(QStringLiteral("GroupBox1"));
    m_from = new MonthDayPicker(QStringLiteral("DT1"), QStringLiteral("DT1Edt"), m_period);
    m_to = new MonthDayPicker(QStringLiteral("DT2"), QStringLiteral("DT2Edt"), m_period);
    auto* fromLabel = new QLabel(QStringLiteral("查询从："), m_period);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("到"), m_period);
    toLabel->setBuddy(m_to);
    auto* search = new QToolButton(m_period);
    search->setObjectName(QStringLiteral("SearchBtn"));
    // The ampersand makes Alt+S the keyboard shortcut of this button.
    search->setText(QStringLiteral("查询(&S)"));
    search->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(search, &QToolButton::clicked, this, &TfrmBithSearch::SearchBtnClick);
    auto* row = new QHBoxLayout(m_period);
    row->addWidget(fromLabel);
    row->addWidget(m_from);
    row->addSpacing(8);
    row->addWidget(toLabel);
    row->addWidget(m_to);
    row->addSpacing(12);
    row->addWidget(search);
    row->addStretch();
    m_from->setMinimumWidth(120);
    m_to->setMinimumWidth(120);
    return m_period;
}

DataGrid* TfrmBithSearch::grid() const
{
    return m_grid;
}

GridModel* TfrmBithSearch::model() const
{
    return m_model;
}

MonthDayPicker* TfrmBithSearch::startPicker() const
{
    return m_from;
}

MonthDayPicker* TfrmBithSearch::endPicker() const
{
    return m_to;
}

void TfrmBithSearch::showDaysAhead(int days)
{
    m_period->setTitle(daysAheadCaption(days));
}

// Returns false after a database error, so that SearchBtnClick does not follow the error message
// with the notice that nobody was found.
bool TfrmBithSearch::showBirthdays()
{
    m_from->updateCover();
    m_to->updateCover();
    try {
        // The period is read from the pickers on each call, so whatever they show is what gets
        // listed; currentStaff() then narrows the filter to current staff.
        m_model->setSource(BirthdayReminder::filter(m_from->date(), m_to->date()).currentStaff());
    } catch (const DbError&) {
        QApplication::beep();
        Messages::error(this, QStringLiteral("打开人员表失败，请检查数据库文件是否完整！"));
        return false;
    }
    // The number column is set back to its design width after each successful load, so a width the
    // user dragged does not last through a search.
    m_grid->view()->setColumnWidth(0, 80);
    return true;
}

void TfrmBithSearch::SearchBtnClick()
{
    // Equal dates pass and search a single day. On a reversed period the list keeps its previous
    // content and the focus goes to the start date.
    if (m_to->date() < m_from->date()) {
        Messages::warning(this, QStringLiteral("起始日期不能大于结束日期！"));
        m_from->setFocus();
        return;
    }
    if (showBirthdays() && m_model->rowCount() == 0)
        Messages::information(this, QStringLiteral("指定时间段内没有过生日的人员！"), QStringLiteral("提醒"));
}

void TfrmBithSearch::PrintBtnClick()
{
    if (m_model->rowCount() == 0) {
        Messages::information(this, QStringLiteral("表格内没有要打印的人员生日提醒资料！"));
        return;
    }
    // The template is checked before the remaining rows are read, so a failed check costs no
    // database work.
    if (!checkReportTemplate(this, kTemplate))
        return;
    try {
        // The model may hold just part of the list so far. Without this step, both the head count
        // below and the printed rows could stop at the part already loaded.
        m_model->fetchAll();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    QMap<QString, QString> named { { QStringLiteral("Meo_hj"),
        QStringLiteral("生日提醒人员数：%1").arg(m_model->rowCount()) } };
    showReportPreview(this, kTemplate, ReportData::fromModel(*m_model, BirthdayReminder::columns()), named);
}

void TfrmBithSearch::ExportBtnClick()
{
    exportGrid(this, m_grid, { {}, QStringLiteral("生日提醒"), QStringLiteral("表格内没有可导出的数据！") });
}

void TfrmBithSearch::SetBtnClick()
{
    // open() may hand back a settings window that is already connected; the unique connection
    // keeps a second click from adding another call. Saving changes the caption of the period box,
    // not the dates or the list.
    connect(Tfrmbirthset::open(this), &Tfrmbirthset::saved, this, &TfrmBithSearch::showDaysAhead, Qt::UniqueConnection);
}

void TfrmBithSearch::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The list may be visible again already, for example through the background command, and is
    // then left alone. Closing also destroys this widget, because of WA_DeleteOnClose.
    if (!m_list.isListVisible())
        m_list.setListVisible(true);
}
