/*
 * Edits one report template in memory through a canvas and a property panel, and writes it back to
 * its own path on save. A change made here takes a snapshot with rememberForUndo, alters m_report,
 * sets the canvas selection again and ends in afterChange, which marks the report modified and
 * updates the actions. The snapshot has to come first, because undo and redo swap whole templates
 * instead of replaying steps. The panel works through pointers into m_report's lists, so
 * selectionChanged must hand it new ones whenever those lists have changed.
 */
#include "report/ui/ReportDesigner.h"

#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/ui/DesignerCanvas.h"
#include "report/ui/DesignerPropertyPanel.h"
#include "report/ui/ReportPreviewDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The most snapshots rememberForUndo keeps. Each is a whole template, so the limit also bounds the
// memory the history can take.
constexpr int kUndoDepth = 200;

// A copy that owns its own lists, so that the template being edited keeps its storage and
// the property panel's pointer into it stays valid.
ReportTemplate detachedCopy(const ReportTemplate& report)
{
    ReportTemplate copy = report;
    // Qt containers share storage until one side is written to. Detaching the outer list copies
    // the bands, but each copied band still shares its object list with the original, so the loop
    // detaches those one by one.
    copy.bands.detach();
    for (ReportBand& band : copy.bands)
        band.objects.detach();
    return copy;
}

QAction* toolAction(QToolBar* toolBar, const QString& text, const QString& objectName, const QKeySequence& keys = {})
{
    QAction* action = toolBar->addAction(text);
    action->setObjectName(objectName);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // The mnemonic is cut from the tooltip: "保存(&S)" with Ctrl+S reads "保存 (Ctrl+S)".
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            QString(text).remove(QStringLiteral("(&S)")), keys.toString(QKeySequence::NativeText)));
    }
    return action;
}

} // namespace

// The template is loaded in the initializer list, so a ReportError leaves before any child widget
// is made. The canvas, the panel and the tool bar must all exist before the closing calls, because
// selectionChanged and updateActions use them without a null check.
ReportDesigner::ReportDesigner(const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_path(path)
    , m_report(ReportTemplate::load(path))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1180, 800);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolBar);

    m_canvas = new DesignerCanvas(m_report);
    auto* canvasScroll = new QScrollArea;
    canvasScroll->setWidget(m_canvas);
    canvasScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    canvasScroll->setBackgroundRole(QPalette::Dark);
    m_panel = new DesignerPropertyPanel;
    m_panel->setFields(m_report.fields);
    auto* panelScroll = new QScrollArea;
    panelScroll->setWidget(m_panel);
    panelScroll->setWidgetResizable(true);
    auto* splitter = new QSplitter;
    splitter->addWidget(canvasScroll);
    splitter->addWidget(panelScroll);
    // Only the canvas side has a stretch factor, so it takes the extra width when the window
    // grows.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({ 860, 320 });
    layout->addWidget(splitter, 1);
    m_status
        = new QLabel(QStringLiteral("拖动对象可移动，拖动选中框上的小方块可改变大小，拖动报表区下边线可改变区高度；"
                                    "方向键移动 0.5 毫米，Ctrl+方向键 0.1 毫米，Shift+方向键改变大小。"));
    m_status->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(m_status);
    buildToolBar(toolBar);

    // Canvas changes pass an empty source, so each one gets its own undo step. The panel passes a
    // source of its own, which lets a run of edits share a step.
    connect(m_canvas, &DesignerCanvas::aboutToChange, this, [this] { rememberForUndo(QString()); });
    connect(m_canvas, &DesignerCanvas::changed, this, [this] {
        afterChange();
        selectionChanged(); // the panel shows the new place and size
    });
    connect(m_canvas, &DesignerCanvas::selectionChanged, this, &ReportDesigner::selectionChanged);
    connect(m_canvas, &DesignerCanvas::editRequested, m_panel, &DesignerPropertyPanel::focusText);
    connect(m_panel, &DesignerPropertyPanel::aboutToEdit, this, &ReportDesigner::rememberForUndo);
    // The panel already shows its own edit, so only the canvas is refreshed. Calling
    // selectionChanged here would clear m_lastSource and give every edit of a run its own undo
    // step.
    connect(m_panel, &DesignerPropertyPanel::edited, this, [this] {
        m_canvas->refresh();
        afterChange();
    });
    selectionChanged();
    updateActions();
}

