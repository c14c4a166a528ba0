#pragma once

#include "ProductTable.h"

#include <QList>
#include <QString>

#include <optional>

// One configuration: its name, its folder and the full paths of the files that the product
// type uses. A path is empty for a file the type does not use, and every path is empty
// while no configuration is open (Project_Dir empty). The member names are the ones the
// windows and the file formats are described by.
struct Configuration
{
    QString Project_Name;
    QString Project_Dir;

    QString File_ParGen;
    QString File_CAN_Rec_Frames;
    QString File_CAN_Send_Frames;
    QString File_CAN_Rec_Info;
    QString File_CAN_Send_Info;
    QString File_DNETM_Net;
    QString File_DNETM_DefOff;
    QString File_ModbusM_SetAccess;
    QString File_J1939_Rec_Frames;
    QString File_J1939_Send_Frames;
    QString File_NMEA_Rec_Frames;
    QString File_NMEA_Send_Frames;
    QString File_SDO_Server_CANopen;
    QString File_SDO_Client_CANopen;
    QString File_PDO_CANopen;
    QString File_ReStart_CANopen;
    QString File_NodeGuard;
    QString File_M_Bus;
    QString File_ModbusTCPM_SetAccess;
    QString File_DMX_Default_Values;
    QString File_SNMP_Trap;

    bool isOpen() const { return !Project_Dir.isEmpty(); }

    friend bool operator==(const Configuration &, const Configuration &) = default;
};

// The configuration named name in the folder dir, with the paths of the files that
// product's gateway uses (only those every gateway uses for a type without a row); no
// configuration is open when dir is empty (the name is kept: the settings file remembers a
// name whose folder may be gone).
Configuration configurationAt(const ProductInfo *product, const QString &name, const QString &dir);

// Each configuration file: the member that holds its path, its file name and the family of
// the side whose tables it holds (none: every type's).
struct ConfigurationFile
{
    QString Configuration::*path;
    const char *fileName;
    std::optional<ProductFamily> family;
};

// Every configuration file, "ParGen.xml" first.
const QList<ConfigurationFile> &configurationFiles();
