#include "comm_settings/ParGenCheck.h"
#include "comm_settings/ParGenCounts.h"

#include "app/ProductTable.h"

#include "ParGenTestSupport.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray rows(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += "<row Enable=\"" + QByteArray(i % 2 ? "N" : "Y") + "\" Slave_ID=\"1\"/>";
    return out;
}

QByteArray setAccess(int read, int write)
{
    return "<EtherNetIP_to_Modbus><Modbus_Read>" + rows(read) + "</Modbus_Read><Modbus_Write>" +
           rows(write) + "</Modbus_Write></EtherNetIP_to_Modbus>\r\n<!--SW_VERSION = 1.815-->\r\n";
}

QByteArray frames(const char *root, const char *section, int n)
{
    return "<" + QByteArray(root) + "><" + section + ">" + rows(n) + "</" + section + "></" + root +
           ">";
}

struct ModbusCase
{
    const char *name;
    int type;
    QByteArray file; // empty: no file
    int bytes;
};

TEST(ParGenCounts, ModbusPollBytes)
{
    const ModbusCase cases[] = {
        {"8 read and 1 write row", 4, setAccess(8, 1), 2},
        {"9 read rows", 4, setAccess(9, 0), 2},
        {"8 rows fill one byte", 25, setAccess(3, 5), 1},
        {"no rows", 4, setAccess(0, 0), 0},
        {"no file", 4, QByteArray(), 0},
        {"only the PROFINET-side masters count", 18, setAccess(8, 1), 0},
        {"2004 has no polls area", 2004, setAccess(8, 1), 0},
        {"a missing section counts no rows", 4,
         "<EtherNetIP_to_Modbus><Modbus_Read>" + rows(9) + "</Modbus_Read></EtherNetIP_to_Modbus>",
         2},
        {"a file that is not XML counts nothing", 4, "<EtherNetIP_to_Modbus><Modbus_Read>", 0},
        {"declaration before the root", 4, "<?xml version=\"1.0\"?>\n" + setAccess(17, 0), 3},
    };
    QTemporaryDir dir;
    for (const ModbusCase &c : cases) {
        SCOPED_TRACE(c.name);
        ProductTypeScope scope(c.type);
        const QString path = dir.filePath(QStringLiteral("%1.xml").arg(c.name));
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(writeAll(path, c.file));
        }
        EXPECT_EQ(modbusPollBytes(path), c.bytes);
    }
}

TEST(ParGenCounts, CanPollBytes)
{
    QTemporaryDir dir;
    const QString receive = dir.filePath("CAN_Rec_Frames.xml");
    const QString send = dir.filePath("CAN_Send_Frames.xml");
    ProductTypeScope scope(0);
    EXPECT_EQ(canPollBytes(receive, send), 0);

    ASSERT_TRUE(writeAll(send, frames("PROFINET_to_Send_CAN", "Send_Frames", 8)));
    EXPECT_EQ(canPollBytes(receive, send), 1);

    ASSERT_TRUE(writeAll(receive, frames("PROFINET_to_Receive_CAN", "Receive_Frames", 16)));
    ASSERT_TRUE(writeAll(send, frames("PROFINET_to_Send_CAN", "Send_Frames", 1)));
    EXPECT_EQ(canPollBytes(receive, send), 3);

    Product_Type = 27;
    EXPECT_EQ(canPollBytes(receive, send), 0);
}

TEST(ParGenCounts, MBusByteCountComesFromTheNetworkModel)
{
    EXPECT_EQ(mbusByteCount("M_Bus.xml"), std::nullopt);
    setMBusByteCounter([](const QString &path) { return qint32(path.size()); });
    EXPECT_EQ(mbusByteCount("M_Bus.xml"), 9);
    setMBusByteCounter({});
}

TEST(ParGenCheck, DefaultsPassExceptTheSnmpAgentsByteCounts)
{
    for (int type : allProductTypes()) {
        SCOPED_TRACE(type);
        ProductTypeScope scope(type);
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values);
        QString message;
        // The PROFINET / SNMP agent gateway proposes 1439 bytes but takes at most 1023.
        EXPECT_EQ(Controllo_Dati(values, {}, &message), type != 20) << message.toStdString();
    }
}

TEST(ParGenCheck, HexPrivacyPass)
{
    EXPECT_TRUE(check_Hex_Privacy_Pass(""));
    EXPECT_TRUE(check_Hex_Privacy_Pass("0123456789abcdefABCDEF"));
    EXPECT_FALSE(check_Hex_Privacy_Pass("0g"));
    EXPECT_FALSE(check_Hex_Privacy_Pass("01 2"));
    EXPECT_FALSE(check_Hex_Privacy_Pass(QString::fromUtf16(u"\uFF10")));
}

} // namespace
