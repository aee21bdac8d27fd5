/*
 * One form serves both adding and changing, and m_material.id tells them apart: 0 adds, another
 * value updates. Scanned files are read into m_pages as drafts held in memory, with m_pageSources
 * naming the origin of each at the same index. SaveBtnClick() gathers the fields through draft(),
 * has PersonnelFile::problem() judge them and then calls add() or update(). The dialog closes as
 * accepted only after that call has succeeded, and savedId() then tells the caller which material
 * was written.
 */
#include "personnelfile/ui/MaterialDialog.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/FileChoosers.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "settings/AppContext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

MaterialDialog::MaterialDialog(const QString& bid, const QString& classCode, QWidget* parent)
    : QDialog(parent)
    , m_bid(bid)
{
    // Must come first, because it creates and fills m_class, which is searched below. A code that
    // is not listed gives -1 from findData() and falls back to the first class.
    build(true);
    setWindowTitle(QStringLiteral("添加档案材料"));
    const int at = m_class->findData(classCode);
    m_class->setCurrentIndex(at < 0 ? 0 : at);
}

// Keeps a copy of the material as it was read. Its version goes back to update() on saving, which
// is how another clerk's change in the meantime is noticed.
MaterialDialog::MaterialDialog(const Material& material, QWidget* parent)
    : QDialog(parent)
    , m_bid(material.bid)
    , m_material(material)
{
    build(false);
    setWindowTitle(QStringLiteral("修改档案材料"));
    // qMax turns the -1 for a class that is not listed into the first entry.
    m_class->setCurrentIndex(qMax(0, m_class->findData(material.classCode)));
    m_name->setText(material.name);
    m_date->setStoredText(material.formedOn);
    m_pageCount->setValue(material.pageCount);
    m_remark->setText(material.remark);
}

// Stays 0 until a save has succeeded.
qint64 MaterialDialog::savedId() const
{
    return m_savedId;
}