ReportDesigner::~ReportDesigner() = default;

// Only the actions that updateActions enables and disables are kept in members; the others stay
// enabled.
void ReportDesigner::buildToolBar(QToolBar* toolBar)
{
    connect(toolAction(toolBar, QStringLiteral("保存(&S)"), QStringLiteral("SaveAct"), QKeySequence::Save),
        &QAction::triggered, this, &ReportDesigner::save);
    m_undoAction = toolAction(toolBar, QStringLiteral("撤销"), QStringLiteral("UndoAct"), QKeySequence::Undo);
    connect(m_undoAction, &QAction::triggered, this, &ReportDesigner::undo);
    m_redoAction = toolAction(toolBar, QStringLiteral("重做"), QStringLiteral("RedoAct"), QKeySequence::Redo);
    connect(m_redoAction, &QAction::triggered, this, &ReportDesigner::redo);
    toolBar->addSeparator();
    connect(toolAction(toolBar, QStringLiteral("文本"), QStringLiteral("AddTextAct")), &QAction::triggered, this,
        [this] { addObject(ObjectKind::Text, QStringLiteral("文本")); });
    QAction* field = toolAction(toolBar, QStringLiteral("数据字段"), QStringLiteral("AddFieldAct"));
    field->setMenu(fieldMenu());
    // The action has no slot of its own, so a plain click has to open the menu.
    if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(field)))
        button->setPopupMode(QToolButton::InstantPopup);
    connect(toolAction(toolBar, QStringLiteral("页码"), QStringLiteral("AddPageNoAct")), &QAction::triggered, this,
        [this] { addObject(ObjectKind::Text, QStringLiteral("第[Page]页/共[Pages]页")); });
    connect(toolAction(toolBar, QStringLiteral("线条"), QStringLiteral("AddLineAct")), &QAction::triggered, this,
        [this] { addObject(ObjectKind::Line); });
    connect(toolAction(toolBar, QStringLiteral("方框"), QStringLiteral("AddFrameAct")), &QAction::triggered, this,
        [this] { addObject(ObjectKind::Frame); });
    connect(toolAction(toolBar, QStringLiteral("图片"), QStringLiteral("AddPictureAct")), &QAction::triggered, this,
        [this] { addObject(ObjectKind::Picture); });
    m_duplicateAction = toolAction(
        toolBar, QStringLiteral("复制对象"), QStringLiteral("DuplicateAct"), QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(m_duplicateAction, &QAction::triggered, this, &ReportDesigner::duplicateSelected);
    m_deleteAction = toolAction(toolBar, QStringLiteral("删除对象"), QStringLiteral("DeleteAct"), QKeySequence::Delete);
    connect(m_deleteAction, &QAction::triggered, this, &ReportDesigner::deleteSelected);
    toolBar->addSeparator();
    QAction* bands = toolAction(toolBar, QStringLiteral("报表区"), QStringLiteral("BandsAct"));
    bands->setMenu(bandMenu());
    if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(bands)))
        button->setPopupMode(QToolButton::InstantPopup);
    connect(toolAction(toolBar, QStringLiteral("页面设置"), QStringLiteral("PageSetupAct")), &QAction::triggered, this,
        &ReportDesigner::pageSetup);
    connect(toolAction(toolBar, QStringLiteral("预览"), QStringLiteral("PreviewAct")), &QAction::triggered, this,
        &ReportDesigner::preview);
    toolBar->addSeparator();
    auto* zoom = new QComboBox;
    zoom->setObjectName(QStringLiteral("ZoomCmb"));
    zoom->setToolTip(QStringLiteral("显示比例"));
    zoom->setAccessibleName(QStringLiteral("显示比例"));
    for (int percent : { 50, 75, 100, 125, 150, 200 })
        zoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Index 2 is the 100% entry. The activated signal comes only from a choice by the user, so
    // setting the index here does not touch the canvas.
    zoom->setCurrentIndex(2);
    connect(zoom, &QComboBox::activated, this, [this, zoom] { m_canvas->setZoom(zoom->currentData().toDouble()); });
    toolBar->addWidget(zoom);
    toolBar->addSeparator();
    connect(toolAction(toolBar, QStringLiteral("关闭"), QStringLiteral("CloseAct")), &QAction::triggered, this,
        &ReportDesigner::reject);
}

