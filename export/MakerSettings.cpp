#include "MakerSettings.h"

#include <optional>

namespace {

// Built-in identification numbers. Replace them with the numbers the maker holds for
// its gateways; the gateway firmware reports the same pair during device discovery.
constexpr quint16 builtInVendorId = 0x0A5E;

struct DeviceIdRow
{
    int productType;
    quint16 deviceId;
};

// One device identification number per gateway model; the models that share a
// document layout still differ here.
constexpr DeviceIdRow builtInDeviceIds[] = {
    {0, 0x0100},  {1, 0x0101},  {2, 0x0102},  {3, 0x0103},  {4, 0x0104},  {5, 0x0105},
    {6, 0x0106},  {7, 0x0107},  {8, 0x0108},  {9, 0x0109},  {10, 0x010A}, {11, 0x010B},
    {12, 0x010C}, {13, 0x010D}, {14, 0x010E}, {20, 0x0114}, {22, 0x0116}, {24, 0x0118},
    {25, 0x0119}, {26, 0x011A}, {27, 0x011B}, {28, 0x011C}, {29, 0x011D}, {31, 0x011F},
};

// The CANopen gateways as their EDS files describe them. The product numbers are the
// maker's numbers of the models; replace them with the ones the maker holds.
const EdsIdentity builtInEdsIdentities[] = {
    {QStringLiteral("PROFINET_CANopen.eds"), QStringLiteral("Converter PROFINET / CANopen"), 108,
     QStringLiteral("GW-PnCopen")},
    {QStringLiteral("PROFINET_CANopen.eds"), QStringLiteral("Converter PROFINET / CANopen"), 124,
     QStringLiteral("GW-PnCopenB")},
    {QStringLiteral("CANopen_SNMP_Agent.eds"), QStringLiteral("Converter CANopen / SNMP Agent"),
     133, QStringLiteral("GW-CopenSnmp")},
};
constexpr int edsIdentityTypes[] = {8, 24, 33};

// PROFIBUS ident numbers of the two gateways with a PROFIBUS slave side.
constexpr DeviceIdRow builtInProfibusIdents[] = {{3, 0x0F03}, {23, 0x0F17}};

// The private enterprise number set aside for examples; replace it with the maker's.
constexpr quint32 builtInEnterpriseNumber = 32473;

std::optional<MakerSettings> &overridden()
{
    static std::optional<MakerSettings> settings;
    return settings;
}

} // namespace

MakerSettings defaultMakerSettings()
{
    MakerSettings settings;
    settings.profinetVendorId = builtInVendorId;
    for (const DeviceIdRow &row : builtInDeviceIds)
        settings.profinetDeviceIds.insert(row.productType, row.deviceId);
    settings.makerName = QStringLiteral("Korvan");
    settings.canopenVendorNumber = 0;
    for (int i = 0; i < int(std::size(edsIdentityTypes)); ++i)
        settings.edsIdentities.insert(edsIdentityTypes[i], builtInEdsIdentities[i]);
    for (const DeviceIdRow &row : builtInProfibusIdents)
        settings.profibusIdentNumbers.insert(row.productType, row.deviceId);
    settings.snmpEnterpriseNumber = builtInEnterpriseNumber;
    // Replace with the maker's own contact data.
    settings.companyName = QStringLiteral("Korvan");
    settings.streetAddress = QStringLiteral("Street and number");
    settings.postalCode = QStringLiteral("00000");
    settings.town = QStringLiteral("Town");
    settings.province = QStringLiteral("Province");
    settings.country = QStringLiteral("Country");
    settings.phone = QStringLiteral("+00 000 0000000");
    settings.fax = QStringLiteral("+00 000 0000001");
    settings.supportEmail = QStringLiteral("support@example.com");
    settings.webAddress = QStringLiteral("www.example.com");
    settings.mailDomain = QStringLiteral("example.com");
    return settings;
}

const MakerSettings &makerSettings()
{
    static const MakerSettings builtIn = defaultMakerSettings();
    return overridden() ? *overridden() : builtIn;
}

void setMakerSettings(const MakerSettings &settings)
{
    overridden() = settings;
}

void resetMakerSettings()
{
    overridden().reset();
}

QString profinetIdText(quint16 id)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

quint16 profinetDeviceId(const GsdmlProduct &product)
{
    return makerSettings().profinetDeviceIds.value(product.type, 0);
}

std::optional<EdsIdentity> edsIdentity(const ProductInfo &product)
{
    const QHash<int, EdsIdentity> &identities = makerSettings().edsIdentities;
    if (!identities.contains(product.type))
        return std::nullopt;
    return identities.value(product.type);
}

quint16 profibusIdentNumber(const ProductInfo &product)
{
    return makerSettings().profibusIdentNumbers.value(product.type, 0);
}
