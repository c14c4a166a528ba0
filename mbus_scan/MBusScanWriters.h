#pragma once

#include "mbus_scan/MBusScanResults.h"

#include <QList>
#include <QString>

// Scan results into files: the meters into the configuration's M-Bus network file
// "M_Bus.xml" (a new file, or added to the one there), and the scan export, a dump of
// every decoded record. Each file is written whole; a file that cannot be loaded for
// adding to, or cannot be written, raises TessalineError naming it and stays as it was.

// How the meters go into "M_Bus.xml".
struct TSaveConfXML
{
    int Append = 0;       // 1: add to the file there, under its root
    int XML_Code_Dev = 0; // the target device: decides which attributes are written
    int Mod_Start = 1;    // first Modbus register
    int Index_Baud = 0;   // of 300, 600, 1200, 2400, 4800, 9600, 19200, 38400
    int Index_Par = 0;    // of NONE, EVEN, ODD
    int Node_ID_Type = 0; // 0 primary-address scan, 1 secondary
    int SND_NKE = 0;
    int Reset_App = 0;
    int Cut_After = 0;
    int StartModnode = 0; // 1: each meter starts at its entry of SMN_Array (1 without one)
    QList<int> SMN_Array;
    bool En_NodeState = false; // a register for the meter's state
    bool En_IdeNum = false;    // two for its identification number
    QString File_Name;
};

// The wired meters into File_Name. False, leaving the file alone, when there are none.
// Check_BCD: BCD values are marked for conversion to integers.
bool Save_XML_Conf_Wired(const TSlaveMBusList &slaves, const TSaveConfXML &DataIn, bool Check_BCD);
// The wireless meters into File_Name, without their keys. False, leaving the file
// alone, when there are none.
bool Save_XML_Conf_Wireless(const QList<TSlave_wMBus> &slaves, const TSaveConfXML &DataIn,
                            bool Check_BCD);

// The scan exports ("SCAN_M-Bus_Wired", "SCAN_M-Bus_Wireless") to path.
void Save_XML_File_DLL(const TSlaveMBusList &slaves, const QString &path);
void Save_Wireless_XML_File_DLL(const QList<TSlave_wMBus> &slaves, const QString &path);
