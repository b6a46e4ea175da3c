#include "TextEditorPlugin.h"

#include "Gbk.h"
#include "TextEditor.h"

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
    if (!plugin)
        throw CEditorPluginException(dlerror());
    auto* make = reinterpret_cast<NewTextEditorFunction>(dlsym(plugin, CORVEL_NEW_TEXT_EDITOR));
    if (!make)
        throw CEditorPluginException(dlerror());
    return make;
}

} // namespace

TextEditor& NewTextEditor(QWidget* parent) {
    static const NewTextEditorFunction make = LoadPlugin();
    return *make(parent);
}

void SetTextEditorFolder(std::string folder) {
    Folder() = std::move(folder);
}

std::string CEditorPluginException::GetErrorMessage() const {
    std::string message = "无法载入文本编辑组件："_gbk + Utf8ToGbk(m_strReason);
    message.resize(GbkCutLength(message, 511));
    return message;
}
