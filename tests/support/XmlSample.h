#pragma once

#include "shared/XmlFile.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <random>

// Well-formed XML files within XmlFileLimits, made at random from a seed: elements with
// attributes in both quotes, texts with references, comments, CDATA sections and
// instructions, in the byte orders and code pages below, each with one token that a read of
// readBytes bytes cuts in two. What a reader must read the same however its file is read.

namespace xmlsample {

struct XmlSampleEncoding
{
    // The encoder's name; the name the declaration gives, none when it has no encoding.
    const char *encoding;
    const char *declared;
    bool byteOrderMark;
    // Letters the encoding holds, for names and texts; the first of them start names.
    QString letters;
};

using namespace Qt::StringLiterals;

inline const QList<XmlSampleEncoding> &xmlSampleEncodings()
{
    static const QList<XmlSampleEncoding> encodings = {
        {"UTF-8", nullptr, false, u"\u00E9\u00FC\u65E5\u0416"_s},
        {"UTF-8", nullptr, true, u"\u00E9\u00FC\U00020000"_s},
        {"UTF-8", "UTF-8", false, u"\u00E9\u00FC\u20AC"_s},
        {"UTF-16LE", nullptr, true, u"\u00E9\u00FC\U0001F600"_s},
        {"UTF-16BE", "UTF-16", true, u"\u00E9\u65E5\U00020000"_s},
        {"UTF-16LE", "UTF-16LE", false, u"\u00E9\u65E5"_s},
        {"UTF-16BE", "UTF-16BE", false, u"\u00E9\u65E5"_s},
        {"UTF-16BE", "UCS-2", false, u"\u00E9\u65E5"_s},
        {"UTF-32LE", nullptr, true, u"\u00E9\U0001F600"_s},
        {"UTF-32BE", "UTF-32", true, u"\u00E9\u65E5"_s},
        {"UTF-32LE", "UCS-4", true, u"\u00E9\u65E5"_s},
        {"windows-1252", "windows-1252", false, u"\u00E9\u00FC\u00C0\u00DF"_s},
        {"ISO-8859-1", "ISO-8859-1", false, u"\u00E9\u00FC\u00C0"_s},
        {"ISO-8859-15", "ISO-8859-15", false, u"\u00E9\u0153\u20AC"_s},
        {"ISO-8859-5", "ISO-8859-5", false, u"\u0416\u044B"_s},
        {"ISO-8859-7", "ISO-8859-7", false, u"\u03B1\u03B2\u03A9"_s},
        {"KOI8-R", "KOI8-R", false, u"\u0416\u044B\u0451"_s},
        {"windows-1250", "windows-1250", false, u"\u0142\u0151\u010D"_s},
        {"windows-1251", "windows-1251", false, u"\u0416\u044B"_s},
        {"IBM437", "IBM437", false, u"\u00E9\u00FC\u00C7"_s},
        {"IBM850", "IBM850", false, u"\u00E9\u00FC\u00D8"_s},
        {"macintosh", "macintosh", false, u"\u00E9\u00FC\u00F8"_s},
        // Second bytes that take ASCII's values: "\" in U+30BD, "]" in U+2010, "|" in U+529F.
        {"Shift_JIS", "Shift_JIS", false, u"\u30BD\u65E5\u672C\u2010"_s},
        {"EUC-JP", "EUC-JP", false, u"\u65E5\u672C\u30BD"_s},
        {"ibm-33722", "ibm-33722", false, u"\u65E5\u672C"_s},
        {"Big5", "Big5", false, u"\u4E2D\u529F\u8A31"_s},
        {"GBK", "GBK", false, u"\u4E2D\u6587"_s},
        {"GB18030", "GB18030", false, u"\u4E2D\u6587\U00020000"_s},
        {"EUC-KR", "EUC-KR", false, u"\uD55C\uAD6D"_s},
        // Encodings that shift.
        {"ISO-2022-JP", "ISO-2022-JP", false, u"\u65E5\u672C\u30BD"_s},
        {"HZ-GB-2312", "HZ-GB-2312", false, u"\u4E2D\u6587"_s},
        {"UTF-7", "UTF-7", false, u"\u00E9\u65E5"_s},
    };
    return encodings;
}

// Makes one document as text, then the file's bytes.
class XmlSampleMaker
{
public:
    XmlSampleMaker(quint32 seed, const XmlSampleEncoding &encoding, qsizetype readBytes)
        : m_random(seed)
        , m_encoding(encoding)
        , m_readBytes(readBytes)
    {
    }

