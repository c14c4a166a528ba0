#pragma once

#include "shared/TableEditorDialog.h"

// The editor of the DMX channels' default values, opened modally by the main window's
// DMX Default Value button.
class TFDMXDefVal : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFDMXDefVal(ProgramState &state, QWidget *parent = nullptr);
};
