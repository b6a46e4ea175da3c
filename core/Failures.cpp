// SPDX-License-Identifier: MIT
#include "Failures.h"

#include "GbkText.h"

#include <cerrno>

namespace {

// Turns a failure's cause into the sentence the user reads. An errno value enters through
// ThrowOsError, which maps it to a cause and throws; the text is composed later, when the catcher
// calls GetErrorMessage. That picks the cause's template and passes it with the stored file name
// through Compose. For example, ENOENT with a.txt becomes fileNotFound, then "没有找到 a.txt。".
constexpr std::size_t kMaxMessageBytes = 511;

// Puts the file name (or "一未命名文件" when there is none) in place of %1.
GbkText Compose(const GbkText& message, const GbkText& fileName) {
    const GbkText& name = fileName.empty() ? "一未命名文件"_gbk : fileName;
    GbkText text = message;
    // Only the first %1 is replaced, in a single pass, so a file name that itself contains "%1"
    // comes through intact. A template without the mark, such as "无错误发生。", drops the name.
    const std::size_t at = text.find("%1"_gbk);
    if (at != GbkText::npos)
        text = text.substr(0, at) + name + text.substr(at + 2);
    // The cut falls between characters: if a two-byte one starts at offset 510, it would end at
    // 512, past the limit, so the result is 510 bytes long.
    return text.substr(0, GbkCutLength(text.Bytes(), kMaxMessageBytes));
}

// Each message is a case of a switch without a default: a cause added without its message, or
// a message left for a cause that is gone, does not compile (the build makes -Wswitch an error).
// A number outside the causes, which only a cast can make, reads as the unknown failure.
const GbkText& FileCauseMessage(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::none:
        return "无错误发生。"_gbk;
    case CFileException::generic:
        return "在对 %1 进行访问时发生了一个不明错误。"_gbk;
    case CFileException::fileNotFound:
        return "没有找到 %1。"_gbk;
    case CFileException::badPath:
        return "%1 中包含无效的路径。"_gbk;
    case CFileException::tooManyOpenFiles:
        return "无法打开 %1 因为太多文件已被打开。"_gbk;
    case CFileException::accessDenied:
        return "对 %1 的存取被拒绝。"_gbk;
    case CFileException::invalidFile:
        return "一个无效的文件柄与 %1 相关联。"_gbk;
    case CFileException::removeCurrentDir:
        return "无法删除 %1 因为它是当前目录。"_gbk;
    case CFileException::directoryFull:
        return "该目录已满，无法创建 %1。"_gbk;
    case CFileException::badSeek:
        return "对 %1 进行查找失败。"_gbk;
    case CFileException::hardIO:
        return "在存取 %1 时一个硬件输入/输出错误被报告。"_gbk;
    case CFileException::sharingViolation:
        return "在存取 %1 时发生共享违例。"_gbk;
    case CFileException::lockViolation:
        return "在存取 %1 时发生锁违例。"_gbk;
    case CFileException::diskFull:
        return "在存取 %1 时磁盘已满。"_gbk;
    case CFileException::endOfFile:
        return "试图越过其尾端对 %1 进行读写。"_gbk;
    }
    return "在对 %1 进行访问时发生了一个不明错误。"_gbk;
}

const GbkText& ArchiveCauseMessage(CArchiveException::Cause cause) {
    switch (cause) {
    case CArchiveException::none:
        return "无错误发生。"_gbk;
    case CArchiveException::generic:
        return "在对 %1 进行访问时发生了一个不明错误。"_gbk;
    case CArchiveException::readOnly:
        return "试图在对 %1 进行读操作的同时对其进行写操作。"_gbk;
    case CArchiveException::endOfFile:
        return "试图越过其尾端对 %1 进行读写。"_gbk;
    case CArchiveException::writeOnly:
        return "试图在对 %1 进行写操作的同时对其进行读操作。"_gbk;
    case CArchiveException::badIndex:
        return "%1 格式错。"_gbk;
    case CArchiveException::badClass:
        return "%1 含有非预期的对象。"_gbk;
    case CArchiveException::badSchema:
        return "%1 包含错误的模式。"_gbk;
    }
    return "在对 %1 进行访问时发生了一个不明错误。"_gbk;
}

} // namespace

// Many errno values share one cause, so the mapping can't be reversed; badPath, for one, stands
// for five. No errno yields endOfFile, so code that meets an early end has to raise that cause
// itself.
CFileException::Cause CFileException::OsErrorToException(int osError) {
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
    case ENXIO:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EXDEV:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ENOTEMPTY:
        return removeCurrentDir;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
        return badSeek;
    case EIO:
    case ENODEV:
    case EFAULT:
        return hardIO;
    case ETXTBSY:
    case EBUSY:
        return sharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    // An exhausted quota or a file over the size limit reads as a full disk, even when the disk
    // has room left.
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return generic;
    }
}

// The raw errno is stored beside the cause, which keeps what the mapping loses. Zero throws as
// well, with the cause none, so call this only after a failure.
void CFileException::ThrowOsError(int osError, const GbkText& fileName) {
    throw CFileException(OsErrorToException(osError), osError, fileName);
}

GbkText CFileException::GetErrorMessage() const {
    return Compose(FileCauseMessage(m_cause), m_strFileName);
}

GbkText CArchiveException::GetErrorMessage() const {
    return Compose(ArchiveCauseMessage(m_cause), m_strFileName);
}

// Names no file, so it bypasses Compose and is returned whole.
const GbkText& OutOfMemoryMessage() {
    return "内存不足。"_gbk;
}
