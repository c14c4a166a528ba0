#pragma once

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include <gtest/gtest.h>

#include <functional>

// The one thing a run keeps outside the state it hands on: the UI texts installed for
// uiText(). A ScopedGlobals takes them as they are and puts them back when it goes, however
// the test between ended, so that no test sees the texts another one installed.
class ScopedGlobals
{
public:
    ScopedGlobals() = default;
    ~ScopedGlobals() { installUiTexts(m_texts); }

    ScopedGlobals(const ScopedGlobals &) = delete;
    ScopedGlobals &operator=(const ScopedGlobals &) = delete;

private:
    QStringList m_texts = installedUiTexts();
};

// Changes one installed UI text for a test, as a language file would.
inline void setUiText(int n, const QString &text)
{
    QStringList texts = installedUiTexts();
    texts[n] = text;
    installUiTexts(texts);
}

// Changes every installed UI text for a test: text(n, the text installed now).
inline void setEveryUiText(const std::function<QString(int n, const QString &text)> &text)
{
    QStringList texts = installedUiTexts();
    for (int n = 0; n < texts.size(); ++n)
        texts[n] = text(n, texts.at(n));
    installUiTexts(texts);
}

// A test that changes the installed texts: it leaves them as it found them.
class GlobalsTest : public ::testing::Test
{
private:
    ScopedGlobals m_globals;
};

// A test that opens windows. Message boxes and file dialogs answer from their queues
// instead of waiting for a user, and are real ones again after the test; the windows a
// test keeps in its members are gone before the texts are put back.
class WindowTest : public GlobalsTest
{
protected:
    WindowTest()
    {
        MessageBoxes::setTestMode(true);
        FileDialogs::setTestMode(true);
    }
    ~WindowTest() override
    {
        MessageBoxes::setTestMode(false);
        FileDialogs::setTestMode(false);
    }
};
