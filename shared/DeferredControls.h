#pragma once

#include "WindowLook.h"

#include <QList>
#include <QWidget>

// Windows whose controls are created when the window is first shown, or when one of its
// controls is first asked for, instead of when the program starts: every window exists
// from the start, but one the user never opens costs the start next to nothing.
//
// Such a window derives from DeferredWindow<its widget class>, which creates the
// controls before the first showing; it creates them in buildControls() and keeps them
// in DeferredControl members (they read as plain pointers):
//
//     class TFExample : public DeferredWindow<QDialog>, public LangWindow
//     {
//     public:
//         TFExample() { setWindowTitle(...); }
//         void Set_Lang() override
//         {
//             setWindowTitle(uiText(1));
//             if (!controlsCreated())
//                 return; // buildControls() takes the texts in use then
//             setLabelText(Label1, uiText(2));
//         }
//         DeferredControl<QLabel> Label1{this};
//
//     protected:
//         void buildControls() override; // ends with Set_Lang(), as a form's creation does
//     };
//
// What the window is before its controls exist (its title, its size) it sets in its
// constructor. Its texts, sizes and values then come out as if it had been built at
// once: the controls take the language in use when they are created, and the window is
// not polished before (see keepUnpolishedUntilShown). Whatever reads a control through
// its member, and applyGeometry(), creates the controls first; findChild() before that
// finds none.
class DeferredControls
{
public:
    explicit DeferredControls(QWidget *window) { keepUnpolishedUntilShown(window); }
    virtual ~DeferredControls() = default;
    DeferredControls(const DeferredControls &) = delete;
    DeferredControls &operator=(const DeferredControls &) = delete;

    // Creates the controls unless they exist.
    void ensureControls()
    {
        if (m_created)
            return;
        m_created = true;
        buildControls();
    }
    bool controlsCreated() const { return m_created; }

protected:
    virtual void buildControls() = 0;

private:
    bool m_created = false;
};

// A window of widget class Window (QDialog, QWidget) that creates its controls before it
// is first shown. A window that overrides setVisible() as well calls
// DeferredWindow<Window>::setVisible().
template <typename Window> class DeferredWindow : public Window, public DeferredControls
{
public:
    explicit DeferredWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {})
        : Window(parent, flags)
        , DeferredControls(this)
    {
    }

    void setVisible(bool visible) override
    {
        if (visible)
            ensureControls();
        Window::setVisible(visible);
    }
};

// A control of a DeferredControls window. Asking for it creates the window's controls
// first; inside buildControls() it is the pointer assigned so far.
template <typename T> class DeferredControl
{
public:
    explicit DeferredControl(DeferredControls *window)
        : m_window(window)
    {
    }
    DeferredControl &operator=(T *control)
    {
        m_control = control;
        return *this;
    }

    T *get() const
    {
        m_window->ensureControls();
        return m_control;
    }
    T *operator->() const { return get(); }
    operator T *() const { return get(); }

private:
    DeferredControls *m_window;
    T *m_control = nullptr;
};

// A list of controls of a DeferredControls window, as DeferredControl.
template <typename T> class DeferredControlList
{
public:
    explicit DeferredControlList(DeferredControls *window)
        : m_window(window)
    {
    }
    void append(T *control) { m_controls.append(control); }

    const QList<T *> &list() const
    {
        m_window->ensureControls();
        return m_controls;
    }
    T *at(qsizetype i) const { return list().at(i); }
    T *operator[](qsizetype i) const { return list().at(i); }
    qsizetype size() const { return list().size(); }
    auto begin() const { return list().begin(); }
    auto end() const { return list().end(); }

private:
    DeferredControls *m_window;
    QList<T *> m_controls;
};
