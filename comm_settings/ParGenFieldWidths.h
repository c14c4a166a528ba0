#pragma once

// Widths in bytes of the bank-file fields that keep the free texts of "ParGen.xml", one
// byte a character. The compile lays out its records with them and refuses a longer text;
// Set Communication stops typing within them, so that whatever an edit holds compiles.
namespace ParGenFieldWidth {

// The station name (PROFINET_NAME_STA) in the general and extended blocks and the PROFIBUS
// block.
inline constexpr int stationName = 32;
// The station name where a record keeps it short: the SNMP agent's station name, which
// SNMP_Name_of_Station fills where the agent has a name of its own, the short station name
// of the general and extended blocks and the station name of the M-Bus and Ethernet blocks.
inline constexpr int shortStationName = 16;

// The SNMP agent's texts.
inline constexpr int snmpContact = 16;
inline constexpr int snmpLocation = 16;
inline constexpr int snmpUser = 20;
inline constexpr int snmpAuthKey = 16;
// Bytes: a pass phrase typed as hexadecimal takes two digits a byte.
inline constexpr int snmpPrivKey = 16;

} // namespace ParGenFieldWidth
