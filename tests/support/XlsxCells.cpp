/*
 * Reads an .xlsx file as the zip package it is and turns the first sheet's XML into a grid of
 * texts. rows() loads the shared strings first, since a cell may hold just an index into them,
 * then walks the sheet and places each value by its cell reference. A file or part that cannot be
 * opened gives empty data and so an empty result.
 */
#include "support/XlsxCells.h"

#include <QFile>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace {

// One "si" is one string, but formatted text splits it into several "t" runs. They are joined
// until the closing "si", which keeps the list's indexes in step with the cells.
QStringList sharedStrings(const QString& file)
{
    QStringList strings;
    QXmlStreamReader xml(XlsxCells::part(file, "xl/sharedStrings.xml"));
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            current.clear();
        else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            current += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == QLatin1String("si"))
            strings.append(current);
    }
    return strings;
}

// "B12" -> column 1, row 11.
QPair<int, int> cellPosition(const QString& reference)
{
    // The letters are digits in base 26 running from A=1 to Z=26: "AA1" gives 1, then 1*26+1=27,
    // hence column 26 counted from zero.
    int column = 0;
    int i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].unicode() - 'A' + 1);
    return { column - 1, reference.mid(i).toInt() - 1 };
}

} // namespace

namespace XlsxCells {

QByteArray part(const QString& file, const char* name)
{
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return {};
    QByteArray data;
    if (unzLocateFile(zip, name, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[8192];
        int read;
        // Zero means the end of the part and a negative value an error; both stop the loop, and
        // the bytes read so far are returned.
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

QList<QStringList> rows(const QString& file)
{
    QStringList strings = sharedStrings(file);
    QList<QStringList> result;
    QXmlStreamReader xml(part(file, "xl/worksheets/sheet1.xml"));
    QPair<int, int> position;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("c")) {
            position = cellPosition(xml.attributes().value(QLatin1String("r")).toString());
            type = xml.attributes().value(QLatin1String("t")).toString();
            // Rows and cells left out of the sheet are filled in as empty ones. If the first cell
            // is "C3", three rows are made and the third is padded to three texts.
            while (result.size() <= position.second)
                result.append(QStringList());
            QStringList& row = result[position.second];
            while (row.size() <= position.first)
                row.append(QString());
        } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
            QString value = xml.readElementText();
            // Type "s" marks an index into the shared strings, and an index outside the list gives
            // an empty text. Other values are taken as written, including the "t" text of an
            // inline string.
            result[position.second][position.first] = type == QLatin1String("s") ? strings.value(value.toInt()) : value;
        }
    }
    return result;
}

} // namespace XlsxCells
