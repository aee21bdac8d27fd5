#include "scanning/ScanBatch.h"

#include "personnelfile/PersonnelFile.h"

#include <QBuffer>
#include <cmath>

QString ScanOutcome::message(const QString& material) const
{
    const QString kept = pages.isEmpty()
        ? QStringLiteral("没有页面存入材料“%1”。").arg(material)
        : QStringLiteral("已扫描的 %1 页已存入材料“%2”。").arg(pages.size()).arg(material);
    switch (end) {
    case End::FeederEmpty:
    case End::Enough:
        return QStringLiteral("扫描完成。") + kept;
    case End::Stopped:
        return QStringLiteral("扫描已停止。") + kept;
    case End::Failed:
        return QStringLiteral("扫描第 %1 页时出错：%2。").arg(pages.size() + 1).arg(failure) + kept;
    }
    return kept;
}

ScanBatch::ScanBatch(ScannerSession& session, const ScanSettings& settings, int maxPages)
    : m_session(session)
    , m_settings(settings)
    , m_maxPages(maxPages)
{
}

void ScanBatch::stop()
{
    m_stopped = true;
    m_session.cancel();
}

ScanOutcome ScanBatch::run(const PageArrived& onPage)
{
    m_session.apply(m_settings);
    ScanOutcome outcome;
    while (!m_stopped) {
        if (m_maxPages > 0 && outcome.pages.size() >= m_maxPages) {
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
        outcome.pages << draftOf(*page, m_settings);
        if (onPage && !onPage(int(outcome.pages.size()), *page))
            m_stopped = true;
    }
    outcome.end = ScanOutcome::End::Stopped;
    return outcome;
}

ScanOutcome ScanBatch::runInto(Database& db, PageStore& store, qint64 materialId, const PageArrived& onPage)
{
    ScanOutcome outcome = run(onPage);
    PersonnelFile::addPages(db, store, materialId, outcome.pages);
    return outcome;
}

PageDraft ScanBatch::draftOf(const QImage& page, const ScanSettings& settings)
{
    QImage image = page;
    const int dotsPerMetre = int(std::lround(settings.dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const bool colour = settings.mode == ScanMode::Colour;
    if (!colour && image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    PageDraft draft;
    QBuffer buffer(&draft.image);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, colour ? "JPEG" : "PNG", colour ? 92 : -1);
    draft.format = colour ? QStringLiteral("JPEG") : QStringLiteral("PNG");
    draft.width = image.width();
    draft.height = image.height();
    draft.dpi = settings.dpi;
    draft.colour = scanModeName(settings.mode);
    return draft;
}
