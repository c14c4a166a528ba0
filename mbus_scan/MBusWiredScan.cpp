/*
 * Finds the M-Bus meters behind a gateway with a state machine whose states mostly come in pairs:
 * one sends a request, the next waits for the answer or the timeout. UDP_Read fills a single
 * answer buffer, sendFrame lowers the arrival flag and restarts the clock, and the waiting step
 * judges both. After analyzer mode and bus settings, the scan either walks the primary addresses
 * or searches the identification digits as a tree, reading each meter it reaches into the shared
 * result list. Both ways, and failures and aborts too, finish in step 203, which reports the end
 * once per start.
 */
#include "MBusWiredScan.h"

#include "MBusRecordDecoder.h"

using namespace GatewayLink;

namespace {

// The highest primary address a meter may have; 253 to 255 address all meters or the
// selected one.
constexpr int lastPrimaryAddress = 250;
constexpr quint8 selectedMeter = 253;
constexpr quint8 allMeters = 255;
// Pauses before each frame, which give the bus time to settle.
constexpr int primaryPause = 500;
constexpr int secondaryPause = 800;
// The states of the secondary scan's digit levels: 108 (most significant digit) to 122.
constexpr int firstLevelStep = 108;
constexpr int lastLevel = 7;

// Each level owns two steps, the even offset to send the selection and the next one to wait for
// its answer. Level 0 has 108 and 109, level 7 has 122 and 123, so 124 is free for reading the
// selected meter.
int levelStep(int level)
{
    return firstLevelStep + 2 * level;
}

} // namespace

MBusWiredScan::MBusWiredScan(WiredScanHost &host, ScanFlags &flags, TSlaveMBusList &slaves)
    : m_host(host)
    , m_flags(flags)
    , m_slaves(slaves)
{
    Ans_Array.reserve(answerBufferSize);
}

// Other per-scan state is set by the steps themselves. StopScan is not lowered here or in any
// step, so the caller must do it: left set, it ends the scan before the first meter is asked.
void MBusWiredScan::start(const WiredScanSettings &settings)
{
    m_settings = settings;
    m_step = 0;
    m_ended = false;
    Answer_Arrived = false;
}

void MBusWiredScan::UDP_Read(QByteArrayView datagram)
{
    if (datagram.size() > answerBufferSize)
        return;
    // The view does not own its bytes, so they are copied. A later datagram replaces one that no
    // step has looked at yet.
    Ans_Array = datagram.toByteArray();
    Answer_Arrived = true;
}

void MBusWiredScan::sendFrame(const QByteArray &datagram)
{
    // Without this, an answer to the previous request would count for the new one. The old bytes
    // stay in Ans_Array, so steps must test the flag before the content.
    Answer_Arrived = false;
    // The wait counts from before the request leaves: its answer cannot come earlier.
    Start_Send = m_host.ticks();
    m_host.send(datagram);
}

// TimeOut_Calc lasts from step to step: a step that sends without setting it waits under the last
// value, as steps 5 and 7 do with the short one from step 4.
bool MBusWiredScan::TimeOut_Elapsed() const
{
    // The ticks only grow, so no wrap of a counter can end a wait early.
    return m_host.ticks() - Start_Send > TimeOut_Calc;
}

bool MBusWiredScan::answerIs(const char *reply) const
{
    return Ans_Array == QByteArrayView(reply);
}

bool MBusWiredScan::answerIsAcknowledge() const
{
    return Answer_Arrived && Ans_Array.size() == 1 && Ans_Array[0] == acknowledge;
}

void MBusWiredScan::storeAnswer(bool *complete)
{
    // The first answer of a meter is passed with index -1, later ones with the index the previous
    // call returned. The range check keeps an unusable index from being passed on.
    const bool first = Num_Frame_Read == 0 || Index_Device < 0 || Index_Device >= m_slaves.size();
    quint8 done = 1;
    Index_Device = Add_Wired_Slave(m_slaves, Ans_Array, first ? -1 : Index_Device, &done);
    // Counted before the comparison with Cut_After, so a limit of 0 or 1 stops after the first
    // answer and 3 after the third, even if more would follow.
    ++Num_Frame_Read;
    *complete = done == 1 || Num_Frame_Read >= m_settings.Cut_After;
}

