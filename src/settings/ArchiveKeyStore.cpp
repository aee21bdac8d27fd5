/*
 * Keeps an archive's current, pending and former keys either in the desktop keyring, as one JSON
 * text, or as lines in the [database] section of the settings file. The key_store line says which
 * place holds them, and read() and write() both start from it through place(). With the keyring,
 * the file holds only that line, the archive's id that names the keyring entry and perhaps the
 * recovery sheet mark. Changes to the file go through writeSection(), which drops all the
 * section's own lines, so callers must pass each line that is to survive.
 */
#include "settings/ArchiveKeyStore.h"

#include "settings/Keyring.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QUuid>
#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("database");
const QString kStoreKey = QStringLiteral("key_store");
const QString kArchiveKey = QStringLiteral("archive");
const QString kCurrentKey = QStringLiteral("key");
const QString kPendingKey = QStringLiteral("pending_key");
const QString kFormerKey = QStringLiteral("former_keys");
const QString kSheetKey = QStringLiteral("recovery_sheet_due");
// The names writeSection() removes and setRecoverySheetDue() carries over. A new entry of this
// section belongs here, or rewriting would leave its old line beside the new one. It must stand
// after the names it is built from, which are initialised in order.
const QStringList kOwnKeys = { kStoreKey, kArchiveKey, kCurrentKey, kPendingKey, kFormerKey, kSheetKey };
const QString kKeyringValue = QStringLiteral("keyring");
const QString kFileValue = QStringLiteral("file");

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString keyringEntry(const QString& archive)
{
    return QStringLiteral("archive-") + archive;
}

// Former keys may be any text an older settings file held: kept as hexadecimal bytes, so
// that no separator or quote in them can break the line.
QString encodeList(const QStringList& keys)
{
    // The keys "ab" and "c" become "6162:63"; a colon cannot occur in hexadecimal digits.
    QStringList encoded;
    for (const QString& key : keys)
        encoded << QString::fromLatin1(key.toUtf8().toHex());
    return encoded.join(QLatin1Char(':'));
}

