#pragma once

#include <QString>
#include <QStringList>

// The UI texts: every text the windows and messages show, addressed by number.

// The English base texts, baseTextCount of them.
QStringList defaultTexts();

// Applies the lines of a language file to texts. Returns false, with texts unchanged, when
// the file cannot be read; *error (when given) says why.
bool applyLanguageFile(QStringList &texts, const QString &path, QString *error = nullptr);

// The texts of the language named languageName, from its file in languageDir over the base
// texts; falls back to "English" (and says so in languageName) when that file does not
// exist. *problem (when given) says why the file of a language other than English was not
// read.
QStringList languageTexts(const QString &languageDir, QString &languageName,
                          QString *problem = nullptr);

// uiText() reads the texts the running program installed from its context, at its start and
// whenever the user picks another language, as Qt's tr() reads the installed translators.
// It stays a free function so that the three hundred places that show a text by its number
// stay plain; everything else about a run is handed on in its ProgramContext.
void installUiTexts(const QStringList &texts);
const QStringList &installedUiTexts();

// Installs the base texts: a command's messages and most tests start from these.
void Load_Default_Texts();

// Entry n of the installed texts, or the empty text for a number outside the table.
QString uiText(int n);
