#pragma once

#include "compiler/BankImage.h"
#include "compiler/MemoryMaps.h"

#include "shared/Configuration.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The configuration compiler: "Update Device" runs Compile_Project, then Write_Bank_Files,
// then the update dialog; a step that fails shows its error and the road stops there.

// Compiles configuration ("ParGen.xml" and the table files of product's gateway, through
// its File_ paths) into *out. A value that stops the compile, a row, text or object beyond
// its table or field, or a file that cannot be loaded returns false with a message naming
// the file, the row and the attribute (or the table and its limit); *out then holds
// nothing to write. A "ParGen.xml" that another product type wrote is refused
// (checkParGenProductType). A product type whose driver is not complete yet, or that has
// no communication settings' form, no compile driver or no bank files, stops with a
// message that names the gateway.
bool Compile_Project(const ProductInfo &product, const Configuration &configuration,
                     BankImages *out, QString *error);

// Writes the bank files of the compiled product type into the "bin" folder of the
// configuration's Project_Dir, creating the folder when it is missing. The folder is
// replaced whole, in one step (replaceFolderWhole): it holds exactly the old set or exactly
// the new one however the run ends, and afterwards the new set and nothing else, since some
// updaters are handed the whole folder. A folder that holds anything but bank files is
// refused, naming it. When one file cannot be written, none is replaced, and the message
// names the file (or the folder). Images of a compile that failed are refused, and so are
// those of a type without bank files.
bool Write_Bank_Files(const BankImages &in, const Configuration &configuration, QString *error);

// The folder the bank files of configuration go into: the "bin" folder of its Project_Dir;
// empty while no configuration is open.
QString bankFolder(const Configuration &configuration);

// Write_Bank_Files into folder instead of the configuration's "bin" folder, with the same
// checks, creation of the folder and all-or-nothing writing; an empty folder stands for
// no open configuration. *written (when given) receives the paths of the files written.
bool writeBankFiles(const BankImages &in, const QString &folder, QStringList *written,
                    QString *error);

// Every name a bank file of any product type has.
QStringList allBankFileNames();

// Finishes or undoes what a run that was killed while it wrote the bank files of folder left,
// from the folder's journal (recoverFolderSet). Only the holder of the folder's
// BankFolderLock calls it. False with a message where the set stays mixed or a file that is
// not ours stands at the journal's path.
bool recoverBankFolder(const QString &folder, QString *error);

// The bank files of the gateway, in writing order; empty for one without any.
QList<BankFileSource> bankFileSources(const ProductInfo &product);

struct BankFile
{
    QString fileName;
    QByteArray bytes;
};

// The bank files a compile yields, in writing order; empty when nothing was compiled.
QList<BankFile> bankFiles(const BankImages &in);
