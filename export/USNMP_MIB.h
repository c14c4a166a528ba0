#pragma once

#include "shared/AtomicFile.h"
#include "shared/Configuration.h"

#include <QList>
#include <QString>
#include <QStringList>

// The SNMP MIB module of the gateways with an SNMP agent: the fixed part (module
// identity, hellostring, countin, countout and eight data blocks each way) and one
// object per enabled row of "SNMP_Trap.xml": the read rows as read-only objects and
// notifications, the write rows as read-write objects, numbered among the enabled rows
// of their section from 1.

struct MibObject
{
    QString description; // the row's Description, empty when it has none
    bool isInteger = false;
    int fileRow = 0; // place of the row in its section, from 1, for messages
};

struct MibObjectLists
{
    QList<MibObject> read;
    QList<MibObject> write;
};

// Reads the enabled rows (Enable "Y" in either case) of the configuration's
// "SNMP_Trap.xml" (its File_SNMP_Trap) in row order; the write section is not read for an
// agent without write objects. A missing file gives empty lists. A file that cannot be read, or
// that lacks a section it must have, gives false and the reason.
bool Read_SNMP_Trap_Lists(const ProductInfo &product, const Configuration &configuration,
                          MibObjectLists *lists, QString *error);

// The name of object n (from 1) of a list: its description, or "bufferinval" /
// "bufferoutval" and n when it has none.
QString mibObjectName(const MibObject &object, int n, bool isRead);

// Whether every object of the lists can be named in the module: a name of letters and
// digits starting with a lower-case letter, at most 64 characters, used nowhere else in
// the module. False with a message naming the row otherwise.
bool checkMibObjectNames(const MibObjectLists &lists, QString *error);

// The lines of the module, without line ends.
QStringList mibFileLines(const MibObjectLists &lists);

// Checks the names, then replaces the file at path whole with the module, in the code
// page of the managers' tools with CR LF line ends; the old file stays when anything
// fails. IfExists::Keep writes the file only where none stands.
bool Write_MIB_File(const QString &path, const MibObjectLists &lists, QString *error,
                    IfExists ifExists = IfExists::Replace);
