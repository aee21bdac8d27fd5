/*
 * Shows one person's materials as a tree, with thumbnails and a page view beside it, and lets the
 * clerk edit, scan, print and export them. reload reads m_materials and rebuilds the tree; a new
 * current item in the tree then runs selectionChanged, which refreshes the thumbnails and the
 * page. The edit handlers look up the selection, ask for the right, make the change and reload, so
 * the screen follows what is stored. m_reloading silences selection signals that the code itself
 * causes. Material and page pointers lead into m_materials and hold only until the next reload.
 */
#include "personnelfile/ui/PersonnelFileWindow.h"

#include "access/ui/RequireRight.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/FileChoosers.h"
#include "base/ui/Messages.h"
#include "db/ChangeNotices.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/ui/MaterialDialog.h"
#include "personnelfile/ui/PersonnelFileOutput.h"
#include "personnelfile/ui/ScanDialog.h"
#include "settings/AppContext.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// KindRole says how to read IdRole on a tree item: a class stores its code as a string, a material
// or page its numeric id. Thumbnails carry IdRole alone.
enum Role { KindRole = Qt::UserRole, IdRole };
enum Kind { ClassItem, MaterialItem, PageItem };
const QSize kThumbnail(96, 128);
constexpr int kThumbnailsAtOnce = 12;

QPushButton* button(QWidget* parent, QLayout* layout, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

QString pageLine(const MaterialPage& page)
{
    return QStringLiteral("第 %1 页　%2 dpi　%3%4")
        .arg(page.position)
        .arg(page.dpi)
        .arg(page.colour, page.rotation ? QStringLiteral("　旋转 %1°").arg(page.rotation) : QString());
}

} // namespace

PersonnelFileWindow::PersonnelFileWindow(const QString& bid, QWidget* parent)
    : QDialog(parent)
    , m_bid(bid)
{
    setObjectName(QStringLiteral("PersonnelFileWindow"));
    const QString name = PersonnelFile::personName(app().db(), bid);
    setWindowTitle(QStringLiteral("档案材料 — %1 %2").arg(bid, name));
    // The controls must exist before reload fills them, and the first reload comes before any
    // notice from other clerks is followed.
    buildControls();
    reload();
    followOtherClerks();
}

// Another clerk's change of this file on a shared archive is shown where the clerk was.
void PersonnelFileWindow::followOtherClerks()
{
    // Without a notice source the window still works, but shows changes made elsewhere only after
    // its next reload.
    ChangeNotices* notices = ChangeNotices::program();
    if (!notices)
        return;
    // The ids are read from the current selection and passed by value, because reload replaces the
    // list that both pointers lead into. An id of 0 stands for nothing selected.
    auto follow = [this] {
        const Material* material = currentMaterial();
        const MaterialPage* page = currentPage();
        reload(material ? material->id : 0, page ? page->id : 0);
    };
    // One notice may name several of these tables; the return after the first match keeps that to
    // a single reload. Passing this as context ends the connection together with the window.
    connect(notices, &ChangeNotices::changed, this, [follow](const QStringList& tables) {
        for (const char* table : { "dacl", "dacl_page", "dacl_class", "baseinfo" }) {
            if (tables.contains(QLatin1String(table))) {
                follow();
                return;
            }
        }
    });
    connect(notices, &ChangeNotices::resynced, this, follow);
}

