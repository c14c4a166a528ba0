#pragma once

#include "shared/FileDialogs.h"
#include "shared/GridRows.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <type_traits>

// Every global of the program, by reference. ScopedGlobals saves and restores through this
// one list, so that a global is never saved without being restored.
inline auto programGlobals()
{
    return std::tie(Product_Type, Main_Title, SW_Code, SW_Desc, Exe_Dir,
                    Master_Dir, Projects_Dir, Language_Dir, Project_Name, Project_Dir,
                    Last_IP_Address, Language_Name, Enable_Internet, Enable_Update,
                    Enable_Jump_Field_Tables, Enable_DblClick_AutoSize, File_ParGen,
                    File_CAN_Rec_Frames, File_CAN_Send_Frames, File_CAN_Rec_Info,
                    File_CAN_Send_Info, File_DNETM_Net, File_DNETM_DefOff, File_ModbusM_SetAccess,
                    File_J1939_Rec_Frames, File_J1939_Send_Frames, File_NMEA_Rec_Frames,
                    File_NMEA_Send_Frames, File_SDO_Server_CANopen, File_SDO_Client_CANopen,
                    File_PDO_CANopen, File_ReStart_CANopen, File_NodeGuard, File_M_Bus,
                    File_ModbusTCPM_SetAccess, File_DMX_Default_Values, File_SNMP_Trap);
}

// The program keeps its state in globals (product type, workspace folders, open
// configuration, file paths, UI texts, settings). A ScopedGlobals takes them as they are
// and puts them back when it goes, however the test between ended, so that no test sees
// what another one left.
class ScopedGlobals
{
public:
    ScopedGlobals() = default;

    // Also switches to a product type, for one case of a table of types.
    explicit ScopedGlobals(int productType) { Product_Type = productType; }

    ~ScopedGlobals()
    {
        programGlobals() = m_saved;
        installUiTexts(m_texts);
    }

    ScopedGlobals(const ScopedGlobals &) = delete;
    ScopedGlobals &operator=(const ScopedGlobals &) = delete;

private:
    template <typename... Global>
    static std::tuple<std::remove_reference_t<Global>...> valuesOf(const std::tuple<Global...> &);

    decltype(valuesOf(programGlobals())) m_saved = programGlobals();
    QStringList m_texts = installedUiTexts();
};

// Changes one installed UI text for a test, as a language file would.
inline void setUiText(int n, const QString &text)
{
    QStringList texts = installedUiTexts();
    texts[n] = text;
    installUiTexts(texts);
}

// Changes every installed UI text for a test: text(n, the text installed now).
inline void setEveryUiText(const std::function<QString(int n, const QString &text)> &text)
{
    QStringList texts = installedUiTexts();
    for (int n = 0; n < texts.size(); ++n)
        texts[n] = text(n, texts.at(n));
    installUiTexts(texts);
}

// A test that changes the program's globals: it leaves them as it found them.
class GlobalsTest : public ::testing::Test
{
private:
    ScopedGlobals m_globals;
};

// A test that opens windows. Message boxes and file dialogs answer from their queues
// instead of waiting for a user, and are real ones again after the test; the windows a
// test keeps in its members are gone before its globals are put back.
class WindowTest : public GlobalsTest
{
protected:
    WindowTest()
    {
        MessageBoxes::setTestMode(true);
        FileDialogs::setTestMode(true);
    }
    ~WindowTest() override
    {
        MessageBoxes::setTestMode(false);
        FileDialogs::setTestMode(false);
    }
};