// m_dpi and m_pageList exist only when withPages is true, and the buttons whose handlers use them
// are made in the same branch. The class list is read from the database here, so a DbError can
// leave the constructor.
void MaterialDialog::build(bool withPages)
{
    setObjectName(QStringLiteral("MaterialDialog"));
    auto* form = new QFormLayout;
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("ClassCmb"));
    // The code travels as item data; draft() takes that and not the caption.
    for (const MaterialClass& c : PersonnelFile::classes(app().db()))
        m_class->addItem(c.numeral() + QLatin1Char(' ') + c.name, c.code);
    form->addRow(QStringLiteral("类别(&L)："), m_class);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NameEdt"));
    form->addRow(QStringLiteral("材料名称(&N)："), m_name);
    m_date = new DateLineEdit(this);
    m_date->setObjectName(QStringLiteral("DateEdt"));
    m_date->setEmptyAllowed(true);
    form->addRow(QStringLiteral("材料形成时间(&T)："), m_date);
    m_pageCount = new QSpinBox(this);
    m_pageCount->setObjectName(QStringLiteral("PageCountEdt"));
    m_pageCount->setRange(0, 9999);
    form->addRow(QStringLiteral("页数(&P)："), m_pageCount);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("RemarkEdt"));
    m_remark->setPlaceholderText(QStringLiteral("例如：复印件"));
    form->addRow(QStringLiteral("备注(&R)："), m_remark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (withPages) {
        m_dpi = new QComboBox(this);
        m_dpi->setObjectName(QStringLiteral("DpiCmb"));
        for (int dpi : { 150, 200, 300, 600 })
            m_dpi->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
        m_dpi->setCurrentIndex(m_dpi->findData(PageImport::kDefaultPdfDpi));
        form->addRow(QStringLiteral("PDF 页面分辨率(&D)："), m_dpi);
        m_pageList = new QListWidget(this);
        m_pageList->setObjectName(QStringLiteral("PageList"));
        auto* pagesLabel = new QLabel(QStringLiteral("页面(&G)："), this);
        pagesLabel->setBuddy(m_pageList);
        layout->addWidget(pagesLabel);
        layout->addWidget(m_pageList);
        auto* buttons = new QHBoxLayout;
        auto* addFile = new QPushButton(QStringLiteral("添加扫描文件(&A)…"), this);
        addFile->setObjectName(QStringLiteral("AddFileBtn"));
        connect(addFile, &QPushButton::clicked, this, &MaterialDialog::AddFileBtnClick);
        auto* removeFile = new QPushButton(QStringLiteral("移去选中页(&E)"), this);
        removeFile->setObjectName(QStringLiteral("RemoveFileBtn"));
        connect(removeFile, &QPushButton::clicked, this, &MaterialDialog::RemoveFileBtnClick);
        buttons->addWidget(addFile);
        buttons->addWidget(removeFile);
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    auto* box = new QDialogButtonBox(this);
    auto* save = box->addButton(QStringLiteral("保存(&S)"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("SaveBtn"));
    auto* cancel = box->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Connected to the handler rather than to accept(), so a refused save keeps the dialog open
    // with what was entered.
    connect(save, &QPushButton::clicked, this, &MaterialDialog::SaveBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(box);
    resize(520, withPages ? 520 : 240);
}

// The file is read completely before the lists grow, so one that is refused adds nothing. The page
// count follows when it was 0 or is one below the new total: with 2 counted, a third page makes it
// 3, while a typed 7 stays.
void MaterialDialog::AddFileBtnClick()
{
    const QString path = FileChoosers::chooseFile(
        this, QDir::homePath(), QStringLiteral("扫描的材料 (*.jpg *.jpeg *.png *.tif *.tiff *.pdf);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    try {
        BusyCursor busy;
        const QList<PageDraft> pages = PageImport::fromFile(path, m_dpi->currentData().toInt());
        const QString name = QFileInfo(path).fileName();
        for (int i = 0; i < pages.size(); ++i) {
            m_pages << pages[i];
            // Three pages from a.pdf are listed as “a.pdf 第 1 页” to “a.pdf 第 3 页”; a single page
            // has the bare file name.
            m_pageSources << (pages.size() > 1 ? QStringLiteral("%1 第 %2 页").arg(name).arg(i + 1) : name);
        }
    } catch (const DbError& refused) {
        Messages::warning(this, refused.message());
        return;
    }
    // A clerk who has not counted yet gets the count of what was added.
    if (m_pageCount->value() == 0 || m_pageCount->value() == m_pages.size() - 1)
        m_pageCount->setValue(int(m_pages.size()));
    showPages();
}

// Both lists lose the same index, because showPages() pairs them by position. currentRow() is -1
// when nothing is selected.
void MaterialDialog::RemoveFileBtnClick()
{
    const int row = m_pageList->currentRow();
    if (row < 0)
        return;
    m_pages.removeAt(row);
    m_pageSources.removeAt(row);
    showPages();
}

// Rebuilds every row, since removing a page renumbers those after it. Row i must stay page i, as
// RemoveFileBtnClick() uses the row as the index.
void MaterialDialog::showPages()
{
    m_pageList->clear();
    for (int i = 0; i < m_pages.size(); ++i) {
        const PageDraft& page = m_pages[i];
        m_pageList->addItem(QStringLiteral("第 %1 页　%2　%3×%4　%5 dpi　%6")
                                .arg(i + 1)
                                .arg(m_pageSources[i])
                                .arg(page.width)
                                .arg(page.height)
                                .arg(page.dpi)
                                .arg(page.colour));
    }
}

MaterialDraft MaterialDialog::draft() const
{
    // Passed by position, so the order must match MaterialDraft.
    return { m_class->currentData().toString(), m_name->text().trimmed(), m_date->storedText(), m_pageCount->value(),
        m_remark->text().trimmed() };
}

void MaterialDialog::SaveBtnClick()
{
    // Comes before draft() reads the stored date; input that is turned down ends the save with the
    // dialog still open.
    if (!m_date->acceptInput())
        return;
    const MaterialDraft entered = draft();
    try {
        // While adding, the drafts are counted; otherwise the pages the material had when the
        // dialog was opened.
        const int pages = int(m_material.id == 0 ? m_pages.size() : m_material.pages.size());
        const QString problem = PersonnelFile::problem(app().db(), entered, pages);
        if (!problem.isEmpty()) {
            Messages::warning(this, problem);
            return;
        }
        BusyCursor busy;
        if (m_material.id == 0) {
            // Only adding hands over page images, so the page store is opened only on this path.
            auto store = PageStore::open(app().db());
            m_savedId = PersonnelFile::add(app().db(), *store, m_bid, entered, m_pages);
        } else {
            PersonnelFile::update(app().db(), m_material.id, entered, m_material.version);
            m_savedId = m_material.id;
        }
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
        return;
    }
    accept();
}