void PersonnelFileWindow::buildControls()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("MaterialTree"));
    m_tree->setHeaderLabels({ QStringLiteral("类别 / 顺序号"), QStringLiteral("材料名称"),
        QStringLiteral("材料形成时间"), QStringLiteral("页数"), QStringLiteral("备注") });
    m_tree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tree->setColumnWidth(0, 150);
    m_tree->setColumnWidth(2, 100);
    m_tree->setColumnWidth(3, 40);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &PersonnelFileWindow::selectionChanged);

    m_thumbs = new QListWidget(this);
    m_thumbs->setObjectName(QStringLiteral("ThumbList"));
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setIconSize(kThumbnail);
    m_thumbs->setMovement(QListView::Snap);
    m_thumbs->setDragDropMode(QAbstractItemView::InternalMove);
    m_thumbs->setFlow(QListView::TopToBottom);
    m_thumbs->setWrapping(false);
    m_thumbs->setFixedWidth(kThumbnail.width() + 40);
    // The handler may reload, which clears this very list, so it waits for the event loop instead
    // of running inside the model's move signal while the drop is still being handled.
    connect(m_thumbs->model(), &QAbstractItemModel::rowsMoved, this,
        [this] { QTimer::singleShot(0, this, &PersonnelFileWindow::thumbnailsReordered); });
    // A click on a thumbnail is passed on to the tree, which stays the one place that holds the
    // selection. The tree's signal leads back to showThumbnails, which sets the row under
    // m_reloading, so the two views do not call each other in a circle. Row -1 comes when the list
    // is emptied.
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_reloading || row < 0)
            return;
        const qint64 pageId = m_thumbs->item(row)->data(IdRole).toLongLong();
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if ((*it)->data(0, KindRole).toInt() == PageItem && (*it)->data(0, IdRole).toLongLong() == pageId)
                m_tree->setCurrentItem(*it);
        }
    });

    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("PageView"));
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    // The label keeps the size that scalePage gives it, so a page larger than the viewport gets
    // scroll bars instead of being squeezed.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pageInfo = new QLabel(this);
    m_pageInfo->setObjectName(QStringLiteral("PageInfo"));

    auto* zoom = new QHBoxLayout;
    connect(button(this, zoom, QStringLiteral("适合宽度(&W)"), "FitBtn"), &QPushButton::clicked, this, [this] {
        m_zoom = 0;
        scalePage();
    });
    connect(button(this, zoom, QStringLiteral("100%(&1)"), "ActualBtn"), &QPushButton::clicked, this, [this] {
        m_zoom = 1;
        scalePage();
    });
    connect(button(this, zoom, QStringLiteral("放大(&+)"), "ZoomInBtn"), &QPushButton::clicked, this, [this] {
        // From fit-width the step starts at the scale now on screen: an image 1600 wide shown at
        // 800 is at 0.5, and one step makes it 0.625, or 1000 pixels. The scale stops at 8, and
        // qMax avoids a division by zero when no image is loaded.
        m_zoom = qMin(8.0, (m_zoom == 0 ? double(shownWidth()) / qMax(1, m_image.width()) : m_zoom) * 1.25);
        scalePage();
    });
    connect(button(this, zoom, QStringLiteral("缩小(&-)"), "ZoomOutBtn"), &QPushButton::clicked, this, [this] {
        // The same starting point as for zooming in, divided by 1.25: a scale of 0.5 becomes 0.4.
        // The lower limit is 0.05.
        m_zoom = qMax(0.05, (m_zoom == 0 ? double(shownWidth()) / qMax(1, m_image.width()) : m_zoom) / 1.25);
        scalePage();
    });
    zoom->addStretch();
    zoom->addWidget(m_pageInfo);

    auto* viewer = new QWidget(this);
    auto* viewerLayout = new QVBoxLayout(viewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->addLayout(zoom);
    viewerLayout->addWidget(m_scroll);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_thumbs);
    splitter->addWidget(viewer);
    splitter->setSizes({ 560, kThumbnail.width() + 40, 480 });

    auto* buttons = new QHBoxLayout;
    connect(button(this, buttons, QStringLiteral("添加材料(&A)"), "AddBtn"), &QPushButton::clicked, this,
        &PersonnelFileWindow::AddBtnClick);
    connect(button(this, buttons, QStringLiteral("修改材料(&M)"), "ModifyBtn"), &QPushButton::clicked, this,
        &PersonnelFileWindow::ModifyBtnClick);
    connect(button(this, buttons, QStringLiteral("删除材料(&D)"), "DeleteBtn"), &QPushButton::clicked, this,
        &PersonnelFileWindow::DeleteBtnClick);
    connect(button(this, buttons, QStringLiteral("上移(&U)"), "UpBtn"), &QPushButton::clicked, this,
        [this] { moveSelected(-1); });
    connect(button(this, buttons, QStringLiteral("下移(&O)"), "DownBtn"), &QPushButton::clicked, this,
        [this] { moveSelected(1); });
    connect(button(this, buttons, QStringLiteral("添加页面(&G)"), "AddPageBtn"), &QPushButton::clicked, this,
        &PersonnelFileWindow::AddPageBtnClick);
    connect(button(this, buttons, QStringLiteral("扫描(&C)"), "ScanBtn"), &QPushButton::clicked, this,
        &PersonnelFileWindow::ScanBtnClick);
    connect(button(this, buttons, QStringLiteral("删除页面(&E)"), "DeletePageBtn"), &QPushButton::clicked, this,
        &PersonnelFileWindow::DeletePageBtnClick);
    connect(button(this, buttons, QStringLiteral("向左旋转(&L)"), "RotateLeftBtn"), &QPushButton::clicked, this,
        [this] { rotateSelected(-1); });
    connect(button(this, buttons, QStringLiteral("向右旋转(&R)"), "RotateBtn"), &QPushButton::clicked, this,
        [this] { rotateSelected(1); });
    buttons->addStretch();
    auto* output = new QHBoxLayout;
    connect(button(this, output, QStringLiteral("打印目录(&P)"), "PrintBtn"), &QPushButton::clicked, this,
        [this] { PersonnelFileOutput::printCatalogue(this, m_bid); });
    connect(button(this, output, QStringLiteral("目录设计"), "DesignBtn"), &QPushButton::clicked, this,
        [this] { PersonnelFileOutput::designCatalogue(this); });
    connect(button(this, output, QStringLiteral("导出PDF(&F)"), "PdfBtn"), &QPushButton::clicked, this,
        [this] { PersonnelFileOutput::exportPdf(this, m_bid); });
    connect(button(this, output, QStringLiteral("打印本页(&Y)"), "PrintPageBtn"), &QPushButton::clicked, this, [this] {
        // currentPage finds its page through currentMaterial, so a page that is not null means the
        // material is not null either.
        if (const MaterialPage* page = currentPage())
            PersonnelFileOutput::printPages(this, currentMaterial()->id, page->id);
        else
            Messages::information(this, QStringLiteral("请先选择要打印的页面。"));
    });
    connect(
        button(this, output, QStringLiteral("打印材料(&I)"), "PrintMaterialBtn"), &QPushButton::clicked, this, [this] {
            if (const Material* material = currentMaterial())
                PersonnelFileOutput::printPages(this, material->id, 0);
            else
                Messages::information(this, QStringLiteral("请先选择要打印的材料。"));
        });
    output->addStretch();
    connect(
        button(this, output, QStringLiteral("关闭(&X)"), "CloseBtn"), &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    layout->addLayout(output);

    // Next and previous page from anywhere in the window.
    for (auto [key, step] : { std::pair { Qt::Key_PageDown, 1 }, std::pair { Qt::Key_PageUp, -1 } }) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The init-capture gives the lambda its own copy of step; before C++20 a structured
        // binding could not be captured by its plain name.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { stepPage(step); });
    }
    resize(1180, 720);
}

