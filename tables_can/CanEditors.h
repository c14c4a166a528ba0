#pragma once

#include "shared/TableEditorDialog.h"

// The editors of the CAN frame tables, opened modally by the main window's Receive
// Frames and Send Frames buttons of the CAN gateways. Each is created once, named as its
// class without the leading T, and loads its file whenever it is shown.

class TFCAN_Rec_Frames : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFCAN_Rec_Frames(ProgramState &state, QWidget *parent = nullptr);

    // The names these editors give their OK handler and their check.
    void bitbtn1Click() { Btn_OKClick(); }
    bool controllo_dati() { return Controllo_Dati(); }
};

class TFCAN_Send_Frame : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFCAN_Send_Frame(ProgramState &state, QWidget *parent = nullptr);

    void bitbtn1Click() { Btn_OKClick(); }
    bool controllo_dati() { return Controllo_Dati(); }
};
