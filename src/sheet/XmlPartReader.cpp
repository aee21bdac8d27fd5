/*
 * Feeds the XML parser with unpacked chunks as it runs dry, so a part is never held whole as raw
 * bytes. next() advances, and the other accessors describe the token it stopped at; views they
 * return must be used or copied before the next call.
 */
#include "sheet/XmlPartReader.h"

#include "sheet/SheetReadError.h"
#include "sheet/SheetReader.h"

XmlPartReader::XmlPartReader(ZipEntryStream& source, const QString& archivePath, const QString& partName)
    : m_source(source)
    , m_archivePath(archivePath)
    , m_partName(partName)
{
    m_xml.setNamespaceProcessing(true);
}

bool XmlPartReader::next()
{
    for (;;) {
        QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::Invalid:
            // Running out of input is final only when the entry is used up; otherwise parsing
            // resumes with another chunk.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_source.atEnd()) {
                m_xml.addData(m_source.readChunk());
                continue;
            }
            // fail() throws, so control does not fall into the next case.
            fail(QStringLiteral("XML 格式错误"));
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("含有不允许的文档类型声明"));
        case QXmlStreamReader::StartElement:
            if (++m_depth > SheetLimits::maxXmlDepth)
                fail(QStringLiteral("XML 层次过深"));
            return true;
        case QXmlStreamReader::EndElement:
            // Lowered before returning: at an end tag depth() is one less than at its start tag.
            --m_depth;
            return true;
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            return true;
        }
    }
}

bool XmlPartReader::isStart() const
{
    return m_xml.isStartElement();
}

bool XmlPartReader::isEnd() const
{
    return m_xml.isEndElement();
}

QStringView XmlPartReader::name() const
{
    return m_xml.name();
}

QStringView XmlPartReader::attribute(QLatin1StringView localName) const
{
    for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
        // Skips prefixed attributes, so "id" does not match "r:id".
        if (attribute.name() == localName && attribute.namespaceUri().isEmpty())
            return attribute.value();
    }
    return {};
}

QString XmlPartReader::relationshipId() const
{
    for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
        // Transitional and strict namespace URIs differ, but both contain this word.
        if (attribute.name() == QLatin1String("id")
            && attribute.namespaceUri().contains(QLatin1String("relationships")))
            return attribute.value().toString();
    }
    return {};
}

QStringView XmlPartReader::text() const
{
    return m_xml.isCharacters() ? m_xml.text() : QStringView();
}

int XmlPartReader::depth() const
{
    return m_depth;
}

void XmlPartReader::fail(const QString& reason) const
{
    throw SheetReadError::damaged(m_archivePath, QStringLiteral("%1：%2").arg(m_partName, reason));
}