// Rebuilds the tree from the database and selects the given page or, when selectPage is 0, the
// given material. If the wanted item is no longer there, nothing is selected: a page id that has
// vanished does not fall back to its material.
void PersonnelFileWindow::reload(qint64 selectMaterial, qint64 selectPage)
{
    // Clearing and refilling the tree emits selection signals; while this flag is up,
    // selectionChanged ignores them and does not look up half-built items.
    m_reloading = true;
    // Pages may have been turned, moved or added although the same material stays selected, so the
    // comparison of material ids in showThumbnails is not enough to notice it.
    m_thumbsStale = true;
    try {
        m_materials = PersonnelFile::materials(app().db(), m_bid);
        m_tree->clear();
        QTreeWidgetItem* select = nullptr;
        QHash<QString, QTreeWidgetItem*> classItems;
        // Parents are looked up among the classes already inserted, so a class has to come before
        // its sub-classes in this list. For 4-1 the part before the hyphen, 4, is the key; if it
        // is not found, the sub-class becomes a top-level item.
        for (const MaterialClass& c : PersonnelFile::classes(app().db())) {
            // A sub-class (4-1) sits under its class (四).
            QTreeWidgetItem* parentClass
                = c.isSubClass() ? classItems.value(c.code.section(QLatin1Char('-'), 0, 0)) : nullptr;
            const QStringList text { c.numeral() + QLatin1Char(' ') + c.name };
            auto* item = parentClass ? new QTreeWidgetItem(parentClass, text) : new QTreeWidgetItem(m_tree, text);
            item->setFirstColumnSpanned(true);
            item->setData(0, KindRole, ClassItem);
            item->setData(0, IdRole, c.code);
            classItems.insert(c.code, item);
        }
        for (const Material& m : m_materials) {
            // A material whose class code is not among the classes is put at the top level, so it
            // stays visible and can be selected.
            QTreeWidgetItem* parent = classItems.value(m.classCode);
            const QStringList columns { m.number(), m.name, m.formedOn, QString::number(m.pageCount), m.remark };
            auto* item = parent ? new QTreeWidgetItem(parent, columns) : new QTreeWidgetItem(m_tree, columns);
            item->setData(0, KindRole, MaterialItem);
            item->setData(0, IdRole, m.id);
            // pageCount is the number entered for the material, pages are the images stored. With
            // 5 entered and 4 stored, the tooltip on the count column names both.
            if (m.pages.size() != m.pageCount)
                item->setToolTip(3, QStringLiteral("页数 %1 与页面数 %2 不符").arg(m.pageCount).arg(m.pages.size()));
            if (m.id == selectMaterial && selectPage == 0)
                select = item;
            for (const MaterialPage& page : m.pages) {
                auto* pageItem = new QTreeWidgetItem(item, { pageLine(page) });
                pageItem->setFirstColumnSpanned(true);
                pageItem->setData(0, KindRole, PageItem);
                pageItem->setData(0, IdRole, page.id);
                if (page.id == selectPage)
                    select = pageItem;
            }
        }
        m_tree->expandAll();
        // The flag has to fall before the selection is set, otherwise selectionChanged would
        // return at once and the old thumbnails and page would stay on screen.
        m_reloading = false;
        if (select)
            m_tree->setCurrentItem(select);
        else
            selectionChanged();
    } catch (const DbError& error) {
        // The failure path must lower the flag too, or the window would ignore every later
        // selection.
        m_reloading = false;
        Messages::error(this, error.message());
    }
}

