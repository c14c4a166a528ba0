// The command line as a script meets it: the dispatch, the help, the exit statuses and
// messages of bad use and of failed work, the workspace and the language of the messages.

#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenForm.h"

#include "compiler/USaveBincc.h"

#include "shared/ProductTable.h"
#include "shared/Workspace.h"

#include "CommandTestSupport.h"
#include "FormRows.h"
#include "ProductTypes.h"
#include "SpecialFiles.h"

#include <functional>

namespace {

// Gives its tests a finished configuration "Plant 1" in a fresh workspace, with product type 7
// selected. The tests pass argument lists to runLine, which hands back the exit status and the two
// output streams as text, and then compare what lies on disk before and after.
class CommandLineTest : public CommandTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first: the configuration made below belongs to the workspace the
        // tests use.
        CommandTest::SetUp();
        // The expected texts name product type 7 (CFG-PnNmea), its missing PROFIBUS GSD export and
        // its table file NMEA_Rec_Frames.xml, so the row is chosen before the configuration is
        // made. A test that selects another row has to keep those texts in mind.
        useRow(7);
        // The space in the name is useful: a command that split or joined its arguments on spaces
        // would not find this configuration.
        config = makeConfiguration(QStringLiteral("Plant 1"), QStringLiteral("nmea2000_default"));
    }

    // Path of the configuration's folder, without a slash at its end, since the tests append
    // "/bin" or a file name to it. By name the same configuration is "Plant 1".
    QString config;
};

// A configuration folder whose "ParGen.xml" is the one a new configuration of type gets.
void writeDefaultParGen(int type, const QString &folder)
{
    // Makes missing parents too, so a path such as "site2/Ship" works, and an existing folder is
    // no error. Cases that share a folder can therefore call this again.
    QDir().mkpath(folder);
    ParGenValues values;
    // The form of the given type fills the values, and productRow(type) goes to the writer below.
    // With type 4 the file is one that a program of type 7 must turn down, whatever row the
    // fixture has selected.
    applyParGenDefaultsWithoutFile(values, formOf(type));
    QString error;
    // An EXPECT, so a failed write is reported with its reason while the calling case still runs
    // to its end.
    EXPECT_TRUE(
        saveParGenFile(folder + QStringLiteral("/ParGen.xml"), values, productRow(type), &error))
        << error.toStdString();
}

// One command line that must end in status 2. The arguments are templates: the placeholders are
// filled in by the loop, because the real paths exist only once the fixture has run.
struct BadUseCase
{
    // Shown by SCOPED_TRACE when a check fails, to tell which row of the table it was.
    const char *name;
    QStringList arguments; // "WS" stands for the workspace, "CONFIG" for the configuration
    // May be nullptr, which leaves the first line unchecked. The case with one argument too many
    // uses this: its surplus argument is the configuration's path, known only at run time.
    const char *message;   // the first line on stderr
    // Tells which level refused the line. Errors found before a command is known expect the
    // general usage, those found by a command expect that command's own, such as "tessaline
    // compile [options] CONFIG".
    const char *usage;     // the usage line that follows
};

