// The floor the program's start is measured against: a QApplication showing one empty
// QWidget of the size given as "width height". Started by BenchProgramStart.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    if (argc >= 3)
        window.resize(QString::fromLocal8Bit(argv[1]).toInt(),
                      QString::fromLocal8Bit(argv[2]).toInt());
    window.show();
    return app.exec();
}
