#pragma once

#include "mbus_scan/ElAES.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QtCore/qnamespace.h>

#include <optional>

// What a scan found: one object per wired meter, per wireless meter and per decoded data
// record, with the texts and type codes that the scan window shows and the writers store.

// Which scan filled a record list: a wireless telegram keeps its filler bytes as records
// so that positions in the telegram stay countable.
enum class TMBusType { mtWired, mtWireless };

// One data record of a meter's answer.
struct TVariable_MBus
{
    qint32 dato_A = 0;         // data bytes 0-3, little-endian
    qint32 dato_B = 0;         // data bytes 4-7; further bytes add in again from bit 0
    quint8 dimension = 0;      // data field of the DIF
    quint16 function_fild = 0; // function field of the DIF
    qint64 storage_number = 0;
    quint16 tarif = 0;
    quint16 device = 0;    // subunit
    quint16 type_data = 0; // data type code of the M-Bus table editor; 65535 for none
    quint16 scale = 0;
    bool errata = false;
    QString sterror;
    int nbyte = 0; // data bytes
    QString descdim;
    int numdife = 0;
    int numvife = 0;
    int numdato = 0;
    int vifvalue = -1;
    int PrinVIFE = 0;
    // 0 plain VIF, 1 behind 0xFD, 2 behind 0xFB, 100 manufacturer-specific VIF,
    // 101 plain-text VIF, 102 manufacturer data
    quint8 casovif = 0;
    quint8 VIF = 0;
    QString VIFE;    // "$XX " per VIFE
    QString DIF;     // "$XX"
    QString DIFE;    // "$XX " per DIFE
    QString totdati; // data bytes as sent, two hexadecimal digits each
    QString VIF_ASCII;
    QString Description;
    QString datagiorno;
    QString tempo;
    QString icon;
    int Type_Data_Vife = 0; // extension code of the M-Bus table editor, 126-151 beyond it
    QString Desc_Type_Data;
    QString ValueStr;
    QString FunctionFieldStr;
    QString DataFieldStr;
    bool Enable = true;
    bool Real_Wireless_Var = false;
    bool Is_BCD = false;
    // The check state of the record's entry in the scan window's result tree; empty while
    // the window shows no entry for it. A wired record is saved as enabled unless its
    // entry is unchecked.
    std::optional<Qt::CheckState> treeCheck;
};

// One wired meter: the header of its first answer and the records of every answer read.
struct TSlave_MBus
{
    quint16 Primary_Addresss = 0;
    QString Secondary_Addresss; // identification number in hexadecimal: BCD 00012345 is "12345"
    int Manufacture = 0;
    int Version = 0;
    int Medium = 0;
    int Status = 0;
    QString descManufacture;
    QString descmedium;
    QString description;
    QList<TVariable_MBus> List_Var;
    // As TVariable_MBus::treeCheck, for the meter's entry: a meter with some records
    // unchecked (partly checked) still counts as enabled.
    std::optional<Qt::CheckState> treeCheck;
};

// One wireless meter as its telegrams name it.
struct TSlave_wMBus
{
    quint8 Message_Type = 0;
    quint16 LLA_Manufacturer = 0;
    QString LLA_Manu_str;
    qint32 LLA_Address = 0;
    quint8 LLA_Version = 0;
    quint8 LLA_DeviceType = 0;
    quint16 ALA_Manufacturer = 0;
    QString ALA_Manu_str;
    qint32 ALA_Address = 0;
    quint8 ALA_Version = 0;
    quint8 ALA_DeviceType = 0;
    qint8 RSSI = 0;
    QDateTime DateTime;
    bool Cripted = false;
    bool Enable = true;
    bool Enable_Key = false;
    // The meter's key: kept in memory for the radio module and decryption only, never
    // written to a file.
    AesKey Key{};
    int RadioCrafts_Ind_Tab_Decript = 0;
    // Records, filler bytes included; each record's Enable decides whether it is saved.
    QList<TVariable_MBus> List_Var;
};

using TSlaveMBusList = QList<TSlave_MBus>;

// The wireless meters are filled by the thread that receives radio telegrams while the
// window reads them: every access holds the mutex.
struct TSlaveWMBusList
{
    mutable QMutex mutex;
    QList<TSlave_wMBus> slaves;
};