// Filled once, from the fields loaded with the template. The caption serves only as the menu
// label; what gets inserted is the name in brackets, so a field called Total gives the text
// "[Total]".
QMenu* ReportDesigner::fieldMenu()
{
    auto* menu = new QMenu(this);
    for (const ReportField& field : m_report.fields) {
        QString text = field.caption.isEmpty() ? field.name : QStringLiteral("%1（%2）").arg(field.caption, field.name);
        // The name is captured by value, because the slot runs long after the loop's reference is
        // gone.
        connect(menu->addAction(text), &QAction::triggered, this,
            [this, name = field.name] { addObject(ObjectKind::Text, QLatin1Char('[') + name + QLatin1Char(']')); });
    }
    if (m_report.fields.isEmpty())
        menu->addAction(QStringLiteral("（本报表未列出数据字段）"))->setEnabled(false);
    return menu;
}

QMenu* ReportDesigner::bandMenu()
{
    auto* menu = new QMenu(this);
    // Refilled each time it opens, so the check marks match the bands present at that moment, even
    // after an undo or redo.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (BandKind kind : ReportTemplate::allBandKinds()) {
            QAction* action = menu->addAction(ReportTemplate::bandCaption(kind));
            action->setCheckable(true);
            // Set before toggled is connected; otherwise filling the menu would itself call
            // toggleBand.
            action->setChecked(m_report.band(kind) != nullptr);
            connect(action, &QAction::toggled, this, [this, kind](bool on) { toggleBand(kind, on); });
        }
    });
    return menu;
}

const ReportTemplate& ReportDesigner::report() const
{
    return m_report;
}

DesignerCanvas* ReportDesigner::canvas() const
{
    return m_canvas;
}

DesignerPropertyPanel* ReportDesigner::properties() const
{
    return m_panel;
}

// True from the first change until a successful save. Undo and redo count as changes too, so
// stepping back to the saved state still reports true.
bool ReportDesigner::isModified() const
{
    return m_modified;
}

// The modified flag is cleared only once the write has succeeded, and reject relies on the false
// result to keep the dialog open. The undo history is left alone, so steps from before a save can
// still be undone.
bool ReportDesigner::save()
{
    try {
        m_report.save(m_path);
    } catch (const ReportError& error) {
        Messages::error(this, error.message());
        return false;
    }
    m_modified = false;
    updateActions();
    return true;
}

// Must be called before m_report is altered. Three calls in a row with the same non-empty source
// store one snapshot, the state before the first edit; an empty source always stores one.
void ReportDesigner::rememberForUndo(const QString& source)
{
    if (!source.isEmpty() && source == m_lastSource)
        return; // one undo step for a run of edits in one field
    m_lastSource = source;
    m_undo << detachedCopy(m_report);
    // With 200 snapshots stored, the next one makes 201 and the oldest is dropped.
    if (m_undo.size() > kUndoDepth)
        m_undo.removeFirst();
    // The undone states no longer follow from the report once it takes a new change. The early
    // return above can skip this, because undo and redo clear m_lastSource and so the first edit
    // after them always gets here.
    m_redo.clear();
}