// A selected page counts as its parent material, so material commands also work from a page. A
// class or an empty selection gives null.
const Material* PersonnelFileWindow::currentMaterial() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item && item->data(0, KindRole).toInt() == PageItem)
        item = item->parent();
    if (!item || item->data(0, KindRole).toInt() != MaterialItem)
        return nullptr;
    const qint64 id = item->data(0, IdRole).toLongLong();
    for (const Material& m : m_materials) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

// Null unless a page item itself is selected; a selected material does not stand for its first
// page.
const MaterialPage* PersonnelFileWindow::currentPage() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const Material* material = currentMaterial();
    if (!item || !material || item->data(0, KindRole).toInt() != PageItem)
        return nullptr;
    const qint64 id = item->data(0, IdRole).toLongLong();
    for (const MaterialPage& page : material->pages) {
        if (page.id == id)
            return &page;
    }
    return nullptr;
}

// The one place where a new selection reaches the other two views. reload calls it directly when
// it has nothing to select, so that they are emptied.
void PersonnelFileWindow::selectionChanged()
{
    if (m_reloading)
        return;
    showThumbnails(currentMaterial());
    showPage();
}

// The list remembers in its "material" property whose pages it holds. Going from page 2 to page 3
// of one material therefore only moves the current row and keeps the finished thumbnails; another
// material or a fresh read rebuilds the list.
void PersonnelFileWindow::showThumbnails(const Material* material)
{
    const qint64 shown = m_thumbs->property("material").toLongLong();
    const qint64 wanted = material ? material->id : 0;
    const MaterialPage* page = currentPage();
    m_reloading = true;
    if (m_thumbsStale || shown != wanted) {
        m_thumbsStale = false;
        m_thumbs->clear();
        // Set before fillThumbnails is called, which compares this property with the id it was
        // given and would otherwise return without drawing.
        m_thumbs->setProperty("material", wanted);
        if (material) {
            for (const MaterialPage& p : material->pages) {
                auto* item = new QListWidgetItem(QStringLiteral("第 %1 页").arg(p.position), m_thumbs);
                item->setData(IdRole, p.id);
                item->setSizeHint(kThumbnail + QSize(16, 28));
            }
            fillThumbnails(wanted, 0);
        }
    }
    for (int row = 0; row < m_thumbs->count(); ++row) {
        if (page && m_thumbs->item(row)->data(IdRole).toLongLong() == page->id)
            m_thumbs->setCurrentRow(row);
    }
    // The flag can simply be lowered: the only caller, selectionChanged, does not get here while
    // it is up.
    m_reloading = false;
}

