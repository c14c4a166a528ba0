#pragma once

#include "export/MakerSettings.h"
#include "shared/AtomicFile.h"
#include "shared/Configuration.h"
#include "shared/SourceDate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The Electronic Data Sheet (EDS, version 4.0) of the CANopen gateways: the fixed
// objects of the gateway, one receive or transmit PDO per row of "PDO_CANopen.xml"
// with a process-data object of one byte per mapped entry, and the objects of the SDO
// server table "SDO_Server_CANopen.xml" as manufacturer objects.

struct EdsPdo
{
    qint32 cobId = 0;     // 0 when the row has none
    qint32 dimension = 8; // mapped bytes; 8 when the row has none
};

struct SDO_Sub_Type
{
    quint8 Sub = 0;
    quint8 Quantity = 0; // bytes: 1, 2, anything else counts as 4
    bool Readonly = false;
};

struct SDO_Index
{
    quint16 Index = 0;
    QList<SDO_Sub_Type> Sub_Indexs;
};

struct EdsContent
{
    QList<EdsPdo> receivePdos;
    QList<EdsPdo> transmitPdos;
    QList<SDO_Index> objects; // in order of first appearance, the read section first
};

// Fills the two PDO lists from the table at path (both empty when there is no file).
// False with a message for a file that cannot be read, lacks a section, holds more PDOs
// than the EDS can describe or a PDO of a size no PDO has.
bool Load_PDO_Table(const QString &path, EdsContent *content, QString *error);

// Appends the objects of the SDO server table at path (none when there is no file).
// False with a message for a file that cannot be read, lacks a section, or has a row
// whose Index, SubIndex or NByte is missing or no number, whose object cannot stand in
// the manufacturer area, or that names an entry another row named already: the EDS
// describes each entry once.
bool Load_SDO_Server_Objects(const QString &path, EdsContent *content, QString *error);

// The position of the first object with that index; -1 when there is none.
int Find_SDO_Index(const QList<SDO_Index> &objects, quint16 index);

// Orders the entries of every object by sub-index; equal ones keep their order.
void Sort_Sub_Indexs(QList<SDO_Index> &objects);

// "MM-DD-YYYY" and "hh:mmAM" / "hh:mmPM" (12-hour clock, 0 shown as 12).
QString edsDate(const QDate &date);
QString edsTime(const QTime &time);

// The whole file for the gateway of that identity: ASCII, every line ending in CR LF.
QByteArray edsFileBytes(const EdsIdentity &identity, const EdsContent &content,
                        const QDateTime &created);

// Reads the two tables of the configuration (its File_PDO_CANopen and
// File_SDO_Server_CANopen) and replaces the file at path whole (or, with IfExists::Keep,
// writes it only where none stands); nothing is written when anything fails, and the
// message says why. A type without an EDS file writes nothing and gives false.
bool Write_EDS_File(const ProductInfo &product, const Configuration &configuration,
                    const QString &path, QString *error, const QDateTime &created = fileTimeNow(),
                    IfExists ifExists = IfExists::Replace);
