#pragma once

#include "cli/Command.h"

#include <QDate>

// tessaline export gsdml|gsd|eds|mib CONFIG --output PATH [--name TEXT] [--force]: the
// device description files, the same files as the export windows write.
class Export : public Command
{
public:
    static const QCommandLineOption OutputOption;
    static const QCommandLineOption NameOption;
    static const QCommandLineOption ForceOption;

    Export();

    // One example for each export the gateway offers.
    QStringList examplesFor(const ProductInfo &product) const override;

    // Test seam: the date a GSDML file name carries; today's unless set.
    void setToday(const QDate &today) { m_today = today; }

protected:
    ExitStatus run(const QCommandLineParser &parser, const ProductInfo &product) override;

private:
    QDate m_today;
};

// Whether the gateway has the export of that kind ("gsdml", "gsd", "eds", "mib"): the
// exports its row offers.
bool productHasExport(const ProductInfo &product, const QString &kind);
