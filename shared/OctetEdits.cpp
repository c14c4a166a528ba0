/*
 * Makes "." step from one address edit to the next. A single filter object, child of the first
 * edit, watches key presses in the chained edits and sets the focus itself. When the first edit is
 * deleted, the filter goes too and "." is an ordinary character again in the rest.
 */
#include "OctetEdits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

class OctetChain : public QObject
{
public:
    OctetChain(const QList<QLineEdit *> &edits, OctetEdits::LastDot last)
        : QObject(edits.first())
    {
        for (QLineEdit *edit : edits)
            m_edits.append(edit);
        // A "." typed into the last edit never reaches this filter.
        const qsizetype filtered =
            last == OctetEdits::LastDot::Typed ? edits.size() - 1 : edits.size();
        for (qsizetype i = 0; i < filtered; ++i)
            edits[i]->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The keypad's decimal point gives the same text, and counts the same.
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->text() != QLatin1String("."))
            return false;
        // The last edit has no successor and matches nothing here, so its "." is just swallowed
        // below.
        for (qsizetype i = 0; i + 1 < m_edits.size(); ++i) {
            if (m_edits[i] != watched)
                continue;
            QLineEdit *next = m_edits[i + 1];
            if (next && next->isVisible() && next->isEnabled())
                next->setFocus(Qt::TabFocusReason);
            break;
        }
        return true;
    }

private:
    // A deleted edit leaves a null entry in its place, so "." in the edit before it moves nowhere.
    QList<QPointer<QLineEdit>> m_edits;
};

} // namespace

void OctetEdits::chain(const QList<QLineEdit *> &edits, LastDot last)
{
    if (!edits.isEmpty())
        new OctetChain(edits, last);
}
