#pragma once

#include <QString>
#include <QStringList>

// Globals shared by every part of the configurator. The main window sets them up at
// start, before any other window exists.

// The gateway variant of this build. Fixed for a build; tests set it to reach every
// variant.
extern int Product_Type;

// Identity strings of the product type.
extern QString Main_Title;
extern QString SW_Code;
extern QString SW_Desc;

// The UI text table: Num_Texts entries addressed by number.
extern QStringList UI_Texts;
extern int Num_Texts;

// Workspace: the folder of the program and the folders beside it. No trailing separator.
extern QString Exe_Dir;
extern QString Master_Dir;
extern QString Projects_Dir;
extern QString Language_Dir;

// The open configuration; Project_Dir is empty while none is open.
extern QString Project_Name;
extern QString Project_Dir;

// Settings kept in the settings file.
extern QString Last_IP_Address;
extern QString Language_Name;
extern bool Enable_Internet;
extern bool Enable_Update;
extern bool Enable_Jump_Field_Tables;
extern bool Enable_DblClick_AutoSize;

// Full paths of the configuration files; empty for files the product type does not use
// and while no configuration is open.
extern QString File_ParGen;
extern QString File_CAN_Rec_Frames;
extern QString File_CAN_Send_Frames;
extern QString File_CAN_Rec_Info;
extern QString File_CAN_Send_Info;
extern QString File_DNETM_Net;
extern QString File_DNETM_DefOff;
extern QString File_ModbusM_SetAccess;
extern QString File_J1939_Rec_Frames;
extern QString File_J1939_Send_Frames;
extern QString File_NMEA_Rec_Frames;
extern QString File_NMEA_Send_Frames;
extern QString File_SDO_Server_CANopen;
extern QString File_SDO_Client_CANopen;
extern QString File_PDO_CANopen;
extern QString File_ReStart_CANopen;
extern QString File_NodeGuard;
extern QString File_M_Bus;
extern QString File_ModbusTCPM_SetAccess;
extern QString File_DMX_Default_Values;
extern QString File_SNMP_Trap;

// Fills UI_Texts with the English base texts and sets Num_Texts.
void Load_Default_Texts();

// Applies the lines of a language file to UI_Texts. Returns false, with the table
// unchanged, when the file cannot be read; *error (when given) says why.
bool Load_Language_File(const QString &path, QString *error = nullptr);

// Base texts, then the file of Language_Name; falls back to "English" (and says so in
// Language_Name) when that file does not exist. *problem (when given) says why the file of
// a language other than English was not read.
void Load_Language(QString *problem = nullptr);

// Entry n of UI_Texts, or the empty text for a number outside the table.
QString uiText(int n);
