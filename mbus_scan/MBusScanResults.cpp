/*
 * Defines the two program-wide result lists, one wired and one wireless.
 */
#include "MBusScanResults.h"

TSlaveMBusList List_Slave_MBus;
TSlaveWMBusList List_Slave_wMBus;
