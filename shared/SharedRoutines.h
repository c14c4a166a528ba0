#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct ProductInfo;

// Small routines that the editors, the compiler, the update dialog and the scanner
// share. None of them fails: text outside a list maps to code 0.

// Upper case of the letters a to z only; every other character stays as it is. The
// names compared this way are plain ASCII.
QString asciiUpper(const QString &text);

// Code of an SNMP data format name ("Byte" 0 ... "Float to Int 8 bytes" 9); letter case
// of a to z ignored, no trimming; anything else 0.
int Data_Type_Code(const QString &name);

// Splits a dotted IPv4 address into four bytes. Returns true on error: an empty text
// (outputs untouched), or any part that is not a decimal number 0 to 255 (that
// output set to 0).
bool Parse_IP_Address(const QString &text, uint8_t &b1, uint8_t &b2, uint8_t &b3, uint8_t &b4);

// SNMP texts to codes, after trimming blanks and control characters, letter case of
// a to z ignored.
int SNMP_Security_Level_Code(const QString &text); // "AUTH NOPRIV" 1, "AUTH PRIV" 2, else 0
int SNMP_Auth_Protocol_Code(const QString &text);   // "SHA" 1, else 0
int SNMP_Priv_Protocol_Code(const QString &text);   // "AES" 1, else 0
int SNMP_Map_Type_Code(const QString &text);        // "VARIABLE" 1, else 0

// True when text breaks the identifier rule: letters a to z, A to Z and digits only,
// and with mode 1 a lower-case first letter. The empty text is valid.
bool Check_Identifier_Chars(const QString &text, int mode);

// BACnet engineering units are not mapped: 0 for every input.
int Get_BACnet_EngUnits(uint16_t typeCode, int vifCode);

// Device code handed to the scan window for the product: that of the M-Bus gateways' row,
// else 0.
int ScanDecode_Device_Code(const ProductInfo &product);

// Form of the scan window for the product: always 0, the wired form.
int ScanDecode_Form_Type(const ProductInfo &product);

// The serial ports of the system by device name ("ttyUSB0"), in ascending order: every
// port that can be opened for reading and writing, or that refuses it because another
// program holds it or the user may not open it.
QStringList List_COM_Ports();

// The same, from a terminal class folder ("/sys/class/tty") and a device folder ("/dev").
QStringList listSerialPorts(const QString &ttyClassDir, const QString &deviceDir);

// Ascending order of port names with their numbers compared as numbers, so that
// "ttyS2" comes before "ttyS10".
QStringList sortPortNames(QStringList names);
