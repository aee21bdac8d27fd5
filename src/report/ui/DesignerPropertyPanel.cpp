/*
 * Builds a form of input widgets and keeps it in step with one band and one object owned
 * elsewhere. showSelection stores the two pointers and load copies their values into the widgets,
 * with m_loading set so that the signals this fires are ignored. A user's edit goes the other way:
 * the widget's signal calls apply with a source string, and apply announces the edit, writes the
 * property behind that string and reports it done. insertField writes a picture's field itself but
 * sends a text's field through the text editor.
 */
#include "report/ui/DesignerPropertyPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QString kindCaption(ObjectKind kind)
{
    // Without a default branch the compiler can warn when a new ObjectKind has no caption here;
    // the return below covers values outside the enum.
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("文本");
    case ObjectKind::Line:
        return QStringLiteral("线条");
    case ObjectKind::Frame:
        return QStringLiteral("方框");
    case ObjectKind::Picture:
        return QStringLiteral("图片");
    }
    return {};
}

// The box has no parent yet; the form takes ownership once the row holding it is added.
QCheckBox* checkBox(const QString& text, const QString& objectName)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(objectName);
    return box;
}

} // namespace

// Both groups must be built before showSelection, because load touches the widgets of both. The
// call with two nullptrs leaves the groups disabled until something is selected.
DesignerPropertyPanel::DesignerPropertyPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    buildObjectGroup();
    buildBandGroup();
    layout->addWidget(m_objectGroup);
    layout->addWidget(m_bandGroup);
    layout->addStretch();
    setMinimumWidth(280);
    showSelection(nullptr, nullptr);
}

// The object name doubles as the source string for apply, so renaming a spin box here means
// changing the comparison there too. The signal is connected after the range is set, so that
// setting it up cannot trigger apply.
QDoubleSpinBox* DesignerPropertyPanel::millimetreSpin(const QString& objectName, double minimum, double maximum)
{
    auto* spin = new QDoubleSpinBox;
    spin->setObjectName(objectName);
    spin->setRange(minimum, maximum);
    spin->setDecimals(1);
    spin->setSingleStep(0.5);
    spin->setSuffix(QStringLiteral(" 毫米"));
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, objectName] { apply(objectName); });
    return spin;
}

