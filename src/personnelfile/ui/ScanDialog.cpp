/*
 * Scans a batch of pages for one material and stores them in its file. Choosing a device opens a
 * session and fills the setting lists; starting a batch checks it against the database and then
 * runs it on a worker thread. Each page is passed back to the dialog's thread as a small preview,
 * while the full result waits in m_outcome, or an error text in m_failure, until batchEnded reads
 * them after the thread has finished. Database writes and widget changes are made on the dialog's
 * thread.
 */
#include "personnelfile/ui/ScanDialog.h"

#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "personnelfile/PersonnelFile.h"
#include "scanning/SaneScanners.h"
#include "scanning/ScanBatch.h"
#include "settings/AppContext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QSize kPreview(240, 320);

QComboBox* comboBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The device's names for its sources, as a clerk reads them.
QString sourceText(const QString& source)
{
    const QString lower = source.toLower();
    if (lower.contains(QLatin1String("duplex")))
        return QStringLiteral("双面送纸器（%1）").arg(source);
    if (lower.contains(QLatin1String("feeder")) || lower.contains(QLatin1String("adf")))
        return QStringLiteral("送纸器（%1）").arg(source);
    if (lower.contains(QLatin1String("flatbed")))
        return QStringLiteral("平板（%1）").arg(source);
    return source;
}

} // namespace

ScanDialog::ScanDialog(const Material& material, QWidget* parent)
    : QDialog(parent)
    , m_material(material)
{
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(QStringLiteral("扫描 - %1 %2").arg(material.number(), material.name));
    auto* form = new QFormLayout;
    m_device = comboBox(this, "DeviceCmb");
    m_source = comboBox(this, "SourceCmb");
    m_resolution = comboBox(this, "ResolutionCmb");
    m_mode = comboBox(this, "ModeCmb");
    form->addRow(QStringLiteral("扫描仪(&D)："), m_device);
    form->addRow(QStringLiteral("纸张来源(&S)："), m_source);
    form->addRow(QStringLiteral("分辨率(&R)："), m_resolution);
    form->addRow(QStringLiteral("色彩模式(&M)："), m_mode);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ScanProgress"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("已扫描 %v 页"));
    form->addRow(QStringLiteral("进度："), m_progress);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("StateLbl"));
    m_state->setWordWrap(true);
    form->addRow(m_state);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("PreviewLbl"));
    m_preview->setFixedSize(kPreview);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);

    auto* buttons = new QHBoxLayout;
    m_scan = new QPushButton(QStringLiteral("开始扫描(&B)"), this);
    m_scan->setObjectName(QStringLiteral("ScanBtn"));
    m_stop = new QPushButton(QStringLiteral("停止(&T)"), this);
    m_stop->setObjectName(QStringLiteral("StopBtn"));
    m_stop->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    m_close->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addStretch();
    buttons->addWidget(m_scan);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_close);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_preview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(m_scan, &QPushButton::clicked, this, &ScanDialog::ScanBtnClick);
    connect(m_stop, &QPushButton::clicked, this, &ScanDialog::StopBtnClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    findDevices();
    // Connected only after findDevices, because adding the first device already changes the
    // current index and would open it once more. The direct call below also handles an empty list.
    connect(m_device, &QComboBox::currentIndexChanged, this, &ScanDialog::openDevice);
    openDevice();
}

ScanDialog::~ScanDialog()
{
    // The thread's function uses members of this dialog, so it must have returned before they are
    // destroyed. The stop comes first, or the wait could last for the whole batch.
    if (m_worker) {
        m_batch->stop();
        m_worker->wait();
    }
}

int ScanDialog::storedPages() const
{
    return m_stored;
}

void ScanDialog::findDevices()
{
    try {
        m_scanners = std::make_unique<SaneScanners>();
        for (const ScannerDevice& device : m_scanners->devices())
            m_device->addItem(device.label(), device.name);
    } catch (const ScanError& error) {
        m_state->setText(error.message());
    }
    // The hint appears only when the search itself gave no error, so it does not replace a more
    // exact message. openDevice returns early without a device and leaves the text standing.
    if (m_device->count() == 0 && m_state->text().isEmpty())
        m_state->setText(QStringLiteral("没有找到扫描仪：请检查扫描仪是否已接通电源并连接到这台电脑或单位的网络。"));
}

void ScanDialog::openDevice()
{
    // The old session is released before the next is opened; assigning alone would keep both open
    // for a moment.
    m_session.reset();
    m_source->clear();
    m_resolution->clear();
    m_mode->clear();
    m_scan->setEnabled(false);
    if (!m_scanners || m_device->currentIndex() < 0)
        return;
    try {
        m_session = m_scanners->open(m_device->currentData().toString());
    } catch (const ScanError& error) {
        m_state->setText(error.message());
        return;
    }
    for (const QString& source : m_session->sources())
        m_source->addItem(sourceText(source), source);
    // The prefix matches a plain feeder but not a duplex one, whose text starts with 双面. For
    // Flatbed, ADF Duplex and ADF the third entry is chosen; without a plain feeder it is the
    // first.
    const int feeder = m_source->findText(QStringLiteral("送纸器"), Qt::MatchStartsWith);
    m_source->setCurrentIndex(qMax(0, feeder));
    for (int dpi : m_session->resolutions())
        m_resolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    // 300 dpi and, below, grey are chosen if the device offers them, otherwise the first entry of
    // each list.
    m_resolution->setCurrentIndex(qMax(0, m_resolution->findData(300)));
    for (ScanMode mode : m_session->modes())
        m_mode->addItem(scanModeName(mode), int(mode));
    m_mode->setCurrentIndex(qMax(0, m_mode->findData(int(ScanMode::Grey))));
    m_state->clear();
    m_scan->setEnabled(m_resolution->count() > 0 && m_mode->count() > 0);
}