void MBusWiredScan::Scan_Decode()
{
    if (m_flags.AbortScan.load())
        m_step = 200;
    const bool primary = m_settings.ScanType == TScanType::saPrimaryAddress;
    const int added = m_settings.Add_TimeOut;
    const int shortTimeout = shortFrameTimeout(m_settings.Baudrate, added);
    const int longTimeout = longFrameTimeout(m_settings.Baudrate, added);
    const bool elapsed = TimeOut_Elapsed();

    switch (m_step) {
    // Analyzer mode and the bus settings.
    case 0: {
        // Lowered first, so a scan that fails early ends without the notice that it ran through.
        Enable_Send_In_Last_Step = false;
        m_flags.Result = 1;
        if (!m_host.openLink(m_settings)) {
            // Without a link there is no gateway to take leave of.
            m_flags.Result = 2;
            m_step = 203;
            break;
        }
        TimeOut_Calc = commandTimeout(added);
        sendFrame(QByteArray(enableAnalyzerCommand));
        m_step = 1;
        break;
    }
    case 1:
        if (Answer_Arrived && answerIs(enableAnalyzerReply)) {
            ID_Dev_Primary = -1;
            m_step = 300;
        } else if (Answer_Arrived || elapsed) {
            // A wrong reply ends the scan just as silence does; there is no second try.
            m_flags.Result = 2;
            m_step = 200;
        }
        break;
    case 300:
        m_flags.Result = 1;
        TimeOut_Calc = commandTimeout(added);
        sendFrame(Build_Set_MBus_Param(quint32(m_settings.Baudrate), m_settings.Parity));
        m_step = 301;
        break;
    case 301:
        if (Answer_Arrived && answerIs(setParametersReply)) {
            m_step = primary ? 2 : 100;
        } else if (Answer_Arrived || elapsed) {
            m_flags.Result = 2;
            m_step = 200;
        }
        break;

    // Primary scan: addresses 0 to 250 in turn.
    case 2:
        TimeOut_Calc = shortTimeout;
        ID_Dev_Primary = -1;
        m_host.notify(1, 0, 0, 1);
        m_host.pause(primaryPause);
        sendFrame(Build_SND_NKE(allMeters));
        m_step = 3;
        break;
    case 3:
        // The broadcast is only preparation, so the scan goes on whether or not something answers.
        if (Answer_Arrived || elapsed)
            m_step = 4;
        break;
    case 4:
        TimeOut_Calc = shortTimeout;
        Num_Frame_Read = 0;
        ++ID_Dev_Primary;
        // A stop takes effect between addresses: a meter being read is finished first. It then
        // ends like the pass beyond 250, with the notice of step 203.
        if (ID_Dev_Primary <= lastPrimaryAddress && !m_flags.StopScan.load()) {
            m_host.asking(ID_Dev_Primary, 1);
            m_step = m_settings.App_Reset ? 5 : m_settings.SND_NKE ? 7 : 9;
        } else {
            Type_To_Send_In_Last_Step = 1;
            Enable_Send_In_Last_Step = true;
            m_flags.Result = 1;
            m_step = 200;
        }
        break;
    case 5:
        m_host.pause(primaryPause);
        sendFrame(Build_App_Reset(quint8(ID_Dev_Primary), m_settings.cField));
        m_step = 6;
        break;
    case 6:
        // Any other answer is ignored until the time is up. Silence does not rule the address out
        // either, since only the data request decides whether a meter is there.
        if (answerIsAcknowledge() || elapsed)
            m_step = m_settings.SND_NKE ? 7 : 9;
        break;
    case 7:
        m_host.pause(primaryPause);
        sendFrame(Build_SND_NKE(quint8(ID_Dev_Primary)));
        m_step = 8;
        break;
    case 8:
        if (answerIsAcknowledge() || elapsed)
            m_step = 9;
        break;
    case 9:
        TimeOut_Calc = longTimeout;
        m_host.pause(primaryPause);
        sendFrame(Build_REQ_UD2(quint8(ID_Dev_Primary), Num_Frame_Read, m_settings.cField));
        m_step = 10;
        break;
    case 10: {
        // Byte 5 of a long frame (68 L L 68 C A) is the address, and it is read only once the
        // frame has proved valid. Dropping a foreign answer does not restart the clock, so such
        // answers cannot prolong the wait.
        ID_Dev_Found = false;
        // A meter's late answer must not be listed under the address asked after it: an
        // answer from another address is dropped and the wait goes on.
        if (Answer_Arrived && isValidRspUd(Ans_Array) && quint8(Ans_Array[5]) != ID_Dev_Primary)
            Answer_Arrived = false;
        if (Answer_Arrived && isValidRspUd(Ans_Array)) {
            bool complete = false;
            storeAnswer(&complete);
            if (complete) {
                ID_Dev_Found = true;
                m_host.notify(2, ID_Dev_Primary, 1, 1);
                m_step = 4;
            } else {
                // Back to 9 rather than 4, because step 4 would reset Num_Frame_Read and move to
                // the next address.
                m_step = 9;
            }
        } else if (Answer_Arrived || TimeOut_Elapsed()) {
            m_host.notify(2, ID_Dev_Primary, 0, 1);
            m_step = 4;
        }
        break;
    }

    // Secondary scan: the digits of the identification number, depth first.
    case 100:
        TimeOut_Calc = shortTimeout;
        m_host.notify(1, 0, 0, 2);
        // Here SND_NKE goes before the application reset, the reverse of the primary scan.
        m_step = m_settings.SND_NKE ? 101 : m_settings.App_Reset ? 103 : 105;
        break;
    case 101:
        m_host.pause(secondaryPause);
        sendFrame(Build_SND_NKE(selectedMeter));
        m_step = 102;
        break;
    case 102:
        if (answerIsAcknowledge() || elapsed)
            m_step = m_settings.App_Reset ? 103 : 105;
        break;
    case 103:
        m_host.pause(secondaryPause);
        sendFrame(Build_App_Reset(allMeters, m_settings.cField));
        m_step = 104;
        break;
    case 104:
        if (answerIsAcknowledge() || elapsed)
            m_step = 105;
        break;
    case 105:
        m_host.pause(secondaryPause);
        sendFrame(Build_SND_NKE(allMeters));
        m_step = 106;
        break;
    case 106:
        if (Answer_Arrived || elapsed)
            m_step = 107;
        break;
    case 107:
        // secondaryLevel raises a digit before using it, so -1 makes the first selection start
        // with 0.
        m_digits.fill(-1);
        m_step = firstLevelStep;
        break;
    case 124:
        TimeOut_Calc = longTimeout;
        m_host.pause(secondaryPause);
        sendFrame(Build_REQ_UD2(selectedMeter, Num_Frame_Read, m_settings.cField));
        m_step = 125;
        break;
    case 125:
        ID_Dev_Found = false;
        if (Answer_Arrived && isValidRspUd(Ans_Array)) {
            bool complete = false;
            storeAnswer(&complete);
            if (complete) {
                // The selection steps set no timeout of their own, so the long one must be
                // replaced before going back to them.
                TimeOut_Calc = shortTimeout;
                ID_Dev_Found = true;
                bool ok = false;
                // Base 16 turns each digit into a nibble, the form notify expects: 12345678
                // becomes 0x12345678. Text that does not parse is reported as 0.
                const quint32 id = m_slaves.at(Index_Device).Secondary_Addresss.toUInt(&ok, 16);
                m_host.notify(2, ok ? id : 0, 1, 2);
                m_step = Sec_Add_Next_Step;
            } else {
                m_step = 124;
            }
        } else if (Answer_Arrived) {
            // Several meters answered as one: look at the next digit under this prefix.
            TimeOut_Calc = shortTimeout;
            // The next step is two further on, for example 112 to 114. At the last level there is
            // no deeper digit, so the search goes on with the next value of that one.
            if (Sec_Add_Next_Step < levelStep(lastLevel))
                Sec_Add_Next_Step += 2;
            m_step = Sec_Add_Next_Step;
        } else if (elapsed) {
            TimeOut_Calc = shortTimeout;
            m_step = Sec_Add_Next_Step;
        }
        break;

    // The end: analyzer mode off, the link closed.
    case 200:
        Count_Disable_Analyzer = 0;
        // Must fall here: while it is set, every call is sent back to step 200 and the closing
        // steps would never run.
        m_flags.AbortScan = false;
        m_step = 201;
        break;
    case 201:
        // The command to leave analyzer mode is sent at most three times; after that the link is
        // closed without the expected reply.
        if (!m_host.linkOpen() || Count_Disable_Analyzer >= 3) {
            m_step = 203;
            break;
        }
        ++Count_Disable_Analyzer;
        TimeOut_Calc = commandTimeout(added);
        sendFrame(QByteArray(disableAnalyzerCommand));
        m_step = 202;
        break;
    case 202:
        if (Answer_Arrived)
            m_step = answerIs(disableAnalyzerReply) ? 203 : 201;
        else if (elapsed)
            m_step = 201;
        break;
    case 203:
        // Step 203 stays current between scans, so further calls must do nothing until start
        // lowers m_ended.
        if (m_ended)
            break;
        m_ended = true;
        m_host.closeLink();
        if (Enable_Send_In_Last_Step)
            m_host.notify(3, 0, 0, Type_To_Send_In_Last_Step);
        m_host.scanEnded();
        break;
    default:
        // Covers 108 to 123. Step 113, for example, is offset 5: level 2, and odd, so it waits for
        // the answer.
        if (m_step >= firstLevelStep && m_step <= levelStep(lastLevel) + 1) {
            const int level = (m_step - firstLevelStep) / 2;
            if ((m_step - firstLevelStep) % 2 == 0)
                secondaryLevel(level);
            else
                secondaryAnswer(level, elapsed);
        }
        break;
    }
}

