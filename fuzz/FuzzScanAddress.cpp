// The scan window's reading of the configuration: the gateway address it proposes from
// "ParGen.xml" for every device code, whatever the file holds, and the address a scan
// then starts with. A file the XML reader refuses proposes nothing. Boxes that hold an
// address start the scan at that address, in its canonical dotted form, which reads
// back as itself; boxes that do not are never taken for an address: the scan gets a
// message and none.

#include "mbus_scan/ScanDecodeChoices.h"

#include "FailingNetworkBackend.h"
#include "FuzzSupport.h"

#include "device/DeviceAddress.h"
#include "device/UdpLink.h"
#include "shared/XmlFile.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Boxes that hold no address are looked up as a host name: not here.
    static FailingNetworkBackend noNetwork(
        QStringLiteral("no host name is looked up while fuzzing"));
    setNetworkBackend(&noNetwork);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        writeFuzzFile(QStringLiteral("ParGen.xml"),
                      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    XmlElementTexts texts;
    const bool readable = texts.read(path, nullptr);
    for (const int code : {0, 6, 10, 11, 15, 18}) {
        const std::array<std::optional<QString>, 4> octets = readScanAddress(path, code);
        // The boxes the file leaves alone are empty here.
        std::array<QString, 4> texts;
        for (size_t i = 0; i < octets.size(); ++i) {
            requireProperty(readable || !octets[i], "a file that cannot be read proposes nothing");
            texts[i] = octets[i].value_or(QString());
        }

        const std::optional<std::array<uint8_t, 4>> boxes =
            deviceAddress({texts[0], texts[1], texts[2], texts[3]});
        QString error;
        const std::optional<QString> started = resolveDeviceAddress(scanAddressText(texts), &error);
        if (!boxes) {
            requireProperty(!started && !error.isEmpty(),
                            "boxes without an address start no scan and say why");
            continue;
        }
        const QString canonical = dottedAddress(*boxes);
        requireProperty(started == canonical, "the scan starts at the address the boxes hold");
        requireProperty(resolveDeviceAddress(canonical, &error) == canonical,
                        "the canonical address reads back as itself");
        requireProperty(deviceAddress(canonical.split(QLatin1Char('.'))) == boxes,
                        "the canonical address holds the boxes' octets");
    }
    return 0;
}
