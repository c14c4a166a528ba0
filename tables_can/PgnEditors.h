#pragma once

#include "shared/TableEditorDialog.h"

// The editors of the PGN tables, opened modally by the main window's Receive NMEA,
// Send NMEA, J1939 Receive Frames and J1939 Send Frames buttons. Each is created once,
// named as its class without the leading T, and loads its file whenever it is shown.

class TFReceiveJ1939 : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFReceiveJ1939(ProgramState &state, QWidget *parent = nullptr);
};

class TFReceiveNMEA : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFReceiveNMEA(ProgramState &state, QWidget *parent = nullptr);
};

class TFTransmitJ1939 : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFTransmitJ1939(ProgramState &state, QWidget *parent = nullptr);
};

class TFTransmitNMEA : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFTransmitNMEA(ProgramState &state, QWidget *parent = nullptr);
};
