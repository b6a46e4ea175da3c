// SPDX-License-Identifier: MIT
#pragma once
// Builds the widget of one control of a template, by its kind.
#include "DialogTemplate.h"

#include <QString>
#include <functional>

class QObject;
class QWidget;
class TextEditor;

// A template's text, UTF-8; a null one is empty.
inline QString TemplateText(const char* utf8) {
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Where a control is built: the face it sits on, the window that takes its signals and watches
// the mouse in edits, and the way the notification of its kind reaches the dialog under its ID.
struct Site {
    QWidget* face;
    QObject* window;
    std::function<void()> notify;
};

// A control's widget, and for a multi-line edit the editor behind it.
struct Made {
    Made(QWidget* made) : widget(made) {}
    Made(QWidget* made, TextEditor* madeEditor) : widget(made), editor(madeEditor) {}
    QWidget* widget;
    TextEditor* editor = nullptr;
};

Made NewControl(const ControlTemplate& control, const Site& site);
