/*
 * Builds the datagrams of the poll-control commands, decodes the replies to them, and reads from
 * XML files the address and poll descriptions shown beside them. The builders put the command code
 * in byte 0 and its arguments after it. Nothing here remembers what was sent: the caller keeps the
 * number lastCommandAfter returns and hands it to decodeReply, which takes a datagram only if its
 * code fits that number. The two file readers set their output to a default or an empty list
 * before they open a file, so a caller has a usable value even after a failure.
 */
#include "PollCommands.h"

#include "shared/IntText.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

namespace PollCommands {

// decodeReply looks for 0, 2 and 4 only. The 5 and 6 returned here match none of its branches, so
// after 0xB5 or 0xB6 a late reply to an earlier read is dropped.
int lastCommandAfter(Code code, int lastCommand)
{
    switch (code) {
    case ReadStatus:
        return 0;
    case ReadErrors:
        return 2;
    case ReadTransparentMode:
        return 4;
    case SlavePolls:
        return 5;
    case SinglePoll:
        return 6;
    // Both leave the switch, so a read still outstanding keeps its number and its reply is still
    // taken.
    case WriteStatus:
    case WriteTransparentMode:
        break;
    }
    return lastCommand;
}

bool isAnswered(Code code)
{
    switch (code) {
    case ReadStatus:
    case ReadErrors:
    case ReadTransparentMode:
        return true;
    case WriteStatus:
    case WriteTransparentMode:
    case SlavePolls:
    case SinglePoll:
        break;
    }
    return false;
}

QByteArray readStatus()
{
    return QByteArray(1, char(ReadStatus));
}

QByteArray writeStatus(const QList<bool> &disabled)
{
    // 130 bytes in all. Poll index 1023 falls in byte 1 + 127 = 128, so the last byte stays zero.
    QByteArray datagram(1 + statusBitmapBytes, '\0');
    datagram[0] = char(WriteStatus);
    // A list shorter than pollCount leaves the remaining bits at zero, which means enabled.
    for (qsizetype i = 0; i < disabled.size() && i < pollCount; ++i) {
        // The lowest bit of a byte is its first poll: index 10 sets bit 2 (0x04) of byte 1 + 10 /
        // 8 = 2.
        if (disabled.at(i))
            datagram[1 + i / 8] = char(quint8(datagram.at(1 + i / 8)) | (1u << (i % 8)));
    }
    return datagram;
}

QByteArray readErrors()
{
    return QByteArray(1, char(ReadErrors));
}

QByteArray writeTransparentMode(bool enable)
{
    QByteArray datagram(2, '\0');
    datagram[0] = char(WriteTransparentMode);
    datagram[1] = enable ? 1 : 0;
    return datagram;
}

QByteArray readTransparentMode()
{
    return QByteArray(1, char(ReadTransparentMode));
}

QByteArray slavePolls(quint8 slave, bool disable)
{
    QByteArray datagram(3, '\0');
    datagram[0] = char(SlavePolls);
    datagram[1] = char(slave);
    datagram[2] = disable ? 1 : 0;
    return datagram;
}

QByteArray singlePoll(quint8 poll, bool disable)
{
    QByteArray datagram(3, '\0');
    datagram[0] = char(SinglePoll);
    datagram[1] = char(poll);
    datagram[2] = disable ? 1 : 0;
    return datagram;
}

std::optional<Reply> decodeReply(int lastCommand, QByteArrayView datagram)
{
    const qsizetype n = datagram.size();
    if (n < 1)
        return std::nullopt;
    const quint8 code = quint8(datagram[0]);
    Reply reply;
    // At least one bitmap byte must follow the code; a bare code byte is no status.
    if (lastCommand == 0 && code == ReadStatus && n >= 2) {
        reply.kind = Reply::Kind::Status;
        // A short reply gives a short list, so callers must go by its size. The two bytes B0 05
        // give eight entries, of which entries 0 and 2 are true.
        for (qsizetype k = 1; k < n && reply.disabled.size() < pollCount; ++k) {
            const quint8 bits = quint8(datagram[k]);
            for (int b = 0; b < 8 && reply.disabled.size() < pollCount; ++b)
                reply.disabled.append((bits >> b) & 1);
        }
        return reply;
    }
    if (lastCommand == 2 && code == ReadErrors) {
        reply.kind = Reply::Kind::Errors;
        // A group of fewer than four bytes at the end is no counter.
        for (qsizetype at = 1; at + 4 <= n && reply.counters.size() < pollCount; at += 4) {
            // Least significant byte first: 2C 01 00 00 is 300. The casts to quint8 keep a byte
            // above 0x7F from spreading its sign over the higher bytes.
            reply.counters.append(
                quint32(quint8(datagram[at])) | quint32(quint8(datagram[at + 1])) << 8 |
                quint32(quint8(datagram[at + 2])) << 16 | quint32(quint8(datagram[at + 3])) << 24);
        }
        return reply;
    }
    if (lastCommand == 4 && code == ReadTransparentMode && n >= 2) {
        reply.kind = Reply::Kind::TransparentMode;
        // Any value other than 1 reads as disabled.
        reply.transparentEnabled = quint8(datagram[1]) == 1;
        return reply;
    }
    return std::nullopt;
}

std::optional<quint8> commandNumber(const QString &text, int low, int high)
{
    const std::optional<qint32> value = parseIntText(text);
    // low and high must lie within 0 to 255, because the cast below would turn 256 into 0.
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return quint8(*value);
}

} // namespace PollCommands