void ReportDesigner::afterChange()
{
    m_modified = true;
    m_canvas->update();
    updateActions();
}

// Swaps the current template with the newest snapshot, and the current one goes to the redo list
// before it is overwritten.
void ReportDesigner::undo()
{
    if (m_undo.isEmpty())
        return;
    m_redo << detachedCopy(m_report);
    m_report = m_undo.takeLast();
    // Without this, the next edit in the same field would count as part of the earlier run and get
    // no snapshot.
    m_lastSource.clear();
    // The assignment replaced all bands and objects, so pointers into the old lists no longer
    // hold. The same indexes are selected again for that reason.
    m_canvas->select(m_canvas->selectedBand(), m_canvas->selectedObject());
    afterChange();
}

// The mirror of undo. It appends to m_undo directly, because rememberForUndo would clear the redo
// list being stepped through. Steps only move between the two lists here, so m_undo cannot grow
// past kUndoDepth.
void ReportDesigner::redo()
{
    if (m_redo.isEmpty())
        return;
    m_undo << detachedCopy(m_report);
    m_report = m_redo.takeLast();
    m_lastSource.clear();
    m_canvas->select(m_canvas->selectedBand(), m_canvas->selectedObject());
    afterChange();
}

// Gives the index of the band for a new object. It may add a detail band to the report, so the
// caller has to take its undo snapshot first.
int ReportDesigner::targetBand()
{
    if (m_canvas->selectedBand() >= 0)
        return m_canvas->selectedBand();
    m_report.ensureBand(BandKind::Detail);
    for (int i = 0; i < m_report.bands.size(); ++i) {
        if (m_report.bands[i].kind == BandKind::Detail)
            return i;
    }
    return 0;
}

// The snapshot comes before targetBand, so one undo removes the new object together with a detail
// band made for it. Text objects keep the default size of ReportObject, since no branch below sets
// one.
void ReportDesigner::addObject(ObjectKind kind, const QString& text)
{
    rememberForUndo(QString());
    int band = targetBand();
    ReportObject object;
    object.kind = kind;
    object.text = text;
    object.x = 2;
    object.y = 1;
    if (kind == ObjectKind::Line) {
        object.width = 50;
        object.height = 0;
    } else if (kind == ObjectKind::Picture) {
        object.width = 30;
        object.height = 40;
        object.field = QStringLiteral("Photo");
    } else if (kind == ObjectKind::Frame) {
        object.width = 50;
        object.height = 20;
    }
    ReportBand& target = m_report.bands[band];
    // The band grows to hold the object plus a margin of 1, and never shrinks. A picture at y 1
    // with height 40 needs 42, so a band of 10 becomes 42 and one of 60 stays as it is.
    target.height = qMax(target.height, object.y + object.height + 1);
    target.objects << object;
    m_canvas->select(band, int(target.objects.size()) - 1);
    afterChange();
}

void ReportDesigner::deleteSelected()
{
    if (!m_canvas->currentObject())
        return;
    rememberForUndo(QString());
    m_report.bands[m_canvas->selectedBand()].objects.removeAt(m_canvas->selectedObject());
    // The band stays selected but no object does, since the old index now names the following
    // object or lies past the end.
    m_canvas->select(m_canvas->selectedBand(), -1);
    afterChange();
}

void ReportDesigner::duplicateSelected()
{
    ReportObject* current = m_canvas->currentObject();
    if (!current)
        return;
    rememberForUndo(QString());
    // The pointer is still good after the snapshot, because detachedCopy leaves m_report's storage
    // in place. Appending may move the list, so the object is copied before that.
    ReportObject copy = *current;
    copy.name.clear(); // a named object must stay unique
    // Shifted so that the copy does not hide the original: an object at 2, 1 gets its copy at 4,
    // 3.
    copy.x += 2;
    copy.y += 2;
    QList<ReportObject>& objects = m_report.bands[m_canvas->selectedBand()].objects;
    objects << copy;
    m_canvas->select(m_canvas->selectedBand(), int(objects.size()) - 1);
    afterChange();
}

