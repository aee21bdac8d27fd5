/*
 * Edits existing records one at a time, walking through a list of row ids. loadRow reads a row,
 * masks its sensitive values, fills the form and keeps in m_shown what the form then holds, with
 * the row's id and version. Moving to another row compares the form with m_shown and saves through
 * saveRow if they differ. m_masked names the columns whose real values are not on screen, so
 * saving must leave them alone, and m_revealed remembers which ones the user has uncovered in this
 * window.
 */
#include "records/ui/TfrmBaseedit.h"
#include "subrecords/ClassifiableFields.h"

#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "history/ui/Tfrmbgjl.h"
#include "lists/ui/ListCommands.h"
#include "personnelfile/ui/PersonnelFileCommands.h"
#include "privacy/ui/CurrentView.h"
#include "privacy/ui/RevealCommands.h"
#include "records/FieldCaptions.h"
#include "records/RecordCard.h"
#include "records/RecordRefused.h"
#include "records/RecordStore.h"
#include "records/SensitiveRecord.h"
#include "records/StaffReport.h"
#include "records/ui/RecordForm.h"
#include "records/ui/RecordToolBar.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QVBoxLayout>

// The start index is forced into the list: index 5 with three rows becomes 2. An empty list gives
// 0, and loadRow and moveTo return before using it.
TfrmBaseedit::TfrmBaseedit(const QList<qint64>& rowIds, int currentIndex, QWidget* parent)
    : QDialog(parent)
    , m_form(new RecordForm(this))
    , m_rowIds(rowIds)
    , m_index(qBound(0, currentIndex, std::max(0, int(rowIds.size()) - 1)))
{
    setObjectName(QStringLiteral("TfrmBaseedit"));
    setWindowTitle(QStringLiteral("人事档案信息修改"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new RecordToolBar(this);
    bar->add(QStringLiteral("保存(&S)"), "SaveBtn", QStyle::SP_DialogSaveButton, [this] { SaveBtnClick(); });
    bar->add(QStringLiteral("取消(&C)"), "CancelBtn", QStyle::SP_DialogCancelButton, [this] { reject(); });
    bar->addSeparator();
    bar->add(QStringLiteral("首记录"), "ToolButton1", QStyle::SP_MediaSkipBackward, [this] { moveTo(0, {}); });
    bar->add(QStringLiteral("上一个"), "ToolButton4", QStyle::SP_MediaSeekBackward,
        [this] { moveTo(m_index - 1, QStringLiteral("已经到第一条记录了！")); });
    bar->add(QStringLiteral("下一个"), "ToolButton5", QStyle::SP_MediaSeekForward,
        [this] { moveTo(m_index + 1, QStringLiteral("已经到最后一条记录了！")); });
    bar->add(QStringLiteral("末记录"), "ToolButton6", QStyle::SP_MediaSkipForward,
        [this] { moveTo(int(m_rowIds.size()) - 1, {}); });
    bar->addSeparator();
    bar->add(QStringLiteral(" 预览卡片 "), "printBtn", QStyle::SP_FileDialogContentsView, [this] { printBtnClick(); });
    bar->add(QStringLiteral("显示"), "RevealBtn", QStyle::SP_MessageBoxInformation, [this] { RevealBtnClick(); });
    bar->add(QStringLiteral("报表修改"), "RepostEditBtn", QStyle::SP_FileDialogDetailedView,
        [this] { RepostEditBtnClick(); });
    bar->add(QStringLiteral("变更记录"), "HistoryBtn", QStyle::SP_FileDialogInfoView,
        [this] { openPersonHistory(this, m_rowIds.value(m_index)); });
    bar->add(
        QStringLiteral("档案材料"), "DaclBtn", QStyle::SP_DirIcon, [this] { openPersonnelFile(this, m_shownNumber); });
    layout->addWidget(bar);
    layout->addWidget(m_form, 1);
    m_form->setDepartmentPicker([](QWidget* picker) { return pickDepartment(DeptPickCaller::Editing, picker); });
    EntryKeys::install(this);
    FormShow();
}

RecordForm* TfrmBaseedit::form() const
{
    return m_form;
}

int TfrmBaseedit::currentIndex() const
{
    return m_index;
}

bool TfrmBaseedit::savedAny() const
{
    return m_savedAny;
}

namespace {

// What the form may show; when the classes cannot be read the delivered ones mask.
SensitiveView screenView()
{
    // A failure to read the classes must not uncover anything, so the form falls back to the
    // delivered classes.
    try {
        return currentSensitiveView();
    } catch (const DbError&) {
        return SensitiveView(FieldClasses::delivered(ClassifiableFields::all()), false);
    }
}

} // namespace

void TfrmBaseedit::FormShow()
{
    m_form->prepare(app().db());
    loadRow();
}

void TfrmBaseedit::loadRow()
{
    if (m_rowIds.isEmpty())
        return;
    PersonnelRecord record = RecordStore::load(app().db(), m_rowIds[m_index]);
    // Masking happens before the record reaches the form, so the inputs receive the covered text.
    // Values already revealed in this window are exempted through m_revealed.
    m_masked = SensitiveRecord::mask(record, screenView(), m_revealed);
    m_form->showRecord(record);
    m_form->setMasked(m_masked);
    // Taken back from the form, not from the loaded record, so that conversions made by the inputs
    // do not count as changes. Years without a stored value, for instance, are shown as 0 and
    // collected as 0 on both sides of the comparison.
    m_shown = m_form->collect();
    // collect builds a new record from the inputs, which hold neither id nor version; update needs
    // both.
    m_shown.setId(record.id());
    m_shown.setVersion(record.version());
    m_shownNumber = record.text(QStringLiteral("BID"));
    app().session().CurrentBID = m_shownNumber;
}

// Returns true only after the row has been written. On any false the form keeps what was typed and
// m_shown stays as it was, so the row still counts as changed.
bool TfrmBaseedit::saveRow()
{
    if (!m_form->acceptDates())
        return false;
    PersonnelRecord record = m_form->collect();
    record.setId(m_shown.id());
    record.setVersion(m_shown.version());
    // What the form shows masked is not what is stored: it is never written back.
    record.keepStored(m_masked);
    // The number the row was loaded with goes along, since the user may have typed a different
    // one.
    if (m_form->refuse(RecordStore::check(app().db(), record, m_shownNumber)))
        return false;
    if (std::optional<QString> problem = m_form->yearsProblem()) {
        Messages::error(this, *problem);
        return false;
    }
    if (!m_form->acceptIdNumber())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RecordStore::update(app().db(), record, m_shownNumber);
    } catch (const RecordRefused& refused) {
        QApplication::restoreOverrideCursor();
        m_form->refuse(refused.problem());
        return false;
    } catch (const DbError& error) {
        // A record another clerk changed meanwhile among them: what was typed stays.
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    // What is stored now, at its new version: the form can be saved again.
    m_shown = record;
    // The number may just have been changed; the next check and update must start from the one now
    // stored.
    m_shownNumber = record.text(QStringLiteral("BID"));
    m_savedAny = true;
    return true;
}

void TfrmBaseedit::moveTo(int index, const QString& messageAtEnd)
{
    if (m_rowIds.isEmpty())
        return;
    // Leaving a changed record saves it first; a record that cannot be saved is not left.
    if (!m_form->acceptDates() || (!m_form->collect().sameContentAs(m_shown) && !saveRow()))
        return;
    // With three rows and index 2, the next button asks for 3, which is outside the list. The
    // current row is read again, any edits having been saved above, and the message is shown. The
    // first and last buttons pass no message because their index always exists here.
    if (index < 0 || index >= m_rowIds.size()) {
        loadRow();
        if (!messageAtEnd.isEmpty())
            Messages::information(this, messageAtEnd);
        return;
    }
    m_index = index;
    loadRow();
}

// An explicit save closes the window on success, whereas the save made by moveTo keeps it open.
// After a failure it stays open for correction.
void TfrmBaseedit::SaveBtnClick()
{
    if (!saveRow())
        return;
    Messages::information(this, QStringLiteral("保存成功！"));
    accept();
}

void TfrmBaseedit::printBtnClick()
{
    Database& db = app().db();
    QString number = m_form->text(QStringLiteral("BID")).trimmed();
    // The card gets the current view only; what was revealed in this window is not passed on to
    // it.
    showReportPreview(this, StaffReport::kTemplate, RecordCard::rows(db, number, currentSensitiveView()),
        StaffReport::namedTexts(db));
}

void TfrmBaseedit::RevealBtnClick()
{
    QString column = m_form->focusedColumn();
    // The focused column is used if it is masked. Otherwise a single masked column is taken
    // without asking; with two or more the choice is unclear, and the message below asks the user
    // to click one.
    if (!m_masked.contains(column) && m_masked.size() == 1)
        column = m_masked.first();
    if (!m_masked.contains(column)) {
        Messages::information(this,
            m_masked.isEmpty() ? QStringLiteral("本记录没有遮蔽的敏感信息。")
                               : QStringLiteral("请先点击要显示的敏感信息项目，再点“显示”。"));
        return;
    }
    FieldCaptions captions = FieldCaptions::defaults();
    try {
        captions = FieldCaptions::load(app().db());
    } catch (const DbError&) {
        // The delivered caption names the field then.
    }
    RevealRequest request { QStringLiteral("baseinfo"), m_shown.id(), m_shownNumber, column, {} };
    if (!revealSensitiveValues(
            this, { request }, m_shown.text(QStringLiteral("Name")) + QLatin1Char(' ') + captions.caption(column)))
        return;
    QVariant stored;
    try {
        // The form holds only the covered text, so the real value is read from the database once
        // the reveal has been granted.
        stored = RecordStore::load(app().db(), m_shown.id()).value(column);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // Recorded by row id and column, so the value stays visible when the user leaves this row and
    // comes back.
    m_revealed.add(m_shown.id(), column);
    // From here on the column counts as an ordinary one: setMasked makes it editable, and saveRow
    // writes it because keepStored no longer names it.
    m_masked.removeAll(column);
    m_form->showStoredValue(column, stored.toString());
    m_form->setMasked(m_masked);
    // The comparison copy still holds the covered text. Without this update the reveal alone would
    // look like an edit and moveTo would save the row.
    m_shown.setValue(column, m_form->collect().value(column));
}

void TfrmBaseedit::RepostEditBtnClick()
{
    designReport(this, StaffReport::kTemplate, QStringLiteral("modify_edit_report"));
}
