// Stands in for the user of the real executable, for a test that must run the program
// itself rather than its windows in the test's own process. A Qt input plugin: Qt loads it
// into the program at the start when QT_PLUGIN_PATH leads to it and QT_QPA_GENERIC_PLUGINS
// says "tessalineuser:NAME". It waits for the main window, creates the configuration NAME
// through New Configuration as a user would (the buttons and the name's edit, by their
// object names), and once the main window is done with it says "created NAME" on stdout.
// Then it does nothing more: the program runs on until the test ends it.

#include <QApplication>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

class NewConfigurationUser : public QObject
{
public:
    explicit NewConfigurationUser(const QString &name)
        : m_name(name)
    {
        // Both poll: the click below returns only once New Configuration has closed, and a
        // timer does not fire again while its own handler runs.
        m_waitForMain.setInterval(20);
        connect(&m_waitForMain, &QTimer::timeout, this, [this] { clickNew(); });
        m_fillDialog.setInterval(20);
        connect(&m_fillDialog, &QTimer::timeout, this, [this] { fillDialog(); });
        m_waitForMain.start();
    }

private:
    void clickNew()
    {
        QPushButton *button = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("FTessalineFirmWare") && window->isVisible())
                button = window->findChild<QPushButton *>(QStringLiteral("Btn_New"));
        }
        if (!button)
            return;
        m_waitForMain.stop();
        m_fillDialog.start();
        button->click();
        m_fillDialog.stop();
        std::printf("created %s\n", m_name.toLocal8Bit().constData());
        std::fflush(stdout);
    }

    void fillDialog()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("FNew_Project") ||
            !dialog->isVisible())
            return;
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"));
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("Btn_OK"));
        if (!edit || !ok)
            return;
        m_fillDialog.stop();
        edit->setText(m_name);
        ok->click();
    }

    QString m_name;
    QTimer m_waitForMain;
    QTimer m_fillDialog;
};

class UserStandInPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "UserStandIn.json")

public:
    QObject *create(const QString &key, const QString &configurationName) override
    {
        if (key.compare(QLatin1String("tessalineuser"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new NewConfigurationUser(configurationName);
    }
};

} // namespace

#include "UserStandIn.moc"