void ReportDesigner::toggleBand(BandKind kind, bool present)
{
    // Avoids an undo step that changes nothing. It also means that below, when present is false,
    // the band exists and its pointer can be used.
    if (present == (m_report.band(kind) != nullptr))
        return;
    // The question comes only when objects would be lost, and before the snapshot, so declining
    // leaves both the report and the history as they were.
    if (!present && !m_report.band(kind)->objects.isEmpty()
        && !Messages::question(
            this, QStringLiteral("确实要删除“%1”区及其中的全部对象吗？").arg(ReportTemplate::bandCaption(kind))))
        return;
    rememberForUndo(QString());
    if (present)
        m_report.ensureBand(kind).height = 10;
    else
        m_report.removeBand(kind);
    // Adding or removing a band can shift the indexes of the others, so the old selection might
    // name a different band.
    m_canvas->select(-1, -1);
    afterChange();
}

void ReportDesigner::pageSetup()
{
    // The printer only carries the page layout into the dialog and back out; nothing is printed
    // here.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.pageLayout());
    QPageSetupDialog dialog(&printer, this);
    if (DialogRunner::run(dialog) != QDialog::Accepted)
        return;
    rememberForUndo(QString());
    m_report.setPageLayout(printer.pageLayout());
    m_canvas->select(m_canvas->selectedBand(), m_canvas->selectedObject());
    afterChange();
}

void ReportDesigner::preview()
{
    // One sample row that shows each field's caption where its value will be.
    ReportData sample;
    QList<QVariant> row;
    // Columns and values are added in the same loop, so each value lands under its own column. A
    // field without a caption shows its name.
    for (const ReportField& field : m_report.fields) {
        sample.addColumn(field.name);
        row << (field.caption.isEmpty() ? field.name : field.caption);
    }
    sample.appendRow(row);
    // Uses the report as it stands in memory, saved or not. The dialog keeps a reference to the
    // engine, so the engine is declared first and destroyed after it.
    ReportEngine engine(m_report, sample);
    ReportPreviewDialog dialog(engine, this);
    DialogRunner::run(dialog);
}

void ReportDesigner::selectionChanged()
{
    // Ends the current run of edits, so the same field edited on another object starts a new undo
    // step.
    m_lastSource.clear();
    int band = m_canvas->selectedBand();
    // These pointers go straight into m_report's lists and hold only until a list is changed or
    // replaced. A band index below 0 means no band is selected.
    m_panel->showSelection(band >= 0 ? &m_report.bands[band] : nullptr, m_canvas->currentObject());
    updateActions();
}

void ReportDesigner::updateActions()
{
    // Both values go through one arg call, so a file name containing "%1" or "%2" is not itself
    // filled in.
    setWindowTitle(QStringLiteral("报表设计 - %1%2")
                       .arg(QFileInfo(m_path).fileName(), m_modified ? QStringLiteral(" *") : QString()));
    m_undoAction->setEnabled(!m_undo.isEmpty());
    m_redoAction->setEnabled(!m_redo.isEmpty());
    bool hasObject = m_canvas->currentObject() != nullptr;
    m_deleteAction->setEnabled(hasObject);
    m_duplicateAction->setEnabled(hasObject);
}

// Qt sends Esc and the window's close button here as well, so every such way out asks about
// unsaved changes. Answering no discards them; answering yes closes the dialog only if save
// succeeds.
void ReportDesigner::reject()
{
    if (m_modified && Messages::question(this, QStringLiteral("报表已修改，要保存修改吗？")) && !save())
        return;
    QDialog::reject();
}
