#pragma once

#include "CanopenTables.h"

#include "shared/TableEditorDialog.h"

#include <memory>

// The editors of the CANopen tables, opened modally by the main window's SDO Server,
// SDO Client, PDO, ReStart Devices and Node Guarding buttons. Each is created once,
// named as its class without the leading T, and loads its file whenever it is shown.

// An editor whose positions are bounded by byte counts of "ParGen.xml", read at every
// show into the two public fields.
class CanopenLimitedEditor : public TableEditorDialog
{
    Q_OBJECT

public:
    qint32 &PROFINET_NByte_IN;
    qint32 &PROFINET_NByte_OUT;

protected:
    CanopenLimitedEditor(CanopenTable table, const QString &objectName, ProgramState &state,
                         QWidget *parent);

private:
    CanopenLimitedEditor(CanopenTable table, std::shared_ptr<PositionLimits> limits,
                         const QString &objectName, ProgramState &state, QWidget *parent);

    std::shared_ptr<PositionLimits> m_limits;
};

class TFSet_SDO_Server_Access : public CanopenLimitedEditor
{
    Q_OBJECT

public:
    explicit TFSet_SDO_Server_Access(ProgramState &state, QWidget *parent = nullptr);
};

class TFSet_SDO_Client_Access : public CanopenLimitedEditor
{
    Q_OBJECT

public:
    explicit TFSet_SDO_Client_Access(ProgramState &state, QWidget *parent = nullptr);
};

class TFSet_PDO_Access : public CanopenLimitedEditor
{
    Q_OBJECT

public:
    explicit TFSet_PDO_Access(ProgramState &state, QWidget *parent = nullptr);
};

class TFReStart_Devices : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFReStart_Devices(ProgramState &state, QWidget *parent = nullptr);
};

class TFNodeGuard : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFNodeGuard(ProgramState &state, QWidget *parent = nullptr);
};