// Runs the whole table against one workspace. The cases can share it because bad use must leave
// its files untouched, which is checked after each run.
TEST_F(CommandLineTest, BadUseGivesStatus2WithTheMessageAndTheUsageLine)
{
    // A new row must not hold the capitals WS, CONFIG or LONG in an argument unless it means the
    // placeholder, since they are replaced inside longer strings too.
    const BadUseCase cases[] = {
        {"no command after --workspace",
         {"--workspace", "WS"},
         "Missing command after --workspace.",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"unknown command after --workspace",
         {"--workspace", "WS", "build", "CONFIG"},
         "Unknown command \"build\".",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"--workspace without its folder",
         {"--workspace"},
         "Missing value after '--workspace'.",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        // A mistyped option is bad use as a mistyped command is: never the windows.
        {"a mistyped --version",
         {"--verison"},
         "Unknown option \"--verison\".",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"a mistyped --help",
         {"--hlep"},
         "Unknown option \"--hlep\".",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"an unknown option after --workspace",
         {"--workspace", "WS", "--verison"},
         "Unknown option \"--verison\".",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"Qt's own option with two dashes, then a word",
         {"--style", "Fusion", "Plant1"},
         "Unexpected argument \"Plant1\": the windows take Qt's options only.",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"an unknown option after Qt's own",
         {"-style", "Fusion", "--verison"},
         "Unknown option \"--verison\".",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"Qt's own option without its value",
         {"-reverse", "-style"},
         "Missing value after '-style'.",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"a word after Qt's own options",
         {"-reverse", "Plant1"},
         "Unexpected argument \"Plant1\": the windows take Qt's options only.",
         "Usage: tessaline [--workspace DIR] COMMAND [options] ARGUMENTS; \"tessaline --help\" lists "
         "the commands."},
        {"command without CONFIG",
         {"compile", "--workspace", "WS"},
         "Missing argument CONFIG.",
         "Usage: tessaline compile [options] CONFIG"},
        {"unknown option",
         {"compile", "CONFIG", "--fast"},
         "Unknown option \"--fast\".",
         "Usage: tessaline compile [options] CONFIG"},
        {"CONFIG that starts with \"-\"",
         {"compile", "-Ship"},
         "Unknown option \"-Ship\". An argument that starts with \"-\" goes after \"--\": "
         "tessaline compile -- -Ship",
         "Usage: tessaline compile [options] CONFIG"},
        {"CONFIG that is empty",
         {"compile", "", "--workspace", "WS"},
         "Error! Name project is not valid (\"\")",
         "Usage: tessaline compile [options] CONFIG"},
        {"CONFIG that climbs out of PROJECTS",
         {"export", "gsdml", "..", "--output", "WS/x.xml", "--workspace", "WS"},
         "Error! Name project is not valid (\"..\")",
         "Usage: tessaline export [options] gsdml|gsd|eds|mib CONFIG"},
        {"an argument too long to show whole",
         {"compile", "CONFIG", "LONG"},
         "Unexpected argument \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u2026\".",
         "Usage: tessaline compile [options] CONFIG"},
        {"option without its value",
         {"compile", "CONFIG", "--output"},
         "Missing value after '--output'.",
         "Usage: tessaline compile [options] CONFIG"},
        {"one argument too many",
         {"compile", "CONFIG", "CONFIG"},
         nullptr,
         "Usage: tessaline compile [options] CONFIG"},
        {"export without --output",
         {"export", "gsdml", "CONFIG"},
         "Missing option --output.",
         "Usage: tessaline export [options] gsdml|gsd|eds|mib CONFIG"},
        {"unknown export",
         {"export", "pdf", "CONFIG", "--output", "WS/x"},
         "There is no export \"pdf\": gsdml, gsd, eds or mib.",
         "Usage: tessaline export [options] gsdml|gsd|eds|mib CONFIG"},
        {"export the type lacks",
         {"export", "gsd", "CONFIG", "--output", "WS/x.gsd"},
         "The gateway CFG-PnNmea (product type 7) has no PROFIBUS GSD export.",
         "Usage: tessaline export [options] gsdml|gsd|eds|mib CONFIG"},
        {"--name beside another export",
         {"export", "eds", "CONFIG", "--output", "WS/x", "--name", "a"},
         "--name belongs to gsdml only.",
         "Usage: tessaline export [options] gsdml|gsd|eds|mib CONFIG"},
        {"user part the window refuses",
         {"export", "gsdml", "CONFIG", "--output", "WS", "--name", "../up"},
         "Error! The User Part cannot be \".\" or \"..\" and cannot hold \"/\", \"\\\" or control "
         "characters",
         "Usage: tessaline export [options] gsdml|gsd|eds|mib CONFIG"},
        {"update without --address",
         {"update", "CONFIG", "--workspace", "WS"},
         "Missing option --address.",
         "Usage: tessaline update [options] CONFIG"},
        {"address that is none",
         {"update", "CONFIG", "--address", "192.168.2.256", "--workspace", "WS"},
         "Error!!! Check the Ip Address (\"192.168.2.256\")",
         "Usage: tessaline update [options] CONFIG"},
        {"update with nothing to do",
         {"update", "CONFIG", "--address", "192.168.2.205", "--no-firmware", "--no-read-firmware",
          "--no-configuration", "--no-read-configuration", "--workspace", "WS"},
         "Nothing to do: the four --no-... options leave the updater nothing to write or read.",
         "Usage: tessaline update [options] CONFIG"},
    };
    for (const BadUseCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        // Replaces the letters wherever they stand in an argument, not just as a whole argument:
        // "WS/x.gsd" becomes the workspace's path followed by "/x.gsd". The other two placeholders
        // work the same way.
        arguments.replaceInStrings(QStringLiteral("WS"), workspace);
        arguments.replaceInStrings(QStringLiteral("CONFIG"), config);
        // The argument has 100000 letters, while the expected message holds a short run of them
        // and an ellipsis. An argument quoted in full would fail the comparison of the first line.
        arguments.replaceInStrings(QStringLiteral("LONG"), QString(100000, QLatin1Char('a')));
        // A map from relative path to content, so the comparison after the run notices a file that
        // was added, removed or changed.
        const QMap<QString, QByteArray> before = filesBelow(workspace);
        const CommandRun run = runLine(arguments);
        EXPECT_EQ(run.status, ExitStatus::BadUse);
        // Nothing may reach stdout on bad use: a script that captures the output must not take a
        // message for a result.
        EXPECT_EQ(run.out, QString());
        const QStringList lines = run.err.split(QLatin1Char('\n'));
        // Guards at(0) and at(1) below, which need two entries. A message that ends in a newline
        // already splits into two, the second one empty, and then fails the comparison of the
        // usage line instead.
        ASSERT_GE(lines.size(), 2) << run.err.toStdString();
        if (c.message) {
            EXPECT_EQ(lines.at(0), QString::fromUtf8(c.message));
        }
        // Checked even where the message is not. Lines after the second are not looked at.
        EXPECT_EQ(lines.at(1), QString::fromUtf8(c.usage));
        EXPECT_EQ(filesBelow(workspace), before);
    }
}

// Only Qt's own options of the windows, each with its value, start the windows; anything
// else is the command line's, which names what it does not know.
TEST(CommandLineDispatch, OnlyQtsOwnWindowOptionsStartTheWindows)
{
    // The decision is tested by itself, without fixture or workspace, since startsTheWindows gets
    // nothing but the argument list. The rows come in pairs that mark the border: "-style Fusion"
    // starts the windows, "-style" without its value does not, and "-style Fusion --verison" does
    // not either, because "Fusion" is used up as the value and the next word is unknown.
    const struct
    {
        // What follows the program's name. An empty list stands for the program started with no
        // arguments, which opens the windows.
        QStringList arguments;
        // Expected answer: true for the windows, false for the command line.
        bool windows;
    } cases[] = {
        {{}, true},
        {{"-style", "Fusion"}, true},
        {{"-style=Fusion"}, true},
        {{"-stylesheet", "look.qss"}, true},
        {{"-stylesheet=look.qss"}, true},
        {{"-widgetcount"}, true},
        {{"-reverse"}, true},
        {{"-platform", "offscreen"}, true},
        {{"-platformpluginpath", "/opt/plugins"}, true},
        {{"-platformtheme", "gtk3"}, true},
        {{"-plugin", "evdevtouch"}, true},
        {{"-qmljsdebugger=port:3768"}, true},
        {{"-qwindowgeometry", "800x600+0+0"}, true},
        {{"-qwindowicon", "icon.png"}, true},
        {{"-qwindowtitle", "Plant 1"}, true},
        // What X session restore and X11 users pass.
        {{"-session", "10d1a2b3c4"}, true},
        {{"-display", ":1"}, true},
        {{"-geometry", "800x600"}, true},
        {{"-reverse", "-style", "Fusion", "-session", "10d1a2b3c4"}, true},
        // A value that looks like an option is still the value.
        {{"-qwindowtitle", "--verison"}, true},
        {{"--verison"}, false},
        {{"--hlep"}, false},
        {{"--help"}, false},
        {{"-h"}, false},
        {{"--version"}, false},
        {{"-v"}, false},
        {{"--workspace", "ws", "--version"}, false},
        {{"--workspace=ws"}, false},
        {{"compile", "Plant1"}, false},
        {{"Plant1"}, false},
        {{"-style"}, false},
        {{"-style", "Fusion", "--verison"}, false},
        {{"--style", "Fusion"}, true},
        {{"--reverse"}, true},
        {{"--style"}, false},
        {{"-reverse", "Plant1"}, false},
        {{"-"}, false},
        {{"--"}, false},
        {{"-x"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The program's name is put in front because startsTheWindows takes the list as main gets
        // it, name first. The rows leave it out.
        EXPECT_EQ(startsTheWindows(QStringList{QStringLiteral("tessaline")} + c.arguments),
                  c.windows);
    }
}

// One command line that is well formed but cannot be carried out. Unlike the rows for bad use, it
// needs its own files, so it carries a function that makes them.
struct FailureCase
{
    const char *name;
    // Called by the loop just before the run with the workspace and the folder of "Plant 1". It
    // creates what the case needs and returns the arguments without the program's name. Where it
    // leaves out "--workspace", the loop appends it.
    std::function<QStringList(const QString &workspace, const QString &config)> prepare;
    // A part of the message, not the whole, since the full text can hold the path of a temporary
    // workspace.
    const char *messageHolds;
};

// The cases run in the order of the table in one workspace, and what prepare makes stays there for
// later ones, except the file "out". Adding, moving or removing a row can therefore change what
// another row meets.
TEST_F(CommandLineTest, FailedWorkGivesStatus1WithTheMessageAndChangesNothing)
{
    // Stands for the result of a good compile. It must still be there, byte for byte, after the
    // failures.
    const QByteArray oldBank = "bank of an earlier compile";
    ASSERT_TRUE(writeAll(config + QStringLiteral("/bin/bank1.bin"), oldBank));
    const FailureCase cases[] = {
        {"a file as CONFIG",
         [](const QString &ws, const QString &) {
             // A regular file where a folder is wanted. The message has to say what it is, not
             // that it is missing.
             writeAll(ws + "/notes.txt", "not a configuration");
             return QStringList{"compile", ws + "/notes.txt"};
         },
         "notes.txt is a file, not a configuration folder."},
        {"a folder that does not exist",
         [](const QString &ws, const QString &) {
             return QStringList{"compile", ws + "/PROJECTS/Plant 9"};
         },
         "There is no configuration folder "},
        {"a name not in PROJECTS",
         [](const QString &, const QString &) {
             // Without a "/" the argument is a name and is looked up in PROJECTS, so the message
             // differs from the one for a path in the case above.
             return QStringList{"compile", "Plant 9"};
         },
         "There is no configuration Plant 9 in "},
        {"a workspace that does not exist",
         [](const QString &ws, const QString &config) {
             // The configuration is given by its full path and is sound, so the workspace is the
             // one thing wrong with this line.
             return QStringList{"compile", config, "--workspace", ws + "/nowhere"};
         },
         "nowhere does not exist."},
        {"an output folder that cannot be made",
         [](const QString &ws, const QString &config) {
             // Here the file "out" stands where a parent of the output folder should be. The next
             // case puts it where the output folder itself should be, and both must name "/out".
             writeAll(ws + "/out", "a file where the folder should be");
             return QStringList{"compile", config, "--output", ws + "/out/Plant 1"};
         },
         "/out is a file, not a folder."},
        {"an output folder that is a file",
         [](const QString &ws, const QString &config) {
             writeAll(ws + "/out", "a file where the folder should be");
             return QStringList{"compile", config, "--output", ws + "/out"};
         },
         "/out is a file, not a folder."},
        {"a workspace that is a file",
         [](const QString &ws, const QString &config) {
             writeAll(ws + "/out", "a file where the folder should be");
             return QStringList{"compile", config, "--workspace", ws + "/out"};
         },
         "/out is a file, not a folder."},
        {"an existing export file without --force",
         [](const QString &ws, const QString &config) {
             // If the export wrote over this file, the comparison of contents after the run would
             // show it, even though the file's name stays the same.
             writeAll(ws + "/Plant1.xml", "kept");
             return QStringList{"export", "gsdml", config, "--output", ws + "/Plant1.xml"};
         },
         "Plant1.xml exists already; --force replaces it."},
        {"a configuration another product type made, compiled",
         [](const QString &ws, const QString &) {
             // Settings of type 4 in a program of type 7. The message has to give both numbers and
             // both product names, so the user can see which program to use.
             writeDefaultParGen(4, ws + "/PROJECTS/Modbus");
             return QStringList{"compile", "Modbus"};
         },
         "Modbus was made for product type 4 (CFG-PnModM); this program is product type 7 "
         "(CFG-PnNmea)"},
        {"a configuration another product type made, exported",
         [](const QString &ws, const QString &) {
             writeDefaultParGen(4, ws + "/PROJECTS/Modbus");
             return QStringList{"export", "gsdml", "Modbus", "--output", ws + "/Modbus.xml"};
         },
         "Modbus was made for product type 4 (CFG-PnModM); this program is product type 7 "
         "(CFG-PnNmea)"},
        {"a FIFO in place of the communication settings",
         [](const QString &ws, const QString &) {
             // Opening a FIFO for reading normally waits until something opens it for writing. The
             // kind of file has to be checked before it is opened, or the command, and this test
             // with it, would hang.
             QDir().mkpath(ws + "/PROJECTS/Piped");
             makeFifo(ws + "/PROJECTS/Piped/ParGen.xml");
             return QStringList{"compile", "Piped"};
         },
         "Piped/ParGen.xml is not a regular file."},
        {"a FIFO in place of a table file",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Piped table");
             // The folder has no ParGen.xml, and still the message expected is about the table
             // file: missing communication settings do not stop a compile, an unusable table does.
             makeFifo(ws + "/PROJECTS/Piped table/NMEA_Rec_Frames.xml");
             return QStringList{"compile", "Piped table"};
         },
         "NMEA_Rec_Frames.xml is not a regular file."},
        {"a FIFO in place of a file to export from",
         [](const QString &ws, const QString &) {
             // Relies on the FIFO that the case "a FIFO in place of the communication settings"
             // left in PROJECTS/Piped. Moved in front of that case, this one would get a different
             // message.
             return QStringList{"export", "gsdml", ws + "/PROJECTS/Piped", "--output",
                                ws + "/Piped.xml"};
         },
         "Piped/ParGen.xml is not a regular file."},
        {"an export into a folder that cannot be made",
         [](const QString &ws, const QString &config) {
             // The export's file is to lie in "out", which is a file itself, so the folder for it
             // cannot be made.
             writeAll(ws + "/out", "a file where the folder should be");
             return QStringList{"export", "gsdml", config, "--output", ws + "/out/Plant1.xml"};
         },
         "/out is a file, not a folder."},
        // A link that leads nowhere is no missing file: a share that is not mounted must
        // not compile the defaults, nor a gateway without its table.
        {"communication settings linked to nothing",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Linked");
             // The first argument is the text of the link, the second the place of the link. A
             // relative target counts from the link's folder: from PROJECTS/Linked,
             // "../../unmounted/ParGen.xml" leads to "unmounted/ParGen.xml" in the workspace,
             // which nobody made.
             makeLink("../../unmounted/ParGen.xml", ws + "/PROJECTS/Linked/ParGen.xml");
             return QStringList{"compile", "Linked"};
         },
         "Linked/ParGen.xml: it is a link to ../../unmounted/ParGen.xml, which does not exist"},
        {"communication settings whose links go round",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Looped");
             // The link's target is its own name in its own folder, the shortest loop there is.
             // Following it can never reach a file.
             makeLink("ParGen.xml", ws + "/PROJECTS/Looped/ParGen.xml");
             return QStringList{"export", "gsdml", "Looped", "--output", ws + "/Looped.xml"};
         },
         "Looped/ParGen.xml: it is a link to ParGen.xml, whose links go round in a loop"},
        {"a table file linked to nothing",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Linked table");
             // Here the target is a plain name, so it is looked for beside the link, in "Linked
             // table".
             makeLink("nowhere.xml", ws + "/PROJECTS/Linked table/NMEA_Rec_Frames.xml");
             return QStringList{"compile", "Linked table"};
         },
         "NMEA_Rec_Frames.xml: it is a link to nowhere.xml, which does not exist"},
        {"an export over a link that leads nowhere, with --force",
         [](const QString &ws, const QString &config) {
             // --force allows replacing a file, not writing through a link whose target is gone. A
             // "gone.xml" that appeared in the workspace would be caught by the comparison of
             // files.
             makeLink("gone.xml", ws + "/Linked.xml");
             return QStringList{"export",           "gsdml",  config, "--output",
                                ws + "/Linked.xml", "--force"};
         },
         "Linked.xml: it is a link to gone.xml, which does not exist."},
        {"a bank folder linked to nothing",
         [](const QString &ws, const QString &config) {
             // As an output folder that does not exist would be made, the link has to be told
             // apart from a missing folder. Otherwise the compile might try to create something
             // behind it.
             makeLink("unmounted/bin", ws + "/Linked bin");
             return QStringList{"compile", config, "--output", ws + "/Linked bin"};
         },
         "Linked bin: it is a link to unmounted/bin, which does not exist"},
        // What stands where a folder is wanted is named as what it is: /dev/null and a FIFO
        // are no files.
        {"/dev/null as CONFIG",
         [](const QString &, const QString &) {
             return QStringList{"compile", "/dev/null"};
         },
         "/dev/null is a character device, not a configuration folder."},
        {"a FIFO as CONFIG",
         [](const QString &ws, const QString &) {
             makeFifo(ws + "/PROJECTS/Piped config");
             return QStringList{"compile", "Piped config"};
         },
         "/PROJECTS/Piped config is a FIFO, not a configuration folder."},
        {"/dev/null as the workspace",
         [](const QString &, const QString &config) {
             return QStringList{"compile", config, "--workspace", "/dev/null"};
         },
         "/dev/null is a character device, not a folder."},
        {"/dev/null as the compile's output",
         [](const QString &, const QString &config) {
             return QStringList{"compile", config, "--output", "/dev/null"};
         },
         "/dev/null is a character device, not a folder."},
        {"a compile's output below a FIFO",
         [](const QString &ws, const QString &config) {
             // The FIFO is a parent of the output folder, and the message must name the FIFO, not
             // the folder below it.
             makeFifo(ws + "/piped");
             return QStringList{"compile", config, "--output", ws + "/piped/Plant 1"};
         },
         "/piped is a FIFO, not a folder."},
        {"a FIFO in place of the bank folder",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Piped bin");
             // No --output is given, so the compile turns to "bin" in the configuration's folder,
             // and this is where the FIFO stands.
             makeFifo(ws + "/PROJECTS/Piped bin/bin");
             return QStringList{"compile", "Piped bin"};
         },
         "/PROJECTS/Piped bin/bin is a FIFO, not a folder."},
        {"an export below /dev/null",
         [](const QString &, const QString &config) {
             return QStringList{"export", "gsdml", config, "--output", "/dev/null/Plant1.xml"};
         },
         "/dev/null is a character device, not a folder."},
        // A configuration on a share that is not mounted is no missing folder: the link and
        // where it leads are named, as for every other file.
        {"a configuration folder linked to nothing",
         [](const QString &ws, const QString &) {
             // Seen from PROJECTS, the target is "unmounted/Plant 1" in the workspace.
             makeLink("../unmounted/Plant 1", ws + "/PROJECTS/Linked config");
             // The slash at the end has to survive into the message, which shows the path as it
             // was typed: "Linked config/".
             return QStringList{"compile", ws + "/PROJECTS/Linked config/"};
         },
         "/PROJECTS/Linked config/: it is a link to ../unmounted/Plant 1, which does not "
         "exist."},
        {"a configuration in PROJECTS linked to nothing",
         [](const QString &ws, const QString &) {
             // The same broken link reached by name instead of by path. The message then speaks of
             // the name in PROJECTS, so its wording differs from the case above.
             makeLink("../unmounted/Plant 1", ws + "/PROJECTS/Linked name");
             return QStringList{"compile", "Linked name"};
         },
         "/PROJECTS: it is a link to ../unmounted/Plant 1, which does not exist."},
        {"a workspace linked to nothing",
         [](const QString &ws, const QString &config) {
             makeLink("unmounted", ws + "/Linked workspace");
             return QStringList{"compile", config, "--workspace", ws + "/Linked workspace"};
         },
         "/Linked workspace does not exist: it is a link to unmounted, which does not exist."},
        {"a failed compile into a new output folder",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Piped");
             makeFifo(ws + "/PROJECTS/Piped/ParGen.xml");
             // Three folders are missing here: "new", "new/a" and "new/a/b". Whichever of them the
             // compile makes before it fails on the FIFO must be gone afterwards.
             return QStringList{"compile", "Piped", "--output", ws + "/new/a/b"};
         },
         "Piped/ParGen.xml is not a regular file."},
        // An export, too, removes the folders it made for --output, the one "new/" names
        // included.
        {"a failed export into a new folder named with a slash",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Broken");
             // Neither element is closed, so reading the settings fails and no export can be made
             // from them.
             writeAll(ws + "/PROJECTS/Broken/ParGen.xml", "<ParGen><PROFINET_NB_IN>");
             // The slash makes "new/deeper" a folder to put the export in, not the name of its
             // file, so two folders may have to be made and removed.
             return QStringList{"export", "gsdml", "Broken", "--output", ws + "/new/deeper/"};
         },
         "Broken/ParGen.xml"},
        {"a failed export into new folders above its file",
         [](const QString &ws, const QString &) {
             QDir().mkpath(ws + "/PROJECTS/Broken");
             writeAll(ws + "/PROJECTS/Broken/ParGen.xml", "<ParGen><PROFINET_NB_IN>");
             // The same failure with a file name at the end: "new" and "new/deeper" are now
             // parents of the output.
             return QStringList{"export", "gsdml", "Broken", "--output",
                                ws + "/new/deeper/Broken.xml"};
         },
         "Broken/ParGen.xml"},
        // The path as given: a CI log that walks site1/Ship and site2/Ship tells them apart.
        {"another product type's configuration by its path, compiled",
         [](const QString &ws, const QString &) {
             // Lies outside PROJECTS, so it can be reached by its path and not by its name.
             writeDefaultParGen(4, ws + "/site2/Ship");
             // Typed with a slash at its end and expected so in the message, while the export
             // below is typed without one and expected without it.
             return QStringList{"compile", ws + "/site2/Ship/"};
         },
         "/site2/Ship/ was made for product type 4 (CFG-PnModM); this program is product type 7 "
         "(CFG-PnNmea)"},
        {"another product type's configuration by its path, exported",
         [](const QString &ws, const QString &) {
             writeDefaultParGen(4, ws + "/site2/Ship");
             return QStringList{"export", "gsdml", ws + "/site2/Ship", "--output",
                                ws + "/Ship.xml"};
         },
         "/site2/Ship was made for product type 4 (CFG-PnModM); this program is product type 7 "
         "(CFG-PnNmea)"},
        {"another product type's configuration by its path, updated",
         [](const QString &ws, const QString &) {
             writeDefaultParGen(4, ws + "/site2/Ship");
             // The address is this machine. The message expected is the one about the product
             // type, so the check of the configuration must decide the outcome and not an answer
             // from a device.
             return QStringList{"update", ws + "/site2/Ship/", "--address", "127.0.0.1"};
         },
         "/site2/Ship/ was made for product type 4 (CFG-PnModM); this program is product type 7 "
         "(CFG-PnNmea)"},
    };
    // Folders too: a failed compile or export leaves none of those it made.
    const auto foldersBelow = [this] {
        // filesBelow has no entry for an empty folder, so a folder left behind by a failed command
        // would go unnoticed without this second list.
        QStringList folders;
        // Goes down through subfolders and includes hidden ones, so a leftover whose name starts
        // with a dot counts as well.
        QDirIterator it(workspace, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders.append(it.next());
        // QDirIterator promises no order, and the lists from before and after are compared entry
        // by entry.
        folders.sort();
        return folders;
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the two snapshots, so the files a case makes for itself belong to the state
        // that must not change.
        QStringList arguments = c.prepare(workspace, config);
        // Cases about the workspace bring their own "--workspace". The others get the fixture's,
        // without which a name such as "Modbus" would not be looked up in the right PROJECTS.
        if (!arguments.contains(QStringLiteral("--workspace")))
            arguments += inWorkspace();
        const QMap<QString, QByteArray> before = filesBelow(workspace);
        const QStringList foldersBefore = foldersBelow();
        const CommandRun run = runLine(arguments);
        EXPECT_EQ(run.status, ExitStatus::Failed);
        // Paths of results go to stdout, so a failed command must print nothing there.
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.messageHolds))) << run.err.toStdString();
        // The message ends its line, so the next text in a script's log starts on a new one.
        EXPECT_TRUE(run.err.endsWith(QLatin1Char('\n')));
        // The usage line marks bad use. Here the command line was right and repeating its syntax
        // would mislead.
        EXPECT_FALSE(run.err.contains(QLatin1String("Usage:"))) << run.err.toStdString();
        EXPECT_EQ(filesBelow(workspace), before);
        // Compares folders as well as files: with "--output new/a/b", one remaining "new" is
        // enough to fail.
        EXPECT_EQ(foldersBelow(), foldersBefore);
        // Several cases put a file at "out", so it is cleared after each run. For the cases that
        // made none, remove just returns false, which is ignored.
        QFile::remove(workspace + QStringLiteral("/out"));
    }
    // Looks once more at the planted bank after the whole table, since many rows compile "Plant 1"
    // itself.
    EXPECT_EQ(readAll(config + QStringLiteral("/bin/bank1.bin")), oldBank);
}

