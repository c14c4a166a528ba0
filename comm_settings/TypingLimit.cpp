#include "TypingLimit.h"

#include <QLineEdit>

#include <algorithm>

TypingLimit::TypingLimit(QLineEdit *edit, int limit, bool lowerCase)
    : QValidator(edit)
    , m_edit(edit)
    , m_accepted(edit->text())
    , m_limit(limit)
    , m_lowerCase(lowerCase)
{
    // While a change is validated the edit already holds the new text; remember the last
    // one it accepted.
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_accepted = text; });
}

void TypingLimit::setTextAsLoaded(const QString &text)
{
    // QLineEdit::setText runs the validator too, and would take a changed text from it.
    m_loading = true;
    m_edit->setText(text);
    m_loading = false;
}

QValidator::State TypingLimit::validate(QString &input, int &) const
{
    if (m_loading)
        return Acceptable;
    const QString &old = m_accepted;
    if (m_lowerCase) {
        // Only what was typed or pasted now.
        const qsizetype shorter = std::min(old.size(), input.size());
        qsizetype prefix = 0;
        while (prefix < shorter && old[prefix] == input[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const qsizetype length = input.size() - prefix - suffix;
        input.replace(prefix, length, input.mid(prefix, length).toLower());
    }
    if (input.size() > m_limit && input.size() > old.size())
        return Invalid;
    return Acceptable;
}
