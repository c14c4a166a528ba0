#pragma once

// What the user asks the updater to do; all four are chosen at first.
struct UpdateChoices
{
    bool firmware = true;          // write the firmware image
    bool readFirmware = true;      // read it back after writing
    bool configuration = true;     // write the bank files
    bool readConfiguration = true; // read them back after writing
};