// A screen of thumbnails at once, the rest while the clerk looks at them.
void PersonnelFileWindow::fillThumbnails(qint64 materialId, int from)
{
    const Material* material = currentMaterial();
    // The clerk may have chosen another material before a queued call runs. The check ends the old
    // chain, which would otherwise put its icons on the other material's rows.
    if (!material || material->id != materialId || m_thumbs->property("material").toLongLong() != materialId)
        return;
    try {
        auto store = PageStore::open(app().db());
        const int to = qMin(int(material->pages.size()), from + kThumbnailsAtOnce);
        for (int i = from; i < to && i < m_thumbs->count(); ++i)
            m_thumbs->item(i)->setIcon(
                QIcon(QPixmap::fromImage(PersonnelFile::thumbnail(*store, material->pages[i], kThumbnail))));
        if (to < material->pages.size())
            QTimer::singleShot(0, this, [this, materialId, to] { fillThumbnails(materialId, to); });
    } catch (const DbError& error) {
        // An error ends the chain, as the next call is queued only after a batch succeeds. The
        // remaining rows keep their page numbers without an icon.
        m_pageInfo->setText(error.message());
    }
}

void PersonnelFileWindow::showPage()
{
    const MaterialPage* page = currentPage();
    // The old image is dropped first. If the new page cannot be read, the view is empty beside the
    // error text and does not go on showing the previous page.
    m_image = {};
    m_pageInfo->clear();
    if (page) {
        try {
            BusyCursor busy;
            m_image = PersonnelFile::pageImage(*PageStore::open(app().db()), *page);
            m_pageInfo->setText(QStringLiteral("%1　%2×%3").arg(pageLine(*page)).arg(page->width).arg(page->height));
        } catch (const DbError& error) {
            m_pageInfo->setText(error.message());
        }
    }
    scalePage();
}

// Always scales from the full m_image and not from the pixmap on screen, so repeated zooming does
// not add up losses. The zoom stays in force when another page is chosen.
void PersonnelFileWindow::scalePage()
{
    if (m_image.isNull()) {
        m_view->setPixmap({});
        m_view->resize(0, 0);
        return;
    }
    // Four pixels less than the viewport, and at least 50, so the width stays usable when the
    // viewport is very narrow.
    const int fit = qMax(50, m_scroll->viewport()->width() - 4);
    const int width = m_zoom == 0 ? fit : qRound(m_image.width() * m_zoom);
    const QImage scaled = width == m_image.width() ? m_image : m_image.scaledToWidth(width, Qt::SmoothTransformation);
    m_view->setPixmap(QPixmap::fromImage(scaled));
    m_view->resize(scaled.size());
}

QImage PersonnelFileWindow::shownPage() const
{
    return m_image;
}

int PersonnelFileWindow::shownWidth() const
{
    return m_view->pixmap().isNull() ? 0 : m_view->pixmap().width();
}

