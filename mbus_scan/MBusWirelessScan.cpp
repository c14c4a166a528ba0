/*
 * Runs a radio scan through a gateway as a state machine: a call of Scan_Decode_Wireless sends one
 * command or looks once at the answer to the last. The gateway's reply picks the Telit states from
 * 100 or the RadioCrafts states from 300, and both lead to a listening state. UDP_Read feeds the
 * machine, m_receiveMessage deciding whether a datagram is a telegram for the shared meter list or
 * an answer for the current state. Insert_Wireless_Key moves a listening scan to the states from
 * 200 or 400, which lead back to listening. A stop request or a failed dialogue goes through
 * closing to ended.
 */
#include "mbus_scan/MBusWirelessScan.h"

#include "mbus_scan/MBusGatewayFrames.h"
#include "mbus_scan/WipeSecret.h"
#include "mbus_scan/WirelessSlaves.h"

#include <QDateTime>

namespace {

// The gateway's configuration mode and its name of the radio module.
constexpr char enableConfigurationCommand[] = "Korvan_Enable_Configuration_Mode";
// Replies are compared whole, so the line breaks on both sides belong to the match.
constexpr char enableConfigurationReply[] = "\n\rConfiguration_Mode Enabled!\n\r";
constexpr char disableConfigurationCommand[] = "Korvan_Disable_Configuration_Mode";
constexpr char disableConfigurationReply[] = "\n\rConfiguration_Mode Disabled!\n\r";
constexpr char radioModuleCommand[] = "Korvan_Type_Radio_Module";
constexpr char telitReply[] = "\n\rTELIT\n\r";
constexpr char radioCraftsReply[] = "\n\rRADIOCRAFTS\n\r";

// A Telit module answers every command so.
constexpr char telitOk[] = "OK\r";
// A RadioCrafts module's prompt.
constexpr char prompt = '>';
// Its answer to "0": the whole memory, 256 bytes, then the prompt.
constexpr qsizetype radioCraftsMemoryAnswer = 257;
// The key slots cleared at each configuration: 1 to 63.
constexpr int lastErasedSlot = 63;
constexpr int keyBytes = 16;

constexpr int commandTime = 1000;
// This and slotTime limit the waits where silence is accepted too. Add_TimeOut comes on top: with
// 200 set, a configTime wait lasts 700 ms.
constexpr int configTime = 500;
constexpr int slotTime = 100;

// The N modes, whose Telit configuration leaves out three registers.
bool nMode(int mode)
{
    return mode == 15 || mode == 17;
}

// Writes both numbers in decimal: register 400 with value 15 becomes "ATS400=15" and a carriage
// return.
QByteArray registerCommand(int number, int value)
{
    return "ATS" + QByteArray::number(number) + '=' + QByteArray::number(value) + '\r';
}

// Built from a count and a character, because a zero byte passed as C text would give an empty
// datagram.
QByteArray oneByte(int value)
{
    return QByteArray(1, char(value));
}

bool isPrompt(const QByteArray &answer)
{
    return answer.size() == 1 && answer.at(0) == prompt;
}

bool startsWithPrompt(const QByteArray &answer)
{
    return !answer.isEmpty() && answer.at(0) == prompt;
}

} // namespace

MBusWirelessScan::MBusWirelessScan(WirelessScanHost &host, ScanFlags &flags,
                                   TSlaveWMBusList &slaves)
    : m_host(host)
    , m_flags(flags)
    , m_slaves(slaves)
{
}

// Only prepares the state; the link is opened by the next step. Clearing m_ended lets the ended
// state report once more, and m_receiveMessage must be false so that the gateway's first reply is
// taken as an answer.
void MBusWirelessScan::start(const WirelessScanSettings &settings)
{
    QMutexLocker locker(&m_mutex);
    m_settings = settings;
    m_step = 0;
    m_ended = false;
    m_receiveMessage = false;
    m_newFrame = false;
    Answer_Arrived = false;
}

int MBusWirelessScan::Step_Scan() const
{
    QMutexLocker locker(&m_mutex);
    return m_step;
}

TRadioModule MBusWirelessScan::RadioModule() const
{
    QMutexLocker locker(&m_mutex);
    return m_radioModule;
}

