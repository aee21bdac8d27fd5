/*
 * Turns an opened scanner session into encoded page drafts and says how the batch ended. run()
 * applies the settings, then pulls pages one at a time, encodes each with draftOf() and, once
 * checkAgainst() has named a store, keeps those the checks do not refuse. runInto() joins these
 * steps and adds the kept pages to the material. A stop may come from the page callback or,
 * through stop(), from another thread; both set the flag that the loop tests before each page.
 */
#include "scanning/ScanBatch.h"

#include "db/PageStore.h"
#include "personnelfile/PersonnelFile.h"

#include <QBuffer>
#include <cmath>

QString ScanOutcome::message(const QString& material) const
{
    const QString kept = pages.isEmpty()
        ? QStringLiteral("没有页面存入材料“%1”。").arg(material)
        : QStringLiteral("已扫描的 %1 页已存入材料“%2”。").arg(pages.size()).arg(material);
    QString text;
    switch (end) {
    case End::FeederEmpty:
    case End::Enough:
        text = QStringLiteral("扫描完成。") + kept;
        break;
    case End::Stopped:
        text = QStringLiteral("扫描已停止。") + kept;
        break;
    // The failing page is the one after the last sheet received: with three sheets in, the text
    // names page 4, even if fewer than three were kept.
    case End::Failed:
        text = QStringLiteral("扫描第 %1 页时出错：%2。").arg(sheets + 1).arg(failure) + kept;
        break;
    }
    for (const PageFinding& finding : findings)
        text += QLatin1Char('\n') + finding.message;
    return text;
}

ScanBatch::ScanBatch(ScannerSession& session, const ScanSettings& settings, int maxPages)
    : m_session(session)
    , m_settings(settings)
    , m_maxPages(maxPages)
{
}

void ScanBatch::stop()
{
    // The flag goes up before the cancel, so that the error the cancel causes in nextPage() is
    // already known as a stop when run() catches it.
    m_stopped = true;
    m_session.cancel();
}

ScanOutcome ScanBatch::run(const PageArrived& onPage)
{
    // Outside the try below, so a refusal of the settings reaches the caller as an exception and
    // not as a Failed outcome.
    m_session.apply(m_settings);
    ScanOutcome outcome;
    while (!m_stopped) {
        if (m_maxPages > 0 && outcome.sheets >= m_maxPages) {
            outcome.end = ScanOutcome::End::Enough;
            return outcome;
        }
        std::optional<QImage> page;
        try {
            page = m_session.nextPage();
        } catch (const ScanError& error) {
            if (m_stopped)
                break;
            outcome.end = ScanOutcome::End::Failed;
            outcome.failure = error.message();
            return outcome;
        }
        if (!page) {
            outcome.end = ScanOutcome::End::FeederEmpty;
            return outcome;
        }
        // Counts refused pages too, so the numbers in findings and callbacks match the paper, and
        // maxPages limits sheets read rather than pages kept.
        const int sheet = ++outcome.sheets;
        PageDraft draft = draftOf(*page, m_settings);
        const QList<PageFinding> findings = m_store
            ? PageQuality::check(draft, *page, sheet, m_store->nameOf(draft.image), m_known)
            : QList<PageFinding> {};
        outcome.findings += findings;
        if (!PageQuality::refuses(findings))
            outcome.pages << std::move(draft);
        if (onPage && !onPage(sheet, *page))
            m_stopped = true;
    }
    outcome.end = ScanOutcome::End::Stopped;
    return outcome;
}

void ScanBatch::checkAgainst(Database& db, PageStore& store, qint64 materialId)
{
    m_store = &store;
    m_known.clear();
    for (const Material& m : PersonnelFile::materials(db, PersonnelFile::material(db, materialId).bid)) {
        for (const MaterialPage& page : m.pages)
            m_known.insert(page.object);
    }
}

ScanOutcome ScanBatch::runInto(Database& db, PageStore& store, qint64 materialId, const PageArrived& onPage)
{
    checkAgainst(db, store, materialId);
    ScanOutcome outcome = run(onPage);
    // Runs after a stopped or failed batch as well, which is how the pages taken before it are
    // kept.
    PersonnelFile::addPages(db, store, materialId, outcome.pages);
    return outcome;
}

PageDraft ScanBatch::draftOf(const QImage& page, const ScanSettings& settings)
{
    QImage image = page;
    // Images carry dots per metre: 300 dpi / 0.0254 gives 11811 after rounding.
    const int dotsPerMetre = int(std::lround(settings.dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const bool colour = settings.mode == ScanMode::Colour;
    if (!colour && image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    PageDraft draft;
    QBuffer buffer(&draft.image);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is written at quality 92; -1 leaves PNG at Qt's default.
    image.save(&buffer, colour ? "JPEG" : "PNG", colour ? 92 : -1);
    draft.format = colour ? QStringLiteral("JPEG") : QStringLiteral("PNG");
    draft.width = image.width();
    draft.height = image.height();
    draft.dpi = settings.dpi;
    draft.colour = scanModeName(settings.mode);
    return draft;
}