// Name and combo boxes use textEdited and activated, which fire only for user actions. The text
// editor, spin boxes, check boxes and font box also signal when load sets them, which is why apply
// needs the m_loading guard.
void DesignerPropertyPanel::buildObjectGroup()
{
    m_objectGroup = new QGroupBox(QStringLiteral("对象属性"));
    auto* form = new QFormLayout(m_objectGroup);
    m_kind = new QLabel;
    form->addRow(QStringLiteral("类型："), m_kind);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("ObjNameEdt"));
    m_name->setToolTip(QStringLiteral("程序按名称在打印前填写的对象（如 Meo_Title）"));
    connect(m_name, &QLineEdit::textEdited, this, [this] { apply(QStringLiteral("name")); });
    form->addRow(QStringLiteral("名称："), m_name);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("ObjTextEdt"));
    m_text->setFixedHeight(70);
    m_text->setToolTip(QStringLiteral("方括号内为数据字段，如 [Name]；[Page] 页号，[Pages] 总页数，[Date] 今天，"
                                      "[Line] 序号，[Count] 记录数，[SUM(字段)] 合计"));
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { apply(QStringLiteral("text")); });
    form->addRow(QStringLiteral("文本："), m_text);
    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("ObjFieldCmb"));
    connect(m_field, &QComboBox::activated, this, &DesignerPropertyPanel::insertField);
    form->addRow(QStringLiteral("数据字段："), m_field);

    m_family = new QFontComboBox;
    m_family->setObjectName(QStringLiteral("ObjFontCmb"));
    connect(m_family, &QFontComboBox::currentFontChanged, this, [this] { apply(QStringLiteral("family")); });
    form->addRow(QStringLiteral("字体："), m_family);
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(QStringLiteral("ObjSizeSpin"));
    m_size->setRange(5, 72);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setSuffix(QStringLiteral(" 磅"));
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this] { apply(QStringLiteral("size")); });
    form->addRow(QStringLiteral("字号："), m_size);
    auto* styles = new QHBoxLayout;
    m_bold = checkBox(QStringLiteral("粗体"), QStringLiteral("ObjBoldChk"));
    m_italic = checkBox(QStringLiteral("斜体"), QStringLiteral("ObjItalicChk"));
    m_underline = checkBox(QStringLiteral("下划线"), QStringLiteral("ObjUnderlineChk"));
    // The three boxes share one source string, so apply writes all three flags whichever was
    // clicked.
    for (QCheckBox* box : { m_bold, m_italic, m_underline }) {
        styles->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { apply(QStringLiteral("style")); });
    }
    form->addRow(QStringLiteral("字形："), styles);

    m_halign = new QComboBox;
    m_halign->setObjectName(QStringLiteral("ObjHAlignCmb"));
    // The order is a contract: load turns the alignment into these indexes and apply uses the
    // index to look up its horizontal array. The vertical list below is tied to its array in the
    // same way.
    m_halign->addItems({ QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐") });
    connect(m_halign, &QComboBox::activated, this, [this] { apply(QStringLiteral("halign")); });
    form->addRow(QStringLiteral("水平对齐："), m_halign);
    m_valign = new QComboBox;
    m_valign->setObjectName(QStringLiteral("ObjVAlignCmb"));
    m_valign->addItems({ QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端") });
    connect(m_valign, &QComboBox::activated, this, [this] { apply(QStringLiteral("valign")); });
    form->addRow(QStringLiteral("垂直对齐："), m_valign);

    auto* frames = new QHBoxLayout;
    m_frameLeft = checkBox(QStringLiteral("左"), QStringLiteral("ObjFrameLeftChk"));
    m_frameTop = checkBox(QStringLiteral("上"), QStringLiteral("ObjFrameTopChk"));
    m_frameRight = checkBox(QStringLiteral("右"), QStringLiteral("ObjFrameRightChk"));
    m_frameBottom = checkBox(QStringLiteral("下"), QStringLiteral("ObjFrameBottomChk"));
    for (QCheckBox* box : { m_frameLeft, m_frameTop, m_frameRight, m_frameBottom }) {
        frames->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { apply(QStringLiteral("frame")); });
    }
    form->addRow(QStringLiteral("边框线："), frames);
    m_lineWidth = millimetreSpin(QStringLiteral("ObjLineWidthSpin"), 0.1, 5);
    // Line widths need finer steps than positions: with the one decimal set by millimetreSpin, a
    // width of 0.25 would be shown rounded.
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.05);
    form->addRow(QStringLiteral("线宽："), m_lineWidth);
    auto* flow = new QHBoxLayout;
    m_wrap = checkBox(QStringLiteral("自动换行"), QStringLiteral("ObjWrapChk"));
    m_shrink = checkBox(QStringLiteral("缩小字体以适应"), QStringLiteral("ObjShrinkChk"));
    for (QCheckBox* box : { m_wrap, m_shrink }) {
        flow->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { apply(QStringLiteral("flow")); });
    }
    form->addRow(QStringLiteral("排列："), flow);
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("ObjFormatCmb"));
    m_format->addItems({ QStringLiteral("原样"), QStringLiteral("金额（两位小数）") });
    connect(m_format, &QComboBox::activated, this, [this] { apply(QStringLiteral("format")); });
    form->addRow(QStringLiteral("数值格式："), m_format);

    m_x = millimetreSpin(QStringLiteral("ObjXSpin"), 0, 500);
    m_y = millimetreSpin(QStringLiteral("ObjYSpin"), 0, 500);
    m_width = millimetreSpin(QStringLiteral("ObjWidthSpin"), 0, 500);
    m_height = millimetreSpin(QStringLiteral("ObjHeightSpin"), 0, 500);
    form->addRow(QStringLiteral("左边距："), m_x);
    form->addRow(QStringLiteral("上边距："), m_y);
    form->addRow(QStringLiteral("宽度："), m_width);
    form->addRow(QStringLiteral("高度："), m_height);
}

void DesignerPropertyPanel::buildBandGroup()
{
    m_bandGroup = new QGroupBox(QStringLiteral("报表区属性"));
    auto* form = new QFormLayout(m_bandGroup);
    m_bandHeight = millimetreSpin(QStringLiteral("BandHeightSpin"), 0, 400);
    form->addRow(QStringLiteral("区高度："), m_bandHeight);
    m_newPage = checkBox(QStringLiteral("每条记录另起一页"), QStringLiteral("BandNewPageChk"));
    connect(m_newPage, &QCheckBox::toggled, this, [this] { apply(QStringLiteral("newPage")); });
    form->addRow(QString(), m_newPage);
}