QStringList decodeList(const QString& text)
{
    QStringList keys;
    for (const QString& part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        keys << QString::fromUtf8(QByteArray::fromHex(part.toLatin1()));
    return keys;
}

QString toJson(const ArchiveKeys& keys)
{
    QJsonObject object { { QStringLiteral("current"), keys.current }, { QStringLiteral("pending"), keys.pending },
        { QStringLiteral("former"), QJsonArray::fromStringList(keys.former) } };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ArchiveKeys fromJson(const QString& text)
{
    // Text that is not valid JSON gives an empty object and so empty keys, which read() then
    // reports as a missing key.
    QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    ArchiveKeys keys;
    keys.current = object.value(QStringLiteral("current")).toString();
    keys.pending = object.value(QStringLiteral("pending")).toString();
    for (const QJsonValue& value : object.value(QStringLiteral("former")).toArray())
        keys.former << value.toString();
    return keys;
}

bool isOwnLine(const QString& line)
{
    QString trimmed = line.trimmed();
    int equals = trimmed.indexOf(QLatin1Char('='));
    // The whole name before the first equals sign must match, so a commented line such as ";
    // key=..." is not taken for an own line.
    return equals > 0 && kOwnKeys.contains(trimmed.left(equals).trimmed());
}

// Rewrites the settings file with the section's own lines replaced by lines, keeping every
// other line (comments, other sections) as it was. The file replaces the old one in one step
// and is readable by its owner only.
void writeSection(const QString& settingsFile, const QStringList& lines)
{
    QStringList text;
    QFile in(settingsFile);
    if (in.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    in.close();
    // Trailing blank lines go, so that repeated rewriting does not lengthen the file; one newline
    // is added again when writing.
    while (!text.isEmpty() && text.last().trimmed().isEmpty())
        text.removeLast();
    const QString header = QLatin1Char('[') + kSection + QLatin1Char(']');
    qsizetype start = -1;
    bool inSection = false;
    QStringList kept;
    for (const QString& line : text) {
        QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inSection = trimmed == header;
        // The position just below the header, counted in kept because dropped lines shift the
        // numbering of text.
        if (inSection && trimmed == header)
            start = kept.size() + 1;
        if (inSection && isOwnLine(line))
            continue;
        kept << line;
    }
    // No section yet: it is added at the end, after a blank line if anything stands before it.
    if (start < 0) {
        if (!kept.isEmpty())
            kept << QString();
        kept << header;
        start = kept.size();
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        kept.insert(start + i, lines[i]);

    QSaveFile out(settingsFile);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入设置文件“%1”：%2").arg(settingsFile, out.errorString()));
    // The file holds the archive's key: for its owner alone, from the first byte on.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write((kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // QSaveFile remembers a failed write and makes commit() fail, so this one test covers the
    // write above too; the old file then stays as it was.
    if (!out.commit())
        fail(QStringLiteral("无法写入设置文件“%1”：%2").arg(settingsFile, out.errorString()));
}

QString value(const QString& settingsFile, const QString& name)
{
    QSettings ini(settingsFile, QSettings::IniFormat);
    return ini.value(kSection + QLatin1Char('/') + name).toString().trimmed();
}

QString line(const QString& name, const QString& text)
{
    return name + QLatin1Char('=') + text;
}

} // namespace

QStringList ArchiveKeys::all() const
{
    QStringList keys;
    // Empty and repeated keys are skipped: current A, no pending key and former keys B and A give
    // A, B.
    for (const QString& key : QStringList { current, pending } + former) {
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    }
    return keys;
}

ArchiveKeyStore::ArchiveKeyStore(const QString& settingsFile)
    : m_settingsFile(settingsFile)
{
}

KeyPlace ArchiveKeyStore::place() const
{
    QString store = value(m_settingsFile, kStoreKey);
    if (store == kKeyringValue)
        return KeyPlace::Keyring;
    if (store == kFileValue)
        return KeyPlace::SettingsFile;
    // The line is absent or says something else. read() then still looks for a plain key in the
    // file, but not for pending or former ones.
    return KeyPlace::Nowhere;
}

bool ArchiveKeyStore::holdsDeliveredKey() const
{
    // write() always adds a key_store line, so this turns false once the keys have been written
    // through this class.
    return place() == KeyPlace::Nowhere && !value(m_settingsFile, kCurrentKey).isEmpty();
}

ArchiveKeys ArchiveKeyStore::read() const
{
    ArchiveKeys keys;
    KeyPlace where = place();
    if (where == KeyPlace::Keyring) {
        Keyring::Answer answer = Keyring::read(keyringEntry(value(m_settingsFile, kArchiveKey)));
        // No answer from the keyring is told apart from an answer without an entry; the latter
        // leaves the keys empty and fails at the check below.
        if (!answer.answered)
            fail(QStringLiteral("无法从系统密钥环读取档案密钥：%1").arg(answer.error));
        if (answer.text)
            keys = fromJson(*answer.text);
    } else {
        keys.current = value(m_settingsFile, kCurrentKey);
        if (where == KeyPlace::SettingsFile) {
            keys.pending = value(m_settingsFile, kPendingKey);
            keys.former = decodeList(value(m_settingsFile, kFormerKey));
        }
    }
    if (keys.current.isEmpty())
        fail(QStringLiteral("找不到本档案的密钥。"));
    return keys;
}

void ArchiveKeyStore::write(const ArchiveKeys& keys)
{
    QStringList lines;
    // An existing id is reused, so that the new keys go to the same keyring entry.
    QString archive = value(m_settingsFile, kArchiveKey);
    if (archive.isEmpty())
        archive = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Once in the settings file, the keys stay there; otherwise the keyring keeps them when
    // it answers (a folder copied to a computer without one falls back to the file).
    if (place() != KeyPlace::SettingsFile && Keyring::write(keyringEntry(archive), toJson(keys))) {
        // Reached only after the keyring has taken the keys. The key lines are not passed on, so
        // the rewrite below removes them from the file.
        lines << line(kStoreKey, kKeyringValue) << line(kArchiveKey, archive);
    } else {
        lines << line(kStoreKey, kFileValue) << line(kCurrentKey, keys.current);
        if (!keys.pending.isEmpty())
            lines << line(kPendingKey, keys.pending);
        if (!keys.former.isEmpty())
            lines << line(kFormerKey, encodeList(keys.former));
    }
    // The mark is an own line as well and would be lost in the rewrite if it were not passed on.
    if (recoverySheetDue())
        lines << line(kSheetKey, QStringLiteral("true"));
    writeSection(m_settingsFile, lines);
}

bool ArchiveKeyStore::recoverySheetDue() const
{
    return value(m_settingsFile, kSheetKey) == QLatin1String("true");
}

void ArchiveKeyStore::setRecoverySheetDue(bool due)
{
    // Nothing changes, so the file is not rewritten.
    if (due == recoverySheetDue())
        return;
    QStringList lines;
    QSettings ini(m_settingsFile, QSettings::IniFormat);
    ini.beginGroup(kSection);
    // Copies the other own entries as they stand, former keys still encoded, since writeSection()
    // drops whatever is not in the list.
    for (const QString& name : kOwnKeys) {
        QString text = ini.value(name).toString().trimmed();
        if (name != kSheetKey && !text.isEmpty())
            lines << line(name, text);
    }
    if (due)
        lines << line(kSheetKey, QStringLiteral("true"));
    writeSection(m_settingsFile, lines);
}

QString ArchiveKeyStore::placeText(KeyPlace place)
{
    switch (place) {
    case KeyPlace::Keyring:
        return QStringLiteral("系统密钥环（Secret Service）");
    case KeyPlace::SettingsFile:
        return QStringLiteral("设置文件 chengchuan.ini（只有本用户可以读取）");
    case KeyPlace::Nowhere:
        break;
    }
    return QStringLiteral("未保存");
}
