#pragma once

#include "sheet/ZipEntryStream.h"

#include <QXmlStreamReader>

// Walks the XML of one package part while it is being unpacked. Refuses what no spreadsheet
// part contains (a DTD, and so entity declarations) and nesting deeper than
// SheetLimits::maxXmlDepth; bad or truncated XML is a SheetReadError.
class XmlPartReader {
public:
    XmlPartReader(ZipEntryStream& source, const QString& archivePath, const QString& partName);

    // The next token; false at the end of the document.
    bool next();
    bool isStart() const;
    bool isEnd() const;
    // Local name: element prefixes vary between writers.
    QStringView name() const;
    QStringView attribute(QLatin1StringView localName) const;
    // The "id" attribute in the relationships namespace, whichever prefix it has.
    QString relationshipId() const;
    // Text of the current token when it is character data, else empty.
    QStringView text() const;
    int depth() const;
    [[noreturn]] void fail(const QString& reason) const;

private:
    ZipEntryStream& m_source;
    QString m_archivePath;
    QString m_partName;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};