// Sorts by m_receiveMessage, not by content. Outside listening the datagram replaces Ans_Array and
// raises Answer_Arrived, which the next step reads; a second one before that step overwrites the
// first. No lock is taken here, so this has to stay on the thread that runs the steps.
void MBusWirelessScan::UDP_Read(const QByteArray &datagram)
{
    if (datagram.size() > MBusWiredScan::answerBufferSize)
        return;
    if (!m_receiveMessage.load()) {
        Ans_Array = datagram;
        Answer_Arrived = true;
        return;
    }
    // Once the window has left the scan, nothing more goes into the list.
    if (!m_flags.InScan.load())
        return;
    const std::optional<HandledTelegram> handled =
        Process_Wireless_Telegram(m_slaves, datagram, m_radioModule, QDateTime::currentDateTime());
    if (!handled)
        return;
    m_newFrame = true;
    if (!handled->error.isEmpty())
        m_host.reportError(handled->error);
    m_host.Notify_Wireless_Slave(handled->index,
                                 m_settings.From_DLL ? TSlave_wMBus{} : handled->meter);
}

// Only records the key and changes the state; the steps that follow send it. The scan's lock is
// taken before the list's, and both are held so that neither the state nor the meter changes
// between the checks and the copy. A second key that comes while one is being programmed gets
// false, as the state is then no longer a listening one.
bool MBusWirelessScan::Insert_Wireless_Key(int Index, const AesKey &Key)
{
    QMutexLocker locker(&m_mutex);
    QMutexLocker listLocker(&m_slaves.mutex);
    if (Index < 0 || Index >= m_slaves.slaves.size())
        return false;
    TSlave_wMBus &meter = m_slaves.slaves[Index];
    bool refused = false;
    // A slot below 1 means that the meter has none yet. Slots are handed out upwards: the first
    // meter gets 1, the next 2, and once 64 is given the counter stands at 65 and a further meter
    // is refused. A meter that has a slot keeps it, so a new key for it uses up no other.
    if (m_radioModule == TRadioModule::rmRadioCrafts && meter.RadioCrafts_Ind_Tab_Decript < 1) {
        if (Index_RadioCrafts_Position_Used <= radioCraftsKeySlots)
            meter.RadioCrafts_Ind_Tab_Decript = Index_RadioCrafts_Position_Used++;
        else
            refused = true;
    }
    Wireless_Key_Index = Index;
    if (refused || (m_step != telitListening && m_step != radioCraftsListening))
        return false;

    meter.Enable_Key = true;
    meter.Key = Key;
    // The previous content goes first, then only the fields that the programming needs are copied.
    // The dialogue works from this copy, so it spans many steps without holding the list's lock.
    forgetKey();
    m_keyMeter.ALA_Manufacturer = meter.ALA_Manufacturer;
    m_keyMeter.ALA_Address = meter.ALA_Address;
    m_keyMeter.ALA_Version = meter.ALA_Version;
    m_keyMeter.ALA_DeviceType = meter.ALA_DeviceType;
    m_keyMeter.RadioCrafts_Ind_Tab_Decript = meter.RadioCrafts_Ind_Tab_Decript;
    m_keyMeter.Key = Key;
    m_step = m_step == telitListening ? 200 : 400;
    return true;
}

// Wipes the key bytes in place before the assignment resets the address and the slot as well.
// Called before a new key is copied, after a key is programmed and at closing, so a scan stopped
// halfway through a key drops it too.
void MBusWirelessScan::forgetKey()
{
    wipeSecret(m_keyMeter.Key.data(), m_keyMeter.Key.size());
    m_keyMeter = TSlave_wMBus{};
}

// Starts a new wait: the flag is cleared before sending, so that the answer to an earlier command
// cannot satisfy this one. Each state that waits relies on the state before it having called this.
void MBusWirelessScan::sendCommand(const QByteArray &datagram, int timeout)
{
    TimeOut_Calc = m_settings.Add_TimeOut + timeout;
    Answer_Arrived = false;
    // The wait counts from before the request leaves: its answer cannot come earlier.
    Start_Send = m_host.ticks();
    m_host.send(datagram);
}

bool MBusWirelessScan::TimeOut_Elapsed() const
{
    // The ticks only grow, so no wrap of a counter can end a wait early.
    return m_host.ticks() - Start_Send > TimeOut_Calc;
}

void MBusWirelessScan::fail()
{
    m_flags.Result = 2;
    m_step = closing;
}