// Runs each damaged file through Compile_Project first and through the command second. The message
// the function returns is what the command has to print, so the expected text is not written out
// twice.
TEST_F(CommandLineTest, DamagedFileGivesTheReadersMessageAndKeepsTheBankFiles)
{
    const QByteArray oldBank = "bank of an earlier compile";
    ASSERT_TRUE(writeAll(config + QStringLiteral("/bin/bank1.bin"), oldBank));
    const struct
    {
        // Name of the file in the configuration's folder, and also a text the message must hold.
        const char *file;
        // Built from a string literal, so it ends at the first zero byte. A case that needs a zero
        // byte inside has to give the length as well.
        QByteArray bytes;
        const char *reason;
    } damaged[] = {
        {"NMEA_Rec_Frames.xml", "<Receive_NMEA_2000><row", "Premature end of document"},
        // The decoder this name opens would take the program down on the bytes after it.
        {"ParGen.xml",
         "<?xml version=\"1.0\" encoding=\"ISO_2022-locale-zh-version-2\"?><Par_Gen>\x1B$)E\x0E"
         "\"'</Par_Gen>",
         "the encoding ISO_2022-locale-zh-version-2 is not supported"},
    };
    for (const auto &file : damaged) {
        SCOPED_TRACE(file.file);
        const QString path = config + QLatin1Char('/') + QLatin1StringView(file.file);
        // Kept to put the file back at the end of the round, so that the next round finds its own
        // file as the single damaged one.
        const QByteArray whole = readAll(path);
        ASSERT_TRUE(writeAll(path, file.bytes));
        BankImages images;
        QString error;
        // An ASSERT, because the checks below compare with the error text, which has a meaning
        // only after a failure.
        ASSERT_FALSE(
            Compile_Project(row(), configurationNamed(QStringLiteral("Plant 1")), &images, &error));
        EXPECT_TRUE(error.contains(QLatin1StringView(file.file))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1StringView(file.reason))) << error.toStdString();

        const CommandRun run = runLine(QStringList{QStringLiteral("compile"),
                                                   QStringLiteral("Plant 1")} +
                                       inWorkspace());
        EXPECT_EQ(run.status, ExitStatus::Failed);
        // Equality, not contains: the command adds nothing to the reader's message but the
        // newline.
        EXPECT_EQ(run.err, error + QLatin1Char('\n'));
        // The folder must hold the old bank and nothing else, so a compile that fails halfway may
        // not leave some new bank files beside it.
        const QMap<QString, QByteArray> untouched{{QStringLiteral("bank1.bin"), oldBank}};
        EXPECT_EQ(filesBelow(config + QStringLiteral("/bin")), untouched);
        // Restores the sound bytes. Without this the second round would start with a broken
        // NMEA_Rec_Frames.xml as well, and its message could name the wrong file.
        ASSERT_TRUE(writeAll(path, whole));
    }
}

