#include "ToolkitTexts.h"

namespace ToolkitTexts {

const GbkText& LookInLabel() {
    return "查找范围："_gbk;
}

const GbkText& FileNameLabel() {
    return "文件名："_gbk;
}

const GbkText& FileTypeLabel() {
    return "文件类型："_gbk;
}

const GbkText& OpenButton() {
    return "打开(&O)"_gbk;
}

const GbkText& SaveButton() {
    return "保存(&S)"_gbk;
}

const GbkText& YesButton() {
    return "是(&Y)"_gbk;
}

const GbkText& NoButton() {
    return "否(&N)"_gbk;
}

const GbkText& OkButton() {
    return "确定"_gbk;
}

const GbkText& CancelButton() {
    return "取消"_gbk;
}

GbkText EditorPluginFailure(const GbkText& reason) {
    return "无法载入文本编辑组件："_gbk + reason;
}

} // namespace ToolkitTexts
