#include "XmlFileText.h"

#include "XmlFile.h"

#include <unicode/ucnv.h>

#include <initializer_list>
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

// The encodings the pass reads, as one table of the decoders a name may open: the converter
// ICU opens for it, by the name ICU gives that converter ("ibm-943_P15A-2003" for "Shift_JIS"
// and each of its aliases), or Qt's own decoder for the names Qt decodes itself, by Qt's name
// of it ("UTF-8", "ISO-8859-1"). Each converter is named whole, or ending in "*" as the start
// of its names: ICU names most code pages by IBM's number and the version of its table
// ("ibm-437_*" is every table of code page 437, and nothing of 4370). A decoder no row names
// is refused, whatever the name that opened it.
struct EncodingFamily
{
    std::initializer_list<std::string_view> converters;
    XmlDecoder::Shifts shifts = XmlDecoder::Shifts::None;
};

// The families the README names, those configuration files are written in; each of their
// decoders gives the same characters and the same fault however the reads fall, stops at
// every byte it cannot read and keeps nothing back at the end. Left out, among others: IBM's
// other 8-bit pages (hp-roman8, Adobe-Standard-Encoding, its Baltic, Lao, Ukrainian, Urdu
// and Vietnamese pages), Unicode's compressed and compatibility forms (SCSU, BOCU-1, CESU-8,
// IMAP's mailbox names), ISO-2022-CN-CNS, which takes the program down (after "ESC $ ) E"
// it reads through a converter it never loaded), x11-compound-text, GSM 03.38 and LMBCS,
// which put a character where a byte is not valid and report nothing, ISCII, which holds a
// character back until the next one comes, and Qt's "Locale", the machine's own encoding,
// which is none a file can name as its own.
const EncodingFamily encodingFamilies[] = {
    // The UTF forms in each order, Qt's own decoders and ICU's.
    {{"UTF-8", "UTF-16*", "UTF-32*", "UTF16_*", "UTF32_*"}},
    // ICU's decoders of UTF-7 and HZ report nothing when the bytes end inside a shift or a
    // character: the pass follows their shifts itself.
    {{"UTF-7"}, XmlDecoder::Shifts::Utf7},
    {{"US-ASCII"}},
    // ISO 8859: its parts, by IBM's numbers where ICU has IBM's tables of them (the older
    // tables of 8859-7 and 8859-8, and 8859-7 of 2003 with the euro, among them).
    {{"ISO-8859-1", "ibm-912_*", "ibm-913_*", "ibm-914_*", "ibm-915_*", "ibm-1089_*",
      "ibm-9005_*", "ibm-813_*", "ibm-4909_*", "ibm-5012_*", "ibm-916_*", "ibm-920_*",
      "iso-8859_10-*", "iso-8859_11-*", "ibm-921_*", "iso-8859_14-*", "ibm-923_*"}},
    // The Windows code pages, in Microsoft's tables and IBM's (Thai, GBK, UHC and Big5 among
    // them).
    {{"windows-*", "ibm-5346_*", "ibm-5347_*", "ibm-5348_*", "ibm-5349_*", "ibm-5350_*",
      "ibm-9447_*", "ibm-9448_*", "ibm-9449_*", "ibm-5354_*", "ibm-1250_*", "ibm-1251_*",
      "ibm-1252_*", "ibm-1253_*", "ibm-1254_*", "ibm-1255_*", "ibm-5351_*", "ibm-1256_*",
      "ibm-5352_*", "ibm-1257_*", "ibm-5353_*", "ibm-1258_*", "ibm-1162_*", "ibm-1386_*",
      "ibm-1363_*", "ibm-1373_*"}},
    // The DOS code pages (the PC pages of IBM's numbers).
    {{"ibm-437_*", "ibm-720_*", "ibm-737_*", "ibm-775_*", "ibm-850_*", "ibm-851_*", "ibm-852_*",
      "ibm-855_*", "ibm-856_*", "ibm-857_*", "ibm-858_*", "ibm-860_*", "ibm-861_*", "ibm-862_*",
      "ibm-863_*", "ibm-864_*", "ibm-865_*", "ibm-866_*", "ibm-867_*", "ibm-868_*", "ibm-869_*",
      "ibm-874_*", "ibm-949_*", "ibm-1098_*", "ibm-1125_*", "ibm-1131_*"}},
    // The Mac code pages.
    {{"macos-*"}},
    {{"ibm-878_*", "ibm-1168_*"}}, // KOI8-R, KOI8-U
    // EUC: Japanese, Korean, Chinese (GB 2312) and Taiwanese.
    {{"euc-jp-2007", "ibm-33722_*", "ibm-954_*", "ibm-970_*", "ibm-971_*", "ibm-1383_*",
      "ibm-5478_*", "euc-tw-2014", "ibm-964_*"}},
    {{"ibm-942_*", "ibm-943_*"}},               // Shift_JIS
    {{"ibm-950_*", "ibm-1375_*", "ibm-5471_*"}}, // Big5, and with HKSCS
    {{"gb18030"}},
    {{"ISO_2022,locale=ja,*", "ISO_2022,locale=ko,*", "ISO_2022,locale=zh,version=0",
      "ISO_2022,locale=zh,version=1"}},
    {{"HZ"}, XmlDecoder::Shifts::Hz},
    // The EBCDIC pages, single-byte and mixed, and with line feed and new line swapped.
    {{"ebcdic-xml-us", "ibm-37_*", "ibm-273_*", "ibm-277_*", "ibm-278_*", "ibm-280_*",
      "ibm-284_*", "ibm-285_*", "ibm-290_*", "ibm-297_*", "ibm-420_*", "ibm-424_*", "ibm-500_*",
      "ibm-803_*", "ibm-838_*", "ibm-870_*", "ibm-871_*", "ibm-875_*", "ibm-918_*", "ibm-930_*",
      "ibm-933_*", "ibm-935_*", "ibm-937_*", "ibm-939_*", "ibm-1025_*", "ibm-1026_*",
      "ibm-1047_*", "ibm-1097_*", "ibm-1112_*", "ibm-1122_*", "ibm-1123_*", "ibm-1130_*",
      "ibm-1132_*", "ibm-1137_*", "ibm-4517_*", "ibm-1140_*", "ibm-1141_*", "ibm-1142_*",
      "ibm-1143_*", "ibm-1144_*", "ibm-1145_*", "ibm-1146_*", "ibm-1147_*", "ibm-1148_*",
      "ibm-1149_*", "ibm-1153_*", "ibm-1154_*", "ibm-1155_*", "ibm-1156_*", "ibm-1157_*",
      "ibm-1158_*", "ibm-1160_*", "ibm-1164_*", "ibm-1364_*", "ibm-1371_*", "ibm-1388_*",
      "ibm-1390_*", "ibm-1399_*", "ibm-4899_*", "ibm-4971_*", "ibm-5123_*", "ibm-8482_*",
      "ibm-9067_*", "ibm-12712_*", "ibm-16684_*", "ibm-16804_*"}},
};

