#pragma once

#include "shared/TableEditorCore.h"

// The J1939 and NMEA 2000 PGN tables: the PGNs a gateway takes from the CAN bus into
// the input image (receive) and sends from the output image (transmit). Each table is
// one file of 62 rows at most whose selected data bytes must fit the gateway's image.

enum class PgnTable { ReceiveJ1939, ReceiveNMEA, TransmitJ1939, TransmitNMEA };

// Grid columns of each table; the numbers are the columns of the grid and the order of
// the attributes in the file.
namespace ReceiveJ1939Column {
enum : int { DP = 1, PGN, SA, TP, TP_Start, TP_NByte, Delete, OnRequest, OnReq_Time, Mnemonic };
}
namespace ReceiveNMEAColumn {
enum : int { PGN = 1, SA, TP, FP, TP_Start, TP_NByte, Delete, Mnemonic };
}
namespace TransmitJ1939Column {
enum : int {
    Priority = 1,
    DP,
    PGN,
    SA,
    TP_NByte,
    On_Request,
    On_Data_Change,
    On_Timer,
    SendTimer,
    Mnemonic
};
}
namespace TransmitNMEAColumn {
enum : int {
    Priority = 1,
    PGN,
    SA,
    FP,
    TP_NByte,
    On_Request,
    On_Data_Change,
    On_Timer,
    SendTimer,
    Mnemonic
};
}

// Rows of every PGN table.
constexpr int pgnTableRows = 62;

// The editor of a table as data: file, columns, loader, rules, texts and size.
TableEditorSpec pgnEditorSpec(PgnTable table);

// Bytes the rows of a table may take together (NUM_BYTE_IN, NUM_BYTE_OUT): what the
// gateway's image holds.
int pgnByteBudget(PgnTable table);

// The version named in the file's comment for a gateway: its firmware's.
QString pgnTableVersion(PgnTable table, const ProductInfo &product);

// The rules of the table (Controllo_Dati): ok, or the message of the first failure.
TableCheckResult checkPgnTable(PgnTable table, const GridModel &grid);
