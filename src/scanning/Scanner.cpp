/*
 * Gives the scanner types their display texts, an error that keeps its message as a QString, and
 * the out-of-line destructors of the two interfaces.
 */
#include "scanning/Scanner.h"

QString ScannerDevice::label() const
{
    // Trimming drops the blank left by join() when vendor or model is empty.
    const QString made = QStringList { vendor, model }.join(QLatin1Char(' ')).trimmed();
    return made.isEmpty() ? name : QStringLiteral("%1（%2）").arg(made, name);
}

QString scanModeName(ScanMode mode)
{
    switch (mode) {
    case ScanMode::Colour:
        return QStringLiteral("彩色");
    case ScanMode::Grey:
        return QStringLiteral("灰度");
    case ScanMode::BlackWhite:
        return QStringLiteral("黑白");
    }
    return {};
}

ScanError::ScanError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString ScanError::message() const
{
    return m_message;
}

ScannerSession::~ScannerSession() = default;

Scanners::~Scanners() = default;
