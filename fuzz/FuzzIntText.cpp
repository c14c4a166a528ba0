// The one integer-text parser of the dialogs, the table editors and the compiler, in its
// 32-bit and 64-bit forms, fed both as UTF-16 (any character) and as Latin-1 (the digits
// and prefixes of real cells).

#include "shared/IntText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void check(const QString &text)
{
    const std::optional<qint32> value = parseIntText(text);
    const std::optional<qint32> decimal = parseDecimalText(text);
    // The decimal forms are a part of the full reading, with the same values.
    if (decimal && value != decimal)
        __builtin_trap();
    if (intTextOr(text, 7) != value.value_or(7))
        __builtin_trap();
    // Wherever the narrow form gives a number the wide one gives it too, alike in its low
    // 32 bits (hexadecimal wraps at a different width) and alike whole for decimals.
    const std::optional<qint64> wide = parseInt64Text(text);
    if (value && (!wide || qint32(quint32(quint64(*wide))) != *value))
        __builtin_trap();
    const std::optional<qint64> wideDecimal = parseDecimal64Text(text);
    if (decimal && wideDecimal != *decimal)
        __builtin_trap();
    if (wideDecimal && wide != wideDecimal)
        __builtin_trap();
    // Every number reads back from its decimal text.
    if (value && parseIntText(QString::number(*value)) != value)
        __builtin_trap();
    const QString trimmed = trimBlanks(text);
    if (!trimmed.isEmpty() &&
        (trimmed.front().unicode() <= 0x20 || trimmed.back().unicode() <= 0x20))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check(QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size_t(utf16.size()) * 2);
    check(utf16);
    return 0;
}
