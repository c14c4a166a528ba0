#pragma once

#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenForm.h"

#include "compiler/CompileState.h"
#include "compiler/USaveBincc.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"
#include "shared/XmlFile.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

// Expected bank bytes are built here straight from the record layouts, little-endian,
// without the compiler's own writers.
inline void putU8(QByteArray &bytes, int offset, quint8 value)
{
    bytes[offset] = char(value);
}

inline void putU16(QByteArray &bytes, int offset, quint16 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

inline void putU32(QByteArray &bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

inline void putOctets(QByteArray &bytes, int offset, quint8 a, quint8 b, quint8 c, quint8 d)
{
    bytes[offset] = char(a);
    bytes[offset + 1] = char(b);
    bytes[offset + 2] = char(c);
    bytes[offset + 3] = char(d);
}

inline void putText(QByteArray &bytes, int offset, const char *text)
{
    for (int i = 0; text[i]; ++i)
        bytes[offset + i] = text[i];
}

// A file too short for the number (one the compile did not write, say) fails the test by
// its offset rather than reading past its end.
inline quint32 readU32(const QByteArray &bytes, int offset)
{
    if (offset < 0 || offset > bytes.size() - 4) {
        ADD_FAILURE() << "no 4 bytes at offset " << offset << " of " << bytes.size();
        return 0;
    }
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// Bytes 2044-2047 := the sum of bytes 0-2043 as unsigned bytes, modulo 2^32.
inline void putBlockSum(QByteArray &block)
{
    quint32 sum = 0;
    for (int i = 0; i < 2044; ++i)
        sum += quint8(block[i]);
    putU32(block, 2044, sum);
}

// The general block as Init_General_Parameters leaves it, without its sum.
inline QByteArray initialGeneralBlock()
{
    QByteArray b(2048, '\0');
    putU32(b, 0, 125000); // Bus_Baud_Rate
    putU32(b, 12, 9600);  // Serial_Baud_Rate
    putU16(b, 16, 8);     // Serial_Data_Bits
    putU16(b, 52, 10000); // Application_Port
    putU16(b, 54, 10001); // Port_A
    putU16(b, 56, 10001); // Port_B
    putU32(b, 60, 9600);  // Serial_Baud_Rate_2
    putU16(b, 64, 8);     // Serial_Data_Bits_2
    putU8(b, 131, 255);   // Cancel_Data_Value
    return b;
}

// The extended block as Init_Extended_Parameters leaves it, without its sum.
inline QByteArray initialExtendedBlock()
{
    QByteArray b(2048, '\0');
    putU32(b, 0, 250000); // Bus_Baud_Rate
    putU32(b, 4, 250000); // Bus_Baud_Rate_2
    putU32(b, 12, 9600);  // Serial_Baud_Rate
    putOctets(b, 40, 192, 168, 2, 205);
    putOctets(b, 44, 255, 255, 255, 0);
    putOctets(b, 48, 255, 255, 255, 255);
    putU16(b, 52, 10000);
    putU16(b, 54, 10001);
    putU16(b, 56, 10001);
    for (int i = 436; i <= 443; ++i)
        putU8(b, i, 8); // serial data bits
    return b;
}

// One SNMP object record as the agent reads it (48 bytes).
struct TrapObject
{
    quint16 position = 0;
    quint16 bit = 0;
    quint16 numBits = 0;
    quint8 conversion = 0;
    quint8 flags = 0; // 1 on change, 2 on command, 4 on timer, 8 integer
    quint32 time = 0;
    const char *community = "";
    const char *description = "";
    std::array<quint8, 4> ip{}; // in file order: octet 4 first
};

inline QByteArray trapObjectBytes(const TrapObject &o)
{
    QByteArray b(48, '\0');
    putU16(b, 0, o.position);
    putU16(b, 2, o.bit);
    putU16(b, 4, o.numBits);
    putU8(b, 6, o.conversion);
    putU8(b, 7, o.flags);
    putU32(b, 8, o.time);
    putText(b, 12, o.community);
    putText(b, 28, o.description);
    putOctets(b, 44, o.ip[0], o.ip[1], o.ip[2], o.ip[3]);
    return b;
}

// The 24,576-byte unit of the two SNMP map tables: 256 read records, then 256 write
// records, each table packed from its start.
inline QByteArray snmpMapTableBytes(const QList<TrapObject> &read, const QList<TrapObject> &write)
{
    QByteArray b(24576, '\0');
    for (int k = 0; k < read.size(); ++k)
        b.replace(k * 48, 48, trapObjectBytes(read[k]));
    for (int k = 0; k < write.size(); ++k)
        b.replace(12288 + k * 48, 48, trapObjectBytes(write[k]));
    return b;
}

// What a gateway takes of the objects of "SNMP_Trap.xml".
struct TrapRules
{
    bool conversion = true;   // the conversion codes
    bool onCommand = true;    // traps on command
    bool writeObjects = true; // the write objects
};

// The map tables of the snmp_objects fixture: two enabled read objects around a
// disabled one, and one write object.
inline QByteArray snmpObjectsFixtureMaps(const TrapRules &rules)
{
    const quint8 onCommand = rules.onCommand ? 0x02 : 0;
    const QList<TrapObject> read = {
        // "Float * 10"
        {10,
         2,
         16,
         quint8(rules.conversion ? 2 : 0),
         quint8(0x09 | onCommand),
         0,
         "public",
         "speed",
         {9, 0, 168, 192}},
        // a string of 4 bytes is 32 bits
        {40, 0, 32, 0, 0x04, 5000, "public", "label", {2, 0, 0, 10}},
    };
    QList<TrapObject> write;
    if (rules.writeObjects) // "Int * 100"
        write = {{100, 0, 32, quint8(rules.conversion ? 9 : 0), 0x08, 0, "private", "setpoint"}};
    return snmpMapTableBytes(read, write);
}

// The SNMP agent group of "ParGen.xml" that agentParGenElements holds: SNMPv2c and
// SNMPv3 with authentication by SHA and privacy by AES, its pass phrase in hexadecimal.
inline const QByteArray agentParGenElements =
    "<SNMP_VERSION1>0</SNMP_VERSION1><SNMP_VERSION2>1</SNMP_VERSION2>"
    "<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_USER>agent-user</SNMP_VER3_USER>"
    "<SNMP_VER3_SECURITY_LEVEL>Auth Priv</SNMP_VER3_SECURITY_LEVEL>"
    "<SNMP_VER3_AUTHORITY>auth-phrase-1</SNMP_VER3_AUTHORITY>"
    "<SNMP_VER3_AUTHORITY_MODE>SHA</SNMP_VER3_AUTHORITY_MODE>"
    "<SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE>"
    "<SNMP_VER3_PRIVACY_HEX>1</SNMP_VER3_PRIVACY_HEX>"
    "<SNMP_VER3_PRIVACY>0102A0ff</SNMP_VER3_PRIVACY>"
    "<SNMP_Contact>ops desk</SNMP_Contact><SNMP_Location>hall 2</SNMP_Location>";

// Where a block keeps the agent group.
struct AgentGroupOffsets
{
    int flags, user, auth, priv, contact, location;
};

inline void putAgentGroup(QByteArray &block, const AgentGroupOffsets &at)
{
    putU32(block, at.flags, 0x2B6); // v2c, v3, authentication, privacy, SHA, AES
    putText(block, at.user, "agent-user");
    putText(block, at.auth, "auth-phrase-1");
    putOctets(block, at.priv, 0x01, 0x02, 0xA0, 0xFF);
    putText(block, at.contact, "ops desk");
    putText(block, at.location, "hall 2");
}

// A configuration in a temporary workspace, built on the row of one product type.
class CompilerProjectTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_workspace.isValid());
        openProject(7);
    }

    // A fresh, empty configuration folder on the row of product type.
    void openProject(int type)
    {
        ASSERT_NE(productInfo(type), nullptr) << "product type " << type;
        openProject(productRow(type));
    }

    // The same on any row, one the table holds or one a test made; it must outlive the test.
    void openProject(const ProductInfo &row)
    {
        m_product = &row;
        const QString name = QStringLiteral("Project%1").arg(++m_projects);
        ASSERT_TRUE(QDir(m_workspace.path()).mkpath(name));
        m_configuration =
            configurationAt(m_product, name, m_workspace.path() + QLatin1Char('/') + name);
    }

    const ProductInfo &product() const { return *m_product; }
    const Configuration &configuration() const { return m_configuration; }
    QString projectDir() const { return m_configuration.Project_Dir; }

    QString projectFile(const QString &name) const
    {
        return projectDir() + QLatin1Char('/') + name;
    }
    QString binFile(const QString &name) const
    {
        return projectDir() + QStringLiteral("/bin/") + name;
    }

    void writeProjectFile(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(writeAll(projectFile(name), bytes)) << name.toStdString();
    }

    // Adds elements at the end of the configuration's "ParGen.xml".
    void addParGenElements(const QByteArray &elements)
    {
        QByteArray parGen = readAll(projectFile("ParGen.xml"));
        ASSERT_TRUE(parGen.contains("</Par_Gen>"));
        writeProjectFile("ParGen.xml", parGen.replace("</Par_Gen>", elements + "</Par_Gen>"));
    }

    // Drops from the configuration's "ParGen.xml" the elements that the open product type
    // does not write. A fixture made with one type then serves a sibling type that reads
    // the same values, without being refused as another type's configuration.
    void keepOnlyParGenElementsOfProductType()
    {
        const QStringList kept = parGenElementNames(*parGenForm(*m_product));
        const QByteArray parGen = readAll(projectFile("ParGen.xml"));
        static const QRegularExpression element(QStringLiteral("<(\\w+)>[^<]*</\\1>"));
        QString trimmed = QString::fromUtf8(parGen);
        QRegularExpressionMatchIterator it = element.globalMatch(QString::fromUtf8(parGen));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (!kept.contains(match.captured(1)))
                trimmed.remove(match.captured(0));
        }
        writeProjectFile("ParGen.xml", trimmed.toUtf8());
    }

    // Adds to the configuration's "ParGen.xml" every element of the open product type that it
    // lacks, with the value a new configuration of the type gets: a file of this type with
    // elements of other types added by hand, which the compile must not take for theirs.
    void addMissingParGenElementsOfProductType()
    {
        const QString defaults = projectFile("ParGen-defaults.xml");
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values, *parGenForm(*m_product));
        QString error;
        ASSERT_TRUE(saveParGenFile(defaults, values, *m_product, &error)) << error.toStdString();
        XmlElementTexts own;
        ASSERT_TRUE(own.read(defaults, &error)) << error.toStdString();
        QFile::remove(defaults);
        XmlElementTexts present;
        ASSERT_TRUE(present.read(projectFile("ParGen.xml"), &error)) << error.toStdString();
        QByteArray missing;
        for (const QString &name : own.names()) {
            if (!present.contains(name))
                missing += "<" + name.toUtf8() + ">" + own.text(name).value_or(QString()).toHtmlEscaped().toUtf8() +
                           "</" + name.toUtf8() + ">";
        }
        addParGenElements(missing);
    }

    // Copies every file of a fixture folder of tests/compiler/data into the configuration.
    void copyFixture(const QString &folder)
    {
        const QDir dir(testDataDir("compiler") + QLatin1Char('/') + folder);
        const QStringList names = dir.entryList(QDir::Files);
        ASSERT_FALSE(names.isEmpty()) << folder.toStdString();
        for (const QString &name : names)
            writeProjectFile(name, readAll(dir.filePath(name)));
    }

    // The bank files of a compile that must succeed, by name.
    QMap<QString, QByteArray> compile()
    {
        BankImages images;
        QString error;
        EXPECT_TRUE(Compile_Project(*m_product, m_configuration, &images, &error))
            << error.toStdString();
        QMap<QString, QByteArray> files;
        for (const BankFile &file : bankFiles(images))
            files.insert(file.fileName, file.bytes);
        return files;
    }

    // The bank files of a compile of a new configuration of the row: every element of
    // "ParGen.xml" at the value a new configuration of the type gets, the agent's dynamic
    // map where it has a choice.
    QMap<QString, QByteArray> compileNewConfiguration(const ProductInfo &product)
    {
        openProject(product.type);
        QByteArray parGen = "<Par_Gen>";
        if (product.snmpAgent && product.snmpAgent->map == SnmpMapChoice::MapType)
            parGen += "<SNMP_MapType>1</SNMP_MapType>";
        writeProjectFile("ParGen.xml", parGen + "</Par_Gen>");
        addMissingParGenElementsOfProductType();
        return compile();
    }

    // The message of a compile that must stop; it leaves nothing to write.
    QString compileError()
    {
        BankImages images;
        QString error;
        EXPECT_FALSE(Compile_Project(*m_product, m_configuration, &images, &error));
        EXPECT_TRUE(bankFiles(images).isEmpty());
        return error;
    }

    QTemporaryDir m_workspace;
    int m_projects = 0;
    const ProductInfo *m_product = nullptr;
    Configuration m_configuration;
};
