/*
 * Shows every classifiable field with its class and mask, and stores a new class for the selected
 * one. showClasses fills the table and keeps the raw table name, column name and mask code in the
 * items' UserRole data. rowChosen reads that data to set the two combo boxes, and SaveBtnClick
 * reads it again with the combo boxes to write the choice. After a save the table is filled anew
 * from the database, so it shows what was stored.
 */
#include "privacy/ui/TfrmFieldClass.h"
#include "subrecords/ClassifiableFields.h"

#include "access/ui/RequireRight.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "history/ChangeCaptions.h"
#include "privacy/FieldClasses.h"
#include "privacy/SensitiveView.h"
#include "records/FieldCaptions.h"
#include "settings/AppContext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kOrdinary = QStringLiteral("一般");
const QString kSensitive = QStringLiteral("敏感");

} // namespace

TfrmFieldClass::TfrmFieldClass(QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(this))
    , m_class(new QComboBox(this))
    , m_mask(new QComboBox(this))
{
    setObjectName(QStringLiteral("TfrmFieldClass"));
    setWindowTitle(QStringLiteral("字段分类设置"));
    m_table->setObjectName(QStringLiteral("FieldList"));
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("数据表"), QStringLiteral("项目"), QStringLiteral("类别"), QStringLiteral("遮蔽方式") });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_class->setObjectName(QStringLiteral("ClassCmb"));
    m_class->addItems({ kOrdinary, kSensitive });
    m_mask->setObjectName(QStringLiteral("MaskCmb"));
    // The caption is what the operator reads, while the code travels as item data. rowChosen finds
    // the entry by that code and SaveBtnClick turns it back into a pattern.
    for (MaskPattern pattern : MaskPatterns::all())
        m_mask->addItem(MaskPatterns::caption(pattern), MaskPatterns::code(pattern));
    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("SaveBtn"));
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press one of
    // them and save or close by accident.
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TfrmFieldClass::SaveBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTableWidget::currentCellChanged, this, &TfrmFieldClass::rowChosen);
    // Index 1 is 敏感 in the order the items were added. rowChosen and SaveBtnClick rely on the same
    // positions, so a change of that order must be made in all three places.
    connect(m_class, &QComboBox::currentIndexChanged, this, [this](int index) { m_mask->setEnabled(index == 1); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类别："), m_class);
    form->addRow(QStringLiteral("遮蔽方式："), m_mask);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(form);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(720, 560);
    showClasses();
    // The signals are connected and the rows filled by now, so selecting the first row runs
    // rowChosen and sets the combo boxes to match it.
    m_table->selectRow(0);
}

QTableWidget* TfrmFieldClass::table() const
{
    return m_table;
}

void TfrmFieldClass::showClasses()
{
    // The delivered classes and captions are the fallback that keeps the list filled when the
    // database fails. The loads run in order: if only the captions fail, the stored classes stay
    // and are shown with default captions.
    FieldClasses classes = FieldClasses::delivered(ClassifiableFields::all());
    FieldCaptions captions = FieldCaptions::defaults();
    try {
        classes = FieldClasses::load(app().db(), ClassifiableFields::all());
        captions = FieldCaptions::load(app().db());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    const auto& fields = ClassifiableFields::all();
    m_table->setRowCount(int(fields.size()));
    for (int row = 0; row < int(fields.size()); ++row) {
        const ClassifiableField& field = fields[size_t(row)];
        std::optional<MaskPattern> mask = classes.maskOf(field.table, field.column);
        // Only baseinfo columns can have custom captions; fields of the linked tables use the
        // caption from their own definition.
        const QString caption
            = field.table == QLatin1String("baseinfo") ? captions.caption(field.column) : field.caption;
        const QString texts[] = { ChangeCaptions::table(field.table), caption, mask ? kSensitive : kOrdinary,
            mask ? MaskPatterns::caption(*mask) : QString() };
        for (int column = 0; column < 4; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(texts[column]));
        // The visible texts are translated captions, so the real names are kept beside them for
        // lookup and saving. An empty code in the last column marks an ordinary field.
        m_table->item(row, 0)->setData(Qt::UserRole, field.table);
        m_table->item(row, 1)->setData(Qt::UserRole, field.column);
        m_table->item(row, 3)->setData(Qt::UserRole, mask ? MaskPatterns::code(*mask) : QString());
    }
    m_table->resizeColumnsToContents();
}

void TfrmFieldClass::rowChosen()
{
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    const QString code = m_table->item(row, 3)->data(Qt::UserRole).toString();
    m_class->setCurrentIndex(code.isEmpty() ? 0 : 1);
    const ClassifiableField* field = FieldClasses::find(ClassifiableFields::all(),
        m_table->item(row, 0)->data(Qt::UserRole).toString(), m_table->item(row, 1)->data(Qt::UserRole).toString());
    // The mask offered is the stored one, else the delivered one, else Hidden. An ordinary field
    // thus already has a sensible mask selected when the operator switches it to 敏感.
    const QString shown = !code.isEmpty() ? code
        : field && field->delivered       ? MaskPatterns::code(*field->delivered)
                                          : MaskPatterns::code(MaskPattern::Hidden);
    // findData gives -1 for an unknown code; the floor of 0 selects the first pattern instead of
    // leaving the box blank.
    m_mask->setCurrentIndex(std::max(0, m_mask->findData(shown)));
    // This can't be left to the currentIndexChanged handler, which stays silent when the index
    // does not change: going from one ordinary row to another keeps index 0.
    m_mask->setEnabled(!code.isEmpty());
}

void TfrmFieldClass::SaveBtnClick()
{
    const int row = m_table->currentRow();
    if (row < 0) {
        Messages::information(this, QStringLiteral("请选择要设置的项目！"));
        return;
    }
    // The right is asked for at saving, so the window can be opened and read without this check.
    if (!requireRight(this, SensitiveView::kRight))
        return;
    // An empty mask is how an ordinary field is stored; the mask box counts only when the class is
    // 敏感.
    std::optional<MaskPattern> mask;
    if (m_class->currentIndex() == 1)
        mask = MaskPatterns::fromCode(m_mask->currentData().toString());
    try {
        FieldClasses::set(app().db(), ClassifiableFields::all(), m_table->item(row, 0)->data(Qt::UserRole).toString(),
            m_table->item(row, 1)->data(Qt::UserRole).toString(), mask);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // Reached only after a successful write. The row number still fits because the rows follow the
    // fixed order of ClassifiableFields.
    showClasses();
    m_table->selectRow(row);
    Messages::information(this, QStringLiteral("字段分类保存成功！"));
}

void openFieldClasses(QWidget* parent)
{
    TfrmFieldClass window(parent);
    DialogRunner::run(window);
}
