#include "CompileProfibusSerial.h"

#include "ParameterBlocks.h"

void Init_PROFIBUS_Parameters(ByteRecord &PROFIBUS_Parameters)
{
    // Constants the gateway expects in the block whatever the configuration says.
    ByteRecord &p = PROFIBUS_Parameters;
    p.clear();
    p.setU32({"bus rate", 0, 4}, 125000);
    p.setU32({"bus rate", 4, 4}, 125000);
    p.setU32({"serial rate", 8, 4}, 9600);
    p.setU16({"port", 52, 2}, 10000);
    p.setU16({"port", 54, 2}, 10001);
    p.setU16({"port", 56, 2}, 10001);
    p.setU8({"mode", 59, 1}, 0xC0);
    p.setU32({"serial rate", 60, 4}, 9600);
    p.setU32({"mode", 64, 4}, 2);
    p.setU32(Profibus::PROFIBUS_Flags, 0x20);
}

void Compile_PROFIBUS_Slave(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    ByteRecord PROFIBUS_Parameters("PROFIBUS_Parameters", parameterBlockSize);
    Init_PROFIBUS_Parameters(PROFIBUS_Parameters);
    // Driver plug-in point: Read_PROFIBUS_Parameters ("ParGen.xml") belongs here.
    bank0.setLength(0);
    // Write_PROFIBUS_Block
    bank0.setLength(writeSummedBlock(PROFIBUS_Parameters, 0, bank0));
}

void Compile_Serial(CompileState &state)
{
    BankImages &images = state.images;
    // Driver plug-in point: Read_Serial_Parameters ("ParGen.xml") belongs here.
    images.Bank_Image_2.setLength(0);
    // "bank.bin" takes exactly the first 2048 bytes of image 0; its counter is not kept.
    Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0);
    images.Bank_Image_2.setLength(
        Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
}