// False has two meanings: still waiting, with the state unchanged, or failed, with the state
// already at closing. Callers may therefore set m_step only on true; setting it after a false
// would undo the move to closing.
template <typename Matches> bool MBusWirelessScan::answered(Matches matches)
{
    // An answer that has come counts even when its time has just run out.
    if (Answer_Arrived) {
        if (matches(Ans_Array))
            return true;
        fail();
    } else if (TimeOut_Elapsed()) {
        fail();
    }
    return false;
}

// Does not look at the content and cannot fail the scan. It serves the states after the radio
// settings and after a slot number, where the dialogue goes on with or without a reply.
bool MBusWirelessScan::answeredOrSilent() const
{
    return Answer_Arrived || TimeOut_Elapsed();
}

void MBusWirelessScan::Scan_Decode_Wireless()
{
    bool endedNow = false;
    {
        QMutexLocker locker(&m_mutex);
        endedNow = step();
    }
    // Outside the lock: the host's end takes locks of its own, which callers of
    // Insert_Wireless_Key hold before this one.
    if (endedNow)
        m_host.scanEnded();
}

bool MBusWirelessScan::step()
{
    // Stop requests are looked at before the state's own work, so they also cut short a wait or a
    // key being programmed. States from closing on are left out, or a new request would start the
    // closing dialogue again.
    if (m_step < closing && (m_flags.AbortScan.load() || m_flags.StopScan.load()))
        m_step = closing;

    const auto is = [](const char *text) {
        return [text](const QByteArray &answer) { return answer == QByteArrayView(text); };
    };

    switch (m_step) {
    case 0:
        m_flags.Result = 1;
        m_receiveMessage = false;
        if (!m_host.openRadioLink(m_settings)) {
            // Without a link there is no gateway to take leave of.
            m_flags.Result = 2;
            m_step = ended;
            break;
        }
        sendCommand(enableConfigurationCommand);
        m_step = 1;
        break;
    case 1:
        if (answered(is(enableConfigurationReply)))
            m_step = 2;
        break;
    case 2:
        m_flags.Result = 1;
        sendCommand(radioModuleCommand);
        m_step = 3;
        break;
    case 3:
        if (answered([](const QByteArray &answer) {
                return answer == QByteArrayView(telitReply) ||
                       answer == QByteArrayView(radioCraftsReply);
            })) {
            if (Ans_Array == QByteArrayView(telitReply)) {
                m_radioModule = TRadioModule::rmTelit;
                m_step = 100;
            } else {
                m_radioModule = TRadioModule::rmRadioCrafts;
                m_step = 300;
            }
        }
        break;
    case telitListening:
    case radioCraftsListening:
        break;
    default:
        if ((m_step >= 100 && m_step < telitListening) || (m_step >= 200 && m_step <= 221))
            telitStep();
        else if (m_step >= 300 && m_step <= 419)
            radioCraftsStep();
        else if (m_step >= closing)
            return closingStep();
        break;
    }
    return false;
}

// Gives the command of an even state; the odd state after it waits for the reply. States 100 to
// 132 configure the module, 202 to 220 write one meter's address, version, type and key.
QByteArray MBusWirelessScan::telitCommand(int state) const
{
    const quint16 manufacturer = m_keyMeter.ALA_Manufacturer;
    const quint32 address = quint32(m_keyMeter.ALA_Address);
    switch (state) {
    case 100:
    case 200:
        return "+++";
    case 102:
        return "ATR\r";
    case 104:
        return registerCommand(400, m_settings.wMBusMode);
    case 106:
        return registerCommand(401, 0);
    case 108:
        return registerCommand(402, 191);
    case 110:
        return registerCommand(420, m_settings.wMBusRadioChannel);
    case 112:
        return registerCommand(421, 0);
    case 114:
        return registerCommand(422, 3);
    case 116:
        return registerCommand(430, 5);
    case 118:
        return registerCommand(431, 5);
    case 120:
        return registerCommand(440, 0);
    case 122:
        return registerCommand(441, 0);
    case 124:
        return registerCommand(442, 0);
    case 126:
        return registerCommand(452, 0);
    case 128:
        return registerCommand(453, 0);
    case 130:
        return registerCommand(454, 0);
    case 132:
        return "ATO\r";
    case 202:
        return registerCommand(461, manufacturer & 0xFF);
    case 204:
        return registerCommand(462, manufacturer >> 8);
    case 206:
    case 208:
    case 210:
    case 212:
        // Sends the address one byte per register, lowest byte first. State 206 shifts by 0 and
        // writes register 463, state 208 shifts by 8 and writes 464, up to state 212 with a shift
        // of 24 and register 466. Address 0x12345678 thus gives 120, 86, 52 and 18.
        return registerCommand(463 + (state - 206) / 2, (address >> (4 * (state - 206))) & 0xFF);
    case 214:
        return registerCommand(467, m_keyMeter.ALA_Version);
    case 216:
        return registerCommand(468, m_keyMeter.ALA_DeviceType);
    case 218:
        return registerCommand(470 + Index_Key_Send, m_keyMeter.Key.at(Index_Key_Send));
    case 220:
        return registerCommand(460, 5);
    default:
        return {};
    }
}