// Only stores the list; the combo box is refilled by the next load, so call this before
// showSelection.
void DesignerPropertyPanel::setFields(const QList<ReportField>& fields)
{
    m_fields = fields;
}

// The pointers are kept, not copied, and later edits write through them. Call this again, with new
// pointers or nullptrs, before the band or object is destroyed or moved in memory.
void DesignerPropertyPanel::showSelection(ReportBand* band, ReportObject* object)
{
    m_band = band;
    m_object = object;
    load();
}

// Other kinds have the text editor disabled, so they are skipped. Selecting everything lets the
// first key typed replace the old text.
void DesignerPropertyPanel::focusText()
{
    if (m_object && m_object->kind == ObjectKind::Text) {
        m_text->setFocus();
        m_text->selectAll();
    }
}

void DesignerPropertyPanel::load()
{
    // From here to the reset at the end, apply returns at once. Otherwise filling the widgets
    // would count as user edits and write rounded or clamped values back into the object.
    m_loading = true;
    m_objectGroup->setEnabled(m_object != nullptr);
    m_bandGroup->setEnabled(m_band != nullptr);
    // With no object, a default one fills the widgets, so nothing of the previous selection stays
    // visible; the disabled group keeps them from being edited.
    ReportObject shown = m_object ? *m_object : ReportObject();
    bool isText = shown.kind == ObjectKind::Text;
    m_kind->setText(m_object ? kindCaption(shown.kind) : QString());
    m_name->setText(shown.name);
    // Setting the same text again would move the cursor to the start and drop the editor's own
    // undo history, so an unchanged text is left alone.
    if (m_text->toPlainText() != shown.text)
        m_text->setPlainText(shown.text);
    m_field->clear();
    // Entry 0 is a hint without data, so the field at position i of m_fields sits at index i + 1
    // and carries its plain name as item data.
    m_field->addItem(isText ? QStringLiteral("（选择后插入文本）") : QStringLiteral("（选择图片字段）"));
    for (const ReportField& field : m_fields)
        m_field->addItem(QStringLiteral("%1  %2").arg(field.name, field.caption), field.name);
    // A picture shows its bound field. findData gives -1 for a name not in the list, and qMax
    // turns that into 0, the hint. A text stays on the hint, since it may contain several fields.
    if (!isText)
        m_field->setCurrentIndex(qMax(0, m_field->findData(shown.field)));
    m_family->setCurrentFont(QFont(shown.font.family));
    m_size->setValue(shown.font.size);
    m_bold->setChecked(shown.font.bold);
    m_italic->setChecked(shown.font.italic);
    m_underline->setChecked(shown.font.underline);
    // The flags become combo indexes. AlignRight | AlignVCenter gives 2 here and 1 below; with no
    // matching flag the result is left horizontally and centred vertically.
    m_halign->setCurrentIndex(shown.align & Qt::AlignHCenter ? 1 : shown.align & Qt::AlignRight ? 2 : 0);
    m_valign->setCurrentIndex(shown.align & Qt::AlignTop ? 0 : shown.align & Qt::AlignBottom ? 2 : 1);
    m_frameLeft->setChecked(shown.frame & FrameLeft);
    m_frameTop->setChecked(shown.frame & FrameTop);
    m_frameRight->setChecked(shown.frame & FrameRight);
    m_frameBottom->setChecked(shown.frame & FrameBottom);
    m_lineWidth->setValue(shown.lineWidth);
    m_wrap->setChecked(shown.wrap);
    m_shrink->setChecked(shown.shrinkToFit);
    m_format->setCurrentIndex(shown.format == QLatin1String("money") ? 1 : 0);
    m_x->setValue(shown.x);
    m_y->setValue(shown.y);
    m_width->setValue(shown.width);
    m_height->setValue(shown.height);
    // Lines, frames and pictures keep name, line width, position and size editable; the remaining
    // controls apply to text only, apart from the field list set below.
    for (QWidget* textOnly : std::initializer_list<QWidget*> { m_text, m_family, m_size, m_bold, m_italic, m_underline,
             m_halign, m_valign, m_frameLeft, m_frameTop, m_frameRight, m_frameBottom, m_wrap, m_shrink, m_format })
        textOnly->setEnabled(isText);
    m_field->setEnabled(shown.kind == ObjectKind::Text || shown.kind == ObjectKind::Picture);
    m_bandHeight->setValue(m_band ? m_band->height : 0);
    // The box is ticked from the stored flag but can be used for a detail band only, the same
    // condition apply checks when writing.
    m_newPage->setChecked(m_band && m_band->newPageAfter);
    m_newPage->setEnabled(m_band && m_band->kind == BandKind::Detail);
    m_loading = false;
}

