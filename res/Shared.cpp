// SPDX-License-Identifier: MIT
// What the windows share: the message boxes' captions, the progress dialogs' words, the record
// files' kind, the parts of sentences several windows say, and the icon.
#include "Phrases.h"
#include "Resource.h"
#include "Texts.h"

#include "File.h"

#include <string>

namespace Texts {

const GbkText& NoticeCaption() {
    return "提示"_gbk;
}

const GbkText& WarningCaption() {
    return "警告"_gbk;
}

GbkText OpeningProgress(const GbkText& name) {
    return "正在打开 "_gbk + name + "……"_gbk;
}

GbkText SavingProgress(const GbkText& name) {
    return "正在保存 "_gbk + name + "……"_gbk;
}

const GbkText& RecordFilterDescription() {
    return "利息信息记录文件（.tavo）"_gbk;
}

const GbkText& OpenRecordTitle() {
    return "打开利息记录"_gbk;
}

namespace Phrases {

// Decimal digits are the same bytes in GBK.
GbkText Number(std::size_t count) {
    return GbkText::FromBytes(std::to_string(count));
}

// Where a file was copied, with the folder in full: the user may never have seen the program's
// own folder.
GbkText SavedAs(const std::filesystem::path& aside) {
    return "已另存为“"_gbk + DisplayName(aside.filename()) + "”，位于文件夹“"_gbk +
           DisplayName(FullPathOf(aside).parent_path()) + "”中。"_gbk;
}

// The program cannot tell which: another of its own windows writes the file as any program does.
const GbkText& SomeoneElse() {
    return "另一个窗口或其他程序"_gbk;
}

// The record file `name` was written by someone else `since` a moment the user knows of; that
// version went to `aside`, and the file now holds what the user saved (`nowHolds`).
GbkText RecordKeptAside(const GbkText& name, const GbkText& since,
                        const std::filesystem::path& aside, const GbkText& nowHolds) {
    return "记录文件“"_gbk + name + "”"_gbk + since + "已被"_gbk + SomeoneElse() +
           "修改，修改后的版本"_gbk + SavedAs(aside) + "\n“"_gbk + name + "”现在保存的是"_gbk +
           nowHolds + "。"_gbk;
}

} // namespace Phrases

} // namespace Texts

// The toolkit's build compiles the icon into the program under this name.
const char* const kProgramIconPath = ":/corvel.png";
