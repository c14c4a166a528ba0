#include <gtest/gtest.h>

#ifdef TESSALINE_GUI_TEST
#include "shared/WindowLook.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#else
#include <QCoreApplication>
#endif

int main(int argc, char **argv)
{
#ifdef TESSALINE_GUI_TEST
    // Widgets are driven without a screen: an offscreen one as large as a desktop's, where
    // every window opens at its own size. A test of a smaller screen names its own
    // configuration (QT_QPA_PLATFORM=offscreen:configfile=...).
    QTemporaryDir screens;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && screens.isValid()) {
        QFile desktop(screens.filePath(QStringLiteral("desktop.json")));
        if (desktop.open(QIODevice::WriteOnly) &&
            desktop.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920,
                          "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0 &&
            desktop.flush())
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + desktop.fileName().toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useWindowLookStyle();
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
