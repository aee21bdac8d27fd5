/*
 * Lists scanners, opens them and reads pages through the SANE C interface, turning its failures
 * into ScanError with text for the user. SaneScanners and every session hold a counted SaneUse, so
 * the interface starts with the first holder and ends with the last, and a session may outlive the
 * SaneScanners that opened it. Settings are made on a session with apply or setOption, and
 * nextPage is then called until it returns no image.
 */
#include "scanning/SaneScanners.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <sane/sane.h>
#include <sane/saneopts.h>

namespace {

// Guards g_users together with the start and stop calls, so no thread can count itself in while
// the interface is still starting or shutting down.
QMutex g_lifetimeLock;
int g_users = 0;

} // namespace

// Keeps the interface started while any scanner object or session lives.
class SaneUse {
public:
    // When the start fails, the throw comes before the count is raised and the destructor does not
    // run. The count stays 0 and the next use tries again.
    SaneUse()
    {
        QMutexLocker lock(&g_lifetimeLock);
        if (g_users == 0) {
            SANE_Int version = 0;
            const SANE_Status status = sane_init(&version, nullptr);
            if (status != SANE_STATUS_GOOD)
                throw ScanError(
                    QStringLiteral("无法使用扫描仪接口（%1）。").arg(QString::fromUtf8(sane_strstatus(status))));
        }
        ++g_users;
    }
    ~SaneUse()
    {
        QMutexLocker lock(&g_lifetimeLock);
        if (--g_users == 0)
            sane_exit();
    }
    // A copy would lower the count without ever having raised it.
    SaneUse(const SaneUse&) = delete;
    SaneUse& operator=(const SaneUse&) = delete;
};

namespace {

QString statusText(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_JAMMED:
        return QStringLiteral("卡纸");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("送纸器中没有纸");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("扫描仪的盖板打开了");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("与扫描仪的连接中断（扫描仪可能已断开或关闭）");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("扫描仪正被其他程序使用");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("扫描已停止");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("内存不足");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("没有使用这台扫描仪的权限");
    case SANE_STATUS_INVAL:
        return QStringLiteral("扫描仪不接受所选的设置");
    default:
        return QStringLiteral("扫描仪报告错误：%1").arg(QString::fromUtf8(sane_strstatus(status)));
    }
}

// These standard names serve both to recognise the modes a device offers and to set one.
const char* modeValue(ScanMode mode)
{
    switch (mode) {
    case ScanMode::Colour:
        return SANE_VALUE_SCAN_MODE_COLOR;
    case ScanMode::Grey:
        return SANE_VALUE_SCAN_MODE_GRAY;
    case ScanMode::BlackWhite:
        return SANE_VALUE_SCAN_MODE_LINEART;
    }
    return SANE_VALUE_SCAN_MODE_GRAY;
}

class SaneSession : public ScannerSession {
public:
    SaneSession(const QString& name)
        : m_name(name)
    {
        // If this throws, the destructor body does not run, so no unopened handle is closed; m_use
        // is already built and still gives back its count.
        const SANE_Status status = sane_open(name.toUtf8().constData(), &m_handle);
        if (status != SANE_STATUS_GOOD)
            throw ScanError(QStringLiteral("无法打开扫描仪 %1：%2。").arg(name, statusText(status)));
    }
    ~SaneSession() override
    {
        // Ends a scan that may still be in progress before the handle is closed.
        sane_cancel(m_handle);
        sane_close(m_handle);
    }

    QString deviceName() const override
    {
        return m_name;
    }
    QStringList sources() const override
    {
        return choices(SANE_NAME_SCAN_SOURCE);
    }

    // Only modes listed under their standard SANE names are found, and the result follows the
    // order below, not the device's.
    QList<ScanMode> modes() const override
    {
        const QStringList offered = choices(SANE_NAME_SCAN_MODE);
        QList<ScanMode> found;
        for (ScanMode mode : { ScanMode::Colour, ScanMode::Grey, ScanMode::BlackWhite }) {
            if (offered.contains(QLatin1String(modeValue(mode))))
                found << mode;
        }
        return found;
    }