// Steps through the pages of the whole tree in display order, so PageDown on a material's last
// page goes on to the next material that has pages.
void PersonnelFileWindow::stepPage(int step)
{
    QList<QTreeWidgetItem*> pages;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, KindRole).toInt() == PageItem)
            pages << *it;
    }
    if (pages.isEmpty())
        return;
    const qsizetype at = pages.indexOf(m_tree->currentItem());
    // With no page selected either key goes to the first page. Otherwise the step is held at the
    // ends: with 5 pages, index 4 plus 1 stays 4.
    const qsizetype next = at < 0 ? 0 : qBound<qsizetype>(0, at + step, pages.size() - 1);
    m_tree->setCurrentItem(pages[next]);
}

// Each handler here that changes materials or pages asks this first; printing and exporting do
// not.
bool PersonnelFileWindow::mayEdit()
{
    return requireRight(this, QStringLiteral("dacl_edit"));
}

void PersonnelFileWindow::AddBtnClick()
{
    if (!mayEdit())
        return;
    QString classCode;
    if (QTreeWidgetItem* item = m_tree->currentItem()) {
        while (item->parent())
            item = item->parent();
        classCode = item->data(0, IdRole).toString();
        // The climb ends at the top item, which for a material in 4-1 is class 4. A selected
        // material or page therefore supplies its own exact class code instead.
        if (const Material* m = currentMaterial())
            classCode = m->classCode;
    }
    MaterialDialog dialog(m_bid, classCode, this);
    if (DialogRunner::run(dialog) == QDialog::Accepted)
        reload(dialog.savedId());
}

void PersonnelFileWindow::ModifyBtnClick()
{
    const Material* material = currentMaterial();
    if (!material) {
        Messages::information(this, QStringLiteral("请先选择要修改的材料。"));
        return;
    }
    if (!mayEdit())
        return;
    MaterialDialog dialog(*material, this);
    if (DialogRunner::run(dialog) == QDialog::Accepted)
        reload(dialog.savedId());
}

void PersonnelFileWindow::DeleteBtnClick()
{
    const Material* material = currentMaterial();
    if (!material) {
        Messages::information(this, QStringLiteral("请先选择要删除的材料。"));
        return;
    }
    // The right is asked for first, so a clerk without it never sees the confirmation.
    if (!mayEdit()
        || !Messages::question(this,
            QStringLiteral("确实要删除材料 %1“%2”及其 %3 页吗？")
                .arg(material->number(), material->name)
                .arg(material->pages.size())))
        return;
    try {
        PersonnelFile::remove(app().db(), *PageStore::open(app().db()), material->id);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
    }
    // Runs after a failure as well, so the tree shows what the database really holds. No id is
    // passed, as the selected material is normally gone.
    reload();
}

// Moves the selected page within its material, or the material itself when no page is selected.
void PersonnelFileWindow::moveSelected(int step)
{
    const Material* material = currentMaterial();
    if (!material || !mayEdit())
        return;
    const MaterialPage* page = currentPage();
    const qint64 materialId = material->id;
    const qint64 pageId = page ? page->id : 0;
    try {
        // Positions count from 1, so moving the first page up asks for 0 and is raised to 1. No
        // upper limit is applied here.
        if (page)
            PersonnelFile::movePage(app().db(), page->id, qMax(1, page->position + step));
        else
            PersonnelFile::move(app().db(), material->id, material->classCode, qMax(1, material->copy + step));
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
    }
    reload(materialId, pageId);
}

// The buttons pass -1 for a turn to the left and 1 for a turn to the right. The same page is
// selected again afterwards, so showPage loads it anew with its new rotation.
void PersonnelFileWindow::rotateSelected(int quarterTurns)
{
    const MaterialPage* page = currentPage();
    if (!page) {
        Messages::information(this, QStringLiteral("请先选择要旋转的页面。"));
        return;
    }
    if (!mayEdit())
        return;
    const qint64 materialId = currentMaterial()->id;
    const qint64 pageId = page->id;
    try {
        PersonnelFile::rotatePage(app().db(), pageId, quarterTurns);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
    }
    reload(materialId, pageId);
}

