#include "mbus_scan/ElAES.h"

#include "OpenSslOracle.h"
#include "TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

AesBlock block(const char *text)
{
    const QByteArray bytes = hex(text);
    AesBlock result{};
    EXPECT_EQ(bytes.size(), 16) << text;
    std::copy_n(bytes.begin(), qMin<qsizetype>(bytes.size(), 16), result.begin());
    return result;
}

QByteArray bytesOf(const AesBlock &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// A memory stream that moves at most `limit` bytes in the direction it fails in, as a
// stream whose medium runs out or breaks does.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(QByteArray content, qint64 readLimit, qint64 writeLimit)
        : m_content(std::move(content))
        , m_readLimit(readLimit)
        , m_writeLimit(writeLimit)
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_content.size(); }
    const QByteArray &written() const { return m_written; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, m_readLimit, qint64(m_content.size()) - pos()});
        if (n <= 0)
            return 0;
        std::copy_n(m_content.constData() + pos(), n, data);
        m_readLimit -= n;
        return n;
    }
    qint64 writeData(const char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, m_writeLimit);
        m_written.append(data, n);
        m_writeLimit -= n;
        return n;
    }

private:
    QByteArray m_content;
    QByteArray m_written;
    qint64 m_readLimit;
    qint64 m_writeLimit;
};

// NIST SP 800-38A, F.2: CBC-AES128, key and vector of the example, four blocks.
const AesKey sp80038aKey = block("2b7e151628aed2a6abf7158809cf4f3c");
const AesBlock sp80038aIv = block("000102030405060708090a0b0c0d0e0f");
const QByteArray sp80038aPlain = hex("6bc1bee22e409f96e93d7e117393172a"
                                     "ae2d8a571e03ac9c9eb76fac45af8e51"
                                     "30c81c46a35ce411e5fbc1191a0a52ef"
                                     "f69f2445df4f9b17ad2b417be66c3710");
const QByteArray sp80038aCipher = hex("7649abac8119b246cee98e9b12e9197d"
                                      "5086cb9b507219ee95db113a917678b2"
                                      "73bed6b8e3c1743b7116e69e22229516"
                                      "3ff1caa1681fac09120eca307586e1a7");

struct CbcRun
{
    QByteArray plain;
    QByteArray source;
};

// Decrypts source (positioned at `position`) with the SP 800-38A key and vector.
QByteArray cbcDecrypt(const QByteArray &source, qint64 position, qint64 count)
{
    QByteArray input = source;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    in.seek(position);
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    Aes_Cbc_Decrypt(in, count, sp80038aKey, out, sp80038aIv);
    return output;
}

} // namespace

TEST(ElAES, BlockCipherKnownAnswers)
{
    struct Case
    {
        const char *name;
        const char *key;
        const char *plain;
        const char *cipher;
    };
    const Case cases[] = {
        {"FIPS-197 appendix C.1", "000102030405060708090a0b0c0d0e0f",
         "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"FIPS-197 appendix B", "2b7e151628aed2a6abf7158809cf4f3c",
         "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AesEncryptSchedule encrypt = Aes_Expand_Key(block(c.key));
        AesDecryptSchedule decrypt = Aes_Expand_Decrypt_Key(block(c.key));
        EXPECT_EQ(Aes_Encrypt_Block(block(c.plain), encrypt), block(c.cipher));
        EXPECT_EQ(Aes_Decrypt_Block(block(c.cipher), decrypt), block(c.plain));
        // A schedule carries nothing from one block to the next.
        EXPECT_EQ(Aes_Encrypt_Block(block(c.plain), encrypt), block(c.cipher));
    }
}

TEST(ElAES, CbcDecryptsTheSp80038aExample)
{
    EXPECT_EQ(cbcDecrypt(sp80038aCipher, 0, 0).toHex(), sp80038aPlain.toHex());

    AesDecryptSchedule schedule = Aes_Expand_Decrypt_Key(sp80038aKey);
    QByteArray input = sp80038aCipher;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    // The destination is appended to from where it stands.
    QByteArray output = "head";
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly | QIODevice::Append);
    Aes_Cbc_Decrypt_Stream(in, 64, schedule, out, sp80038aIv);
    EXPECT_EQ(output.toHex(), ("head" + sp80038aPlain).toHex());
}