    QList<int> resolutions() const override
    {
        const SANE_Option_Descriptor* d = descriptor(SANE_NAME_SCAN_RESOLUTION);
        if (!d)
            return {};
        // Fixed values carry 16 fraction bits: 300 dpi is stored as 19660800 and SANE_UNFIX gives
        // back 300.
        const auto number = [d](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(w)) : int(w); };
        QList<int> found;
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // The first word is the number of values that follow, so the list 3, 100, 200, 300
            // gives the last three.
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                found << number(d->constraint.word_list[i]);
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const int low = number(d->constraint.range->min), high = number(d->constraint.range->max);
            // A range is reduced to common steps: 100 to 300 gives 100, 150, 200, 240 and 300.
            for (int dpi : { 75, 100, 150, 200, 240, 300, 400, 600, 1200 }) {
                if (dpi >= low && dpi <= high)
                    found << dpi;
            }
        }
        return found;
    }

    // In SANE, setting one option can change which others are active and what they accept, so the
    // source goes first. An empty source leaves the device's own choice. If a later setting
    // throws, the earlier ones stay in place.
    void apply(const ScanSettings& settings) override
    {
        if (!settings.source.isEmpty())
            set(QLatin1String(SANE_NAME_SCAN_SOURCE), settings.source);
        set(QLatin1String(SANE_NAME_SCAN_MODE), QString::fromLatin1(modeValue(settings.mode)));
        set(QLatin1String(SANE_NAME_SCAN_RESOLUTION), settings.dpi);
    }

    std::optional<QImage> nextPage() override
    {
        // A cancel during an earlier page must not make a failure of this one read as stopped by
        // the user.
        m_cancelled = false;
        SANE_Status status = sane_start(m_handle);
        // With three sheets in a feeder, the fourth call ends here. An end-of-file status counts
        // as the end only after at least one page; before that it is reported as a failure.
        if (status == SANE_STATUS_NO_DOCS || (status == SANE_STATUS_EOF && m_pages > 0))
            return std::nullopt;
        if (status != SANE_STATUS_GOOD)
            throw failure(status);
        SANE_Parameters p {};
        // Asked for after the start, because until then SANE gives only estimates.
        status = sane_get_parameters(m_handle, &p);
        if (status != SANE_STATUS_GOOD)
            throw failure(status);
        // Each page must arrive as one frame. Devices that send red, green and blue as separate
        // frames are turned down.
        if (!p.last_frame || (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB))
            throw ScanError(QStringLiteral("扫描仪送来的图像格式本程序不能读取：请选择“彩色”或“灰度”。"));
        QByteArray data;
        // The line count is -1 when the height is not known beforehand; the buffer then simply
        // grows as data arrives.
        if (p.lines > 0)
            data.reserve(qsizetype(p.bytes_per_line) * p.lines);
        QByteArray chunk(256 * 1024, Qt::Uninitialized);
        for (;;) {
            SANE_Int got = 0;
            status = sane_read(m_handle, reinterpret_cast<SANE_Byte*>(chunk.data()), SANE_Int(chunk.size()), &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                throw failure(status);
            // A read may return less than the chunk holds, so only the bytes reported are kept.
            data.append(chunk.constData(), got);
        }
        ++m_pages;
        return imageFrom(p, data);
    }

    void cancel() override
    {
        // The flag is set before the call, so a read that fails because of it already finds the
        // flag when failure picks the message.
        m_cancelled = true;
        sane_cancel(m_handle);
    }

    void setOption(const QString& option, const QVariant& value)
    {
        set(option, value);
    }

private:
    // SANE needs a cancel after a failed scan before a new one can start. After a cancel by the
    // user the message says so, whatever status the driver gave.
    ScanError failure(SANE_Status status)
    {
        sane_cancel(m_handle);
        return ScanError(statusText(m_cancelled ? SANE_STATUS_CANCELLED : status));
    }

    // Frames of 1, 8 or 16 bits a sample become an 8-bit grey or RGB image.
    static QImage imageFrom(const SANE_Parameters& p, const QByteArray& data)
    {
        // Lines are counted from the data received, since the announced height may be unknown. An
        // incomplete last line is dropped: 2500 bytes at 1000 a line give 2 lines.
        const int lines = p.bytes_per_line > 0 ? int(data.size() / p.bytes_per_line) : 0;
        const bool rgb = p.format == SANE_FRAME_RGB;
        QImage image(p.pixels_per_line, lines, rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
        const auto* in = reinterpret_cast<const uchar*>(data.constData());
        const int samples = p.pixels_per_line * (rgb ? 3 : 1);
        for (int y = 0; y < lines; ++y) {
            // Lines may be padded, so the step is the scanner's line length, not the width in
            // samples.
            const uchar* line = in + qsizetype(y) * p.bytes_per_line;
            uchar* out = image.scanLine(y);
            for (int s = 0; s < samples; ++s) {
                // One-bit samples are packed from the highest bit down: sample 10 is in byte 1
                // under mask 0x20. Samples of 16 bits come in the machine's byte order and keep
                // only the high byte, so 0x1234 becomes 0x12.
                if (p.depth == 1)
                    out[s] = (line[s / 8] & (0x80 >> (s % 8))) ? 0 : 255; // 1 is black
                else if (p.depth == 16)
                    out[s] = line[2 * s + (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 1 : 0)];
                else
                    out[s] = line[s];
            }
        }
        return image;
    }

    // Option 0 holds the number of options, itself included, so the search runs from 1 to count -
    // 1. Inactive options are treated as absent. The descriptor belongs to SANE and must not be
    // freed.
    const SANE_Option_Descriptor* descriptor(const char* name, SANE_Int* index = nullptr) const
    {
        SANE_Int count = 0;
        if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return nullptr;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
            if (d && d->name && qstrcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) {
                if (index)
                    *index = i;
                return d;
            }
        }
        return nullptr;
    }

    QStringList choices(const char* name) const
    {
        const SANE_Option_Descriptor* d = descriptor(name);
        QStringList found;
        if (d && d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
                found << QString::fromUtf8(*s);
        }
        return found;
    }

    void set(const QString& option, const QVariant& value)
    {
        SANE_Int index = 0;
        const QByteArray name = option.toUtf8();
        const SANE_Option_Descriptor* d = descriptor(name.constData(), &index);
        if (!d)
            throw ScanError(QStringLiteral("扫描仪 %1 没有“%2”这项设置。").arg(m_name, option));
        // Stays in place for option types without a case below, so they end in the error at the
        // bottom.
        SANE_Status status = SANE_STATUS_INVAL;
        SANE_Word word = 0;
        QByteArray text;
        switch (d->type) {
        case SANE_TYPE_BOOL:
            word = value.toBool() ? SANE_TRUE : SANE_FALSE;
            status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
            break;
        case SANE_TYPE_INT:
            word = value.toInt();
            status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
            break;
        case SANE_TYPE_FIXED:
            word = SANE_FIX(value.toDouble());
            status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
            break;
        case SANE_TYPE_STRING:
            text = value.toString().toUtf8();
            // The driver may use the full size given in the descriptor, so the buffer is filled
            // with zeros up to it: "Gray" with size 16 becomes 16 bytes. Longer text still gets
            // its closing zero.
            text.resize(qMax<qsizetype>(text.size() + 1, d->size), '\0');
            status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, text.data(), nullptr);
            break;
        default:
            break;
        }
        if (status != SANE_STATUS_GOOD)
            throw ScanError(QStringLiteral("扫描仪 %1 不接受“%2”设为 %3：%4。")
                                .arg(m_name, option, value.toString(), statusText(status)));
    }

    // Declared first, so the interface is running before sane_open and is given up only after the
    // destructor has closed the handle.
    SaneUse m_use;
    QString m_name;
    SANE_Handle m_handle = nullptr;
    int m_pages = 0;
    // Atomic, so that cancel can set it from another thread while nextPage is reading.
    std::atomic<bool> m_cancelled { false };
};

} // namespace

SaneScanners::SaneScanners()
    : m_use(std::make_unique<SaneUse>())
{
}

SaneScanners::~SaneScanners() = default;

QList<ScannerDevice> SaneScanners::devices()
{
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones. The list stays SANE's property,
    // so its strings are copied and nothing is freed.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        throw ScanError(QStringLiteral("无法列出扫描仪：%1。").arg(statusText(status)));
    QList<ScannerDevice> found;
    for (const SANE_Device** d = list; d && *d; ++d)
        found << ScannerDevice { QString::fromUtf8((*d)->name), QString::fromUtf8((*d)->vendor),
            QString::fromUtf8((*d)->model), QString::fromUtf8((*d)->type) };
    return found;
}

std::unique_ptr<ScannerSession> SaneScanners::open(const QString& name)
{
    return std::make_unique<SaneSession>(name);
}

// Reaches options that ScannerSession itself does not offer. A session of another type is reported
// as lacking the option.
void SaneScanners::setOption(ScannerSession& session, const QString& option, const QVariant& value)
{
    auto* sane = dynamic_cast<SaneSession*>(&session);
    if (!sane)
        throw ScanError(QStringLiteral("这台扫描仪没有“%1”这项设置。").arg(option));
    sane->setOption(option, value);
}