void PersonnelFileWindow::AddPageBtnClick()
{
    const Material* material = currentMaterial();
    if (!material) {
        Messages::information(this, QStringLiteral("请先选择要添加页面的材料。"));
        return;
    }
    if (!mayEdit())
        return;
    // Copied before the file chooser opens: a notice from another clerk can reload the window
    // while the chooser is up, and material would then point to nothing.
    const qint64 materialId = material->id;
    const QString path = FileChoosers::chooseFile(
        this, QDir::homePath(), QStringLiteral("扫描的材料 (*.jpg *.jpeg *.png *.tif *.tiff *.pdf);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    try {
        BusyCursor busy;
        PersonnelFile::addPages(app().db(), *PageStore::open(app().db()), materialId,
            PageImport::fromFile(path, PageImport::kDefaultPdfDpi));
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
        // Leaves without a reload, and so without the page count hint below, which is meant for
        // pages that were added.
        return;
    }
    reload(materialId);
    // The material is looked up again because reload has replaced the list. Adding images does not
    // touch the entered count here: with 3 entered and 4 stored, the clerk is asked to check the
    // paper and correct the number.
    if (const Material* changed = currentMaterial(); changed && changed->pages.size() != changed->pageCount)
        Messages::information(this,
            QStringLiteral("材料“%1”现有 %2 页，页数填的是 %3：请核对纸质材料后在“修改材料”中改正页数。")
                .arg(changed->name)
                .arg(changed->pages.size())
                .arg(changed->pageCount));
}

void PersonnelFileWindow::ScanBtnClick()
{
    const Material* material = currentMaterial();
    if (!material) {
        Messages::information(this, QStringLiteral("请先选择要扫描页面的材料。"));
        return;
    }
    if (!mayEdit())
        return;
    const qint64 materialId = material->id;
    ScanDialog dialog(*material, this);
    DialogRunner::run(dialog);
    // The dialog stores pages while it is open, so the number stored decides about the reload and
    // not the way the dialog was closed.
    if (dialog.storedPages() > 0)
        reload(materialId);
}

void PersonnelFileWindow::DeletePageBtnClick()
{
    const MaterialPage* page = currentPage();
    if (!page) {
        Messages::information(this, QStringLiteral("请先选择要删除的页面。"));
        return;
    }
    if (!mayEdit() || !Messages::question(this, QStringLiteral("确实要删除第 %1 页吗？").arg(page->position)))
        return;
    const qint64 materialId = currentMaterial()->id;
    try {
        PersonnelFile::removePage(app().db(), *PageStore::open(app().db()), page->id);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
    }
    // Only the material is passed, so the selection moves from the deleted page to its material.
    reload(materialId);
}

// Works out from the new row order which single page was dragged and where to, then stores that
// one move. If no row differs from the stored order, nothing is written.
void PersonnelFileWindow::thumbnailsReordered()
{
    const Material* material = currentMaterial();
    if (!material || m_thumbs->count() != material->pages.size())
        return;
    const qint64 materialId = material->id;
    // The one page whose place differs from the stored order is the one dragged.
    for (int row = 0; row < m_thumbs->count(); ++row) {
        const qint64 id = m_thumbs->item(row)->data(IdRole).toLongLong();
        if (id == material->pages[row].id)
            continue;
        // For stored pages A B C D, dragging D to second place gives A D B C: row 1 holds D and
        // the next row holds B, the page expected here, so D moved up to position 2. Dragging B to
        // the end gives A C D B: the next row is D, so B moved down, and its new row 3 makes the
        // target 4.
        const bool movedUp = row + 1 < m_thumbs->count()
            && m_thumbs->item(row + 1)->data(IdRole).toLongLong() == material->pages[row].id;
        const qint64 moved = movedUp ? id : material->pages[row].id;
        int target = row + 1;
        if (!movedUp) {
            for (int r = row; r < m_thumbs->count(); ++r) {
                if (m_thumbs->item(r)->data(IdRole).toLongLong() == moved)
                    target = r + 1;
            }
        }
        if (!mayEdit()) {
            // Without the right, the reload puts the thumbnails back into the stored order.
            reload(materialId);
            return;
        }
        try {
            PersonnelFile::movePage(app().db(), moved, target);
        } catch (const DbError& error) {
            Messages::warning(this, error.message());
        }
        reload(materialId, moved);
        return;
    }
}
