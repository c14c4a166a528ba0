#pragma once

#include "compiler/CompileDrivers.h"
#include "compiler/CompileState.h"
#include "compiler/USaveBincc.h"

#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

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

inline quint32 readU32(const QByteArray &bytes, int offset)
{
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

// The images the driver of a product type fills, whether or not its driver is complete:
// Compile_Project refuses the types of drivers still in progress, so their block
// layouts are checked through the driver itself. The images are marked compiled only
// so that the bank file table can be applied to them.
inline BankImages runDriverOnly(int type)
{
    BankImages images(type);
    const CompileDriverRow *row = compileDriverRow(type);
    EXPECT_NE(row, nullptr) << type;
    if (row) {
        CompileState state(type, images);
        row->driver(state);
    }
    images.setCompiled(true);
    return images;
}

// An open configuration in a temporary workspace, for one product type; restores the
// globals it changes.
class CompilerProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_workspace.isValid());
        m_savedType = Product_Type;
        m_savedProjectDir = Project_Dir;
        m_savedProjectsDir = Projects_Dir;
        Projects_Dir = m_workspace.path();
        openProject(7);
    }

    void TearDown() override
    {
        Product_Type = m_savedType;
        Project_Dir = m_savedProjectDir;
        Projects_Dir = m_savedProjectsDir;
        Set_Files();
    }

    // A fresh, empty configuration folder for product type.
    void openProject(int type)
    {
        Product_Type = type;
        const QString name = QStringLiteral("Project%1").arg(++m_projects);
        ASSERT_TRUE(QDir(m_workspace.path()).mkpath(name));
        openConfiguration(name);
        ASSERT_FALSE(Project_Dir.isEmpty());
    }

    QString projectFile(const QString &name) const { return Project_Dir + QLatin1Char('/') + name; }
    QString binFile(const QString &name) const
    {
        return Project_Dir + QStringLiteral("/bin/") + name;
    }

    void writeProjectFile(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(writeAll(projectFile(name), bytes)) << name.toStdString();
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
        EXPECT_TRUE(Compile_Project(&images, &error)) << error.toStdString();
        QMap<QString, QByteArray> files;
        for (const BankFile &file : bankFiles(images))
            files.insert(file.fileName, file.bytes);
        return files;
    }

    // The bank files the driver of the open product type yields, by name; see
    // runDriverOnly.
    QMap<QString, QByteArray> driverFiles()
    {
        QMap<QString, QByteArray> files;
        for (const BankFile &file : bankFiles(runDriverOnly(Product_Type)))
            files.insert(file.fileName, file.bytes);
        return files;
    }

    // The message of a compile that must stop; it leaves nothing to write.
    QString compileError()
    {
        BankImages images;
        QString error;
        EXPECT_FALSE(Compile_Project(&images, &error));
        EXPECT_TRUE(bankFiles(images).isEmpty());
        return error;
    }

    QTemporaryDir m_workspace;
    int m_savedType = 0;
    QString m_savedProjectDir;
    QString m_savedProjectsDir;
    int m_projects = 0;
};