ScanSettings ScanDialog::chosenSettings() const
{
    return { m_source->currentData().toString(), m_resolution->currentData().toInt(),
        ScanMode(m_mode->currentData().toInt()) };
}

void ScanDialog::ScanBtnClick()
{
    if (!m_session || m_worker)
        return;
    // The batch is made and checked before any control is disabled, so a database error leaves the
    // dialog ready for another try.
    m_batch = std::make_unique<ScanBatch>(*m_session, chosenSettings());
    try {
        m_store = PageStore::open(app().db());
        m_batch->checkAgainst(app().db(), *m_store, m_material.id);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
        return;
    }
    // Both are emptied because batchEnded tells success from failure by them, and results of the
    // last batch must not be stored twice.
    m_outcome.reset();
    m_failure.clear();
    m_progress->setRange(0, 0); // how many sheets the feeder holds is not known
    m_progress->setValue(0);
    m_state->setText(QStringLiteral("正在扫描……"));
    for (QWidget* w : { static_cast<QWidget*>(m_scan), static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_device),
             static_cast<QWidget*>(m_source), static_cast<QWidget*>(m_resolution), static_cast<QWidget*>(m_mode) })
        w->setEnabled(false);
    m_stop->setEnabled(true);
    // While this runs, the dialog's thread must leave m_outcome and m_failure alone; it reads them
    // only in batchEnded.
    m_worker = QThread::create([this] {
        try {
            m_outcome = std::make_unique<ScanOutcome>(m_batch->run([this](int number, const QImage& page) {
                const QImage small = page.scaled(kPreview, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                // Called from the worker, this is queued to the dialog's thread, the only one that
                // may touch widgets. The image is scaled down beforehand, so the costly part does
                // not hold up the window.
                QMetaObject::invokeMethod(this, [this, number, small] { pageArrived(number, small); });
                return true;
            }));
        } catch (const ScanError& error) {
            m_failure = error.message();
        }
    });
    connect(m_worker, &QThread::finished, this, &ScanDialog::batchEnded);
    m_worker->start();
}

// Only asks the batch to stop. The controls come back in batchEnded, once the thread has really
// ended.
void ScanDialog::StopBtnClick()
{
    if (!m_batch)
        return;
    m_stop->setEnabled(false);
    m_state->setText(QStringLiteral("正在停止……"));
    m_batch->stop();
}

void ScanDialog::pageArrived(int number, const QImage& page)
{
    m_preview->setPixmap(QPixmap::fromImage(page));
    m_progress->setFormat(QStringLiteral("已扫描 %1 页").arg(number));
    m_state->setText(QStringLiteral("已扫描第 %1 页。").arg(number));
}

void ScanDialog::batchEnded()
{
    // The thread object may still be winding down when this slot runs, so it is deleted later. The
    // null pointer lets ScanBtnClick start the next batch.
    m_worker->deleteLater();
    m_worker = nullptr;
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    for (QWidget* w : { static_cast<QWidget*>(m_scan), static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_device),
             static_cast<QWidget*>(m_source), static_cast<QWidget*>(m_resolution), static_cast<QWidget*>(m_mode) })
        w->setEnabled(true);
    m_stop->setEnabled(false);
    QString message = m_failure;
    // Pages in the outcome are stored however the batch ended, so a stop or a failure midway keeps
    // the sheets already scanned.
    if (m_outcome) {
        try {
            PersonnelFile::addPages(app().db(), *m_store, m_material.id, m_outcome->pages);
            // Counted only after addPages has succeeded, and summed over all batches of this
            // dialog; the caller reloads if the sum is above 0.
            m_stored += int(m_outcome->pages.size());
            message = m_outcome->message(m_material.name);
        } catch (const DbError& error) {
            message = QStringLiteral("扫描的 %1 页没有存入材料“%2”：%3")
                          .arg(m_outcome->pages.size())
                          .arg(m_material.name, error.message());
        }
    }
    // The pages' findings are many lines: the message box lists them, the window sums up.
    const int findings = m_outcome ? int(m_outcome->findings.size()) : 0;
    m_state->setText(message.section(QLatin1Char('\n'), 0, 0)
        + (findings > 0 ? QStringLiteral("检查发现 %1 处问题。").arg(findings) : QString()));
    // A batch that ended as Failed, one with findings, or a scan error without an outcome is
    // reported as a warning.
    if (m_outcome && m_outcome->end != ScanOutcome::End::Failed && m_outcome->findings.isEmpty())
        Messages::information(this, message);
    else
        Messages::warning(this, message);
}
