#pragma once

#include "UpdateChoices.h"

#include "shared/ProductTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The job file "Ethernet_Update.xml" that the Ethernet updater reads: which device to
// reach, which identification it must carry and the ordered list of images to write.

// The identification numbers the updater expects the device's controllers to carry
// ("0x" and two or three upper-case hexadecimal digits). protections lists the type's
// own numbers in order (P1, P2, ...); the M-Bus types accept any model of the lists
// mbusMain and mbusSecond on their two controllers.
struct ProductIdentification
{
    QStringList protections;
    QStringList mbusMain;   // three numbers
    QStringList mbusSecond; // two numbers
};

// The numbers of a gateway as this configurator ships them.
ProductIdentification productIdentification(const ProductInfo &product);

// The firmware images the job file has the updater load for a gateway, one a controller
// (the fixed-map image that some agents load in place of the first is the same model's). The
// updater lets an image onto a device by its identification number alone, so
// two types that share a number must load the same images.
QStringList firmwareImages(const ProductInfo &product);

struct JobFileInput
{
    const ProductInfo *product = nullptr; // none: no job file
    QString address; // text of IP_Address_Dev
    UpdateChoices choices;
    QString masterDir;
    QString projectDir;
    int mapType = 1; // SNMP map type: 1 the dynamic map, anything else the fixed one
    // The type's own numbers unless given.
    std::optional<ProductIdentification> identification;
};

// The firmware images, by path, that the job file of input has the updater write, in the
// job's order; none where the firmware is not chosen.
QStringList jobFirmwareFiles(const JobFileInput &input);

enum class JobWriter { None, General, MBus, NewBoot };

// Which writer builds the job file of a gateway; None for the gateways whose updater
// takes a command line.
JobWriter jobWriterOf(const ProductInfo &product);

// Every product type with a row of the job files, in table order.
QList<int> jobFileProductTypes();

// The three writers. Each returns the whole file, or nothing for a type it does not
// serve.
QByteArray Compile_XML_Parameter(const JobFileInput &input);
QByteArray Compile_XML_Parameter_PnMbus(const JobFileInput &input);
QByteArray Compile_XML_Parameter_New_Boot(const JobFileInput &input);

// The job file of the type, by its writer; nothing for the command-line types.
QByteArray jobFileBytes(const JobFileInput &input);

// Where the job file lives: beside the program.
QString jobFilePath(const QString &exeDir);

// The SNMP map type that chooses the firmware image of the agents with a map type: 1 for
// those that ship only the dynamic map and when parGenPath names no file; otherwise the
// number in SNMP_MapType ("0" the fixed map, "1" the dynamic map), 0 when it is missing
// or no number. False with a message when the file exists but cannot be read or parsed.
bool Get_Map_Type_ModMSnmp(const ProductInfo &product, const QString &parGenPath, int *mapType,
                           QString *error);
