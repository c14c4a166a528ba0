// The floor of BenchCompileCommand: a Qt program without a window that starts and ends at
// once, linked to Qt Core alone.

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
