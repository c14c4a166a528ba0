#pragma once

#include <QtGlobal>

// Object indexes of the CANopen gateways' object dictionary that more than one part of
// the configurator must agree on: the EDS file gives the mapped data of the n-th
// receive PDO (n from 0) the object 0x7000 + n and of the n-th transmit PDO 0x7050 + n,
// so the SDO server table must keep its own objects out of both ranges, or the master
// would find two objects under one index.

// PDOs per direction: the rows of each PDO table, and the objects reserved for them.
inline constexpr int canopenPdoCount = 30;

inline constexpr int receivePdoDataBase = 0x7000;
inline constexpr int transmitPdoDataBase = 0x7050;

// Communication and mapping parameters of PDO n, as a CANopen master expects them.
inline constexpr int receivePdoCommunicationBase = 0x1400;
inline constexpr int receivePdoMappingBase = 0x1600;
inline constexpr int transmitPdoCommunicationBase = 0x1800;
inline constexpr int transmitPdoMappingBase = 0x1A00;

// Indexes the SDO server may offer: the manufacturer-specific area the gateway serves.
inline constexpr int sdoServerIndexFirst = 0x2000;
inline constexpr int sdoServerIndexLast = 0x7FFF;

inline constexpr bool isPdoDataIndex(qint64 index)
{
    return (index >= receivePdoDataBase && index < receivePdoDataBase + canopenPdoCount) ||
           (index >= transmitPdoDataBase && index < transmitPdoDataBase + canopenPdoCount);
}

static_assert(receivePdoDataBase + canopenPdoCount - 1 == 0x701D);
static_assert(transmitPdoDataBase + canopenPdoCount - 1 == 0x706D);
static_assert(receivePdoDataBase + canopenPdoCount <= transmitPdoDataBase);