TEST(ElAES, CbcAmountTakenFromTheSource)
{
    struct Case
    {
        const char *name;
        QByteArray source;
        qint64 position;
        qint64 count;
        QByteArray expected; // what is written; empty when nothing is
        bool sizeError;
    };
    // From block 2 on, each block depends only on the one before it: decrypting from the
    // middle with the example's vector changes the first block only.
    const QByteArray firstBlockAfter16 = cbcDecrypt(sp80038aCipher.mid(16, 16), 0, 0);
    const Case cases[] = {
        {"count 0 on a source positioned in the middle starts from the beginning", sp80038aCipher,
         32, 0, sp80038aPlain, false},
        {"count 0 on an empty source writes nothing", {}, 0, 0, {}, false},
        {"count 0 on 17 bytes is refused", sp80038aCipher.left(17), 0, 0, {}, true},
        {"count beyond the end takes what is left", sp80038aCipher, 16, 1000,
         firstBlockAfter16 + sp80038aPlain.mid(32), false},
        {"count takes that many bytes from the position", sp80038aCipher, 16, 16, firstBlockAfter16,
         false},
        {"what is left is not whole blocks", sp80038aCipher.left(40), 16, 1000, {}, true},
        {"count not whole blocks", sp80038aCipher, 0, 20, {}, true},
        {"positioned at the end takes nothing", sp80038aCipher, 64, 16, {}, false},
        {"negative count is refused", sp80038aCipher, 0, -16, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray input = c.source;
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        in.seek(c.position);
        QByteArray output;
        QBuffer out(&output);
        out.open(QIODevice::WriteOnly);
        try {
            Aes_Cbc_Decrypt(in, c.count, sp80038aKey, out, sp80038aIv);
            EXPECT_FALSE(c.sizeError);
        } catch (const EAESError &e) {
            EXPECT_TRUE(c.sizeError);
            EXPECT_EQ(e.message(), QStringLiteral("Invalid buffer size for decryption"));
        }
        EXPECT_EQ(output.toHex(), c.expected.toHex());
    }
}

TEST(ElAES, CbcStreamFailuresKeepWhatWasWritten)
{
    // The source gives 40 of its 64 bytes: two blocks come out, the third fails.
    {
        FailingDevice in(sp80038aCipher, 40, 0);
        QByteArray output;
        QBuffer out(&output);
        out.open(QIODevice::WriteOnly);
        try {
            Aes_Cbc_Decrypt(in, 0, sp80038aKey, out, sp80038aIv);
            ADD_FAILURE() << "a short read went unnoticed";
        } catch (const EAESError &) {
            ADD_FAILURE() << "a read failure is not a size error";
        } catch (const TessalineError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Stream read error"));
        }
        EXPECT_EQ(output.toHex(), sp80038aPlain.left(32).toHex());
    }
    // The destination takes 20 bytes: the first block is kept, the second fails.
    {
        QByteArray input = sp80038aCipher;
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        FailingDevice out(QByteArray(), 0, 20);
        try {
            Aes_Cbc_Decrypt(in, 0, sp80038aKey, out, sp80038aIv);
            ADD_FAILURE() << "a short write went unnoticed";
        } catch (const TessalineError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Stream write error"));
        }
        EXPECT_EQ(out.written().left(16).toHex(), sp80038aPlain.left(16).toHex());
    }
}

TEST(ElAES, CmacRfc4493Examples)
{
    // RFC 4493 section 4: the key, its subkeys and the four examples.
    const AesKey key = block("2b7e151628aed2a6abf7158809cf4f3c");
    AesEncryptSchedule schedule = Aes_Expand_Key(key);
    EXPECT_EQ(Aes_Encrypt_Block(AesBlock{}, schedule), block("7df76b0c1ab899b33e42f047b91b546f"));
    const CmacSubkeys subkeys = Cmac_Subkeys(schedule);
    EXPECT_EQ(subkeys.k1, block("fbeed618357133667c85e08f7236a8de"));
    EXPECT_EQ(subkeys.k2, block("f7ddac306ae266ccf90bc11ee46d513b"));

    struct Case
    {
        qint64 length;
        const char *tag;
    };
    const Case cases[] = {
        {0, "bb1d6929e95937287fa37d129b756746"},
        {16, "070a16b46b4d4144f79bdd9dd04a287c"},
        {40, "dfa66747de9ae63030ca32611497c827"},
        {64, "51f0bebf7e3b9d92fc49741779363cfe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        // The message is the first bytes of a longer stream that stands at its end: the
        // tag covers exactly `length` bytes from the start.
        QByteArray message = sp80038aPlain + "beyond the message";
        QBuffer source(&message);
        source.open(QIODevice::ReadOnly);
        source.seek(message.size());
        EXPECT_EQ(bytesOf(Aes_Cmac(source, c.length, key)).toHex(), QByteArray(c.tag));
    }
}

TEST(ElAES, CmacOfTooShortASourceIsAnError)
{
    QByteArray message = sp80038aPlain.left(20);
    QBuffer source(&message);
    source.open(QIODevice::ReadOnly);
    for (const qint64 length : {qint64(21), qint64(32), qint64(-1)}) {
        SCOPED_TRACE(length);
        try {
            Aes_Cmac(source, length, sp80038aKey);
            ADD_FAILURE() << "a tag over missing bytes";
        } catch (const TessalineError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Stream read error"));
        }
    }
}

TEST(ElAES, AgreesWithOpenSslOnRandomInput)
{
    std::mt19937 random(20240611);
    const auto randomBytes = [&random](qsizetype n) {
        QByteArray bytes(n, '\0');
        for (char &b : bytes)
            b = char(random() & 0xFF);
        return bytes;
    };
    const auto randomBlock = [&]() {
        AesBlock b;
        for (quint8 &x : b)
            x = quint8(random());
        return b;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const AesKey key = randomBlock();
        const AesBlock iv = randomBlock();

        // CBC over 1 to 15 blocks, as long as the longest telegram region.
        QByteArray cipher = randomBytes(16 * qsizetype(1 + random() % 15));
        QBuffer in(&cipher);
        in.open(QIODevice::ReadOnly);
        QByteArray plain;
        QBuffer out(&plain);
        out.open(QIODevice::WriteOnly);
        Aes_Cbc_Decrypt(in, 0, key, out, iv);
        ASSERT_EQ(plain.toHex(), oracle::cbcDecrypt(cipher, key, iv).toHex());

        // CMAC over every length class: empty, partial and whole last blocks.
        QByteArray message = randomBytes(qsizetype(random() % 100));
        QBuffer source(&message);
        source.open(QIODevice::ReadOnly);
        ASSERT_EQ(Aes_Cmac(source, message.size(), key), oracle::cmac(message, key))
            << message.size() << " bytes";
    }
}
