#include "ULanguage.h"

#include "BaseTexts.h"
#include "IntText.h"
#include "LanguageList.h"
#include "Workspace.h"

#include "RegularFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const QChar pilcrow(0x00B6);

// Windows-1252 between 0x80 and 0x9F; the rest of the code page is Latin-1. The five
// unassigned bytes keep their C1 code points.
const char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(cp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

// The texts uiText() reads; see installUiTexts.
QStringList installedTexts;

void applyLine(QStringList &texts, const QString &rawLine)
{
    const QString line = trimBlanks(rawLine);
    if (!line.startsWith(QLatin1String("STR")))
        return;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return;
    // The number runs from after "STR" up to the "=", blanks around it removed, so
    // "STR12 = x" and "STR12=x" both set entry 12.
    const std::optional<qint32> entry = parseDecimalText(trimBlanks(QStringView(line).mid(3, equals - 3)));
    if (!entry || *entry < 0 || *entry >= baseTextCount || *entry >= texts.size())
        return;

    QString text = trimBlanks(QStringView(line).mid(equals + 1));
    if (text.isEmpty())
        return;
    const qsizetype comment = text.indexOf(QLatin1String("/#/"));
    if (comment >= 0) {
        text = trimBlanks(QStringView(text).left(comment));
        if (text.isEmpty())
            return;
    }
    // A leading pilcrow keeps the blanks that trimming would remove; a second one
    // ends the text.
    if (text.startsWith(pilcrow))
        text.remove(0, 1);
    const qsizetype end = text.indexOf(pilcrow);
    if (end >= 0)
        text.truncate(end);
    texts[*entry] = text;
}

// A language file by its byte-order mark, else as UTF-8 when valid, else as
// Windows-1252.
QString decodeLanguageFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

// Applies every line of a language file's text, in file order.
void applyLanguageText(QStringList &texts, const QString &text)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        applyLine(texts, text.mid(start, end - start));
        if (end >= size)
            break;
        // CR LF, LF and CR each end one line.
        start = end + ((text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1);
    }
}

} // namespace

QStringList defaultTexts()
{
    QStringList texts;
    texts.reserve(baseTextCount);
    for (int n = 0; n < baseTextCount; ++n)
        texts.append(baseText(n));
    return texts;
}

bool applyLanguageFile(QStringList &texts, const QString &path, QString *error)
{
    QFile file;
    if (!openRegularFile(file, path, error))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    applyLanguageText(texts, decodeLanguageFile(bytes));
    return true;
}

QStringList languageTexts(const QString &languageDir, QString &languageName, QString *problem)
{
    QStringList texts = defaultTexts();
    // The name comes from the settings file; only a plain file name is looked up. The
    // options dialog lists ".lng" in any letter case, so the file is found the same way.
    const QString chosen = isValidNameComponent(languageName)
                               ? languageFilePath(languageDir, languageName)
                               : QString();
    if (!chosen.isEmpty()) {
        applyLanguageFile(texts, chosen, problem);
        return texts;
    }
    if (problem && languageName != QLatin1String("English"))
        *problem = QStringLiteral("There is no language file \"%1.lng\" in %2.")
                       .arg(languageName, languageDir);
    languageName = QStringLiteral("English");
    const QString english = languageFilePath(languageDir, languageName);
    if (!english.isEmpty())
        applyLanguageFile(texts, english);
    return texts;
}

void installUiTexts(const QStringList &texts)
{
    installedTexts = texts;
}

const QStringList &installedUiTexts()
{
    return installedTexts;
}

void Load_Default_Texts()
{
    installUiTexts(defaultTexts());
}

QString uiText(int n)
{
    return installedTexts.value(n);
}
