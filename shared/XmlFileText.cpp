#include "XmlFileText.h"

#include "XmlFile.h"

#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

namespace {

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool endsName(QChar c)
{
    return isXmlSpace(c) || c == u'/' || c == u'>';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// XML's EncName: [A-Za-z] ([A-Za-z0-9._] | '-')*
bool isEncodingName(QStringView name)
{
    if (name.isEmpty() || !isAsciiLetter(name.front()))
        return false;
    for (QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'.' && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

// The name as ICU matches names: its letters in lower case and its digits, without the
// zeros that lead a number.
QString icuComparableName(QStringView name)
{
    QString comparable;
    bool afterDigit = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isDigit()) {
            const bool leadingZero =
                c == u'0' && !afterDigit && i + 1 < name.size() && name.at(i + 1).isDigit();
            if (!leadingZero)
                comparable.append(c);
            afterDigit = c != u'0' || afterDigit;
        } else {
            afterDigit = false;
            if (isAsciiLetter(c))
                comparable.append(c.toLower());
        }
    }
    return comparable;
}

// Decoders that take the program down on some bytes instead of reading them: ICU's
// ISO-2022-CN-CNS dereferences a converter it never loaded after "ESC $ ) E". They are
// refused as a name no decoder has.
bool failsOnSomeBytes(QStringView name)
{
    const QString comparable = icuComparableName(name);
    return comparable == u"iso2022cncns" || comparable == u"xiso2022cncns";
}

} // namespace

FirstBytesEncoding encodingByFirstBytes(QByteArrayView start)
{
    struct Row
    {
        std::string_view bytes;
        FirstBytesEncoding encoding;
    };
    // A UTF-32 mark before the UTF-16 mark it starts with, "<" in UTF-32 before "<" in UTF-16.
    static constexpr Row rows[] = {
        {"\x00\x00\xFE\xFF"sv, {"UTF-32BE", 4, 4}},
        {"\xFF\xFE\x00\x00"sv, {"UTF-32LE", 4, 4}},
        {"\x00\x00\xFF\xFE"sv, {"UCS-4 (octet order 2143)", 4, 4}},
        {"\xFE\xFF\x00\x00"sv, {"UCS-4 (octet order 3412)", 4, 4}},
        {"\xFE\xFF"sv, {"UTF-16BE", 2, 2}},
        {"\xFF\xFE"sv, {"UTF-16LE", 2, 2}},
        {"\xEF\xBB\xBF"sv, {"UTF-8", 1, 3}},
        {"\x00\x00\x00<"sv, {"UTF-32BE", 4, 0}},
        {"<\x00\x00\x00"sv, {"UTF-32LE", 4, 0}},
        {"\x00\x00<\x00"sv, {"UCS-4 (octet order 2143)", 4, 0}},
        {"\x00<\x00\x00"sv, {"UCS-4 (octet order 3412)", 4, 0}},
        {"\x00<"sv, {"UTF-16BE", 2, 0}},
        {"<\x00"sv, {"UTF-16LE", 2, 0}},
        // "<?xm" in EBCDIC; the declaration then names the code page.
        {"\x4C\x6F\xA7\x94"sv, {"IBM037", 1, 0}},
    };
    for (const Row &row : rows) {
        if (start.startsWith(QByteArrayView(row.bytes.data(), qsizetype(row.bytes.size()))))
            return row.encoding;
    }
    return {"UTF-8", 1, 0};
}

XmlDeclaration readXmlDeclaration(QStringView text, bool textIsWhole)
{
    static constexpr QStringView open = u"<?xml";
    XmlDeclaration declaration;
    if (text.size() <= open.size()) {
        if (!textIsWhole && open.startsWith(text))
            declaration.status = XmlDeclaration::Status::Incomplete;
        return declaration;
    }
    if (!text.startsWith(open) || !isXmlSpace(text.at(open.size())))
        return declaration;

    const auto refused = [](XmlRefusal refusal, QStringView name, qsizetype readable) {
        XmlDeclaration refusedOne;
        refusedOne.status = XmlDeclaration::Status::Refused;
        refusedOne.refusal = refusal;
        refusedOne.refusedName = name.toString();
        refusedOne.readable = readable;
        return refusedOne;
    };
    const auto malformed = [&](qsizetype at) {
        return refused(XmlRefusal::MalformedDeclaration, {}, at + 1);
    };
    // A declaration is a token: no longer than any other.
    const qsizetype limit = XmlFileLimits::maxTokenCharacters;
    const QStringView window = text.first(qMin(text.size(), limit));
    const auto cutShort = [&] {
        if (text.size() > limit)
            return refused(XmlRefusal::TokenTooLong, {}, limit);
        if (textIsWhole)
            return refused(XmlRefusal::None, {}, text.size());
        XmlDeclaration incomplete;
        incomplete.status = XmlDeclaration::Status::Incomplete;
        return incomplete;
    };
    qsizetype i = open.size();
    const auto skipSpace = [&] {
        const qsizetype from = i;
        while (i < window.size() && isXmlSpace(window.at(i)))
            ++i;
        return i - from;
    };

    static constexpr QLatin1StringView names[] = {"version"_L1, "encoding"_L1, "standalone"_L1};
    bool given[std::size(names)] = {};
    for (;;) {
        const qsizetype blanks = skipSpace();
        if (i == window.size())
            return cutShort();
        if (window.at(i) == u'?') {
            if (i + 1 == window.size())
                return cutShort();
            if (window.at(i + 1) != u'>')
                return malformed(i + 1);
            declaration.status = XmlDeclaration::Status::Complete;
            declaration.length = i + 2;
            return declaration;
        }
        // Each pseudo-attribute after a blank.
        if (blanks == 0)
            return malformed(i);
        const qsizetype nameAt = i;
        while (i < window.size() && isAsciiLetter(window.at(i)))
            ++i;
        if (i == window.size())
            return cutShort();
        const QStringView name = window.sliced(nameAt, i - nameAt);
        const auto known = std::find(std::begin(names), std::end(names), name);
        if (known == std::end(names))
            return malformed(nameAt);
        // The reader would take the last of the names given twice, in ways no writer means.
        bool &alreadyGiven = given[known - std::begin(names)];
        if (alreadyGiven)
            return refused(XmlRefusal::RepeatedInDeclaration, name, nameAt);
        alreadyGiven = true;
        skipSpace();
        if (i == window.size())
            return cutShort();
        if (window.at(i) != u'=')
            return malformed(i);
        ++i;
        skipSpace();
        if (i == window.size())
            return cutShort();
        const QChar quote = window.at(i);
        if (quote != u'"' && quote != u'\'')
            return malformed(i);
        const qsizetype valueAt = ++i;
        for (; i < window.size() && window.at(i) != quote; ++i) {
            const char16_t c = window.at(i).unicode();
            // The reader resolves a reference here before it judges the value: the file
            // would be read in an encoding that the name as written does not give.
            if (c == u'&')
                return refused(XmlRefusal::ReferenceInDeclaration, {}, i);
            // Every value the reader takes is of printable ASCII characters, each one unit
            // of the encoding the first bytes show.
            if (c == u'<' || c < 0x20 || c >= 0x7F)
                return malformed(i);
        }
        if (i == window.size())
            return cutShort();
        const QStringView value = window.sliced(valueAt, i - valueAt);
        ++i;
        if (*known == "encoding"_L1) {
            if (!isEncodingName(value))
                return refused(XmlRefusal::NotAnEncodingName, value, valueAt);
            declaration.encoding = value.toString();
            declaration.encodingAt = valueAt;
        }
    }
}

DeclaredEncoding declaredEncoding(const QString &name, QByteArrayView firstBytes,
                                  QStringView declaration)
{
    DeclaredEncoding declared;
    if (failsOnSomeBytes(name)) {
        declared.refusal = XmlRefusal::UnknownEncoding;
        return declared;
    }
    auto decoder = std::make_unique<QStringDecoder>(name.toLatin1().constData());
    if (!decoder->isValid()) {
        declared.refusal = XmlRefusal::UnknownEncoding;
        return declared;
    }
    const QString read = decoder->decode(firstBytes);
    if (decoder->hasError() || read != declaration) {
        declared.refusal = XmlRefusal::EncodingMismatch;
        return declared;
    }
    declared.decoder = std::move(decoder);
    return declared;
}

qsizetype XmlTokenScan::scan(QStringView text)
{
    if (m_refusal != XmlRefusal::None)
        return 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (m_state == State::Text || m_state == State::Value) {
            // The bulk of a file, a text up to its "<" or a value up to its quote, at once.
            const QChar end = m_state == State::Text ? QChar(u'<') : m_quote;
            qsizetype stop = text.indexOf(end, i);
            if (stop < 0)
                stop = text.size();
            const qsizetype room = XmlFileLimits::maxTokenCharacters - m_tokenLength;
            if (stop - i > room) {
                m_refusal = XmlRefusal::TokenTooLong;
                return i + room;
            }
            m_tokenLength += stop - i;
            i = stop;
            if (i == text.size())
                break;
        } else if (m_state == State::Name) {
            // An element's name, kept for a refusal, at once.
            qsizetype stop = i;
            while (stop < text.size() && !endsName(text.at(stop)))
                ++stop;
            const qsizetype length =
                qMin(stop - i, XmlFileLimits::maxTokenCharacters - m_tokenLength);
            m_name.append(text.sliced(i, length));
            m_tokenLength += length;
            i += length;
            if (i == text.size())
                break;
        }
        if (!follow(text.at(i)))
            return i;
        ++i;
    }
    return text.size();
}

