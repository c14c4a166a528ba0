#pragma once

#include "comm_settings/ParGenForm.h"
#include "shared/Configuration.h"

#include <QString>

#include <functional>
#include <optional>

// Numbers that the communication settings derive from the configuration's other files.

// Bytes of the Modbus polls' enable area: one bit per row of the configuration's
// "ModbusM_SetAccess.xml" (read and write rows, enabled or not), rounded up. Counted where
// the form checks the Modbus polls' address (the PROFINET-side Modbus masters); 0 for the
// other forms and without a readable file.
int modbusPollBytes(const ParGenForm &form, const Configuration &configuration);

// Bytes of the CAN polls' enable area: one bit per frame of the configuration's receive and
// send frame files, rounded up, where the form checks the CAN polls' address; 0 for the
// other forms. A missing or unreadable file counts as no frames.
int canPollBytes(const ParGenForm &form, const Configuration &configuration);

// The byte count of the M-Bus network in "M_Bus.xml", for the automatic output size of
// product type 10. It belongs to the M-Bus network model, which provides it here; the
// counter may throw TessalineError with a message for the user.
using MBusByteCounter = std::function<qint32(const QString &mbusPath)>;
void setMBusByteCounter(MBusByteCounter counter);
// The count for the configuration's "M_Bus.xml", or nothing while no counter is provided.
std::optional<qint32> mbusByteCount(const Configuration &configuration);

// The bytes of "ParGen.xml" at parGenPath with the text of its PROFINET_NB_OUT element
// (the first of that name under the root) set to count, for the M-Bus network editor,
// which writes them together with its own file. Every other byte of the file stays as it
// is; a missing element is added as the root's last child. False with *error when the
// file cannot be read, is not well-formed, or is not UTF-8 text (it could not be written
// back unchanged).
bool parGenWithOutputSize(const QString &parGenPath, qint32 count, QByteArray *bytes,
                          QString *error);
