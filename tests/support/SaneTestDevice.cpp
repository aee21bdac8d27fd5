#include "support/SaneTestDevice.h"

#include <QFile>
#include <QtTest>

SaneTestDevice::SaneTestDevice()
    : m_previous(qgetenv("SANE_CONFIG_DIR"))
{
    QFile dll(m_folder.filePath(QStringLiteral("dll.conf")));
    if (!dll.open(QIODevice::WriteOnly) || dll.write("test\n") < 0)
        qFatal("cannot write the scanner configuration");
    dll.close();
    const QString delivered = QStringLiteral("/etc/sane.d/test.conf");
    if (!QFile::copy(delivered, m_folder.filePath(QStringLiteral("test.conf"))))
        qFatal("the scanner interface's test device is not installed (sane-utils)");
    // No trailing separator: the system's own configuration folders are not searched.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_folder.path()));
}

SaneTestDevice::~SaneTestDevice()
{
    if (m_previous.isEmpty())
        qunsetenv("SANE_CONFIG_DIR");
    else
        qputenv("SANE_CONFIG_DIR", m_previous);
}