void XmlTokenScan::closeWith(QLatin1StringView closing)
{
    m_state = State::UpToClosing;
    m_closing = closing;
    m_run = 0;
}

bool XmlTokenScan::follow(QChar c)
{
    // A "<" after a text starts the next token.
    const bool opens = m_state == State::Text && c == u'<';
    m_tokenLength = opens ? 1 : m_tokenLength + 1;
    if (m_tokenLength > XmlFileLimits::maxTokenCharacters)
        return refuse(XmlRefusal::TokenTooLong);
    switch (m_state) {
    case State::Text:
        if (opens)
            m_state = State::Open;
        return true;
    case State::Open:
        if (c == u'/') {
            closeWith(">"_L1);
        } else if (c == u'?') {
            closeWith("?>"_L1);
        } else if (c == u'!') {
            m_state = State::Bang;
        } else {
            m_state = State::Name;
            m_attributes = 0;
            m_name = c;
        }
        return true;
    case State::Bang:
        if (c == u'-') {
            m_state = State::BangDash;
            return true;
        }
        if (c == u'[') {
            closeWith("]]>"_L1);
            return true;
        }
        // No file of ours declares a document type; one could hand every element default
        // attributes that its tags do not show, or texts from entities.
        return refuse(XmlRefusal::DocumentType);
    case State::BangDash:
        closeWith("-->"_L1);
        return true;
    case State::UpToClosing: {
        const qsizetype run = m_closing.size() - 1;
        // A longer run ends the token as well ("]]]>" ends a CDATA section).
        if (c == u'>' && m_run >= run)
            m_state = State::Text;
        m_run = run > 0 && c == QLatin1Char(m_closing.front()) ? m_run + 1 : 0;
        break;
    }
    case State::Name:
        if (!endsName(c)) {
            m_name.append(c);
            return true;
        }
        m_state = c == u'>' ? State::Text : State::Tag;
        break;
    case State::Tag:
        if (c == u'>') {
            m_state = State::Text;
        } else if (c == u'"' || c == u'\'') {
            m_state = State::Value;
            m_quote = c;
        } else if (c == u'=' && ++m_attributes > XmlFileLimits::maxAttributes) {
            return refuse(XmlRefusal::TooManyAttributes);
        }
        break;
    case State::Value:
        if (c == m_quote)
            m_state = State::Tag;
        break;
    }
    // What follows a token's end is the next token.
    if (m_state == State::Text)
        m_tokenLength = 0;
    return true;
}