TEST_F(CommandLineTest, ForceReplacesAnExistingExport)
{
    const QString target = workspace + QStringLiteral("/Plant1.xml");
    // The old content differs from the start of an export, which lets the last check tell a
    // replaced file from an untouched one.
    ASSERT_TRUE(writeAll(target, "old"));
    const CommandRun run =
        runLine(QStringList{QStringLiteral("export"), QStringLiteral("gsdml"), config,
                            QStringLiteral("--output"), target, QStringLiteral("--force")} +
                inWorkspace());
    EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
    // On success stdout holds the path of the written file and a newline, in a form a script can
    // use directly.
    EXPECT_EQ(run.out, target + QLatin1Char('\n'));
    // The three bytes EF BB BF are the UTF-8 byte order mark. The export has to start with them,
    // directly followed by the XML declaration.
    EXPECT_TRUE(readAll(target).startsWith("\xEF\xBB\xBF<?xml"))
        << readAll(target).left(40).toStdString();
}

TEST_F(CommandLineTest, ConfigurationByNameOrByPathIsTheSame)
{
    // The run by name gives the reference, both the output and the bank files, for the run by
    // path.
    const CommandRun byName =
        runLine(QStringList{QStringLiteral("compile"), QStringLiteral("Plant 1")} + inWorkspace());
    ASSERT_EQ(byName.status, ExitStatus::Done) << byName.err.toStdString();
    const QMap<QString, QByteArray> fromName = filesBelow(config + QStringLiteral("/bin"));
    // Without this the second check could pass on the files of the first compile, even if the
    // second wrote none.
    QDir(config + QStringLiteral("/bin")).removeRecursively();
    // A relative path: anything with a "/".
    const QString cwd = QDir::currentPath();
    // The relative path in the next call counts from the current folder, so that has to be the
    // workspace.
    ASSERT_TRUE(QDir::setCurrent(workspace));
    const CommandRun byPath =
        runLine(QStringList{QStringLiteral("compile"), QStringLiteral("PROJECTS/Plant 1/")} +
                inWorkspace());
    // Put back before the checks: an ASSERT that fails leaves the test at once, and the tests
    // after it would run in a temporary folder.
    QDir::setCurrent(cwd);
    ASSERT_EQ(byPath.status, ExitStatus::Done) << byPath.err.toStdString();
    // The output is the same although one call used a name and the other a relative path with a
    // slash at its end.
    EXPECT_EQ(byPath.out, byName.out);
    EXPECT_EQ(filesBelow(config + QStringLiteral("/bin")), fromName);
    // Two empty folders would be equal too, so the comparison above says something only if files
    // were written.
    EXPECT_FALSE(fromName.isEmpty());
}

