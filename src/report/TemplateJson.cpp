/*
 * Converts the page, bands and objects of a template to JSON and back. Reading starts from default
 * values and replaces one only when its key holds the expected JSON type, so a missing or mistyped
 * key gives the default rather than an error. Writing follows the same nesting, from band to
 * object to font, and stores enumerations as words; a key changed on one side must be changed on
 * the other. The kind of a band is neither read nor written here, so the caller has to set it.
 */
#include "report/TemplateJson.h"

#include "report/ReportTemplate.h"

#include <QPageSize>
#include <cmath>

namespace {

// Indexed by ObjectKind, so the order must match the enum; readObject() also counts on four
// entries.
const char* const kObjectKinds[] = { "text", "line", "frame", "picture" };

// Hundredths of a millimetre are below what a printer shows; rounding keeps files stable.
double rounded(double value)
{
    return std::round(value * 100.0) / 100.0;
}

double number(const QJsonObject& json, const char* key, double fallback)
{
    // A number written as a string, such as "12", is not a double in JSON and gives the fallback
    // too. No range is checked here.
    QJsonValue value = json.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

bool flag(const QJsonObject& json, const char* key, bool fallback)
{
    QJsonValue value = json.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : fallback;
}

QString frameText(int frame)
{
    // Four sides are written as the word; any other mix becomes letters, so left and bottom (1 + 8
    // = 9) gives lb.
    if (frame == FrameAll)
        return QStringLiteral("all");
    QString text;
    if (frame & FrameLeft)
        text += QLatin1Char('l');
    if (frame & FrameTop)
        text += QLatin1Char('t');
    if (frame & FrameRight)
        text += QLatin1Char('r');
    if (frame & FrameBottom)
        text += QLatin1Char('b');
    return text;
}

int frameFromText(const QString& text)
{
    // Has to come before the letter tests: all contains an l and would otherwise read as the left
    // side alone.
    if (text == QLatin1String("all"))
        return FrameAll;
    int frame = FrameNone;
    frame |= text.contains(QLatin1Char('l')) ? FrameLeft : 0;
    frame |= text.contains(QLatin1Char('t')) ? FrameTop : 0;
    frame |= text.contains(QLatin1Char('r')) ? FrameRight : 0;
    frame |= text.contains(QLatin1Char('b')) ? FrameBottom : 0;
    return frame;
}

QString alignText(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString valignText(Qt::Alignment align)
{
    if (align & Qt::AlignTop)
        return QStringLiteral("top");
    if (align & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("middle");
}

Qt::Alignment alignFrom(const QString& horizontal, const QString& vertical)
{
    // Unknown or absent words end up as left and middle, the same alignment a new ReportObject
    // has.
    Qt::Alignment align = horizontal == QLatin1String("center") ? Qt::AlignHCenter
        : horizontal == QLatin1String("right")                  ? Qt::AlignRight
                                                                : Qt::AlignLeft;
    align |= vertical == QLatin1String("top") ? Qt::AlignTop
        : vertical == QLatin1String("bottom") ? Qt::AlignBottom
                                              : Qt::AlignVCenter;
    return align;
}

QJsonObject writeFont(const ReportFont& font)
{
    // A family equal to this default is left out, so on reading it takes the default ReportFont
    // has then; the size is written even when it is the default.
    const ReportFont standard;
    QJsonObject json;
    if (font.family != standard.family)
        json.insert(QStringLiteral("family"), font.family);
    json.insert(QStringLiteral("size"), rounded(font.size));
    if (font.bold)
        json.insert(QStringLiteral("bold"), true);
    if (font.italic)
        json.insert(QStringLiteral("italic"), true);
    if (font.underline)
        json.insert(QStringLiteral("underline"), true);
    return json;
}

ReportFont readFont(const QJsonObject& json)
{
    ReportFont font;
    font.family = json.value(QStringLiteral("family")).toString(font.family);
    // Sizes outside 4 to 96 points are pulled to the nearer limit: 2 gives 4, 200 gives 96.
    font.size = qBound(4.0, number(json, "size", font.size), 96.0);
    font.bold = flag(json, "bold", false);
    font.italic = flag(json, "italic", false);
    font.underline = flag(json, "underline", false);
    return font;
}

} // namespace

namespace TemplateJson {

QList<QPageSize::PageSizeId> papers()
{
    return { QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5, QPageSize::Letter, QPageSize::Legal };
}

void readPage(const QJsonObject& json, ReportTemplate& into)
{
    QString paper = json.value(QStringLiteral("paper")).toString(QStringLiteral("A4"));
    // An unknown paper name matches nothing and leaves into.paper as the caller set it.
    for (QPageSize::PageSizeId id : papers()) {
        if (QPageSize::key(id) == paper)
            into.paper = id;
    }
    into.orientation = json.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape")
        ? QPageLayout::Landscape
        : QPageLayout::Portrait;
    // Without a margins object this is empty, and the four sides fall back on 15 and 12, the same
    // numbers ReportTemplate starts with. Keep the two places in step.
    QJsonObject margins = json.value(QStringLiteral("margins")).toObject();
    into.margins = QMarginsF(number(margins, "left", 15), number(margins, "top", 12), number(margins, "right", 15),
        number(margins, "bottom", 12));
}

QJsonObject writePage(const ReportTemplate& from)
{
    QJsonObject margins { { QStringLiteral("left"), rounded(from.margins.left()) },
        { QStringLiteral("top"), rounded(from.margins.top()) },
        { QStringLiteral("right"), rounded(from.margins.right()) },
        { QStringLiteral("bottom"), rounded(from.margins.bottom()) } };
    return QJsonObject { { QStringLiteral("paper"), QPageSize::key(from.paper) },
        { QStringLiteral("orientation"),
            from.orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait") },
        { QStringLiteral("margins"), margins } };
}

ReportBand readBand(const QJsonObject& json)
{
    ReportBand band;
    // A negative height becomes 0. No upper limit applies here; that is left to
    // ReportTemplate::clampToPage().
    band.height = qMax(0.0, number(json, "height", band.height));
    band.newPageAfter = flag(json, "newPageAfter", false);
    // A missing array gives no objects, while an element that is not a JSON object still gives a
    // default text object.
    for (const QJsonValue& value : json.value(QStringLiteral("objects")).toArray())
        band.objects << readObject(value.toObject());
    return band;
}

QJsonObject writeBand(const ReportBand& band)
{
    QJsonObject json { { QStringLiteral("height"), rounded(band.height) } };
    if (band.newPageAfter)
        json.insert(QStringLiteral("newPageAfter"), true);
    // insert() stores a copy, so the array is complete before it goes in. Its order is kept, since
    // the canvas draws later objects over earlier ones.
    QJsonArray objects;
    for (const ReportObject& object : band.objects)
        objects.append(writeObject(object));
    json.insert(QStringLiteral("objects"), objects);
    return json;
}

ReportObject readObject(const QJsonObject& json)
{
    ReportObject object;
    QString type = json.value(QStringLiteral("type")).toString(QStringLiteral("text"));
    for (int i = 0; i < 4; ++i) {
        if (type == QLatin1String(kObjectKinds[i]))
            object.kind = ObjectKind(i);
    }
    object.name = json.value(QStringLiteral("name")).toString();
    object.x = number(json, "x", 0);
    object.y = number(json, "y", 0);
    object.width = number(json, "w", object.width);
    object.height = number(json, "h", object.height);
    object.text = json.value(QStringLiteral("text")).toString();
    object.field = json.value(QStringLiteral("field")).toString();
    object.font = readFont(json.value(QStringLiteral("font")).toObject());
    object.align
        = alignFrom(json.value(QStringLiteral("align")).toString(), json.value(QStringLiteral("valign")).toString());
    object.frame = frameFromText(json.value(QStringLiteral("frame")).toString());
    // Raises a width of 0 from the file to 0.05 mm and caps large ones at 5 mm.
    object.lineWidth = qBound(0.05, number(json, "lineWidth", object.lineWidth), 5.0);
    object.wrap = flag(json, "wrap", true);
    object.shrinkToFit = flag(json, "shrink", false);
    object.format = json.value(QStringLiteral("format")).toString();
    return object;
}

QJsonObject writeObject(const ReportObject& object)
{
    QJsonObject json { { QStringLiteral("type"), QLatin1String(kObjectKinds[int(object.kind)]) },
        { QStringLiteral("x"), rounded(object.x) }, { QStringLiteral("y"), rounded(object.y) },
        { QStringLiteral("w"), rounded(object.width) }, { QStringLiteral("h"), rounded(object.height) } };
    if (!object.name.isEmpty())
        json.insert(QStringLiteral("name"), object.name);
    // Pictures store their field, lines and frames their width, and both return early: text, font
    // and alignment held by such an object are not saved and read back as defaults.
    if (object.kind != ObjectKind::Text) {
        if (object.kind == ObjectKind::Picture)
            json.insert(QStringLiteral("field"), object.field);
        else
            json.insert(QStringLiteral("lineWidth"), rounded(object.lineWidth));
        return json;
    }
    json.insert(QStringLiteral("text"), object.text);
    json.insert(QStringLiteral("font"), writeFont(object.font));
    json.insert(QStringLiteral("align"), alignText(object.align));
    json.insert(QStringLiteral("valign"), valignText(object.align));
    // Without a frame the width is dropped as well, so a text with width 0.5 and no frame reads
    // back with 0.2.
    if (object.frame != FrameNone) {
        json.insert(QStringLiteral("frame"), frameText(object.frame));
        json.insert(QStringLiteral("lineWidth"), rounded(object.lineWidth));
    }
    if (!object.wrap)
        json.insert(QStringLiteral("wrap"), false);
    if (object.shrinkToFit)
        json.insert(QStringLiteral("shrink"), true);
    if (!object.format.isEmpty())
        json.insert(QStringLiteral("format"), object.format);
    return json;
}

} // namespace TemplateJson
