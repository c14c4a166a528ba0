#pragma once

#include "mbus_scan/WirelessTelegram.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <array>
#include <functional>
#include <optional>

// The gateway's radio link with a radio module inside, as a FakeGateway responder: the
// gateway's configuration mode and its name for the module, a Telit module that answers
// "OK\r" to every AT command and keeps its registers, or a RadioCrafts module with its
// byte commands, prompts and key slots.
class SimulatedRadio
{
public:
    struct Slot
    {
        QByteArray meterId; // 8 bytes
        QByteArray key;     // 16 bytes
        QByteArray enable;  // what followed "A" and the slot
    };

    explicit SimulatedRadio(TRadioModule module)
        : module(module)
    {
    }

    TRadioModule module;
    // The gateway's replies (tests change them).
    std::optional<QByteArray> enableReply = QByteArray("\n\rConfiguration_Mode Enabled!\n\r");
    std::optional<QByteArray> disableReply = QByteArray("\n\rConfiguration_Mode Disabled!\n\r");
    std::optional<QByteArray> typeReply; // the module's own name when not set
    std::optional<QByteArray> telitOk = QByteArray("OK\r");
    // RadioCrafts: what follows its prompt after a meter identity or a key (the scanner
    // looks only at the first byte there).
    QByteArray afterDataPrompt;
    // Asked first for every request; an answer it gives replaces the module's.
    std::function<std::optional<QList<QByteArray>>(const QByteArray &)> intercept;

    // Telit: the registers written, by number.
    QMap<int, int> registers;
    // RadioCrafts: the key slots written, by number.
    QMap<int, Slot> keySlots;
    QByteArray radioConfig;

    QList<QByteArray> respond(const QByteArray &request)
    {
        if (intercept) {
            if (const auto answer = intercept(request))
                return *answer;
        }
        const auto reply = [](const std::optional<QByteArray> &text) {
            return text ? QList<QByteArray>{*text} : QList<QByteArray>{};
        };
        if (request == "Korvan_Enable_Configuration_Mode") {
            m_configuration = enableReply.has_value();
            return reply(enableReply);
        }
        if (request == "Korvan_Disable_Configuration_Mode") {
            m_configuration = false;
            return reply(disableReply);
        }
        if (request == "Korvan_Type_Radio_Module") {
            if (typeReply)
                return {*typeReply};
            return {module == TRadioModule::rmTelit ? QByteArray("\n\rTELIT\n\r")
                                                    : QByteArray("\n\rRADIOCRAFTS\n\r")};
        }
        if (!m_configuration)
            return {};
        return module == TRadioModule::rmTelit ? telit(request) : radioCrafts(request);
    }

private:
    QList<QByteArray> telit(const QByteArray &request)
    {
        if (request.startsWith("ATS") && request.endsWith('\r')) {
            const QList<QByteArray> parts = request.mid(3).chopped(1).split('=');
            if (parts.size() == 2)
                registers[parts[0].toInt()] = parts[1].toInt();
        }
        return telitOk ? QList<QByteArray>{*telitOk} : QList<QByteArray>{};
    }

    QList<QByteArray> radioCrafts(const QByteArray &request)
    {
        const QList<QByteArray> promptOnly{QByteArray(">")};
        // What the next datagram is, after a command that takes data.
        switch (m_expect) {
        case Expect::ConfigPairs:
            if (request == QByteArray(1, char(0xFF))) {
                m_expect = Expect::Command;
                return promptOnly;
            }
            radioConfig += request;
            return {};
        case Expect::Slot:
            m_slot = request.isEmpty() ? 0 : quint8(request.at(0));
            m_expect = Expect::SlotData;
            return {};
        case Expect::SlotData:
            m_expect = Expect::Command;
            if (m_command == 'A') {
                keySlots[m_slot].enable = request;
                return promptOnly;
            }
            if (m_command == 'B')
                keySlots[m_slot].meterId = request;
            else
                keySlots[m_slot].key = request;
            return {'>' + afterDataPrompt};
        case Expect::Command:
            break;
        }
        if (request.size() != 1)
            return {};
        switch (request.at(0)) {
        case 0x00:
            return promptOnly;
        case '0':
            return {QByteArray(256, char(0x11)) + '>'};
        case 'M':
            m_expect = Expect::ConfigPairs;
            return promptOnly;
        case 'B':
        case 'K':
        case 'A':
            m_command = request.at(0);
            m_expect = Expect::Slot;
            return promptOnly;
        case 'X':
        default:
            return {};
        }
    }

    enum class Expect { Command, ConfigPairs, Slot, SlotData };
    bool m_configuration = false;
    Expect m_expect = Expect::Command;
    char m_command = 0;
    int m_slot = 0;
};
