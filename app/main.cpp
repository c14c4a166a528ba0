#include "app/AppStart.h"
#include "app/ULanguage.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Portable: everything the configurator keeps lives beside the executable.
    prepareSharedState(QCoreApplication::applicationDirPath());

    QLabel window(SW_Code + QLatin1Char('\n') + SW_Desc);
    window.setWindowTitle(Main_Title);
    window.show();
    return app.exec();
}
