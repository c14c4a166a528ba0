#pragma once

#include "device/ReachabilityCheck.h"

#include <QList>

#include <cstdint>

// A device that answers every echo request at once, or never; notes each address the probe
// was opened for.
class FakeEchoProbe : public EchoProbe
{
public:
    FakeEchoProbe(bool answers, QList<uint32_t> *opened)
        : m_answers(answers)
        , m_opened(opened)
    {
    }
    bool open(uint32_t address, QString *) override
    {
        m_opened->append(address);
        return true;
    }
    bool sendRequest(QString *) override { return true; }
    bool replied() override { return m_answers; }

private:
    bool m_answers;
    QList<uint32_t> *m_opened;
};
