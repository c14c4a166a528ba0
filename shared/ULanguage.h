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

// The UI texts: every text the windows and messages show, addressed by number.

// The English base texts, baseTextCount of them.
QStringList defaultTexts();

// Applies the lines of a language file to texts. Returns false, with texts unchanged, when
// the file cannot be read; *error (when given) says why.
bool applyLanguageFile(QStringList &texts, const QString &path, QString *error = nullptr);

// The texts of the language named languageName, from its file in languageDir over the base
// texts; falls back to "English" (and says so in languageName) when that file does not
// exist. *problem (when given) says why the file of a language other than English was not
// read.
QStringList languageTexts(const QString &languageDir, QString &languageName,
                          QString *problem = nullptr);

// uiText() reads the texts the running program installed from its context, at its start and
// whenever the user picks another language, as Qt's tr() reads the installed translators.
// It stays a free function so that the three hundred places that show a text by its number
// stay plain; everything else about a run is handed on in its ProgramContext.
void installUiTexts(const QStringList &texts);
const QStringList &installedUiTexts();

// Installs the base texts: a command's messages and most tests start from these.
void Load_Default_Texts();

// Entry n of the installed texts, or the empty text for a number outside the table.
QString uiText(int n);
