/*
 * Compiles two gateways into bank images: each driver fills parameter records, overlays the values
 * of the parameter file and writes the result. The PROFIBUS path works on a local record that goes
 * to image 0; the serial path fills the general and extended records of the state, which go to
 * images 0 and 2. If the parameter file can't be loaded, the readers return early and the records
 * are written with the values set before.
 */
#include "CompileProfibusSerial.h"

#include "ConfigReaders.h"
#include "ParameterBlocks.h"
#include "ParameterSteps.h"

#include "shared/ULanguage.h"

namespace {

void Read_PROFIBUS_Parameters(const Configuration &configuration, ByteRecord &PROFIBUS_Parameters)
{
    ByteRecord &p = PROFIBUS_Parameters;
    const auto file = ParameterFile::load(configuration.File_ParGen);
    if (!file)
        return;
    setAddressGroup(p, readProfinetAddress(*file), Profibus::PROFINET_IP,
                    Profibus::PROFINET_Subnet_Mask, Profibus::PROFINET_Gateway);
    setStationName(p, Profibus::Station_Name, *file);
    p.setU8(Profibus::PROFIBUS_Slave_Address, quint8(file->number("PROFIBUS_SLAVE_ID_DEV", 0)));
    p.setU32(Profibus::PROFIBUS_In_Size, quint32(file->number("PROFIBUS_SLAVE_NB_IN", 0)));
    p.setU32(Profibus::PROFIBUS_Out_Size, quint32(file->number("PROFIBUS_SLAVE_NB_OUT", 0)));
    // Added with OR so that the 0x20 set by Init_PROFIBUS_Parameters survives: 0x20 | 0x40 gives
    // 0x60. The init must therefore run before this reader.
    if (file->flag("PROFIBUS_SLAVE_RESET_DATA"))
        p.setU32(Profibus::PROFIBUS_Flags, p.u32(Profibus::PROFIBUS_Flags) | 0x40u);
}

// Turns the list index of the parameter file into bits per second. An index outside 0 to 7 gives
// 9600.
quint32 serialBitRate(qint32 index)
{
    switch (index) {
    case 0:
        return 1200;
    case 1:
        return 2400;
    case 2:
        return 4800;
    case 3:
        return 9600;
    case 4:
        return 19200;
    case 5:
        return 38400;
    case 6:
        return 57600;
    case 7:
        return 115200;
    default:
        return 9600;
    }
}

void Read_Serial_Parameters(CompileState &state)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    // Set before the file is loaded, so both blocks carry modes even without it.
    setModes(g, {.mode0 = 2, .mode1 = 8});
    copyModes(g, e);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, e, *file);
    setStationNames(g, e, *file);

    const quint32 input = quint32(file->number("PROFINET_NB_IN", 500));
    const quint32 output = quint32(file->number("PROFINET_NB_OUT", 500));
    g.setU32(General::PROFINET_Input_Size, input);
    g.setU32(General::PROFINET_Output_Size, output);
    // Takes the sizes from the general block, so it has to follow the two lines above.
    copySizes(g, e);

    // The first port choice is the RS232 port.
    const quint8 port = file->text("SERIAL_SERIAL") == QStringLiteral("0") ? 9 : 8;
    // Replaces the mode 1 value of 8 set at the top: "0" gives 9, other text keeps 8. Both blocks
    // are set here because copyModes has already run.
    g.setU8(General::Mode_1, port);
    e.setU8(Extended::Mode_1, port);

    // The fallback index 7 means 115200, unlike an unknown index, which ends at 9600.
    setSerialLine(g, e, serialBitRate(file->number("SERIAL_BAUDRATE", 7)),
                  quint16(file->number("SERIAL_PARITY", 0)));
    for (const RecordField &field : Extended::Serial_Stop_Bits_Copies)
        e.setU8(field, 1);

    // Only choice 1 means 7 data bits; the fallback 0 and other numbers give 8.
    const quint16 dataBits = file->number("SERIAL_DATABITS", 0) == 1 ? 7 : 8;
    g.setU16(General::Serial_Data_Bits, dataBits);
    g.setU16(General::Serial_Data_Bits_2, dataBits);
    for (const RecordField &field : Extended::Serial_Data_Bits_Copies)
        e.setU8(field, quint8(dataBits));
}

} // namespace

void Init_PROFIBUS_Parameters(ByteRecord &PROFIBUS_Parameters)
{
    // Constants the gateway expects in the block whatever the configuration says.
    ByteRecord &p = PROFIBUS_Parameters;
    // Clearing comes first, so fields not named below start at 0.
    p.clear();
    p.setU32(Profibus::Bus_Baud_Rate, 125000);
    p.setU32(Profibus::Bus_Baud_Rate_2, 125000);
    p.setU32(Profibus::Serial_Baud_Rate_0, 9600);
    setInitialPorts(p);
    p.setU8(Profibus::Mode_Byte, 0xC0);
    p.setU32(Profibus::Serial_Baud_Rate_2, 9600);
    p.setU32(Profibus::Serial_Mode_2, 2);
    p.setU32(Profibus::PROFIBUS_Flags, 0x20);
}

void Compile_PROFIBUS_Slave(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    ByteRecord PROFIBUS_Parameters("PROFIBUS_Parameters", parameterBlockSize);
    Init_PROFIBUS_Parameters(PROFIBUS_Parameters);
    Read_PROFIBUS_Parameters(state.configuration, PROFIBUS_Parameters);
    bank0.setLength(0);
    // Write_PROFIBUS_Block
    bank0.setLength(writeSummedBlock(PROFIBUS_Parameters, 0, bank0));
}

void Compile_Serial(CompileState &state)
{
    BankImages &images = state.images;
    Read_Serial_Parameters(state);
    images.Bank_Image_2.setLength(0);
    // "bank.bin" takes exactly the first 2048 bytes of image 0; its counter is not kept.
    Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0);
    images.Bank_Image_2.setLength(
        Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
}
