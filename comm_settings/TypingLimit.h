#pragma once

#include <QValidator>

class QLineEdit;

// Limits what the user types into an edit, never what is already there: a text loaded
// from a file that is longer than the limit stays whole until the user edits it, and may
// then shrink but not grow. (QLineEdit::setMaxLength would cut such a text as soon as it
// is set.) With lowerCase, typed letters become lower case.
class TypingLimit : public QValidator
{
    Q_OBJECT

public:
    TypingLimit(QLineEdit *edit, int limit, bool lowerCase = false);

    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }

    // Puts a text into the edit exactly as given: neither cut nor changed in case.
    void setTextAsLoaded(const QString &text);

    State validate(QString &input, int &pos) const override;

private:
    QLineEdit *m_edit;
    QString m_accepted; // the edit's text before the change being validated
    int m_limit;
    bool m_lowerCase;
    bool m_loading = false;
};