void MBusWiredScan::secondaryLevel(int level)
{
    // Unlike a stopped primary scan, this one ends without the notice that it ran through.
    if (m_flags.StopScan.load()) {
        m_step = 200;
        return;
    }
    ++m_digits[level];
    // Digits below this level belong to the previous prefix; as wildcards again, they start from 0
    // on the next descent.
    for (int lower = level + 1; lower <= lastLevel; ++lower)
        m_digits[lower] = -1;
    // With all ten values tried, the search returns to the level above, which raises its own
    // digit: after 19 comes 2 with the rest open.
    if (m_digits[level] > 9) {
        if (level == 0) {
            Type_To_Send_In_Last_Step = 2;
            Enable_Send_In_Last_Step = true;
            m_step = 200;
        } else {
            m_step = levelStep(level - 1);
        }
        return;
    }
    // Eight digits fill the 32 bits exactly: 1, 2 and six open ones give 0x12FFFFFF.
    quint32 selected = 0;
    for (const int digit : m_digits)
        selected = selected << 4 | (digit < 0 ? 0xF : quint32(digit));
    m_host.asking(selected, 2);
    m_host.pause(secondaryPause);
    sendFrame(Build_Select_Secondary(m_digits, m_settings.cField));
    m_step = levelStep(level) + 1;
}

void MBusWiredScan::secondaryAnswer(int level, bool elapsed)
{
    const int step = levelStep(level);
    if (answerIsAcknowledge()) {
        // One meter took the selection: read it.
        Num_Frame_Read = 0;
        // Returning to this step after the read raises the same digit, so the search continues
        // beside the meter just read.
        Sec_Add_Next_Step = step;
        m_step = 124;
    } else if (Answer_Arrived) {
        // Several meters under this prefix (their acknowledgements collide): go one digit
        // deeper, unless every digit is already given.
        m_step = answerIs(noSlaveReply) || level == lastLevel ? step : step + 2;
    } else if (elapsed) {
        m_step = step;
    }
}