// Uses "." as the configuration, a name that is refused, since that refusal has a text in the
// language file. First the German text must appear, then, with the file gone, the English one.
TEST_F(CommandLineTest, MessagesComeInTheLanguageOfTheSettingsFile)
{
    ASSERT_TRUE(writeAll(workspace + QStringLiteral("/Tessaline.xml"),
                         "<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
                         "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>"));
    // One entry is enough for this message. The bytes C3 BC are "ü" in UTF-8, so the check below
    // also shows that the file is read in that encoding.
    ASSERT_TRUE(writeAll(workspace + QStringLiteral("/LANGUAGE/Deutsch.lng"),
                         "STR43 = Fehler! Der Name ist ung\xC3\xBCltig\r\n"));
    const QByteArray settings = readAll(workspace + QStringLiteral("/Tessaline.xml"));
    const CommandRun run =
        runLine(QStringList{QStringLiteral("compile"), QStringLiteral(".")} + inWorkspace());
    EXPECT_EQ(run.status, ExitStatus::BadUse);
    // The translated text replaces the words, while the refused name in brackets is still added by
    // the program, as in the English message.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Fehler! Der Name ist ungültig (\".\")\n")))
        << run.err.toStdString();
    // The settings file is read, never written.
    EXPECT_EQ(readAll(workspace + QStringLiteral("/Tessaline.xml")), settings);

    // The settings still name Deutsch, so the next run looks for a file that no longer exists.
    QDir(workspace + QStringLiteral("/LANGUAGE")).removeRecursively();
    // The language the settings name is missing: said once, and the texts are English.
    const CommandRun english =
        runLine(QStringList{QStringLiteral("compile"), QStringLiteral(".")} + inWorkspace());
    // Two lines in a fixed order: the note about the language comes first, the refusal of the name
    // after it. The %1 takes the workspace's path.
    EXPECT_TRUE(english.err.startsWith(
        QStringLiteral("There is no language file \"Deutsch.lng\" in %1/LANGUAGE. The texts are in "
                       "English.\nError! Name project is not valid (\".\")\n")
            .arg(workspace)))
        << english.err.toStdString();
}