// Mostly steps on by 2. In the N modes it jumps over states 112, 124 and 130, that is registers
// 421, 442 and 454. State 218 repeats for each key byte, registers 470 to 485, and after 220 the
// key is wiped and state 132 is used again to go back to listening.
int MBusWirelessScan::telitNext(int state)
{
    const bool n = nMode(m_settings.wMBusMode);
    switch (state) {
    case 110:
        return n ? 114 : 112;
    case 122:
        return n ? 126 : 124;
    case 128:
        return n ? 132 : 130;
    case 132:
        m_receiveMessage = true;
        return telitListening;
    case 216:
        Index_Key_Send = 0;
        return 218;
    case 218:
        ++Index_Key_Send;
        return Index_Key_Send >= keyBytes ? 220 : 218;
    case 220:
        Index_Key_Send = 0;
        forgetKey();
        return 132;
    default:
        return state + 2;
    }
}

// Even states send and move to the odd state after them, odd ones wait. State 104 sends register
// 400, 105 waits for the OK, and telitNext(104) then gives 106.
void MBusWirelessScan::telitStep()
{
    if (m_step % 2 == 0) {
        // Listening has to end before the command leaves, or UDP_Read would treat the module's OK
        // as a telegram and the wait would run out.
        if (m_step == 200)
            m_receiveMessage = false;
        sendCommand(telitCommand(m_step));
        ++m_step;
        return;
    }
    const int sent = m_step - 1;
    if (answered([](const QByteArray &answer) { return answer == QByteArrayView(telitOk); }))
        m_step = telitNext(sent);
}

