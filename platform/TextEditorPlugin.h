// SPDX-License-Identifier: MIT
#pragma once
// Loads the multi-line edit's plugin the first time a window needs one, and makes its editors.
// The plugin is looked for beside the program (a build tree, a staged copy) and, when it is not
// there, in the folder that the installation gives it, found from the program's own folder.
#include "Failures.h"

#include <string>

class QWidget;
class TextEditor;

// A new editor, owned by `parent`. Raises CEditorPluginException when the plugin cannot be
// loaded.
TextEditor& NewTextEditor(QWidget* parent);

// Where the plugin is looked for instead of the program's folders: for programs that run from
// elsewhere in the build tree, such as tests. Call before the first editor is made.
void SetTextEditorFolder(std::string folder);

// The plugin is missing or cannot be loaded.
class CEditorPluginException : public CException {
public:
    explicit CEditorPluginException(std::string reason) : m_strReason(std::move(reason)) {}
    GbkText GetErrorMessage() const override;

    std::string m_strReason; // UTF-8, as the loader gives it
};
