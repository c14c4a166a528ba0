#pragma once

#include "mbus_scan/MBusScanWriters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What the scan window decides without widgets: what each target device changes in it,
// the gateway address it proposes from "ParGen.xml", the checks of its small dialogs and
// the options its save hands to the writers.

// What the target device (the window's device code) changes in the scan window.
struct ScanDeviceTraits
{
    // The four elements of "ParGen.xml" that hold the gateway's address, in octet order.
    std::array<const char *, 4> ipElements;
    // "Save Node Add. Conf." offered on the wired and on the wireless result page.
    bool saveNodeAddressWired = true;
    bool saveNodeAddressWireless = true;
    // The save asks for start registers: per meter, or the first one when adding.
    bool startAddressDialogs = false;
    enum class PortBox {
        Unchanged,     // editable, keeps what the user typed
        FixedReadOnly, // shows the gateway's radio port and cannot be changed
        FixedEditable, // shows the gateway's radio port, may be changed
    } portBox = PortBox::Unchanged;
};

ScanDeviceTraits scanDeviceTraits(int XML_Code_Dev);

// The port the gateways with a fixed radio link listen on.
inline constexpr char fixedWirelessPort[] = "10001";

// The texts of the gateway address elements of the device in the parameter file at path,
// one per octet; an octet without its element stays empty (its box keeps what it holds).
// A missing file, or one that cannot be read, gives four empty octets: the boxes then
// keep their addresses.
std::array<std::optional<QString>, 4> readScanAddress(const QString &path, int XML_Code_Dev);

// The dotted address the scan is started with, the four boxes as typed.
QString scanAddressText(const std::array<QString, 4> &octets);

// Number boxes and lists of the settings, read with a fallback.
int scanBaudRate(const QString &shownItem); // 2400 when no number
int scanCutAfter(const QString &text);      // 3 when no number

// The radio port of a wireless scan: 0 to 65535; nothing (UI text wirelessPortErrorText)
// otherwise.
inline constexpr int wirelessPortErrorText = 1238;
std::optional<quint16> parseWirelessPort(const QString &text);

// The mode code the scanner takes for the wireless mode list ("S", "T", "N1", "N2", "C").
int wirelessModeCode(int modeIndex);

// The start-register dialog: a number from 1 to 65535, else UI text 1406.
inline constexpr int startRegisterErrorText = 1406;
std::optional<int> parseStartRegister(const QString &text);

// The per-meter start addresses, one text per meter in order: every one a number from 1
// to 59999. The first failing row (from 1) and its UI text: 1509 when the cell is empty,
// 1510 otherwise. The message is 1508, the row, then that text.
struct StartAddressFailure
{
    int row = 0;
    int text = 0;
};
inline constexpr int startAddressRowText = 1508;
std::optional<StartAddressFailure> checkStartAddresses(const QStringList &cells);
QString startAddressMessage(const StartAddressFailure &failure);

// What identifies each meter in the per-meter start-address list.
QString wiredMeterId(const TSlave_MBus &meter);
QString wirelessMeterId(const TSlave_wMBus &meter);

// The save as the window's controls hold it.
struct ScanSaveForm
{
    bool wireless = false; // the wireless form with "M-Bus Wireless" chosen
    bool append = false;
    int XML_Code_Dev = 0;
    int startRegister = 1;
    int baudIndex = 0;
    int parityIndex = 0;
    int scanByIndex = 0;
    bool sndNke = false;
    bool appReset = false;
    QString cutAfterText;
    // 1: "Save Node Add. Conf." (each meter at its own start address), 0: "Save Conf."
    int Type_SaveXML = 0;
    QStringList startAddressCells; // column 1 of the per-meter grid, as it stands
    bool enNodeState = false;
    bool enIdeNum = false;
    QString fileName;
};

TSaveConfXML scanSaveOptions(const ScanSaveForm &form);
