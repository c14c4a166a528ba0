#pragma once

#include "shared/TableEditorCore.h"

// The CAN 2.0 frame tables: the frames a CAN gateway takes from the bus (receive) and
// sends on it (send), each with its identifier, 11 or 29 bits, data length and timing.
// A frame's row number is its number in the byte maps, which pair with it by position.

enum class CanFrameTable { Receive, Send };

// Grid columns; the numbers are the columns of the grid and the order of the
// attributes in the file.
namespace CanReceiveColumn {
enum : int { Cob_Id = 1, Type, Dimension, TimeOut, Mnemonic };
}
namespace CanSendColumn {
enum : int { Cob_Id = 1, Type, Dimension, Send_Type, Timer_Send, Mnemonic };
}

// Rows of each frame table.
constexpr int canFrameTableRows = 500;

// The identifier kinds as the Type cell stores them; the compiler knows a 29-bit frame
// by the second text exactly.
QString canType11Bits();
QString canType29Bits();

// The editor of a table as data: file, columns, loader, rules, texts and size.
TableEditorSpec canFrameEditorSpec(CanFrameTable table);

// The section element of a table's file, under which the rows stand.
QString canFrameSection(CanFrameTable table);

// The version named in the comment of every CAN table file (frames and byte maps) for
// a gateway: its firmware's.
QString canTableVersion(const ProductInfo &product);

// The rules of the table (controllo_dati): ok, or the message of the first failure.
TableCheckResult checkCanFrameTable(CanFrameTable table, const GridModel &grid);
