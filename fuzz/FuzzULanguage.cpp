// Language files: decoded by their byte-order mark, else as UTF-8 when valid, else as
// Windows-1252, then applied line by line to the UI text table.

#include "FuzzSupport.h"

#include "shared/ULanguage.h"

namespace {

QStringList baseTexts;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    baseTexts = defaultTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList texts = baseTexts;
    const QString path =
        writeFuzzFile(QStringLiteral("Italiano.lng"),
                      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!applyLanguageFile(texts, path))
        __builtin_trap();
    // A file sets entries of the table; it never adds or removes one.
    if (texts.size() != baseTexts.size())
        __builtin_trap();
    return 0;
}
