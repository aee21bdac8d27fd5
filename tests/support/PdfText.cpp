/*
 * Runs pdftotext on the file and turns each way it can fail into one message, reported in a single
 * place.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QtTest>

QString pdfText(const QString& pdf, PdfLayout layout)
{
    QStringList arguments;
    if (layout == PdfLayout::Kept)
        arguments << QStringLiteral("-layout");
    // The dash sends the text to standard output instead of a file beside the PDF.
    arguments << pdf << QStringLiteral("-");
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), arguments);
    QString failure;
    if (!reader.waitForStarted(30000))
        failure = QStringLiteral("pdftotext did not start (poppler-utils missing?): ") + reader.errorString();
    else if (!reader.waitForFinished(30000)) {
        // Killing only asks for the end; the wait lets the process be gone before its QProcess is
        // destroyed.
        reader.kill();
        reader.waitForFinished();
        failure = QStringLiteral("pdftotext did not finish within 30 s");
    } else if (reader.exitStatus() != QProcess::NormalExit)
        failure = QStringLiteral("pdftotext crashed");
    else if (reader.exitCode() != 0)
        failure = QStringLiteral("pdftotext exited with %1: %2")
                      .arg(reader.exitCode())
                      .arg(QString::fromUtf8(reader.readAllStandardError()).trimmed());
    if (!failure.isEmpty()) {
        // qFail marks the test as failed but does not leave it, so the caller goes on with the
        // empty text.
        QTest::qFail(qPrintable(failure + QStringLiteral(" (reading ") + pdf + QLatin1Char(')')), __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}
