#pragma once

#include "shared/WindowBasics.h"

#include <QDialog>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QWidget;
class TFAbout;
class TFNew_Project;
class TFOpenConf;
class TFSoftOptions;

// What the shell needs from the program: every window that the main window and Options
// open or that a language change reaches, and the operations behind the main window's
// buttons. The program builds one ShellParts with designated initialisers:
//
//     ShellParts{.FNew_Project = newProject, ..., .FDNet = nullptr, ...,
//                .Compile_Project = [images](QWidget *) { ... }, ...}
//
// Every member is Wired, which has no default: an initialiser that leaves a member out
// does not build, nor does a misspelt one. A window or an operation that this program
// does not have is named as absent with nullptr; the main window then does nothing for
// its button.

// One member of ShellParts; see above. Copies and assignments are fine once it exists.
template <typename T> class Wired
{
public:
    template <typename U>
        requires std::convertible_to<U, T> && (!std::same_as<std::remove_cvref_t<U>, Wired>)
    Wired(U &&value)
        : m_value(std::forward<U>(value))
    {
    }

    const T &get() const { return m_value; }
    // A window reads as its pointer (parts.FOpenConf->Name_Conf), a subsystem window
    // as itself (parts.FParGen->dialog()).
    auto operator->() const
    {
        if constexpr (std::is_pointer_v<T>)
            return m_value;
        else
            return &m_value;
    }
    // Runs an operation; the caller checks first that it is there.
    template <typename... Args>
        requires std::invocable<const T &, Args...>
    void operator()(Args &&...args) const
    {
        m_value(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return static_cast<bool>(m_value); }

private:
    T m_value;
};

// A window of a subsystem as the shell sees it: a dialog that takes its texts from the
// UI text table. The shell links no subsystem, so it keeps the two faces it uses; any
// class that is both converts to it.
class SubsystemWindow
{
public:
    SubsystemWindow(std::nullptr_t) {}
    template <typename W>
        requires std::derived_from<W, QDialog> && std::derived_from<W, LangWindow>
    SubsystemWindow(W *window)
        : m_dialog(window)
        , m_texts(window)
    {
    }

    QDialog *dialog() const { return m_dialog; }
    LangWindow *texts() const { return m_texts; }
    explicit operator bool() const { return m_dialog != nullptr; }

private:
    QDialog *m_dialog = nullptr;
    LangWindow *m_texts = nullptr;
};

// An operation may throw TessalineError; the main window shows its message and stops
// the road it was on.
using ShellOperation = std::function<void(QWidget *owner)>;
using ShellFileOperation = std::function<void(QWidget *owner, const QString &path)>;
// Takes what an operation must hold while it lasts; what it holds goes with the returned
// guard. Throws TessalineError with the message to show when it cannot be taken; returns no
// guard where the operation ends without a message (the user has been asked and answered).
using ShellHold = std::function<std::shared_ptr<void>(QWidget *owner)>;

// The windows stand in the program's start order.
struct ShellParts
{
    Wired<TFNew_Project *> FNew_Project;
    Wired<TFOpenConf *> FOpenConf;
    Wired<TFAbout *> FAbout;
    Wired<SubsystemWindow> FParGen;
    Wired<SubsystemWindow> FBootTCP;
    Wired<SubsystemWindow> F_Rec_Info;
    Wired<SubsystemWindow> F_Sen_Info;
    Wired<SubsystemWindow> FCAN_Rec_Frames;
    Wired<SubsystemWindow> FCAN_Send_Frame;
    Wired<SubsystemWindow> FDefOffset;
    Wired<SubsystemWindow> FDNet;
    Wired<SubsystemWindow> FProfinetFileName;
    Wired<SubsystemWindow> FSetAccess;
    Wired<SubsystemWindow> FReceiveNMEA;
    Wired<SubsystemWindow> FTransmitNMEA;
    Wired<SubsystemWindow> FReceiveJ1939;
    Wired<SubsystemWindow> FTransmitJ1939;
    Wired<SubsystemWindow> FSet_PDO_Access;
    Wired<SubsystemWindow> FSet_SDO_Client_Access;
    Wired<SubsystemWindow> FSet_SDO_Server_Access;
    Wired<SubsystemWindow> FMeter_Bus;
    Wired<SubsystemWindow> FNewIDNode;
    Wired<TFSoftOptions *> FSoftOptions;
    Wired<SubsystemWindow> FModbus_TCP_Master_Set_Access;
    Wired<SubsystemWindow> FAdvanceFunctions;
    Wired<SubsystemWindow> FDMXDefVal;
    Wired<SubsystemWindow> FSNMP_Trap_Access;
    Wired<SubsystemWindow> FInsertKeyWireless;
    Wired<SubsystemWindow> FModbusStartAdd_SD;
    Wired<SubsystemWindow> FScanDecode;
    Wired<SubsystemWindow> FScanModbusStart;
    Wired<SubsystemWindow> FReStart_Devices;
    Wired<SubsystemWindow> FNodeGuard;
    Wired<SubsystemWindow> FSNMP_Trap_Access_MBus;

    // Update Device: compile, then write the bank files while holding what Lock_Update
    // takes, then the update dialog.
    Wired<ShellHold> Lock_Update;
    Wired<ShellOperation> Compile_Project;
    Wired<ShellOperation> Write_Bank_Files;
    Wired<ShellOperation> PROFINET_XML;
    // Writes the EDS file the user has just chosen.
    Wired<ShellFileOperation> Write_EDS_File;
    Wired<ShellOperation> Create_GSD_File;
    Wired<ShellOperation> Create_MIB_File;
    Wired<ShellOperation> Scan_Decode;
};
