#pragma once

#include "personnelfile/MaterialTypes.h"
#include "personnelfile/PageQuality.h"
#include "scanning/Scanner.h"

#include <QList>
#include <atomic>
#include <functional>

class Database;
class PageStore;

// How a batch ended and the pages it took, each encoded in memory as it will be stored.
struct ScanOutcome {
    enum class End { FeederEmpty, Enough, Stopped, Failed };
    End end = End::FeederEmpty;
    QList<PageDraft> pages; // the pages kept, refused ones left out
    int sheets = 0; // pages the scanner gave, refused ones included
    QList<PageFinding> findings; // numbered by sheet
    QString failure; // what the device reported when the batch failed

    // What happened, for the clerk, naming the material the pages went into.
    QString message(const QString& material) const;
};

// Scans pages from an opened scanner one after another until the feeder is empty, enough
// pages were taken, the clerk stops or the device fails. A page being read when the batch
// stops or fails is dropped whole; the pages taken before it are kept.
class ScanBatch {
public:
    // Called after each page with its number (from 1); returning false stops the batch.
    using PageArrived = std::function<bool(int number, const QImage& page)>;

    // maxPages 0: until the feeder is empty.
    ScanBatch(ScannerSession& session, const ScanSettings& settings, int maxPages = 0);
    // From any thread: ends the page being read and the batch.
    void stop();
    // From here on each page is checked as it arrives against the file the material belongs
    // to; a page the checks refuse is left out of the outcome, the others keep what was found.
    void checkAgainst(Database& db, PageStore& store, qint64 materialId);
    // Throws ScanError when the device refuses the settings (before any page).
    ScanOutcome run(const PageArrived& onPage = {});
    // Checks, scans and stores the pages kept at the end of the material, in one change.
    ScanOutcome runInto(Database& db, PageStore& store, qint64 materialId, const PageArrived& onPage = {});

    // The page as it is kept: grey and black-and-white as PNG, colour as JPEG, with its resolution.
    static PageDraft draftOf(const QImage& page, const ScanSettings& settings);

private:
    ScannerSession& m_session;
    ScanSettings m_settings;
    int m_maxPages = 0;
    std::atomic<bool> m_stopped { false };
    PageStore* m_store = nullptr; // names the pages for the duplicate check
    QSet<QString> m_known; // the pages already in the person's file
};
