/*
 * Turns scan results and progress reports into the strings the scan window displays. The functions
 * are free of shared state: they read the structures passed to them and return new text, so they
 * can be called in any order. The record captions build on one another, the wireless one falling
 * back on the general one for real records, and the result tree models call these builders for
 * their entries. The row, header and width lists describe the same columns by position and have to
 * change together.
 */
#include "ScanDecodeTexts.h"

#include "shared/ULanguage.h"

#include <QLocale>

namespace {

// The digit count is a minimum width: 7 with two digits gives "07", while 0x1234 with two digits
// still gives "1234". Callers that need a fixed width narrow the value first.
QString hex(quint64 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// A byte of an address both ways: "7 (07)".
QString decimalAndHex(quint8 value)
{
    return QString::number(value) + QStringLiteral(" (") + hex(value, 2) + QLatin1Char(')');
}

// Unit 0, storage 1 and tariff 2 give " (U0S1T2)"; the leading space lets callers append it
// directly to a type description.
QString unitStorageTariff(const TVariable_MBus &variable)
{
    return QStringLiteral(" (U") + QString::number(variable.device) + QLatin1Char('S') +
           QString::number(variable.storage_number) + QLatin1Char('T') +
           QString::number(variable.tarif) + QLatin1Char(')');
}

} // namespace

QString scanProgressLine(int kind, qint64 value, int found, int scanKind)
{
    // Scan kind 2 works with eight-digit hexadecimal addresses; other kinds use plain decimal ones
    // and have no text for reports 1 and 3.
    const bool secondary = scanKind == 2;
    switch (kind) {
    case 1:
        return secondary ? uiText(1227) : QString();
    case 2:
        if (secondary)
            return QStringLiteral("ID = ") + hex(quint32(value), 8);
        // Address 5 without an answer gives "ID = 5", a tab and the mark; with an answer the line
        // ends at the tab. The secondary branch above returns earlier, so its lines never carry
        // the mark.
        return QStringLiteral("ID = ") + QString::number(value) + QLatin1Char('\t') +
               (found == 0 ? QLatin1String(notFoundMark) : QLatin1String());
    case 3:
        return secondary ? uiText(1228) : QString();
    default:
        return QString();
    }
}

QString scanAddressLine(qint64 address, int scanKind, int found)
{
    // Open digits are shown as the F that stands for them in the selection frame.
    const QString shown = scanKind == 2 ? hex(quint32(address), 8) : QString::number(address);
    // Both values go into a single arg call, so a "%" sequence inside the first text could not be
    // taken for the second placeholder.
    return uiText(scanKind == 2 ? 2056 : 2055).arg(shown, QString::number(found));
}

QString wiredMeterCaption(const TSlave_MBus &meter)
{
    return QStringLiteral("Primary Address = ") + QString::number(meter.Primary_Addresss) +
           QStringLiteral(" - Secondary Address = ") + meter.Secondary_Addresss +
           QStringLiteral(" - Manufacturer = ") + meter.descManufacture + QLatin1Char('(') +
           QString::number(meter.Manufacture) + QStringLiteral(") - Version = ") +
           QString::number(meter.Version) + QStringLiteral(" - Type = ") +
           QString::number(meter.Medium);
}

// Uses the ALA identity, not the LLA one. The separator before the encryption mark is written even
// when there is no mark, so the caption of an unencrypted meter ends in " - ".
QString wirelessMeterCaption(const TSlave_wMBus &meter)
{
    return QStringLiteral("Manufacturer = ") + meter.ALA_Manu_str +
           QStringLiteral(" - Address = ") + hex(quint32(meter.ALA_Address), 8) +
           QStringLiteral(" - Version = ") + QString::number(meter.ALA_Version) +
           QStringLiteral(" - Device Type = ") + QString::number(meter.ALA_DeviceType) +
           QStringLiteral(" - ") + (meter.Cripted ? QStringLiteral("CRIPTED!!") : QString());
}

QString variableCaption(const TVariable_MBus &variable)
{
    return QStringLiteral("Value = ") + variable.ValueStr + QStringLiteral(" - Type = ") +
           variable.Desc_Type_Data + unitStorageTariff(variable);
}

QString wirelessVariableCaption(const TVariable_MBus &variable)
{
    return variable.Real_Wireless_Var ? variableCaption(variable) : QStringLiteral("Idle Filler");
}

// The case numbers are the row numbers of the details in both result trees. A new case needs
// detailCount raised with it, or the trees never ask for it; a number outside 0 to 11 gives an
// empty text.
QString detailCaption(const TVariable_MBus &v, int detail)
{
    switch (detail) {
    case 0:
        return QStringLiteral("Storage Number = ") + QString::number(v.storage_number);
    case 1:
        return QStringLiteral("Tariff = ") + QString::number(v.tarif);
    case 2:
        return QStringLiteral("Unit = ") + QString::number(v.device);
    case 3:
        return QStringLiteral("Data Field = ") + v.DataFieldStr;
    case 4:
        return QStringLiteral("Function Field = ") + v.FunctionFieldStr;
    case 5:
        return QStringLiteral("Type = ") + v.Desc_Type_Data;
    case 6:
        return QStringLiteral("Value = ") + v.ValueStr;
    case 7:
        return QStringLiteral("DIF = ") + v.DIF;
    case 8:
        return QStringLiteral("VIF = $") + hex(v.VIF, 2);
    case 9:
        return QStringLiteral("DIFE = ") + v.DIFE;
    case 10:
        return QStringLiteral("VIFE = ") + v.VIFE;
    case 11:
        return QStringLiteral("DATA = $") + v.totdati;
    default:
        return QString();
    }
}

QStringList wirelessRowCells(int index, const TSlave_wMBus &m)
{
    // Letters "ABC" with code 0x0442 give "ABC(0442)".
    const auto manufacturer = [](const QString &letters, quint16 code) {
        return letters + QLatin1Char('(') + hex(code, 4) + QLatin1Char(')');
    };
    // Thirteen cells, matching wirelessColumnCount and the order of the headers and widths below.
    // The empty last cell keeps the count right for the picture column.
    return {
        QString::number(index + 1),
        QLocale::system().toString(m.DateTime, QLocale::ShortFormat),
        QStringLiteral("0x") + hex(m.Message_Type, 2),
        manufacturer(m.LLA_Manu_str, m.LLA_Manufacturer),
        hex(quint32(m.LLA_Address), 8),
        decimalAndHex(m.LLA_Version),
        decimalAndHex(m.LLA_DeviceType),
        manufacturer(m.ALA_Manu_str, m.ALA_Manufacturer),
        hex(quint32(m.ALA_Address), 8),
        decimalAndHex(m.ALA_Version),
        decimalAndHex(m.ALA_DeviceType),
        QString::number(m.RSSI),
        QString(),
    };
}

QStringList wirelessColumnHeaders()
{
    return {
        QStringLiteral("N"),
        QStringLiteral("Date Time"),
        QStringLiteral("Message Type"),
        QStringLiteral("Manufacturer (LLA)"),
        QStringLiteral("Address (LLA)"),
        QStringLiteral("Version (LLA)"),
        QStringLiteral("Device Type (LLA)"),
        QStringLiteral("Manufacturer (ALA)"),
        QStringLiteral("Address (ALA)"),
        QStringLiteral("Version (ALA)"),
        QStringLiteral("Device Type (ALA)"),
        QStringLiteral("RSSI"),
        QStringLiteral("Cripted"),
    };
}

QList<int> wirelessColumnWidths()
{
    // One width per header, in the same order; an added column needs an entry here too.
    return {40, 65, 90, 120, 90, 85, 110, 120, 90, 85, 110, 50, 70};
}

// Scans once from left to right, taking ampersands in pairs first: "&Save" gives "Save", "A&&B"
// gives "A&B" and "&&&x" gives "&x".
QString labelCaption(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                shown.append(QLatin1Char('&'));
                // Steps over the second ampersand of the pair; otherwise the loop would read it
                // again as the start of another marker.
                ++i;
            }
            // A single ampersand is dropped, including one at the very end of the text.
            continue;
        }
        shown.append(text.at(i));
    }
    return shown;
}
