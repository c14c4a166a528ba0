#pragma once

#include "tables_can/DeviceNetOffsetsFile.h"

#include "shared/GridModel.h"
#include "shared/TableEditorCore.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The DeviceNet offsets: for every input and output byte of every slave of the saved
// network table ("DNETM_Net.xml"), its position in the PROFINET byte array or "None"
// when it is not passed on, and a mnemonic. The offsets of a slave belong to its place
// in the network table, not to its ID; they are kept in "DNETM_DefOff.xml".

// The most positions either array offers: a byte count read from "ParGen.xml" is cut
// to it before it sizes a list or a table.
constexpr int dnetArrayBytesMax = 1439;

// One slave of the network table with its bytes' positions and mnemonics.
class TSlave_DN
{
public:
    quint8 ID = 0;
    quint16 ByteIN = 0;
    quint16 ByteOUT = 0;

    // Byte i's position text ("None" when not passed on) and mnemonic.
    QString offset(DnetDirection direction, int i) const;
    QString mnemonic(DnetDirection direction, int i) const;
    void setByte(DnetDirection direction, int i, const QString &offset, const QString &mnemonic);
    quint16 byteCount(DnetDirection direction) const;
    // Bytes from which on every byte is "None" with an empty mnemonic.
    int heldBytes(DnetDirection direction) const;
    // Takes over the bytes of one direction from other.
    void takeBytes(DnetDirection direction, TSlave_DN &other);

private:
    // A byte's position as a number when its text is one as the program writes it (a
    // slave of 64 x 1438 bytes each way is held in a few MB); "None" and any other text
    // (written by hand) are kept apart.
    struct Byte
    {
        qint32 position = noPosition;
        QString mnemonic;
    };
    static constexpr qint32 noPosition = -1;
    static constexpr qint32 otherText = -2;
    struct Bytes
    {
        QList<Byte> bytes;
        QHash<int, QString> otherTexts; // by byte, for the positions otherText
    };
    const Bytes &bytes(DnetDirection direction) const;
    Bytes &bytes(DnetDirection direction);

    // Only bytes given something other than "None" and an empty mnemonic are held, up
    // to the last such byte: a slave of 65535 bytes costs nothing until its bytes are
    // set.
    Bytes m_in;
    Bytes m_out;
};

// An offset that cannot be saved: which slave (from 0), direction and byte (from 0),
// and the message.
struct DnetOffsetFailure
{
    int slave = -1;
    DnetDirection direction = DnetDirection::Out;
    int byte = -1;
    QString message;
};

namespace DnetSlaveColumn {
enum : int { ID = 1, NumByteIn, NumByteOut, Mnemonic };
}
namespace DnetByteColumn {
enum : int { Offset = 1, Mnemonic };
}

class DeviceNetOffsets
{
public:
    DeviceNetOffsets();
    ~DeviceNetOffsets();
    DeviceNetOffsets(const DeviceNetOffsets &) = delete;
    DeviceNetOffsets &operator=(const DeviceNetOffsets &) = delete;

    // The load of every showing, from the files of configuration: the byte counts from
    // "ParGen.xml", the slaves of the network file, their offsets from the offsets file,
    // the first slave shown. What was read before a failure stays.
    TableLoadResult load(const Configuration &configuration);
    bool loadIncomplete() const { return m_loadIncomplete; }

    int MAX_BYTE_IN() const { return m_maxByteIn; }
    int MAX_BYTE_OUT() const { return m_maxByteOut; }

    const QList<TSlave_DN> &List_Slaves_DN() const { return m_slaves; }
    int slaveCount() const { return int(m_slaves.size()); }

    // The grid of the slaves as the network file holds them, and the byte grids of
    // the slave shown, whose cells are the slave's until another is selected.
    GridModel &slaveGrid() const { return *m_slaveGrid; }
    GridModel &byteGrid(DnetDirection direction) const;

    // Index of the slave the byte grids show; -1 for none.
    int Slave_Before_Select() const { return m_shown; }
    // Keeps the shown slave's edits, then shows slave index (ACG_DN_SlavesClick).
    void selectSlave(int index);
    // Keeps the shown slave's edits (Save_Data_ByteIN_ByteOUT).
    void Save_Data_ByteIN_ByteOUT();

    // What OK checks once the shown slave's edits are kept: positions outside the
    // arrays, then output positions taken twice (Check_Data).
    std::optional<DnetOffsetFailure> Check_Data() const;

    // The offsets file as saved: one Nodo_DNET per slave with exactly its byte counts of
    // rows. Empty when it would hold more than a configuration file may (*error says so).
    QByteArray fileBytes(const QString &version, QString *error = nullptr) const;
    bool save(const QString &path, const QString &version, QString *error);

private:
    void Update_Slave_DN();

    int m_maxByteIn = 1438;
    int m_maxByteOut = 1438;
    QList<TSlave_DN> m_slaves;
    int m_shown = -1;
    bool m_loadIncomplete = false;
    std::unique_ptr<GridModel> m_slaveGrid;
    std::unique_ptr<GridModel> m_byteInGrid;
    std::unique_ptr<GridModel> m_byteOutGrid;
};
