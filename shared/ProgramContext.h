#pragma once

#include "Configuration.h"

#include <QString>
#include <QStringList>

struct ProductInfo;

// The workspace: the folder of the program and the folders beside it, no trailing
// separator.
struct WorkspacePaths
{
    QString Exe_Dir;
    QString Master_Dir;
    QString Projects_Dir;
    QString Language_Dir;

    friend bool operator==(const WorkspacePaths &, const WorkspacePaths &) = default;
};

// The workspace of a program at exeDir: MASTER, PROJECTS and LANGUAGE beside it.
WorkspacePaths workspaceAt(const QString &exeDir);

// What the settings file "Tessaline.xml" keeps between runs.
struct ProgramSettings
{
    QString lastConfiguration; // the name of the configuration opened last
    QString Last_IP_Address;
    QString Language_Name;
    bool Enable_Internet = false;
    bool Enable_Update = false;
    bool Enable_Jump_Field_Tables = false;
    bool Enable_DblClick_AutoSize = false;

    friend bool operator==(const ProgramSettings &, const ProgramSettings &) = default;
};

// The settings of a workspace without a settings file.
ProgramSettings defaultSettings();

// What every window and command of one run reads: the build's product row, the workspace,
// the settings and the UI texts in the chosen language. A test reaches any variant by
// building a context on that variant's row.
struct ProgramContext
{
    const ProductInfo *product = nullptr;
    WorkspacePaths workspace;
    ProgramSettings settings;
    QStringList UI_Texts;

    // The configuration named name in PROJECTS, with this product's files.
    Configuration configurationNamed(const QString &name) const;
    // The configuration in the folder at path, inside PROJECTS or anywhere else; its name
    // is the folder's.
    Configuration configurationInFolder(const QString &path) const;
};

// What the windows of one run share: the context and the configuration open in it (none
// while its Project_Dir is empty). The main window owns it and changes it (another
// configuration, Options, a language); every other window is handed it when the program
// is assembled and reads it each time it opens, so it always sees the current one.
struct ProgramState
{
    ProgramContext context;
    Configuration configuration;
};

// The row of the product type this program was built for (the CMake option PRODUCT_TYPE).
// The program reads it once, where it makes its context; everything after is handed that
// context, and a test hands any row instead.
const ProductInfo &buildProduct();
