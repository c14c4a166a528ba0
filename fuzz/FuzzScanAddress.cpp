// The scan window's reading of the configuration: the gateway address it proposes from
// "ParGen.xml" for every device code, whatever the file holds.

#include "mbus_scan/ScanDecodeChoices.h"

#include "FuzzSupport.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        writeFuzzFile(QStringLiteral("ParGen.xml"),
                      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const int code : {0, 6, 10, 11, 15, 18}) {
        const std::array<std::optional<QString>, 4> octets = readScanAddress(path, code);
        std::array<QString, 4> texts;
        for (size_t i = 0; i < octets.size(); ++i)
            texts[i] = octets[i].value_or(QString());
        (void)scanAddressText(texts);
    }
    return 0;
}
