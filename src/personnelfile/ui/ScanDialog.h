#pragma once

#include "personnelfile/MaterialTypes.h"
#include "scanning/Scanner.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class PageStore;
class ScanBatch;
struct ScanOutcome;

// 扫描: scans a batch from a scanner into one material. The pages are read on a thread of
// their own (the window stays answerable and 停止 works at once); each arrives in the preview
// and all are stored together when the batch ends, however it ends.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    ScanDialog(const Material& material, QWidget* parent = nullptr);
    ~ScanDialog() override;

    // The pages stored by the last batch.
    int storedPages() const;

private:
    void findDevices();
    void openDevice();
    void ScanBtnClick();
    void StopBtnClick();
    void pageArrived(int number, const QImage& page);
    void batchEnded();
    ScanSettings chosenSettings() const;

    Material m_material;
    std::unique_ptr<Scanners> m_scanners;
    std::unique_ptr<ScannerSession> m_session;
    std::unique_ptr<PageStore> m_store;
    std::unique_ptr<ScanBatch> m_batch;
    std::unique_ptr<ScanOutcome> m_outcome;
    QString m_failure; // the device refused the settings
    QThread* m_worker = nullptr;
    int m_stored = 0;

    QComboBox* m_device = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_resolution = nullptr;
    QComboBox* m_mode = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
};