    QByteArray file()
    {
        QString head = declaration();
        // What a read ends in is put right after the root's start tag by a filler that
        // takes the bytes up to it.
        const QString rootName = name();
        const QString rootStart = u'<' + rootName + attributes() + u'>';
        QString body;
        // Measured piece by piece, about right for the encodings that shift.
        for (qsizetype size = encodedSize(head + rootStart); size < 2 * m_readBytes;) {
            const QString piece = node(1);
            body += piece;
            size += encodedSize(piece);
        }
        const QString rootEnd = u"</"_s + rootName + u">\r\n<!--SW_VERSION = 1.004-->\r\n"_s;
        head += misc();
        // A token of the body: its start, and a place inside it.
        qsizetype cut = 0;
        for (int tries = 0; tries < 20 && cut == 0; ++tries) {
            // In the first third, which ends beyond the first read.
            const qsizetype at = body.indexOf(u'<', pick(int(body.size() / 3)));
            if (at < 0)
                continue;
            const qsizetype end = body.indexOf(u'<', at + 1);
            const qsizetype length = (end < 0 ? body.size() : end) - at;
            if (length >= 2)
                cut = at + 1 + pick(int(length - 1));
        }
        const qsizetype before = encodedSize(head + rootStart + body.first(cut));
        const int unit = unitBytes();
        if (before < m_readBytes) {
            const qsizetype filler = (m_readBytes - before) / unit;
            // A comment takes the filler where it is long enough, else blanks in the text.
            body.prepend(filler >= 7 ? u"<!--"_s + QString(filler - 7, u'x') + u"-->"_s
                                     : QString(filler, u' '));
        }
        return encode(head + rootStart + body + rootEnd);
    }

private:
    int pick(int n) { return n <= 0 ? 0 : int(m_random() % quint32(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    int unitBytes() const
    {
        const QByteArrayView encoding(m_encoding.encoding);
        return encoding.startsWith("UTF-16") ? 2 : encoding.startsWith("UTF-32") ? 4 : 1;
    }

    QString blank()
    {
        static const QString blanks[] = {u" "_s, u"\t"_s, u"\r\n"_s, u"\n"_s, u"  "_s};
        return blanks[pick(int(std::size(blanks)))];
    }

    QString declaration()
    {
        if (!m_encoding.declared && chance(50))
            return QString();
        const QString quote = chance(50) ? u"\""_s : u"'"_s;
        QString text = u"<?xml"_s + blank() + u"version="_s + quote + u"1.0"_s + quote;
        if (m_encoding.declared)
            text += blank() + u"encoding"_s + (chance(20) ? u" = "_s : u"="_s) + quote +
                    QLatin1StringView(m_encoding.declared) + quote;
        if (chance(30))
            text += blank() + u"standalone="_s + quote + (chance(50) ? u"yes"_s : u"no"_s) + quote;
        if (chance(30))
            text += blank();
        return text + u"?>"_s + (chance(70) ? u"\r\n"_s : QString());
    }

    QChar letter() { return m_encoding.letters.at(pick(int(m_encoding.letters.size()))); }

    // A letter, which may take two units.
    QString anyLetter()
    {
        const qsizetype at = pick(int(m_encoding.letters.size()));
        const QChar c = m_encoding.letters.at(at);
        if (c.isHighSurrogate())
            return m_encoding.letters.sliced(at, 2);
        if (c.isLowSurrogate())
            return m_encoding.letters.sliced(at - 1, 2);
        return c;
    }

    QString name()
    {
        static const QString starts = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"_s;
        static const QString more = u"abcdefgXYZ0123456789._-"_s;
        QString text = chance(20) && !m_encoding.letters.front().isSurrogate()
                           ? QString(m_encoding.letters.front())
                           : QString(starts.at(pick(int(starts.size()))));
        for (int i = pick(12); i > 0; --i)
            text += chance(15) && !m_encoding.letters.front().isSurrogate()
                        ? m_encoding.letters.front()
                        : more.at(pick(int(more.size())));
        return text;
    }

    // Characters for a text, a value, a comment: ASCII, letters, references; never "<" or
    // a bare "&", nor forbidden (the quote of a value, "--" in a comment...).
    QString characters(int count, QStringView forbidden, bool references)
    {
        static const QString ascii = u"abc XYZ 019 .,;:!?=/\\~+-_*#%$@'\"()[]{}|^`>\t"_s;
        static const QString entities[] = {u"&amp;"_s,  u"&lt;"_s,   u"&gt;"_s,
                                           u"&quot;"_s, u"&apos;"_s, u"&#60;"_s,
                                           u"&#x3E;"_s, u"&#233;"_s, u"&#x1F600;"_s};
        QString text;
        text.reserve(2 * count);
        for (int i = 0; i < count; ++i) {
            const int kind = pick(10);
            if (kind < 6) {
                const QChar c = ascii.at(pick(int(ascii.size())));
                if (!forbidden.contains(c))
                    text += c;
            } else if (kind < 9) {
                text += anyLetter();
            } else if (references) {
                text += entities[pick(int(std::size(entities)))];
            }
        }
        return text;
    }

    QString attributes()
    {
        QString text;
        const int count = chance(5) ? XmlFileLimits::maxAttributes : pick(6);
        for (int i = 0; i < count; ++i) {
            const QString quote = chance(50) ? u"\""_s : u"'"_s;
            // Distinct: the number after the last "_" is the attribute's own.
            text += blank() + name() + u'_' + QString::number(i) +
                    (chance(10) ? u" = "_s : u"="_s) + quote + characters(pick(20), quote, true) +
                    quote;
        }
        return text + (chance(20) ? blank() : QString());
    }

    QString text()
    {
        QString text = characters(1 + pick(60), u""_s, true);
        // "]]>" may not stand in a text.
        text.replace(u"]]>"_s, u"]] >"_s);
        return text;
    }

    QString comment()
    {
        QString text = characters(pick(40), u"-"_s, false);
        return u"<!--"_s + text + u"-->"_s;
    }

    QString cdata()
    {
        QString text = characters(pick(40), u""_s, false) + (chance(30) ? u"]]"_s : QString());
        text.replace(u"]]>"_s, u"]] >"_s);
        return u"<![CDATA["_s + text + u"]]>"_s;
    }

    QString instruction()
    {
        QString data = characters(pick(30), u""_s, false);
        data.replace(u"?>"_s, u"? >"_s);
        return u"<?p"_s + name() + blank() + data + u"?>"_s;
    }

    QString misc()
    {
        QString text;
        for (int i = pick(3); i > 0; --i)
            text += chance(50) ? comment() : instruction() + blank();
        return text;
    }

    QString node(int depth)
    {
        switch (pick(depth < 12 ? 8 : 6)) {
        case 0:
        case 1:
            return text();
        case 2:
            return comment();
        case 3:
            return cdata();
        case 4:
            return instruction();
        case 5:
            return u'<' + name() + attributes() + u"/>"_s;
        default: {
            const QString elementName = name();
            QString element = u'<' + elementName + attributes() + u'>';
            for (int i = pick(5); i > 0; --i)
                element += node(depth + 1);
            return element + u"</"_s + elementName + (chance(20) ? blank() : QString()) + u'>';
        }
        }
    }

    QByteArray encode(const QString &text) const
    {
        QByteArray bytes;
        if (unitBytes() > 1) {
            QStringEncoder encoder(m_encoding.encoding, m_encoding.byteOrderMark
                                                            ? QStringConverter::Flag::WriteBom
                                                            : QStringConverter::Flag::Default);
            return encoder.encode(text);
        }
        if (m_encoding.byteOrderMark)
            bytes = "\xEF\xBB\xBF";
        // The declaration in ASCII, the rest as the encoding stores it (UTF-7 would store
        // the declaration's "<" otherwise).
        const qsizetype declaration = text.startsWith(u"<?xml"_s) ? text.indexOf(u"?>"_s) + 2 : 0;
        QStringEncoder encoder(m_encoding.encoding);
        return bytes + text.first(declaration).toLatin1() +
               QByteArray(encoder.encode(text.sliced(declaration)));
    }

    qsizetype encodedSize(const QString &text) const { return encode(text).size(); }

    std::mt19937 m_random;
    const XmlSampleEncoding &m_encoding;
    qsizetype m_readBytes;
};

} // namespace xmlsample

using xmlsample::XmlSampleEncoding;
using xmlsample::xmlSampleEncodings;
using xmlsample::XmlSampleMaker;