void MBusWirelessScan::radioCraftsStep()
{
    const quint8 slot = quint8(m_keyMeter.RadioCrafts_Ind_Tab_Decript);
    switch (m_step) {
    // Configuration: memory read, the radio settings, the key slots cleared.
    case 300:
        Index_RadioCrafts_Position_Used = 1;
        sendCommand(oneByte(0x00));
        m_step = 301;
        break;
    case 301:
        if (answered(isPrompt))
            m_step = 302;
        break;
    case 302:
        // The character 0, not the zero byte that state 300 sends.
        sendCommand("0");
        m_step = 303;
        break;
    case 303:
        if (answered([](const QByteArray &answer) {
                return answer.size() == radioCraftsMemoryAnswer && answer.endsWith(prompt);
            }))
            m_step = 304;
        break;
    case 304:
        sendCommand("M");
        m_step = 305;
        break;
    case 305:
        if (answered(isPrompt))
            m_step = 306;
        break;
    case 306:
        sendCommand(Build_Radio_Config(m_settings.wMBusMode), configTime);
        m_step = 307;
        break;
    case 307:
        if (answeredOrSilent())
            m_step = 308;
        break;
    case 308:
        sendCommand(oneByte(0xFF));
        m_step = 309;
        break;
    case 309:
        if (answered(isPrompt)) {
            Index_RadioCrafts_Erase_Position = 0;
            m_step = 310;
        }
        break;
    case 310:
        // Head of the clearing loop, with the position starting at 0. Each round sends "B", raises
        // the position by one, sends it as the slot number and then a zero block. The first round
        // clears slot 1, the last slot 63, and the next check leaves for state 318.
        if (Index_RadioCrafts_Erase_Position >= lastErasedSlot) {
            m_step = 318;
            break;
        }
        sendCommand("B");
        m_step = 311;
        break;
    case 311:
        if (answered(isPrompt))
            m_step = 313;
        break;
    case 313:
        if (Index_RadioCrafts_Erase_Position > lastErasedSlot) {
            m_step = 318;
            break;
        }
        ++Index_RadioCrafts_Erase_Position;
        m_step = 314;
        break;
    case 314:
        sendCommand(oneByte(Index_RadioCrafts_Erase_Position), slotTime);
        m_step = 315;
        break;
    case 315:
        if (answeredOrSilent())
            m_step = 316;
        break;
    case 316:
        sendCommand(Build_Zero_Block());
        m_step = 317;
        break;
    case 317:
        if (answered(startsWithPrompt))
            m_step = 310;
        break;
    case 318:
        // The module leaves its command mode without a word.
        sendCommand("X");
        m_step = 319;
        break;
    case 319:
        m_receiveMessage = true;
        m_step = radioCraftsListening;
        break;

    // A meter's key: its address and its key into the meter's slot, the slot enabled.
    case 400:
        m_receiveMessage = false;
        sendCommand(oneByte(0x00));
        m_step = 401;
        break;
    case 401:
        if (answered(isPrompt))
            m_step = 402;
        break;
    case 402:
        sendCommand("B");
        m_step = 403;
        break;
    case 403:
        if (answered(isPrompt))
            m_step = 404;
        break;
    case 404:
        sendCommand(oneByte(slot), slotTime);
        m_step = 405;
        break;
    case 405:
        if (answeredOrSilent())
            m_step = 406;
        break;
    case 406:
        sendCommand(Build_Meter_ID(m_keyMeter));
        m_step = 407;
        break;
    case 407:
        if (answered(startsWithPrompt))
            m_step = 408;
        break;
    case 408:
        sendCommand("K");
        m_step = 409;
        break;
    case 409:
        if (answered(isPrompt))
            m_step = 410;
        break;
    case 410:
        sendCommand(oneByte(slot), slotTime);
        m_step = 411;
        break;
    case 411:
        if (answeredOrSilent())
            m_step = 412;
        break;
    case 412: {
        // The local block holds the key, so it is overwritten as soon as sendCommand returns.
        QByteArray block = Build_Key_Block(m_keyMeter);
        sendCommand(block);
        wipeSecret(block.data(), size_t(block.size()));
        m_step = 413;
        break;
    }
    case 413:
        if (answered(startsWithPrompt))
            m_step = 414;
        break;
    case 414:
        sendCommand("A");
        m_step = 415;
        break;
    case 415:
        if (answered(isPrompt))
            m_step = 416;
        break;
    case 416:
        sendCommand(oneByte(slot), slotTime);
        m_step = 417;
        break;
    case 417:
        if (answeredOrSilent())
            m_step = 418;
        break;
    case 418:
        // The length is given because the first byte is zero and would otherwise end the text at
        // once.
        sendCommand(QByteArray("\x00\x40", 2));
        m_step = 419;
        break;
    case 419:
        if (answered(isPrompt)) {
            forgetKey();
            // Shares the end of the configuration: "X" is sent, then listening resumes.
            m_step = 318;
        }
        break;
    default:
        break;
    }
}

bool MBusWirelessScan::closingStep()
{
    switch (m_step) {
    case closing:
        m_closingCount = 0;
        m_flags.AbortScan = false;
        m_flags.StopScan = false;
        // From a listening state: the gateway's reply to the disable command is an answer,
        // not a telegram, or the scan would wait out every try of it.
        m_receiveMessage = false;
        forgetKey();
        m_step = 501;
        break;
    case 501:
        // The disable command is sent at most three times. A wrong reply or a time-out comes back
        // here, and the scan ends even if the gateway stays silent.
        if (m_closingCount > 2 || !m_host.linkOpen()) {
            m_step = ended;
            break;
        }
        ++m_closingCount;
        sendCommand(disableConfigurationCommand);
        m_step = 502;
        break;
    case 502:
        if (Answer_Arrived)
            m_step = Ans_Array == QByteArrayView(disableConfigurationReply) ? ended : 501;
        else if (TimeOut_Elapsed())
            m_step = 501;
        break;
    case ended:
        // Later calls stop here, so closeLink and the host's scanEnded run once per scan. A scan
        // whose link could not be opened comes here directly from state 0.
        if (m_ended)
            break;
        m_ended = true;
        m_receiveMessage = false;
        m_host.closeLink();
        return true;
    default:
        break;
    }
    return false;
}
