#pragma once

#include "cli/Command.h"

// tessaline compile CONFIG [--output DIR]: the compile and bank-file step of Update Device.
class Compile : public Command
{
public:
    static const QCommandLineOption OutputOption;

    Compile();

protected:
    ExitStatus run(const QCommandLineParser &parser, const ProductInfo &product) override;
};
