#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The poll-control commands of a running Modbus master gateway (ProductInfo::pollCommands):
// one-byte codes 0xB0 to 0xB6 sent over UDP to port 5000 of the gateway, which answers
// 0xB0, 0xB2 and 0xB4 to the port the command came from. The gateway numbers its polls
// as the compiler orders them: the enabled read polls of "ModbusM_SetAccess.xml", then
// its enabled write polls, from 1.

namespace PollCommands {

constexpr quint16 gatewayPort = 5000;
// The polls a command can name: the rows of the poll grids.
constexpr int pollCount = 1024;
// Bytes of the poll bitmap of 0xB1: one bit per poll, and one byte more than they need.
constexpr int statusBitmapBytes = 129;

enum Code : quint8 {
    ReadStatus = 0xB0,
    WriteStatus = 0xB1,
    ReadErrors = 0xB2,
    WriteTransparentMode = 0xB3,
    ReadTransparentMode = 0xB4,
    SlavePolls = 0xB5,
    SinglePoll = 0xB6,
};

// The reply the dialog waits for (Last_CMD): -1 none, or the low nibble of the last
// command sent that is answered or that ends the wait (0xB0 0, 0xB2 2, 0xB4 4, 0xB5 5,
// 0xB6 6). 0xB1 and 0xB3 leave it as it was.
constexpr int noCommand = -1;
int lastCommandAfter(Code code, int lastCommand);

// Whether the gateway answers the command: 0xB0, 0xB2 and 0xB4 only.
bool isAnswered(Code code);
// How long the dialog waits for an answer before it says that none came. A gateway on
// the local network answers within milliseconds; a lost datagram is never answered.
constexpr int answerWaitMs = 3000;

QByteArray readStatus();
// disabled[i]: poll i + 1 is to be disabled; entries beyond pollCount are left out.
QByteArray writeStatus(const QList<bool> &disabled);
QByteArray readErrors();
QByteArray writeTransparentMode(bool enable);
QByteArray readTransparentMode();
// slave: 1 to 247; poll: 0 to 255; disable: the second item of the dialog's list.
QByteArray slavePolls(quint8 slave, bool disable);
QByteArray singlePoll(quint8 poll, bool disable);

// What a reply tells, taken only while its command is the one outstanding.
struct Reply
{
    enum class Kind { Status, Errors, TransparentMode };
    Kind kind = Kind::Status;
    QList<bool> disabled;            // Status: poll i + 1 disabled; at most pollCount entries
    QList<quint32> counters;         // Errors: the error counter of poll i + 1; at most pollCount
    bool transparentEnabled = false; // TransparentMode
};

// The reply in datagram while lastCommand is outstanding; nothing for a datagram of
// another code, one too short, or one that answers nothing outstanding. Every length is
// checked before a byte is read.
std::optional<Reply> decodeReply(int lastCommand, QByteArrayView datagram);

// The slave address or poll number typed into the dialog: an integer text (IntText)
// within low to high; nothing otherwise.
std::optional<quint8> commandNumber(const QString &text, int low, int high);

} // namespace PollCommands

// The device address the dialog starts with: PROFINET_IP1 to PROFINET_IP4 of
// "ParGen.xml" joined by ".", a missing element giving its octet of 192.168.0.5; the
// whole default without the file. A file that cannot be read: false and its error.
bool readAdvanceFunctionsAddress(const QString &parGenPath, QString *address, QString *error);

// The description of each poll in the gateway's numbering: entry i for poll i + 1, at
// most PollCommands::pollCount. A row counts as enabled as the compiler counts it (no
// Enable attribute, or exactly "Y"). A description names the table (UI text 849 or 850)
// and the row's Slave_ID, Type, Address, NPoint and Mnemonic. No file: no polls; a
// missing section counts as empty. A file that cannot be read: false and its error.
bool readPollDescriptions(const QString &setAccessPath, QStringList *descriptions, QString *error);