void DesignerPropertyPanel::insertField(int index)
{
    // Index 0 is the hint, so choosing it changes nothing.
    if (!m_object || index <= 0)
        return;
    QString field = m_field->itemData(index).toString();
    if (m_object->kind == ObjectKind::Picture) {
        emit aboutToEdit(QStringLiteral("field"));
        m_object->field = field;
        emit edited();
        return;
    }
    // Inserting at the cursor, or over the selected text, fires textChanged, which runs
    // apply("text") with its signals; none are emitted here. A field called Name goes in as
    // [Name].
    m_text->insertPlainText(QLatin1Char('[') + field + QLatin1Char(']'));
    // Shows the hint again. Setting the index in code does not fire activated, so this method is
    // not entered a second time.
    m_field->setCurrentIndex(0);
}

void DesignerPropertyPanel::apply(const QString& source)
{
    if (m_loading)
        return;
    // Band properties come before the object test, because a band can be selected without an
    // object.
    if (source == QLatin1String("BandHeightSpin") || source == QLatin1String("newPage")) {
        if (!m_band)
            return;
        // Must come before the write, so that a directly connected listener still finds the old
        // value to keep for undo.
        emit aboutToEdit(source);
        if (source == QLatin1String("BandHeightSpin"))
            m_band->height = m_bandHeight->value();
        else
            m_band->newPageAfter = m_newPage->isChecked() && m_band->kind == BandKind::Detail;
        emit edited();
        return;
    }
    if (!m_object)
        return;
    emit aboutToEdit(source);
    // Only the property the user touched is written: the others may show a rounded value
    // (or a font this machine lacks) that must not replace the stored one.
    ReportObject& o = *m_object;
    // Each source string matches one block below. For example, a stored x of 12.34 shows as 12.3;
    // editing the width runs only the width block, and x stays 12.34.
    auto from = [&source](const char* name) { return source == QLatin1String(name); };
    if (from("name"))
        o.name = m_name->text().trimmed();
    if (from("text"))
        o.text = m_text->toPlainText();
    if (from("family"))
        o.font.family = m_family->currentFont().family();
    if (from("size"))
        o.font.size = m_size->value();
    if (from("style")) {
        o.font.bold = m_bold->isChecked();
        o.font.italic = m_italic->isChecked();
        o.font.underline = m_underline->isChecked();
    }
    // Both directions live in one value, so it is rebuilt from both combo boxes even if one
    // changed. Indexes 2 and 0 give AlignRight | AlignTop.
    if (from("halign") || from("valign")) {
        const Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
        const Qt::Alignment vertical[] = { Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom };
        o.align = horizontal[m_halign->currentIndex()] | vertical[m_valign->currentIndex()];
    }
    // Each ticked side adds its bit; with no box ticked the value is 0, meaning no frame lines.
    if (from("frame"))
        o.frame = (m_frameLeft->isChecked() ? FrameLeft : 0) | (m_frameTop->isChecked() ? FrameTop : 0)
            | (m_frameRight->isChecked() ? FrameRight : 0) | (m_frameBottom->isChecked() ? FrameBottom : 0);
    if (from("flow")) {
        o.wrap = m_wrap->isChecked();
        o.shrinkToFit = m_shrink->isChecked();
    }
    // load shows any format other than "money" as the first entry, and choosing that entry stores
    // an empty string.
    if (from("format"))
        o.format = m_format->currentIndex() == 1 ? QStringLiteral("money") : QString();
    if (from("ObjLineWidthSpin"))
        o.lineWidth = m_lineWidth->value();
    if (from("ObjXSpin"))
        o.x = m_x->value();
    if (from("ObjYSpin"))
        o.y = m_y->value();
    if (from("ObjWidthSpin"))
        o.width = m_width->value();
    if (from("ObjHeightSpin"))
        o.height = m_height->value();
    emit edited();
}
