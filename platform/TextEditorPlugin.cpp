/*
 * Loads the editor's shared library on the first request and keeps its factory function for later
 * ones; load failures surface as an exception carrying the loader's reason.
 */
#include "TextEditorPlugin.h"

#include "TextEditor.h"
#include "ToolkitTexts.h"

#include <QCoreApplication>
#include <dlfcn.h>

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

NewTextEditorFunction LoadPlugin() {
    const std::string folder =
        Folder().empty() ? QCoreApplication::applicationDirPath().toStdString() : Folder();
    const std::string path = folder + "/corvel-editor.so";
    // Kept loaded for the rest of the run: its editors' code must stay.
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW binds every function at load, so an unresolved one fails here rather than during
    // editing.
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
