#pragma once

#include <QString>

// The text of a PDF as `pdftotext` reads it. A reader that cannot start, does not finish within
// half a minute, crashes or exits with an error fails the running test with its reason and
// gives an empty text, so a missing tool or a broken file is never mistaken for a text that
// simply lacks what the test looks for.
enum class PdfLayout {
    Kept, // -layout: lines as they stand on the page, columns side by side
    Reading, // the reader's own order
};

QString pdfText(const QString& pdf, PdfLayout layout = PdfLayout::Kept);
