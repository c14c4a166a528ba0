/*
 * Turns the texts and choices of a scan form into values for the scan and for the saved
 * configuration; nothing is kept between calls. scanDeviceTraits describes a device code, and
 * readScanAddress uses it to find the XML elements that hold the address. checkStartAddresses
 * yields a row and a text number, which startAddressMessage makes into a message. scanSaveOptions
 * gathers the form into one TSaveConfXML without refusing anything, so cells have to go through
 * checkStartAddresses first if bad ones are to be reported.
 */
#include "ScanDecodeChoices.h"

#include "shared/IntText.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

namespace {

constexpr std::array<const char *, 4> standardIp = {"IP_1", "IP_2", "IP_3", "IP_4"};

} // namespace

// Starts from the standard element names and the struct's own defaults; a case changes only what
// differs. Codes 11, 20 and 17 read the same elements, but 17 leaves saveNodeAddressWired at its
// default. A code without a case gets the plain traits.
ScanDeviceTraits scanDeviceTraits(int XML_Code_Dev)
{
    using PortBox = ScanDeviceTraits::PortBox;
    ScanDeviceTraits traits{standardIp};
    switch (XML_Code_Dev) {
    case 0:
    case 1:
    case 9:
    case 13:
    case 14:
        traits.startAddressDialogs = true;
        break;
    case 6:
        traits.ipElements = {"BACnet_IP1", "BACnet_IP2", "BACnet_IP3", "BACnet_IP4"};
        traits.saveNodeAddressWired = false;
        break;
    case 10:
    case 16:
    case 19:
        traits.ipElements = {"Eth_IP1", "Eth_IP2", "Eth_IP3", "Eth_IP4"};
        break;
    case 11:
    case 20:
        traits.ipElements = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
        traits.saveNodeAddressWired = false;
        break;
    case 12:
        traits.portBox = PortBox::FixedReadOnly;
        break;
    case 15:
        traits.ipElements = {"Modbus_TCP_Slave_IP1", "Modbus_TCP_Slave_IP2", "Modbus_TCP_Slave_IP3",
                             "Modbus_TCP_Slave_IP4"};
        traits.saveNodeAddressWired = false;
        traits.saveNodeAddressWireless = false;
        traits.portBox = PortBox::FixedReadOnly;
        break;
    case 17:
        traits.ipElements = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
        break;
    case 18:
        traits.ipElements = {"Ethernet_IP1", "Ethernet_IP2", "Ethernet_IP3", "Ethernet_IP4"};
        traits.portBox = PortBox::FixedEditable;
        break;
    default:
        break;
    }
    return traits;
}

// Each octet stands alone: an element missing from the file leaves its entry empty while the
// others are still filled. The texts are passed on as read, without a check that they are numbers.
std::array<std::optional<QString>, 4> readScanAddress(const QString &path, int XML_Code_Dev)
{
    std::array<std::optional<QString>, 4> octets;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return octets;
    XmlElementTexts texts;
    QString error;
    // A broken file proposes nothing: the boxes keep the address they hold.
    if (!texts.read(path, &error))
        return octets;
    const ScanDeviceTraits traits = scanDeviceTraits(XML_Code_Dev);
    for (int i = 0; i < 4; ++i) {
        const QLatin1StringView element(traits.ipElements[size_t(i)]);
        if (texts.contains(element))
            octets[size_t(i)] = texts.allText(element);
    }
    return octets;
}

// Joins without checking: four empty boxes give "...".
QString scanAddressText(const std::array<QString, 4> &octets)
{
    return octets[0] + QLatin1Char('.') + octets[1] + QLatin1Char('.') + octets[2] +
           QLatin1Char('.') + octets[3];
}

int scanBaudRate(const QString &shownItem)
{
    return intTextOr(shownItem, 2400);
}

int scanCutAfter(const QString &text)
{
    return intTextOr(text, 3);
}

std::optional<quint16> parseWirelessPort(const QString &text)
{
    // The fallback -1 lies outside the range, so one test refuses unreadable text and impossible
    // ports alike. 0 passes, and the upper limit makes the cast to quint16 lossless.
    const int port = intTextOr(text, -1);
    if (port < 0 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// Maps the position in the list to the code that wMBusMode carries. The codes do not follow the
// order of the list (position 3 gives 17, position 4 gives 11), so a new entry needs its own case.
// Other positions, -1 included, give S.
int wirelessModeCode(int modeIndex)
{
    switch (modeIndex) {
    case 1:
        return 5; // T
    case 2:
        return 15; // N1
    case 3:
        return 17; // N2
    case 4:
        return 11; // C
    default:
        return 1; // S
    }
}

std::optional<int> parseStartRegister(const QString &text)
{
    const int value = intTextOr(text, -1);
    // Unlike the port, 0 is refused here.
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

// Stops at the first bad cell and counts rows from 1. The cells "100", "" and "70000" give row 2
// with text 1509; the third is not looked at. An empty list passes.
std::optional<StartAddressFailure> checkStartAddresses(const QStringList &cells)
{
    for (int i = 0; i < cells.size(); ++i) {
        const QString &cell = cells.at(i);
        if (cell.isEmpty())
            return StartAddressFailure{i + 1, 1509};
        const int value = intTextOr(cell, -1);
        if (value < 1 || value > 59999)
            return StartAddressFailure{i + 1, 1510};
    }
    return std::nullopt;
}

QString startAddressMessage(const StartAddressFailure &failure)
{
    // No separators are added, so any space around the row number has to be in the texts.
    return uiText(startAddressRowText) + QString::number(failure.row) + uiText(failure.text);
}

QString wiredMeterId(const TSlave_MBus &meter)
{
    return QString::number(meter.Primary_Addresss) + QStringLiteral(" - ") +
           meter.Secondary_Addresss;
}

QString wirelessMeterId(const TSlave_wMBus &meter)
{
    return QString::number(meter.ALA_Address);
}

TSaveConfXML scanSaveOptions(const ScanSaveForm &form)
{
    TSaveConfXML options;
    options.Append = form.append ? 1 : 0;
    options.XML_Code_Dev = form.XML_Code_Dev;
    options.Mod_Start = form.startRegister;
    options.Node_ID_Type = form.scanByIndex;
    if (form.wireless) {
        // The radio scan has no bus settings: the meters take the writer's plain ones.
        options.Index_Baud = 0;
        options.Index_Par = 0;
        options.SND_NKE = 0;
        options.Reset_App = 0;
        // The same value that scanCutAfter falls back to.
        options.Cut_After = 3;
    } else {
        options.Index_Baud = form.baudIndex;
        options.Index_Par = form.parityIndex;
        options.SND_NKE = form.sndNke ? 1 : 0;
        options.Reset_App = form.appReset ? 1 : 0;
        options.Cut_After = scanCutAfter(form.cutAfterText);
    }
    options.StartModnode = form.Type_SaveXML;
    for (const QString &cell : form.startAddressCells)
        options.SMN_Array.append(intTextOr(cell, 1));
    options.En_NodeState = form.enNodeState;
    options.En_IdeNum = form.enIdeNum;
    options.File_Name = form.fileName;
    return options;
}
