#pragma once

#include <QByteArray>

// The largest Modbus master configurations the editors make: the communication settings of
// both masters, and as many read and write polls as a table takes (512 each for the RTU
// master, product type 4; 480 for the TCP master, type 11). The compile benchmarks read them.

inline QByteArray largestModbusParGen()
{
    return "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
           "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
           "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>10001</PROFINET_PORT>"
           "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
           "<MODBUS_MASTER_BAUDRATE>7</MODBUS_MASTER_BAUDRATE>"
           "<MODBUS_MASTER_NB_IN>1024</MODBUS_MASTER_NB_IN>"
           "<MODBUS_MASTER_NB_OUT>1024</MODBUS_MASTER_NB_OUT>"
           "<MODBUS_TCP_MASTER_NB_IN>1024</MODBUS_TCP_MASTER_NB_IN>"
           "<MODBUS_TCP_MASTER_NB_OUT>1024</MODBUS_TCP_MASTER_NB_OUT></Par_Gen>\r\n"
           "<!--SW_VERSION = 1.815-->\r\n";
}

// rows read and rows write polls, alternately of bits and registers, of the RTU master's
// "ModbusM_SetAccess.xml" or, with tcp, the TCP master's "ModbusTCPM_SetAccess.xml".
inline QByteArray modbusPolls(bool tcp, int rows)
{
    const QByteArray root = tcp ? "PROFINET_Master_to_Modbus_TCP_Master" : "EtherNetIP_to_Modbus";
    QByteArray xml = "<" + root + "><Modbus_Read>";
    const auto row = [tcp](int i, bool write) {
        const bool bits = i % 2 == 0;
        QByteArray r = "<row ";
        if (tcp)
            r += "IP_Address=\"192.168.1." + QByteArray::number(i % 250 + 1) + "\" Port=\"502\" ";
        else
            r += "Enable=\"Y\" ";
        r += "Slave_ID=\"" + QByteArray::number(i % 247 + 1) + "\" Type=\"" +
             (bits ? "Coil Status" : "Holding Register") + "\" Address=\"" +
             QByteArray::number(i * 4) + "\" NPoint=\"" + (bits ? "8" : "1") +
             "\" PollTime=\"1000\" ";
        if (write)
            r += "OnChange=\"Y\" ";
        r += "MaxError=\"3\" Position=\"" + QByteArray::number(i % 1000) + "\" Bit=\"" +
             (bits ? "0" : "") + "\" Swap=\"N\" Swap_Word=\"N\" ";
        if (write)
            r += "Force_F16=\"N\" ";
        return r + "Mnemonic=\"Poll " + QByteArray::number(i) + "\"/>";
    };
    for (int i = 0; i < rows; ++i)
        xml += row(i, false);
    xml += "</Modbus_Read><Modbus_Write>";
    for (int i = 0; i < rows; ++i)
        xml += row(i, true);
    return xml + "</Modbus_Write></" + root + ">\r\n<!--SW_VERSION = 1.815-->\r\n";
}
