/*
 * Pins down the byte protocol that steers a gateway's polls, and the reading of the two
 * configuration files used with it. Requests are compared byte for byte; replies are decoded
 * against the number of the command still awaited, which lastCommandAfter works out as requests go
 * out. The file tests write small XML documents to a temporary directory and check the address,
 * the poll descriptions and the results for an empty path or broken XML.
 */
#include "device/PollCommands.h"

#include "shared/ULanguage.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace PollCommands;

// Takes poll numbers from 1 to pollCount; any other number would index outside the list. {1, 10}
// sets entries 0 and 9.
QList<bool> disabledPolls(const QList<int> &polls)
{
    QList<bool> disabled(pollCount, false);
    for (const int poll : polls)
        disabled[poll - 1] = true;
    return disabled;
}

TEST(PollCommands, RequestsByteForByte)
{
    // One code byte, 128 bytes of bits for 1024 polls, and a last byte that stays 0. Poll n sits
    // in byte 1 + (n - 1) / 8 at bit (n - 1) % 8, lowest bit first: poll 10 gives byte 2, bit 1,
    // which is 0x02.
    QByteArray twoPolls(130, '\0');
    twoPolls[0] = char(0xB1);
    twoPolls[1] = 0x01; // poll 1
    twoPolls[2] = 0x02; // poll 10
    QByteArray allPolls(130, char(0xFF));
    allPolls[0] = char(0xB1);
    allPolls[129] = 0; // no poll stands behind the 1024th
    QList<bool> beyond = disabledPolls({1024});
    beyond.append(true); // more entries than polls are left out
    QByteArray lastPoll(130, '\0');
    lastPoll[0] = char(0xB1);
    lastPoll[128] = char(0x80);

    const std::pair<QByteArray, QByteArray> cases[] = {
        {readStatus(), QByteArray::fromHex("b0")},
        {writeStatus(disabledPolls({1, 10})), twoPolls},
        {writeStatus(QList<bool>(pollCount, true)), allPolls},
        {writeStatus(beyond), lastPoll},
        {readErrors(), QByteArray::fromHex("b2")},
        {writeTransparentMode(true), QByteArray::fromHex("b301")},
        {writeTransparentMode(false), QByteArray::fromHex("b300")},
        {readTransparentMode(), QByteArray::fromHex("b4")},
        {slavePolls(247, false), QByteArray::fromHex("b5f700")},
        {slavePolls(1, true), QByteArray::fromHex("b50101")},
        {singlePoll(0, false), QByteArray::fromHex("b60000")},
        {singlePoll(255, true), QByteArray::fromHex("b6ff01")},
    };
    for (const auto &[request, expected] : cases)
        EXPECT_EQ(request.toHex(' '), expected.toHex(' '));
}

TEST(PollCommands, OnlyTheAnsweredCommandsChangeTheReplyAwaited)
{
    // Code sent, number awaited before, number awaited after. The two write commands leave the
    // number as it was, so the reply to an earlier read is still taken: ReadErrors, then
    // WriteStatus, keeps 2.
    const std::tuple<Code, int, int> cases[] = {
        {ReadStatus, noCommand, 0},   {ReadErrors, 0, 2},
        {ReadTransparentMode, 2, 4},  {SlavePolls, 4, 5},
        {SinglePoll, 5, 6},           {WriteStatus, 2, 2},
        {WriteTransparentMode, 0, 0}, {WriteStatus, noCommand, noCommand},
    };
    for (const auto &[code, before, after] : cases)
        EXPECT_EQ(lastCommandAfter(code, before), after) << int(code);
}

