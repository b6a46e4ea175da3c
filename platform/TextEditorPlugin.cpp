// SPDX-License-Identifier: MIT
#include "TextEditorPlugin.h"

#include "TextEditor.h"
#include "ToolkitTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// The plugin's file: in the folder a test named, else beside the program, else in the installed
// plugin folder (CORVEL_EDITOR_FROM_PROGRAM, relative to the installed program's folder).
std::string PluginPath() {
    const std::string name = "/corvel-editor.so";
    if (!Folder().empty())
        return Folder() + name;
    const std::string program = QCoreApplication::applicationDirPath().toStdString();
    if (QFileInfo::exists(QString::fromStdString(program + name)))
        return program + name;
    return QDir::cleanPath(QString::fromStdString(program + "/" CORVEL_EDITOR_FROM_PROGRAM + name))
        .toStdString();
}

NewTextEditorFunction LoadPlugin() {
    const std::string path = PluginPath();
    // Kept loaded for the rest of the run: its editors' code must stay.
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin)
        throw CEditorPluginException(dlerror());
    auto* make = reinterpret_cast<NewTextEditorFunction>(dlsym(plugin, CORVEL_NEW_TEXT_EDITOR));
    if (!make)
        throw CEditorPluginException(dlerror());
    return make;
}

} // namespace

TextEditor& NewTextEditor(QWidget* parent) {
    // A throw leaves the static unset, so the next call tries again; after a success, changing the
    // folder has no effect.
    static const NewTextEditorFunction make = LoadPlugin();
    return *make(parent);
}

void SetTextEditorFolder(std::string folder) {
    Folder() = std::move(folder);
}

GbkText CEditorPluginException::GetErrorMessage() const {
    // A plain cut at 511 bytes could split a two-byte GBK character.
    const GbkText message = ToolkitTexts::EditorPluginFailure(GbkText::FromUtf8(m_strReason));
    return message.substr(0, GbkCutLength(message.Bytes(), 511));
}
