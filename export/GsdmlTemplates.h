#pragma once

#include "shared/ProductTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The PROFINET device descriptions (GSDML) of the gateway models. Every document is
// the same list of fixed lines with a few values per model; the lines go out exactly
// as given here, byte for byte like the description files the maker publishes.

// The document layouts; some serve two product types.
enum class GsdmlTemplate {
    Can,             // types 0 and 27
    DnetM,           // type 1
    DnetS,           // type 2
    PbusS,           // type 3
    ModbusMaster,    // types 4 and 25
    ModbusSlave,     // types 5 and 26
    Sae,             // type 6
    Nmea,            // type 7
    Copen,           // type 8
    Serial,          // type 9
    Mbus,            // type 10
    ModbusTcpMaster, // type 11
    ModbusTcpSlave,  // type 12
    Eip,             // type 13
    SaeB,            // type 14
    Snmp,            // type 20
    Dmx,             // types 22 and 29
    CopenB,          // type 24
    NmeaB,           // type 28
    Eth,             // type 31
};

// The texts of the external text list that differ between models, in list order.
struct GsdmlTexts
{
    const char *nameDap1;    // IDT_NAME_DAP1
    const char *infoDap1;    // IDT_INFO_DAP1
    const char *infoM1;      // IDT_INFO_M1
    const char *nameFap;     // IDT_NAME_FAP
    const char *infoFap;     // IDT_INFO_FAP
    const char *nameMPb1;    // IDT_NAME_M_PB1
    const char *infoMPb1;    // IDT_INFO_M_PB1
    const char *nameSPb1;    // IDT_NAME_S_PB1
    const char *infoSPb1;    // IDT_INFO_S_PB1
    const char *pbInput;     // IDT_PB_Input
    const char *pbInputBit0; // IDT_PB_InputBit0
};

// One product type that has a GSDML document.
struct GsdmlProduct
{
    int type;
    const char *fileNamePrefix; // shown in the file-name dialog
    GsdmlTemplate layout;
    const char *productFamily;
    const char *orderNumber;   // of the access point
    bool stationInAccessPoint; // false: the access point is named "SERIAL"
    const char *subslotNumber; // of the first subslot
    const char *applicationRelations;
    const char *moduleIdentNumber; // of module IDM_1
    bool byteOrderMark;
    GsdmlTexts texts;
    // The file-name dialog moves the user part and the date this far to the right.
    int fileNameShift = 0;
};

// The GSDML row of a product, or nullptr for a gateway without a GSDML document.
const GsdmlProduct *gsdmlProduct(const ProductInfo &product);

// Every product type that has a GSDML document, in table order.
QList<int> gsdmlProductTypes();

// The fixed start of the GSDML file name; the types without a document keep the
// bare maker prefix.
QString gsdmlFileNamePrefix(const ProductInfo &product);

// The three values a document takes from the configuration.
struct GsdmlValues
{
    qint32 GSDML_Input_Length = 0;  // data the gateway sends to the IO controller
    qint32 GSDML_Output_Length = 0; // data the IO controller sends to the gateway
    QString GSDML_Station_Name;
};

// The lines of the document, without line ends. The station name is escaped for an XML
// attribute.
QStringList gsdmlLines(const GsdmlProduct &product, const GsdmlValues &values);

// The file as written: UTF-8, with a byte-order mark where the model has one, and
// CR LF after every line, the last one too.
QByteArray gsdmlDocument(const GsdmlProduct &product, const GsdmlValues &values);

// text made safe inside a double-quoted XML attribute value.
QString xmlAttributeEscaped(const QString &text);
