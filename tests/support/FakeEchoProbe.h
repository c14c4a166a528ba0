#pragma once

#include "device/IcmpEcho.h"
#include "device/ReachabilityCheck.h"

#include <QList>

#include <cstdint>

// A device that answers every echo request at once, or never; notes each address the probe
// was opened for. With sendError, the system refuses every request as the ICMP socket reports
// it (ENETUNREACH: the address's network has no route).
class FakeEchoProbe : public EchoProbe
{
public:
    FakeEchoProbe(bool answers, QList<uint32_t> *opened, int sendError = 0)
        : m_answers(answers)
        , m_opened(opened)
        , m_sendError(sendError)
    {
    }
    bool open(uint32_t address, QString *) override
    {
        m_opened->append(address);
        m_address = address;
        return true;
    }
    bool sendRequest(QString *error) override
    {
        if (m_sendError == 0)
            return true;
        if (error)
            *error = echoRequestError(m_address, m_sendError);
        return false;
    }
    bool replied() override { return m_answers; }

private:
    bool m_answers;
    QList<uint32_t> *m_opened;
    int m_sendError;
    uint32_t m_address = 0;
};
