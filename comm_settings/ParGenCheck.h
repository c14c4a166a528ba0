#pragma once

#include "comm_settings/ParGenForm.h"
#include "comm_settings/ParGenValues.h"

#include <QString>

// The bytes of the enable areas that the checks of the poll addresses need
// (ParGenCounts.h counts them from the configuration's table files).
struct ParGenPollBytes
{
    int modbusPolls = 0;
    int canPolls = 0;
};

// True when every character is one of 0 to 9, A to F, a to f; the empty text passes.
bool check_Hex_Privacy_Pass(const QString &text);

// Checks the values against the limits of the gateway: the upper box, then the rules of its
// row of the form table in order. Returns false at the first rule that fails, with its
// message from UI_Texts (and the value or limit that the rule appends); a gateway without a
// row never passes.
bool Controllo_Dati(const ParGenValues &values, const ParGenPollBytes &pollBytes, QString *message,
                    const ProductInfo &product);
// The same for the row of a form.
bool Controllo_Dati(const ParGenValues &values, const ParGenPollBytes &pollBytes, QString *message,
                    const ParGenForm &form);