// The converter ICU opens for name, as Qt's decoder opens it; nullptr when it has none.
UConverter *openIcuConverter(const char *name)
{
    // ICU opens the machine's default converter for an empty name.
    if (!name || !*name)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(name, &status);
    if (converter && status != U_ZERO_ERROR && status != U_AMBIGUOUS_ALIAS_WARNING) {
        ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

QLatin1StringView icuConverterName(const UConverter *converter)
{
    UErrorCode status = U_ZERO_ERROR;
    const char *name = ucnv_getName(converter, &status);
    return U_SUCCESS(status) && name ? QLatin1StringView(name) : QLatin1StringView();
}

// The family of the table that reads with converter; nullptr when none does.
const EncodingFamily *familyReading(QLatin1StringView converter)
{
    const std::string_view name(converter.data(), size_t(converter.size()));
    for (const EncodingFamily &family : encodingFamilies) {
        for (const std::string_view converters : family.converters) {
            const bool matches = converters.ends_with('*')
                                     ? name.starts_with(converters.substr(0, converters.size() - 1))
                                     : name == converters;
            if (matches)
                return &family;
        }
    }
    return nullptr;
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

XmlDecoder::XmlDecoder(const char *name)
{
    // As Qt's stream reader opens a decoder: Qt's own for the names it knows, else ICU's.
    if (const std::optional<QStringConverter::Encoding> own =
            QStringConverter::encodingForName(name)) {
        if (familyReading(QLatin1StringView(QStringConverter::nameForEncoding(*own))))
            m_qt.emplace(*own);
        return;
    }
    UConverter *converter = openIcuConverter(name);
    if (!converter)
        return;
    UErrorCode status = U_ZERO_ERROR;
    // Stops at the first byte it cannot read, where Qt's would put U+FFFD and read on.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const EncodingFamily *family = familyReading(icuConverterName(converter));
    if (U_FAILURE(status) || !family) {
        ucnv_close(converter);
        return;
    }
    m_icu = converter;
    m_shiftState = ShiftState(family->shifts);
}

XmlDecoder::~XmlDecoder()
{
    if (m_icu)
        ucnv_close(m_icu);
}

QString XmlDecoder::decode(QByteArrayView bytes)
{
    if (m_error)
        return QString();
    if (m_qt)
        return m_qt->decodeToFault(bytes, m_error);
    QString text = decodeIcu(bytes, false);
    if (!m_error)
        m_shiftState.follow(bytes);
    return text;
}

QString XmlDecoder::QtDecoder::decodeToFault(QByteArrayView bytes, bool &fault)
{
    QtDecoder before(m_encoding);
    before.takeStateOf(*this);
    QString text = decode(bytes);
    if (!hasError())
        return text;
    // Which U+FFFD stands for the fault: the shortest start of the bytes in which the
    // decoder finds it, sought by halves (a start finds it whenever a shorter one does),
    // then its last byte decoded on its own.
    fault = true;
    qsizetype clean = 0;
    qsizetype faulty = bytes.size();
    // The characters of each attempt go to one buffer, as long as all the bytes may need.
    QString attempts(before.requiredSpace(bytes.size()), Qt::Uninitialized);
    while (faulty - clean > 1) {
        const qsizetype middle = clean + (faulty - clean) / 2;
        QtDecoder attempt(m_encoding);
        attempt.takeStateOf(before);
        attempt.appendToBuffer(attempts.data(), bytes.first(middle));
        (attempt.hasError() ? faulty : clean) = middle;
    }
    text = before.decode(bytes.first(faulty - 1));
    const QString more = before.decode(bytes.sliced(faulty - 1, 1));
    text += QStringView(more).first(qMax<qsizetype>(more.indexOf(QChar::ReplacementCharacter), 0));
    return text;
}

void XmlDecoder::QtDecoder::takeStateOf(const QtDecoder &other)
{
    // Qt's own decoders keep their state in these values alone.
    state.flags = other.state.flags;
    state.internalState = other.state.internalState;
    state.remainingChars = other.state.remainingChars;
    state.invalidChars = other.state.invalidChars;
    std::copy(std::begin(other.state.state_data), std::end(other.state.state_data),
              std::begin(state.state_data));
}

QString XmlDecoder::finish()
{
    if (m_error)
        return QString();
    if (m_qt) {
        m_error = m_qt->holdsBytes();
        return QString();
    }
    QString text = decodeIcu(QByteArrayView(), true);
    if (!m_error && m_shiftState.isOpen())
        m_error = true;
    return text;
}

void XmlDecoder::ShiftState::follow(QByteArrayView bytes)
{
    switch (m_shifts) {
    case Shifts::None:
        return;
    case Shifts::Hz:
        // As ICU's decoder reads HZ (RFC 1843): "~~" is a "~" and "~" before a line feed
        // nothing, in either mode; in GB 2312 two bytes make a character.
        for (const char byte : bytes) {
            if (m_escape) {
                m_escape = false;
                if (byte == '{')
                    m_shifted = true;
                else if (byte == '}')
                    m_shifted = false;
            } else if (m_lead) {
                m_lead = false;
            } else if (byte == '~') {
                m_escape = true;
            } else if (m_shifted) {
                m_lead = true;
            }
        }
        return;
    case Shifts::Utf7:
        // As ICU's decoder reads UTF-7 (RFC 2152): a run takes base64's characters, and the
        // first other one ends it ("-" is then taken with it).
        for (const char byte : bytes) {
            const bool base64 = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '+' || byte == '/';
            if (!m_inRun) {
                m_inRun = byte == '+';
                m_runCharacters = -1;
            } else if (base64) {
                m_runCharacters = (qMax(m_runCharacters, 0) + 1) % 8;
            } else {
                m_inRun = false;
            }
        }
        return;
    }
}

bool XmlDecoder::ShiftState::isOpen() const
{
    switch (m_shifts) {
    case Shifts::None:
        return false;
    case Shifts::Hz:
        // Back in ASCII after "~}", where every HZ text ends.
        return m_escape || m_shifted || m_lead;
    case Shifts::Utf7: {
        if (!m_inRun)
            return false;
        // A "+" with nothing after it; or a base64 character or more beyond the last whole
        // unit of UTF-16: the 2 or 4 bits that a run may end with the decoder checks itself.
        const int bitsOver = 6 * m_runCharacters % 16;
        return m_runCharacters < 0 || bitsOver >= 6;
    }
    }
    return false;
}

QString XmlDecoder::decodeIcu(QByteArrayView bytes, bool flush)
{
    const char *source = bytes.data();
    const char *const sourceEnd = source + bytes.size();
    // Two units for a byte hold every character but those a converter kept back from the
    // last bytes; room for those is made as they come.
    QString text(2 * bytes.size() + 16, Qt::Uninitialized);
    qsizetype written = 0;
    for (;;) {
        UChar *const start = reinterpret_cast<UChar *>(text.data());
        UChar *target = start + written;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(m_icu, &target, start + text.size(), &source, sourceEnd, nullptr, flush,
                       &status);
        written = target - start;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(2 * text.size());
            continue;
        }
        // A byte it cannot read, or at the end a sequence cut short.
        m_error = U_FAILURE(status);
        break;
    }
    text.truncate(written);
    return text;
}

DeclaredEncoding declaredEncoding(const QString &name, QByteArrayView firstBytes,
                                  QStringView declaration)
{
    DeclaredEncoding declared;
    auto decoder = std::make_unique<XmlDecoder>(name.toLatin1().constData());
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
    // Takes the characters up to stop into the token at once; false, with i where the
    // token grew too long, where they do not fit.
    const auto takeRun = [&](qsizetype stop) {
        const qsizetype room = XmlFileLimits::maxTokenCharacters - m_tokenLength;
        if (stop - i > room) {
            m_refusal = XmlRefusal::TokenTooLong;
            i += room;
            return false;
        }
        m_tokenLength += stop - i;
        i = stop;
        return true;
    };
    while (i < text.size()) {
        if (m_state == State::Text || m_state == State::Value) {
            // The bulk of a file, a text up to its "<" or a value up to its quote, at once.
            const QChar end = m_state == State::Text ? QChar(u'<') : m_quote;
            qsizetype stop = text.indexOf(end, i);
            if (stop < 0)
                stop = text.size();
            if (!takeRun(stop))
                return i;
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
        } else if (m_state == State::Tag) {
            // Between the attributes of a tag: their names and the blanks, at once, up to
            // what follow() looks at.
            qsizetype stop = i;
            while (stop < text.size()) {
                const char16_t c = text[stop].unicode();
                if (c == u'>' || c == u'"' || c == u'\'' || c == u'=')
                    break;
                ++stop;
            }
            if (!takeRun(stop))
                return i;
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
        return handOver(readDeclaration());
    case Step::Body:
        return handOver(readBody());
    case Step::Done:
        break;
    }
    return std::exchange(m_held, QString());
}

QString XmlFileText::handOver(QString text)
{
    if (m_step != Step::Done) {
        const qsizetype end = text.lastIndexOf(u'>') + 1;
        if (end == 0) {
            m_held += text;
            return QString();
        }
        QString after = text.sliced(end);
        text.truncate(end);
        text.prepend(std::exchange(m_held, std::move(after)));
        return text;
    }
    text.prepend(std::exchange(m_held, QString()));
    return text;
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
    QByteArray &bytes = m_bytes;
    bool more = true;
    while (bytes.size() < 4 && more)
        more = readMore(bytes);
    if (m_refusal != XmlRefusal::None)
        return QString();
    const FirstBytesEncoding first = encodingByFirstBytes(bytes);
    m_encodingName = QString::fromLatin1(first.name);
    auto decoder = std::make_unique<XmlDecoder>(first.name);
    if (!decoder->isValid())
        return stop(XmlRefusal::UnknownEncoding, m_encodingName, QString(), 0);
    // The bytes are decoded as far as the declaration needs them, in pieces that double, so
    // that the rest of a file that names another encoding is not decoded in this one too.
    QString text;
    qsizetype decoded = 0;
    qsizetype piece = 256;
    const auto readOn = [&] {
        if (decoded == bytes.size()) {
            more = readMore(bytes);
            if (m_refusal != XmlRefusal::None)
                return false;
        }
        const qsizetype upTo = qMin(bytes.size(), decoded + piece);
        text += decoder->decode(QByteArrayView(bytes).sliced(decoded, upTo - decoded));
        decoded = upTo;
        piece *= 2;
        return true;
    };
    const auto allRead = [&] { return !more && decoded == bytes.size(); };
    readOn();
    XmlDeclaration declaration = readXmlDeclaration(text, allRead());
    while (declaration.status == XmlDeclaration::Status::Incomplete) {
        if (!readOn())
            return QString();
        declaration = readXmlDeclaration(text, allRead());
    }

    // The decoder took the first mark; the reader would take this one too.
    if (text.startsWith(QChar::ByteOrderMark))
        return stop(XmlRefusal::SecondByteOrderMark, QString(), std::move(text), 0);
    m_step = Step::Body;
    // The rest of what was read, in the encoding the first bytes show.
    const auto decodeRest = [&] {
        text += decoder->decode(QByteArrayView(bytes).sliced(decoded));
        m_decoder = std::move(decoder);
    };
    switch (declaration.status) {
    case XmlDeclaration::Status::Incomplete:
    case XmlDeclaration::Status::Absent:
        decodeRest();
        return checked(std::move(text));
    case XmlDeclaration::Status::Refused:
        return stop(declaration.refusal, declaration.refusedName, std::move(text),
                    declaration.readable);
    case XmlDeclaration::Status::Complete:
        break;
    }
    const QString head = text.first(declaration.length);
    if (declaration.encoding.isEmpty()) {
        decodeRest();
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
    QByteArray &bytes = m_bytes;
    bytes.resize(0);
    if (readMore(bytes))
        return checked(m_decoder->decode(bytes));
    if (m_refusal != XmlRefusal::None)
        return QString();
    // The end of the file: what the decoder kept back comes out, or is refused as a
    // sequence cut short.
    QString rest = checked(m_decoder->finish());
    if (m_step == Step::Done)
        return rest;
    // A high surrogate the file ends with has no low one.
    if (!m_highSurrogate.isEmpty()) {
        const qsizetype readable = rest.size();
        return stop(XmlRefusal::InvalidBytes, m_encodingName, std::move(rest), readable);
    }
    m_step = Step::Done;
    return rest;
}

QString XmlFileText::checked(QString text)
{
    text.prepend(std::exchange(m_highSurrogate, QString()));
    // The decoder gives the characters before the first byte it cannot read.
    XmlRefusal refusal = m_decoder->hasError() ? XmlRefusal::InvalidBytes : XmlRefusal::None;
    qsizetype readable = text.size();
    // A high surrogate at the end goes with the next piece, to meet its low one there.
    if (refusal == XmlRefusal::None && !text.isEmpty() && text.back().isHighSurrogate()) {
        m_highSurrogate = text.back();
        text.chop(1);
        readable = text.size();
    }
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    // Qt tells at once the text that holds no lone surrogate, as nearly every text is.
    const qsizetype searched = QStringView(text).isValidUtf16() ? 0 : text.size();
    for (qsizetype i = 0; i < searched; ++i) {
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
