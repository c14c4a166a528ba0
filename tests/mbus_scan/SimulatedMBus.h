#pragma once

#include "MBusTestFrames.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

// The gateway's analyzer link with an M-Bus of meters behind it, as a FakeGateway
// responder: the commands of the link, and in analyzer mode each frame passed to the bus
// and answered as the meters would, "NO_SLAVE" when none does. Several meters answering
// at once collide into bytes that are no valid answer.
class SimulatedMBus
{
public:
    struct Meter
    {
        TestMeter identity;
        // The answers to REQ_UD2 in turn; the last one repeats.
        QList<QByteArray> answers;
        int next = 0;
        bool selected = false;
    };

    QList<Meter> meters;
    // The gateway's replies to its commands (tests change them).
    std::optional<QByteArray> enableReply = QByteArray("\n\rAnalyzer_Mode Enabled!\n\r");
    std::optional<QByteArray> parametersReply = QByteArray("\n\rDone!");
    std::optional<QByteArray> disableReply = QByteArray("\n\rAnalyzer_Mode Disabled!\n\r");
    // Asked first for every request; an answer it gives replaces the bus's.
    std::function<std::optional<QList<QByteArray>>(const QByteArray &)> intercept;

    static QByteArray collision() { return QByteArray("\xE5\xE5", 2); }
    static QByteArray noSlave() { return QByteArray("NO_SLAVE\n\r"); }

    void addMeter(const TestMeter &identity, QList<QByteArray> answers)
    {
        meters.append({identity, std::move(answers)});
    }

    QList<QByteArray> respond(const QByteArray &request)
    {
        if (intercept) {
            if (const auto answer = intercept(request))
                return *answer;
        }
        const auto reply = [](const std::optional<QByteArray> &text) {
            return text ? QList<QByteArray>{*text} : QList<QByteArray>{};
        };
        if (request == "Korvan_Enable_Analyzer_Mode") {
            m_analyzer = enableReply.has_value();
            return reply(enableReply);
        }
        if (request == "Korvan_Disable_Analyzer_Mode") {
            m_analyzer = false;
            return reply(disableReply);
        }
        if (request.startsWith("Korvan_S_M:"))
            return reply(parametersReply);
        if (!m_analyzer)
            return {};
        return {bus(request)};
    }

private:
    QByteArray bus(const QByteArray &frame)
    {
        const auto at = [&frame](int i) { return quint8(frame.at(i)); };
        QList<Meter *> answering;
        if (frame.size() == 5 && at(0) == 0x10) {
            const quint8 c = at(1);
            const quint8 address = at(2);
            for (Meter &meter : meters) {
                if (address == 253 ? meter.selected : meter.identity.primary == address)
                    answering.append(&meter);
            }
            if (c == 0x40) {
                for (Meter *meter : answering)
                    meter->next = 0;
                return acknowledgeFrom(answering);
            }
            if (answering.isEmpty())
                return noSlave();
            if (answering.size() > 1)
                return collision();
            Meter *meter = answering.first();
            const QByteArray answer = meter->answers.value(meter->next);
            meter->next = qMin(meter->next + 1, int(meter->answers.size()) - 1);
            return answer;
        }
        if (frame.size() == 9 && at(6) == 0x50) { // application reset
            for (Meter &meter : meters) {
                if (meter.identity.primary == at(5))
                    answering.append(&meter);
            }
            return acknowledgeFrom(answering);
        }
        if (frame.size() == 17 && at(5) == 0xFD && at(6) == 0x52) { // selection
            const quint32 mask =
                quint32(at(7)) | quint32(at(8)) << 8 | quint32(at(9)) << 16 | quint32(at(10)) << 24;
            for (Meter &meter : meters) {
                meter.selected = matches(mask, meter.identity.id);
                meter.next = 0;
                if (meter.selected)
                    answering.append(&meter);
            }
            return acknowledgeFrom(answering);
        }
        return noSlave();
    }

    static bool matches(quint32 mask, quint32 id)
    {
        for (int shift = 0; shift < 32; shift += 4) {
            const quint32 digit = (mask >> shift) & 0x0F;
            if (digit != 0x0F && digit != ((id >> shift) & 0x0F))
                return false;
        }
        return true;
    }

    static QByteArray acknowledgeFrom(const QList<Meter *> &answering)
    {
        if (answering.isEmpty())
            return noSlave();
        return answering.size() == 1 ? QByteArray(1, char(0xE5)) : collision();
    }

    bool m_analyzer = false;
};
