#pragma once

#include "cli/Command.h"

// tessaline compile CONFIG [--output DIR]: the compile and bank-file step of Update Device.
class Compile : public Command
{
public:
    Compile();
    ExitStatus execute(const QStringList &arguments) override;
};