TEST(PollCommands, RepliesAreTakenOnlyForTheCommandOutstanding)
{
    struct Case
    {
        const char *name;
        int lastCommand;
        QByteArray datagram;
        std::optional<Reply::Kind> kind;
        QList<int> disabled; // Status: the disabled polls
        int statusCount = 0;
        QList<quint32> counters = {};
        bool transparent = false;
    };
    // In the status row 0x05 has bits 0 and 2 set, polls 1 and 3, and 0x80 in the second byte is
    // poll 16; two bytes give 16 entries. Error counters are 4 bytes, lowest first, so 01 00 00 00
    // is 1, and the lone 07 is dropped as an incomplete counter. A bare b2 is a valid reply with
    // no counters, while a bare b0 is refused. Transparent mode 2 reads as off, not as on.
    const QList<Case> cases = {
        {"status", 0, QByteArray::fromHex("b00580"), Reply::Kind::Status, {1, 3, 16}, 16},
        {"status of no poll", 0, QByteArray::fromHex("b0"), std::nullopt, {}},
        {"status while errors are awaited", 2, QByteArray::fromHex("b00580"), std::nullopt, {}},
        {"status before any command", noCommand, QByteArray::fromHex("b0ff"), std::nullopt, {}},
        {"status after a slave command", 5, QByteArray::fromHex("b0ff"), std::nullopt, {}},
        {"status after a poll command", 6, QByteArray::fromHex("b0ff"), std::nullopt, {}},
        {"errors",
         2,
         QByteArray::fromHex("b201000000ffffffff07"),
         Reply::Kind::Errors,
         {},
         0,
         {1, 4294967295u}},
        {"errors of no poll", 2, QByteArray::fromHex("b2"), Reply::Kind::Errors, {}, 0, {}},
        {"errors while status is awaited", 0, QByteArray::fromHex("b201000000"), std::nullopt, {}},
        {"transparent mode on",
         4,
         QByteArray::fromHex("b401"),
         Reply::Kind::TransparentMode,
         {},
         0,
         {},
         true},
        {"transparent mode off",
         4,
         QByteArray::fromHex("b400"),
         Reply::Kind::TransparentMode,
         {},
         0,
         {},
         false},
        {"transparent mode 2",
         4,
         QByteArray::fromHex("b402"),
         Reply::Kind::TransparentMode,
         {},
         0,
         {},
         false},
        {"transparent mode without its byte", 4, QByteArray::fromHex("b4"), std::nullopt, {}},
        {"another code", 4, QByteArray::fromHex("b501"), std::nullopt, {}},
        {"empty datagram", 0, QByteArray(), std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Reply> reply = decodeReply(c.lastCommand, c.datagram);
        // Fatal, because the lines below dereference both optionals.
        ASSERT_EQ(reply.has_value(), c.kind.has_value());
        if (!reply)
            continue;
        EXPECT_EQ(reply->kind, *c.kind);
        switch (reply->kind) {
        case Reply::Kind::Status: {
            ASSERT_EQ(reply->disabled.size(), c.statusCount);
            QList<int> disabled;
            for (int i = 0; i < reply->disabled.size(); ++i) {
                if (reply->disabled[i])
                    disabled.append(i + 1);
            }
            EXPECT_EQ(disabled, c.disabled);
            break;
        }
        case Reply::Kind::Errors:
            EXPECT_EQ(reply->counters, c.counters);
            break;
        case Reply::Kind::TransparentMode:
            EXPECT_EQ(reply->transparentEnabled, c.transparent);
            break;
        }
    }
}

TEST(PollCommands, RepliesBeyondThePollsAreCut)
{
    // 200 bytes would be 1600 polls and the errors below 1100 counters with 3 spare bytes; the
    // surplus is dropped and the reply still counts.
    const std::optional<Reply> status =
        decodeReply(0, QByteArray(1, char(0xB0)) + QByteArray(200, char(0xFF)));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->disabled.size(), pollCount);
    const std::optional<Reply> errors =
        decodeReply(2, QByteArray(1, char(0xB2)) + QByteArray(4 * 1100 + 3, char(0x01)));
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->counters.size(), pollCount);
}

TEST(PollCommands, NumbersTypedIntoTheDialog)
{
    // Text, lowest and highest number allowed, result. Both limits are included, and a blank in
    // front is accepted. 256 has to be refused before it is narrowed to quint8, where it would
    // wrap to 0.
    const std::tuple<const char *, int, int, std::optional<int>> cases[] = {
        {"247", 1, 247, 247},          {"1", 1, 247, 1},
        {"0", 1, 247, std::nullopt},   {"248", 1, 247, std::nullopt},
        {"abc", 1, 247, std::nullopt}, {"", 1, 247, std::nullopt},
        {" 12", 1, 247, 12},           {"0", 0, 255, 0},
        {"256", 0, 255, std::nullopt}, {"-1", 0, 255, std::nullopt},
    };
    for (const auto &[text, low, high, expected] : cases) {
        const std::optional<quint8> value = commandNumber(QLatin1String(text), low, high);
        EXPECT_EQ(value.has_value(), expected.has_value()) << text;
        if (value && expected)
            EXPECT_EQ(*value, *expected) << text;
    }
}

class PollFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
        ASSERT_TRUE(dir.isValid());
    }
    // Returns the path of a file in the temporary directory, which goes away with the fixture.
    // Writing the same name again has to replace the content, as the tests reuse names. The check
    // can't be fatal, since the method returns a value.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PollFilesTest, DeviceAddressFromTheConfiguration)
{
    const std::pair<QByteArray, const char *> cases[] = {
        {"<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>1</PROFINET_IP2>"
         "<PROFINET_IP3>2</PROFINET_IP3><PROFINET_IP4>3</PROFINET_IP4></Par_Gen>",
         "10.1.2.3"},
        {"<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>1</PROFINET_IP2>"
         "<PROFINET_IP4>3</PROFINET_IP4></Par_Gen>",
         "10.1.0.3"},
        {"<Par_Gen/>", "192.168.0.5"},
    };
    for (const auto &[parGen, expected] : cases) {
        QString address;
        QString error;
        EXPECT_TRUE(readAdvanceFunctionsAddress(file("ParGen.xml", parGen), &address, &error));
        EXPECT_EQ(address, QLatin1String(expected));
    }
    QString address;
    QString error;
    // An empty path counts as nothing configured and succeeds, whereas the unclosed element below
    // is an error; the default address stands in both cases.
    EXPECT_TRUE(readAdvanceFunctionsAddress(QString(), &address, &error));
    EXPECT_EQ(address, "192.168.0.5");
    EXPECT_FALSE(readAdvanceFunctionsAddress(file("ParGen.xml", "<Par_Gen>"), &address, &error));
    EXPECT_EQ(address, "192.168.0.5");
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PollFilesTest, PollsAreNumberedAsTheGatewayNumbersThem)
{
    // Read rows come before write rows, so slave 4 becomes poll 3 once slave 2 is left out. Enable
    // is compared with case: the lower-case y of slave 5 leaves that row out. A missing attribute
    // keeps its label with an empty value.
    const QString path = file(
        "ModbusM_SetAccess.xml",
        "<EtherNetIP_to_Modbus><Modbus_Read>"
        "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"10\" NPoint=\"2\" "
        "Mnemonic=\"Level\"/>"
        "<row Enable=\"N\" Slave_ID=\"2\" Type=\"Coil Status\" Address=\"0\" NPoint=\"1\" "
        "Mnemonic=\"Off\"/>"
        "<row Slave_ID=\"3\" Type=\"Input Status\" NPoint=\"8\"/>"
        "</Modbus_Read><Modbus_Write>"
        "<row Enable=\"Y\" Slave_ID=\"4\" Type=\"Coil Status\" Address=\"1\" NPoint=\"1\" "
        "Mnemonic=\"Pump\"/>"
        "<row Enable=\"y\" Slave_ID=\"5\"/>"
        "</Modbus_Write></EtherNetIP_to_Modbus>");
    QStringList descriptions;
    QString error;
    ASSERT_TRUE(readPollDescriptions(path, &descriptions, &error));
    // The disabled rows have no number; a row without Enable counts as enabled.
    EXPECT_EQ(descriptions,
              QStringList({"Read; Slave ID = 1; Type = Holding Register; Address = 10; NPoint = "
                           "2; Mnemonic = Level; ",
                           "Read; Slave ID = 3; Type = Input Status; Address = ; NPoint = 8; "
                           "Mnemonic = ; ",
                           "Write; Slave ID = 4; Type = Coil Status; Address = 1; NPoint = 1; "
                           "Mnemonic = Pump; "}));

    // The same list is passed again and must be refilled, not extended. The Modbus_Read part may
    // be missing.
    ASSERT_TRUE(readPollDescriptions(
        file("ModbusM_SetAccess.xml",
             "<EtherNetIP_to_Modbus><Modbus_Write><row Slave_ID=\"7\"/></Modbus_Write>"
             "</EtherNetIP_to_Modbus>"),
        &descriptions, &error));
    EXPECT_EQ(descriptions.size(), 1);
    EXPECT_TRUE(descriptions.first().startsWith("Write; Slave ID = 7; "));

    // No path succeeds with no polls and clears the entry left from the call before; broken XML
    // fails and leaves the list empty.
    ASSERT_TRUE(readPollDescriptions(QString(), &descriptions, &error));
    EXPECT_TRUE(descriptions.isEmpty());
    EXPECT_FALSE(readPollDescriptions(file("ModbusM_SetAccess.xml", "<x>"), &descriptions, &error));
    EXPECT_TRUE(descriptions.isEmpty());
}

} // namespace