XmlFileText::XmlFileText(QIODevice *file)
    : m_file(file)
{
}

QString XmlFileText::next()
{
    switch (m_step) {
    case Step::Declaration:
        return readDeclaration();
    case Step::Body:
        return readBody();
    case Step::Done:
        break;
    }
    return QString();
}

bool XmlFileText::readMore(QByteArray &bytes)
{
    const qsizetype had = bytes.size();
    bytes.resize(had + readBytes);
    const qint64 read = m_file->read(bytes.data() + had, readBytes);
    bytes.resize(had + qMax<qint64>(read, 0));
    if (read <= 0)
        return false;
    m_totalBytes += read;
    if (m_totalBytes > XmlFileLimits::maxFileBytes) {
        // A file that grew while it was read; its size alone refuses it.
        stop(XmlRefusal::TooLarge, QString(), QString(), 0);
        return false;
    }
    return true;
}

QString XmlFileText::readDeclaration()
{
    QByteArray bytes;
    bool more = true;
    while (bytes.size() < 4 && more)
        more = readMore(bytes);
    if (m_refusal != XmlRefusal::None)
        return QString();
    const FirstBytesEncoding first = encodingByFirstBytes(bytes);
    m_encodingName = QString::fromLatin1(first.name);
    auto decoder = std::make_unique<QStringDecoder>(first.name);
    if (!decoder->isValid())
        return stop(XmlRefusal::UnknownEncoding, m_encodingName, QString(), 0);
    QString text = decoder->decode(bytes);
    XmlDeclaration declaration = readXmlDeclaration(text, !more);
    while (declaration.status == XmlDeclaration::Status::Incomplete) {
        const qsizetype had = bytes.size();
        more = readMore(bytes);
        if (m_refusal != XmlRefusal::None)
            return QString();
        text += decoder->decode(QByteArrayView(bytes).sliced(had));
        declaration = readXmlDeclaration(text, !more);
    }

    // The decoder took the first mark; the reader would take this one too.
    if (text.startsWith(QChar::ByteOrderMark))
        return stop(XmlRefusal::SecondByteOrderMark, QString(), std::move(text), 0);
    m_step = Step::Body;
    switch (declaration.status) {
    case XmlDeclaration::Status::Incomplete:
    case XmlDeclaration::Status::Absent:
        m_decoder = std::move(decoder);
        return checked(std::move(text));
    case XmlDeclaration::Status::Refused:
        return stop(declaration.refusal, declaration.refusedName, std::move(text),
                    declaration.readable);
    case XmlDeclaration::Status::Complete:
        break;
    }
    const QString head = text.first(declaration.length);
    if (declaration.encoding.isEmpty()) {
        m_decoder = std::move(decoder);
        return head + checked(text.sliced(declaration.length));
    }
    // Every character of the declaration is a unit of the encoding the first bytes show.
    const qsizetype end = first.markBytes + declaration.length * first.unitBytes;
    Q_ASSERT(end <= bytes.size());
    DeclaredEncoding declared =
        declaredEncoding(declaration.encoding, QByteArrayView(bytes).first(end), head);
    if (declared.refusal != XmlRefusal::None)
        return stop(declared.refusal, declaration.encoding, std::move(text),
                    declaration.encodingAt);
    m_decoder = std::move(declared.decoder);
    m_encodingName = declaration.encoding;
    return head + checked(m_decoder->decode(QByteArrayView(bytes).sliced(end)));
}