// The windows start with the defaults when the settings file or the language file cannot
// be read; a command does the same, and names the file on stderr.
TEST_F(CommandLineTest, UnreadableSettingsAreNamedAndTheDefaultsUsed)
{
    // Describes the two files of one run. A text, where given, decides alone; the two members at
    // the end matter just for a file whose text is nullptr.
    struct Case
    {
        const char *name;
        const char *settings;  // "Tessaline.xml"; nullptr: a FIFO in its place
        const char *language;  // "LANGUAGE/Deutsch.lng"; nullptr: none
        const char *said;      // the line on stderr
        // What stands in place of a file without a text (None: nothing).
        enum class Special { None, Fifo, BrokenLink };
        // With a nullptr text the settings become a FIFO unless the row says otherwise, so the row
        // for the broken link has to name BrokenLink.
        Special settingsInPlace = Special::Fifo;
        // With a nullptr text the language file is simply missing unless the row says otherwise.
        Special languageInPlace = Special::None;
    };
    const Case cases[] = {
        {"settings that are no XML", "<Conf_Settings><lastlang>", "STR43 = x\n",
         "Tessaline.xml is not a valid XML file (line 1, column 25): Premature end of document. "
         "The default settings are used."},
        {"settings that are a FIFO", nullptr, "STR43 = x\n",
         "Tessaline.xml is not a regular file. The default settings are used."},
        {"a language file that is missing",
         "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
         nullptr, "There is no language file \"Deutsch.lng\" in "},
        // There is one, and the reason it cannot be read is the one to say.
        {"a language file that is a FIFO",
         "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
         nullptr, "LANGUAGE/Deutsch.lng is not a regular file.", Case::Special::None,
         Case::Special::Fifo},
        {"a language file linked to nothing",
         "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
         nullptr, "LANGUAGE/Deutsch.lng: it is a link to nowhere.lng, which does not exist",
         Case::Special::None, Case::Special::BrokenLink},
        {"settings linked to nothing", nullptr, "STR43 = x\n",
         "Tessaline.xml: it is a link to nowhere.xml, which does not exist. The default settings "
         "are used.",
         Case::Special::BrokenLink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both places are emptied before a case makes its files. unlink takes away a link or a
        // FIFO itself and does not follow it, and its failure on a missing file does not matter. A
        // FIFO left from the round before would otherwise stand in the way of the next text.
        const QString settings = workspace + QStringLiteral("/Tessaline.xml");
        const QString language = workspace + QStringLiteral("/LANGUAGE/Deutsch.lng");
        ::unlink(QFile::encodeName(settings).constData());
        ::unlink(QFile::encodeName(language).constData());
        // Puts one of the two files in place and returns whether that worked, so the calls below
        // can stop the test when the setting of a case could not be made.
        const auto make = [](const QString &path, const char *text, Case::Special inPlace,
                             const char *linkTarget) {
            // The text comes first, so the Special values that rows give beside a text have no
            // effect.
            if (text)
                return writeAll(path, text);
            switch (inPlace) {
            case Case::Special::Fifo:
                return makeFifo(path);
            case Case::Special::BrokenLink:
                return makeLink(QLatin1String(linkTarget), path);
            // Nothing to make: the path was emptied above and stays so, which counts as success.
            case Case::Special::None:
                break;
            }
            return true;
        };
        // The link targets are plain names, so they count from the folder of each link, and no
        // file of either name is made.
        ASSERT_TRUE(make(settings, c.settings, c.settingsInPlace, "nowhere.xml"));
        ASSERT_TRUE(make(language, c.language, c.languageInPlace, "nowhere.lng"));
        const CommandRun run = runLine(QStringList{QStringLiteral("compile"),
                                                   QStringLiteral("Plant 1")} + inWorkspace());
        // A compile with unreadable settings still succeeds. The line on stderr is a note, not a
        // failure.
        EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
        // One newline means one line: the note is given once, even if several steps ask for the
        // settings or the language.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        // The result is still reported on stdout, apart from the note on stderr.
        EXPECT_FALSE(run.out.isEmpty());
    }
}

TEST_F(CommandLineTest, WorkspaceMayStandBeforeTheCommand)
{
    // The usual order, command first, gives the output the other two orders must match. The later
    // runs compile into the same folder again, which needs no --force.
    const CommandRun after =
        runLine(QStringList{QStringLiteral("compile"), QStringLiteral("Plant 1")} + inWorkspace());
    ASSERT_EQ(after.status, ExitStatus::Done) << after.err.toStdString();
    // Covers both spellings, the value as a separate argument and the value joined with "=".
    for (const QStringList &before :
         {QStringList{QStringLiteral("--workspace"), workspace},
          QStringList{QStringLiteral("--workspace=") + workspace}}) {
        const CommandRun run =
            runLine(before + QStringList{QStringLiteral("compile"), QStringLiteral("Plant 1")});
        EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
        EXPECT_EQ(run.out, after.out);
    }
}

// compile and export follow one rule: the parents of --output are made where missing.
TEST_F(CommandLineTest, OutputsMakeTheirMissingParentFolders)
{
    // "build" and "build/a" do not exist yet, and neither does the output folder "Plant 1" below
    // them.
    const QString compiled = workspace + QStringLiteral("/build/a/Plant 1");
    const CommandRun compile = runLine(QStringList{QStringLiteral("compile"), config,
                                                   QStringLiteral("--output"), compiled} +
                                       inWorkspace());
    EXPECT_EQ(compile.status, ExitStatus::Done) << compile.err.toStdString();
    // Checks for files in the output folder itself, since an empty folder would not show that the
    // compile went there.
    EXPECT_FALSE(filesBelow(compiled).isEmpty());
    // For an export the last part is the file, so the folders to make are "exports" and
    // "exports/b".
    const QString exported = workspace + QStringLiteral("/exports/b/Plant1.xml");
    const CommandRun exportRun = runLine(QStringList{QStringLiteral("export"), QStringLiteral("gsdml"),
                                                     config, QStringLiteral("--output"), exported} +
                                         inWorkspace());
    EXPECT_EQ(exportRun.status, ExitStatus::Done) << exportRun.err.toStdString();
    EXPECT_TRUE(QFileInfo(exported).isFile());
}

// Takes the commands and the product types from the program's own lists, so a new command or
// gateway is tested without a change here.
TEST_F(CommandLineTest, HelpAndVersion)
{
    const CommandRun help = runLine({QStringLiteral("--help")});
    EXPECT_EQ(help.status, ExitStatus::Done);
    EXPECT_EQ(help.err, QString());
    for (const auto &command : allCommands()) {
        SCOPED_TRACE(command->name.toStdString());
        // The line break and the two spaces in front bind the name to the start of a line in the
        // list, so a mention of the command inside a sentence does not count.
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  ") + command->name + QLatin1Char(' ')));
        // The examples depend on the selected gateway, so the row passed here must be the one the
        // help was printed for.
        const QStringList examples = command->examplesFor(row());
        // An ASSERT, since constFirst further down needs at least one entry.
        ASSERT_FALSE(examples.isEmpty());
        for (const QString &example : examples)
            EXPECT_TRUE(help.out.contains(example));

        const CommandRun own = runLine({command->name, QStringLiteral("--help")});
        EXPECT_EQ(own.status, ExitStatus::Done);
        // The command's help is compared whole with helpText, and the checks after it look at
        // parts that text must contain, so an empty helpText would not pass.
        EXPECT_EQ(own.out, command->helpText(row()));
        EXPECT_TRUE(own.out.startsWith(command->usageLine() + QLatin1Char('\n')));
        EXPECT_TRUE(own.out.contains(QLatin1String("--workspace <DIR>")));
        EXPECT_TRUE(own.out.contains(examples.constFirst()));
    }
    // The short -h works after a command as --help does.
    const CommandRun exportHelp = runLine({QStringLiteral("export"), QStringLiteral("-h")});
    EXPECT_TRUE(exportHelp.out.contains(QLatin1String("-YYYYMMDD.xml")))
        << exportHelp.out.toStdString();

    for (const int type : allProductTypes()) {
        // Selects the gateway the program takes itself for. The choice lasts beyond the round, so
        // the row is set back after the loop.
        useRow(type);
        const CommandRun version = runLine({QStringLiteral("--version")});
        EXPECT_EQ(version.status, ExitStatus::Done);
        // The first arg fills %1 and %2 together, the second fills %3 with the number.
        EXPECT_EQ(version.out, QStringLiteral("%1 %2 (product type %3)\n")
                                   .arg(QLatin1String(productRow(type).swCode),
                                        QLatin1String(productRow(type).version))
                                   .arg(type));
    }
    // The loop ends with its last type selected, and the fixed text below belongs to type 7.
    useRow(7);
    // Written out in full, because the loop takes its expected text from the same table as the
    // program and would not notice a wrong entry there.
    EXPECT_EQ(runLine({QStringLiteral("--version")}).out,
              QStringLiteral("CFG-PnNmea 1.004 (product type 7)\n"));
}

// Each example the help shows a gateway is one its program runs: an example of an export the
// gateway lacks would be bad use on first try. Run as written, from a fresh workspace that
// holds the empty configuration Plant1; the device of the update's example is this machine.
TEST_F(CommandLineTest, HelpExamplesAreNoBadUseForAnyGateway)
{
    // Remembered because the loop moves into a temporary folder for each type.
    const QString before = QDir::currentPath();
    for (const int type : allProductTypes()) {
        SCOPED_TRACE(type);
        useRow(type);
        // A new folder per type, so files written by the examples of one gateway cannot influence
        // the next. It is deleted at the end of the round.
        QTemporaryDir fresh;
        ASSERT_TRUE(fresh.isValid());
        // An empty folder is enough for a configuration here, as missing settings files are no bad
        // use.
        ASSERT_TRUE(QDir(fresh.path()).mkpath(QStringLiteral("PROJECTS/Plant1")));
        // The examples' relative paths are the workspace's.
        ASSERT_TRUE(QDir::setCurrent(fresh.path()));
        for (const auto &command : allCommands()) {
            for (const QString &example : command->examplesFor(row())) {
                SCOPED_TRACE(example.toStdString());
                // Splits the example as a command line with quotes in mind, so a quoted argument
                // with a space stays in one piece.
                QStringList arguments = QProcess::splitCommand(example);
                // Checks the program's name and removes it in the same step, since runLine expects
                // the arguments alone.
                ASSERT_EQ(arguments.takeFirst(), QLatin1String(programName));
                // Finds the option as an argument of its own, with the address in the next one. An
                // example written as "--address=..." would keep its address.
                const qsizetype address = arguments.indexOf(QStringLiteral("--address"));
                if (address >= 0)
                    arguments[address + 1] = QStringLiteral("127.0.0.1");
                const CommandRun run =
                    runLine(arguments + QStringList{QStringLiteral("--workspace"), fresh.path()});
                // Failing is allowed, for instance when no device answers the update. What must
                // not happen is status 2, which would mean the help shows a line the program
                // itself rejects.
                EXPECT_NE(run.status, ExitStatus::BadUse) << run.err.toStdString();
            }
        }
        // Leaves the temporary folder before its object goes out of scope and deletes it.
        ASSERT_TRUE(QDir::setCurrent(before));
    }
}

// As git's "-C DIR --version": the workspace before them changes neither the help nor the
// version, nor a command's help.
TEST_F(CommandLineTest, WorkspaceBeforeHelpAndVersionChangesNothing)
{
    // Long and short forms of both questions, and below them the help of each command.
    QList<QStringList> asked{{QStringLiteral("--help")}, {QStringLiteral("-h")},
                             {QStringLiteral("--version")}, {QStringLiteral("-v")}};
    for (const auto &command : allCommands())
        asked.append({command->name, QStringLiteral("--help")});
    for (const QStringList &question : asked) {
        // The answer without a workspace is the reference, and it must be a good one: two equal
        // failures would prove nothing.
        const CommandRun alone = runLine(question);
        ASSERT_EQ(alone.status, ExitStatus::Done) << alone.err.toStdString();
        ASSERT_FALSE(alone.out.isEmpty());
        for (const QStringList &before :
             {QStringList{QStringLiteral("--workspace"), workspace},
              QStringList{QStringLiteral("--workspace=") + workspace}}) {
            SCOPED_TRACE((before + question).join(' ').toStdString());
            const CommandRun run = runLine(before + question);
            EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
            // The same text down to the last character, so the help may not mention the workspace
            // it was given.
            EXPECT_EQ(run.out, alone.out);
            EXPECT_EQ(run.err, QString());
        }
    }
}

// The workspace here is an empty folder, while the configuration lies in the fixture's own. Any
// folder the command made for its own use would therefore stand out.
TEST_F(CommandLineTest, CommandsLeaveNoFoldersInTheWorkspace)
{
    QTemporaryDir bare;
    ASSERT_TRUE(bare.isValid());
    // The full path is needed: the bare workspace has no PROJECTS in which the name could be
    // found. The bank files go to the configuration's folder, not to this workspace.
    const CommandRun run =
        runLine({QStringLiteral("compile"), config, QStringLiteral("--workspace"), bare.path()});
    // Also shows that a workspace without settings, languages or projects is enough for a compile.
    EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
    EXPECT_TRUE(QDir(bare.path()).isEmpty());
}

} // namespace
