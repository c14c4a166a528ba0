/*
 * Turns configuration texts into numeric codes, checks addresses and identifiers, and lists the
 * serial ports. The text lookups fall back to 0, so an unknown text cannot be told from one whose
 * code is 0. The port listing scans the terminal class folder, probes each device by opening it,
 * and sorts the names that remain. Nothing is kept between calls.
 */
#include "SharedRoutines.h"

#include "IntText.h"
#include "ProductTable.h"
#include "ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QString trimmedUpper(const QString &text)
{
    return asciiUpper(trimBlanks(text));
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // The two cases lie 32 apart, so 'b' (98) becomes 'B' (66). An accented letter falls
        // outside the range and stays, whatever the locale.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return out;
}

int Data_Type_Code(const QString &name)
{
    // The position in this list is the code, so "INT 4 BYTES" gives 3 and reordering would change
    // the codes. Entries must be in upper case, because the name is raised before the comparison.
    static const char *const names[] = {
        "BYTE",
        "INT 1 BYTE",
        "INT 2 BYTES",
        "INT 4 BYTES",
        "INT 8 BYTES",
        "OCTET STRING",
        "FLOAT TO INT 1 BYTE",
        "FLOAT TO INT 2 BYTES",
        "FLOAT TO INT 4 BYTES",
        "FLOAT TO INT 8 BYTES",
    };
    const QString upper = asciiUpper(name);
    for (int code = 0; code < int(std::size(names)); ++code) {
        if (upper == QLatin1String(names[code]))
            return code;
    }
    return 0;
}

bool Parse_IP_Address(const QString &text, uint8_t &b1, uint8_t &b2, uint8_t &b3, uint8_t &b4)
{
    if (text.isEmpty())
        return true;
    uint8_t *outputs[] = {&b1, &b2, &b3, &b4};
    bool error = false;
    QString rest = text;
    // The loop goes on after a bad part, so all four outputs are set. "10.5" gives 10, 0, 0, 5 and
    // an error: the first dot is used up, parts 2 and 3 find none, and part 4 takes the "5" still
    // left.
    for (int i = 0; i < 4; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        // Parts 1 to 3 end at a dot (no dot: an empty, failing part); part 4 is the rest.
        const QString part = i == 3 ? rest : (dot >= 0 ? rest.left(dot) : QString());
        const qint32 value = parseDecimalText(part).value_or(-1);
        if (value >= 0 && value <= 255) {
            *outputs[i] = uint8_t(value);
        } else {
            *outputs[i] = 0;
            error = true;
        }
        if (dot >= 0)
            rest = rest.mid(dot + 1);
    }
    return error;
}

int SNMP_Security_Level_Code(const QString &text)
{
    const QString upper = trimmedUpper(text);
    if (upper == QLatin1String("AUTH NOPRIV"))
        return 1;
    if (upper == QLatin1String("AUTH PRIV"))
        return 2;
    return 0;
}

int SNMP_Auth_Protocol_Code(const QString &text)
{
    return trimmedUpper(text) == QLatin1String("SHA") ? 1 : 0;
}

int SNMP_Priv_Protocol_Code(const QString &text)
{
    return trimmedUpper(text) == QLatin1String("AES") ? 1 : 0;
}

int SNMP_Map_Type_Code(const QString &text)
{
    return trimmedUpper(text) == QLatin1String("VARIABLE") ? 1 : 0;
}

bool Check_Identifier_Chars(const QString &text, int mode)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Mode 1 tightens the first character only: "a1" passes and "1a" fails, while in any other
        // mode both pass.
        if (mode == 1 && i == 0) {
            if (!(c >= u'a' && c <= u'z'))
                return true;
        } else if (!isAsciiLetterOrDigit(c)) {
            return true;
        }
    }
    return false;
}

int Get_BACnet_EngUnits(uint16_t, int)
{
    return 0;
}

int ScanDecode_Device_Code(const ProductInfo &product)
{
    return product.scanDecodeDeviceCode;
}

int ScanDecode_Form_Type(const ProductInfo &)
{
    return 0;
}

QStringList sortPortNames(QStringList names)
{
    // Split into text and trailing number, so that ttyS2 < ttyS10 < ttyUSB0.
    auto split = [](const QString &name) {
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit())
            --digits;
        const QString number = name.mid(digits);
        // A name without a trailing number gets -1 and so sorts before the same name with 0.
        // Digits too long for 64 bits read as 0.
        return std::pair<QString, qint64>(name.left(digits),
                                          number.isEmpty() ? -1 : number.toLongLong());
    };
    std::sort(names.begin(), names.end(), [&split](const QString &a, const QString &b) {
        const auto ka = split(a);
        const auto kb = split(b);
        if (ka != kb)
            return ka < kb;
        // Different names can share a key: "ttyS1" and "ttyS01" both split into "ttyS" and 1.
        // Comparing the whole names then gives them a fixed order, "ttyS01" first.
        return a < b;
    });
    return names;
}

QStringList List_COM_Ports()
{
    return listSerialPorts(QStringLiteral("/sys/class/tty"), QStringLiteral("/dev"));
}

QStringList listSerialPorts(const QString &ttyClassDir, const QString &deviceDir)
{
    QStringList names;
    // Terminals with a device behind them; consoles and pseudo-terminals have none.
    const QStringList entries =
        QDir(ttyClassDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : entries) {
        if (!QFileInfo::exists(ttyClassDir + QLatin1Char('/') + name + QStringLiteral("/device")))
            continue;
        const QByteArray path = QFile::encodeName(deviceDir + QLatin1Char('/') + name);
        // Opened without becoming its controlling terminal and without waiting for a
        // carrier, then closed at once.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // A port that another program holds, or that this user may not open, is there.
            if (errno == EACCES || errno == EPERM || errno == EBUSY)
                names.append(name);
            // Any other error, such as ENOENT for a missing device node, drops the name.
            continue;
        }
        // A PC keeps slots for standard ports whether or not they have a chip behind them.
        serial_struct serial{};
        // Only a successful answer of PORT_UNKNOWN drops the port. A driver that does not support
        // this request makes ioctl fail, and its port is kept.
        const bool noChip = ::ioctl(fd, TIOCGSERIAL, &serial) == 0 && serial.type == PORT_UNKNOWN;
        ::close(fd);
        if (!noChip)
            names.append(name);
    }
    return sortPortNames(names);
}