QString XmlFileText::readBody()
{
    QByteArray bytes;
    if (readMore(bytes))
        return checked(m_decoder->decode(bytes));
    if (m_refusal != XmlRefusal::None)
        return QString();
    // A high surrogate the file ends with has no low one.
    if (!m_highSurrogate.isEmpty())
        return stop(XmlRefusal::InvalidBytes, m_encodingName, QString(), 0);
    m_step = Step::Done;
    return QString();
}

QString XmlFileText::checked(QString text)
{
    text.prepend(std::exchange(m_highSurrogate, QString()));
    XmlRefusal refusal = XmlRefusal::None;
    qsizetype readable = text.size();
    if (m_decoder->hasError()) {
        // The decoders put a substitute where they could not read: U+FFFD, or SUB from
        // ICU's; the reader gets what went before.
        refusal = XmlRefusal::InvalidBytes;
        for (char16_t substitute : {u'\uFFFD', u'\x1A'}) {
            const qsizetype at = text.indexOf(QChar(substitute));
            if (at >= 0)
                readable = qMin(readable, at);
        }
    } else {
        // A high surrogate at the end goes with the next piece, to meet its low one there.
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_highSurrogate = text.back();
            text.chop(1);
            readable = text.size();
        }
        const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!QChar::isSurrogate(units[i]))
                continue;
            if (QChar::isHighSurrogate(units[i]) && i + 1 < text.size() &&
                QChar::isLowSurrogate(units[i + 1])) {
                ++i;
                continue;
            }
            refusal = XmlRefusal::InvalidBytes;
            readable = i;
            break;
        }
    }
    const qsizetype scanned = m_scan.scan(QStringView(text).first(readable));
    if (m_scan.refusal() != XmlRefusal::None)
        return stop(m_scan.refusal(), m_scan.elementName(), std::move(text), scanned);
    if (refusal != XmlRefusal::None)
        return stop(refusal, m_encodingName, std::move(text), readable);
    return text;
}

QString XmlFileText::stop(XmlRefusal refusal, const QString &name, QString text, qsizetype readable)
{
    m_refusal = refusal;
    m_refusedName = name;
    m_step = Step::Done;
    text.truncate(readable);
    return text;
}