namespace {

// Whether the file at path is there to be read; one that is missing reads as nothing.
bool isThere(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

QString description(const XmlRow &row, bool write)
{
    struct Field
    {
        int readLabel;
        int writeLabel;
        const char *attribute;
    };
    // The write labels are not at one fixed distance from the read labels (10 for the first four,
    // 11 for Mnemonic), so each field lists both.
    static const Field fields[] = {
        {256, 266, "Slave_ID"}, {257, 267, "Type"},     {258, 268, "Address"},
        {259, 269, "NPoint"},   {264, 275, "Mnemonic"},
    };
    QString text = uiText(write ? 850 : 849) + QStringLiteral("; ");
    for (const Field &field : fields) {
        text += uiText(write ? field.writeLabel : field.readLabel) + QStringLiteral(" = ") +
                row.value(QLatin1StringView(field.attribute)) + QStringLiteral("; ");
    }
    return text;
}

// The compiler's rule: a row without Enable counts as enabled.
bool isEnabledPoll(const XmlRow &row)
{
    // The comparison is case-sensitive: "y" or an empty value leaves the row out.
    const QString *enable = row.attribute("Enable");
    return !enable || *enable == QLatin1String("Y");
}

} // namespace

bool readAdvanceFunctionsAddress(const QString &parGenPath, QString *address, QString *error)
{
    static const char *const elements[] = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3",
                                           "PROFINET_IP4"};
    static const char *const defaults[] = {"192", "168", "0", "5"};
    QStringList octets;
    for (const char *octet : defaults)
        octets.append(QLatin1String(octet));
    *address = octets.join(u'.');
    if (!isThere(parGenPath))
        return true;
    XmlElementTexts texts;
    if (!texts.read(parGenPath, error))
        return false;
    for (int i = 0; i < 4; ++i) {
        const QLatin1StringView element(elements[i]);
        // An element that is present replaces its octet whatever its text; the result is not
        // validated here. With PROFINET_IP4 alone holding 9 the address is 192.168.0.9.
        if (texts.contains(element))
            octets[i] = texts.allText(element);
    }
    *address = octets.join(u'.');
    return true;
}

bool readPollDescriptions(const QString &setAccessPath, QStringList *descriptions, QString *error)
{
    descriptions->clear();
    if (!isThere(setAccessPath))
        return true;
    XmlTable table;
    if (!table.read(setAccessPath, error))
        return false;
    // Read rows must come first, as the position in the list is the poll number less one: after
    // three enabled read polls, the first enabled write poll is entry 3, poll 4.
    for (const bool write : {false, true}) {
        const QList<XmlRow> *rows = table.sectionRows(write ? QLatin1StringView("Modbus_Write")
                                                            : QLatin1StringView("Modbus_Read"));
        if (!rows)
            continue;
        for (const XmlRow &row : *rows) {
            if (descriptions->size() >= PollCommands::pollCount)
                return true;
            // Numbering disabled rows too would make a command switch another poll than
            // the one its row describes.
            if (isEnabledPoll(row))
                descriptions->append(description(row, write));
        }
    }
    return true;
}
