#pragma once

#include "export/GsdmlTemplates.h"
#include "shared/ProductTable.h"

#include <QHash>
#include <QString>

#include <optional>

// What a CANopen EDS file says of the gateway model it describes.
struct EdsIdentity
{
    QString fileName;          // FileName, whatever name the user chose for the file
    QString description;       // Description and ProductName
    quint16 productNumber = 0; // ProductNumber, three decimal digits
    QString orderCode;         // OrderCode
};

// The maker's identification numbers and contact data that the device descriptions
// carry. They belong to the maker, not to a configuration: the PROFINET numbers must
// equal the ones the gateway firmware answers with, or the engineering tool will not
// accept the device. Kept here, in one place, so that they are changed in one spot
// and tests can put known values in their place.
struct MakerSettings
{
    // PROFINET vendor identification number, the same in every GSDML file.
    quint16 profinetVendorId = 0;
    // PROFINET device identification number per product type.
    QHash<int, quint16> profinetDeviceIds;

    // The maker as the CANopen EDS files name it: vendor, creator and modifier.
    QString makerName;
    // CANopen vendor number of the EDS files.
    quint32 canopenVendorNumber = 0;
    // EDS identity per product type with an EDS file.
    QHash<int, EdsIdentity> edsIdentities;
    // PROFIBUS ident number per product type with a PROFIBUS slave side; the master
    // refuses a slave whose number differs from its GSD file's.
    QHash<int, quint16> profibusIdentNumbers;
    // The SNMP private enterprise number: the arc under which the gateways' objects
    // stand, so it must be the one their agents answer under.
    quint32 snmpEnterpriseNumber = 0;
    // Contact data in the GSD banner and the MIB module identity.
    QString companyName;
    QString streetAddress;
    QString postalCode;
    QString town;
    QString province;
    QString country;
    QString phone;
    QString fax;
    QString supportEmail;
    QString webAddress;
    QString mailDomain;
};

// The values in use: the built-in ones unless a test has put others in place.
const MakerSettings &makerSettings();

// The built-in values.
MakerSettings defaultMakerSettings();

// Puts other values in place until resetMakerSettings().
void setMakerSettings(const MakerSettings &settings);
void resetMakerSettings();

// "0x" and four upper-case hexadecimal digits, the form the GSDML identity takes.
QString profinetIdText(quint16 id);

// The device identification number of a GSDML document; 0 for one without.
quint16 profinetDeviceId(const GsdmlProduct &product);

// The EDS identity of a gateway; none for a gateway without an EDS file.
std::optional<EdsIdentity> edsIdentity(const ProductInfo &product);

// The PROFIBUS ident number of a gateway; 0 for a gateway without one.
quint16 profibusIdentNumber(const ProductInfo &product);
