#pragma once

#include "comm_settings/ParGenForm.h"

#include "ProductTypes.h"

// The communication settings' form of the product type a test picks; a type without one
// ends the test with an error that names it.
inline const ParGenForm &formOf(int type)
{
    return subsystemRow(parGenForm(productRow(type)), type, "the communication settings' forms");
}
