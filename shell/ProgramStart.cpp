/*
 * Creates the main window and puts off building the rest until that window has first been painted
 * or calls the parts source it was given, unless the caller wants everything at once. Each way
 * leads to assembleRest(), which does its work only once. Exceptions that escape event handling
 * end as message boxes in notify().
 */
#include "ProgramStart.h"

#include "TFTessalineFirmWare.h"

#include "shared/Errors.h"
#include "shared/MessageBoxes.h"

#include <QEvent>
#include <QWidget>

namespace {

// Calls done() once, after the first paint of a window has gone to the screen.
class FirstPaintWatch : public QObject
{
public:
    // Being the window's child, the watch goes with it, and a queued call not yet delivered is
    // then dropped.
    FirstPaintWatch(QWidget *window, std::function<void()> done)
        : QObject(window)
        , m_done(std::move(done))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The window paints on this event and sends the picture to the screen before
            // the event loop comes to what is posted now.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Kept in a local, so that the function outlives this object should the call
                    // destroy the window.
                    const std::function<void()> done = std::move(m_done);
                    deleteLater();
                    done();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_done;
};

} // namespace

ProgramWindows::ProgramWindows(const QString &exeDir, const ProductInfo &product,
                               const Assembly &assemble, Rest rest)
    : m_main(std::make_unique<TFTessalineFirmWare>(exeDir, product))
    , m_assemble(assemble)
{
    if (rest == Rest::AtOnce) {
        assembleRest();
        return;
    }
    m_main->setPartsSource([this] { assembleRest(); });
    new FirstPaintWatch(m_main.get(), [this] { assembleRest(); });
}

void ProgramWindows::assembleRest()
{
    if (!m_assemble)
        return;
    const Assembly assemble = std::move(m_assemble);
    // Cleared before the call, since moving need not empty it: a request that comes in during
    // assembly then returns at once instead of building the parts twice.
    m_assemble = nullptr;
    m_main->setParts(assemble(*this));
}

ProgramState &ProgramWindows::state() const
{
    return m_main->state();
}

ProgramWindows::~ProgramWindows()
{
    // Last adopted goes first; the main window, a member, is destroyed only after this loop.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        delete *it;
}

void ProgramWindows::adopt(QWidget *window, const char *objectName)
{
    window->setObjectName(QLatin1String(objectName));
    m_windows.append(window);
}

bool TessalineApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TessalineError &error) {
        MessageBoxes::showError(nullptr, error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showError(nullptr, QString::fromUtf8(error.what()));
    }
    return false;
}
