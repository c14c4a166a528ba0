#include "WindowBasics.h"

#include "Errors.h"
#include "MessageBoxes.h"
#include "ULanguage.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

bool runGuarded(QWidget *parent, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const TessalineError &error) {
        MessageBoxes::showError(parent, error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showError(parent, QString::fromUtf8(error.what()));
    }
    return false;
}

namespace {

// Sees Escape once the dialog's controls have let it pass (a cell editor takes its own
// Escape first) and the close box's request, before the dialog rejects on either.
class DiscardQuestion : public QObject
{
public:
    DiscardQuestion(QDialog *dialog, std::function<bool()> changed, int question)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_changed(std::move(changed))
        , m_question(question)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
                return false;
            if (keepEditing()) {
                event->accept();
                return true;
            }
            return false;
        }
        // Only the window system's request: a close the program asks for is its own.
        if (event->type() == QEvent::Close && event->spontaneous() && m_dialog->isVisible() &&
            keepEditing()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    bool keepEditing() const
    {
        return m_changed() &&
               MessageBoxes::ask(m_dialog, uiText(m_question)) != MessageBoxes::Answer::Yes;
    }

    QDialog *m_dialog;
    std::function<bool()> m_changed;
    int m_question;
};

} // namespace

void askBeforeDiscardingEdits(QDialog *dialog, std::function<bool()> changed, int question)
{
    new DiscardQuestion(dialog, std::move(changed), question);
}
