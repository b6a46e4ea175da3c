// SPDX-License-Identifier: MIT
#include "Failures.h"
#include "TestText.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(FileFailure, EveryCauseHasItsMessage) {
    // Indexed by cause: the text at place 0 belongs to none, the last to endOfFile. A cause added
    // between them needs its text at the same place, or the later causes are compared with the
    // wrong words.
    const char* const messages[] = {
        "无错误发生。",
        "在对 x.tavo 进行访问时发生了一个不明错误。",
        "没有找到 x.tavo。",
        "x.tavo 中包含无效的路径。",
        "无法打开 x.tavo 因为太多文件已被打开。",
        "对 x.tavo 的存取被拒绝。",
        "一个无效的文件柄与 x.tavo 相关联。",
        "无法删除 x.tavo 因为它是当前目录。",
        "该目录已满，无法创建 x.tavo。",
        "对 x.tavo 进行查找失败。",
        "在存取 x.tavo 时一个硬件输入/输出错误被报告。",
        "在存取 x.tavo 时发生共享违例。",
        "在存取 x.tavo 时发生锁违例。",
        "在存取 x.tavo 时磁盘已满。",
        "试图越过其尾端对 x.tavo 进行读写。",
    };
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause) {
        const CFileException failure(static_cast<CFileException::Cause>(cause), 0, "x.tavo"_gbk);
        EXPECT_EQ(GbkToUtf8(failure.GetErrorMessage()), messages[cause]) << cause;
    }
}

TEST(ArchiveFailure, EveryCauseHasItsMessageAndAnUnnamedFile) {
    const char* const messages[] = {
        "无错误发生。",
        "在对 一未命名文件 进行访问时发生了一个不明错误。",
        "试图在对 一未命名文件 进行读操作的同时对其进行写操作。",
        "试图越过其尾端对 一未命名文件 进行读写。",
        "试图在对 一未命名文件 进行写操作的同时对其进行读操作。",
        "一未命名文件 格式错。",
        "一未命名文件 含有非预期的对象。",
        "一未命名文件 包含错误的模式。",
    };
    for (int cause = CArchiveException::none; cause <= CArchiveException::badSchema; ++cause) {
        const CArchiveException failure(static_cast<CArchiveException::Cause>(cause));
        EXPECT_EQ(GbkToUtf8(failure.GetErrorMessage()), messages[cause]) << cause;
    }
}

// Every error the file layer's calls can return (open, openat2, read, write, lseek, fstat,
// readlinkat, flock, fallocate, ftruncate, fsync, fchmod, fchown, close, renameat2, unlinkat,
// the extended attributes, getcwd), each with its cause: one dropped from the mapping would read
// as the unknown failure.
TEST(FileFailure, EverySystemErrorOfTheFileLayerMapsOntoItsCause) {
    using F = CFileException;
    const std::pair<int, CFileException::Cause> cases[] = {
        {0, F::none},
        {ENOENT, F::fileNotFound},
        {ENXIO, F::fileNotFound},
        {ENOTDIR, F::badPath},
        {ENAMETOOLONG, F::badPath},
        {ELOOP, F::badPath},
        {EINVAL, F::badPath},
        {EXDEV, F::badPath},
        {EMFILE, F::tooManyOpenFiles},
        {ENFILE, F::tooManyOpenFiles},
        {EACCES, F::accessDenied},
        {EPERM, F::accessDenied},
        {EROFS, F::accessDenied},
        {EEXIST, F::accessDenied},
        {EISDIR, F::accessDenied},
        {EBADF, F::invalidFile},
        {ENOTEMPTY, F::removeCurrentDir},
        {EMLINK, F::directoryFull},
        {ESPIPE, F::badSeek},
        {EIO, F::hardIO},
        {ENODEV, F::hardIO},
        {EFAULT, F::hardIO},
        {ETXTBSY, F::sharingViolation},
        {EBUSY, F::sharingViolation},
        {EAGAIN, F::lockViolation},
        {EWOULDBLOCK, F::lockViolation},
        {EDEADLK, F::lockViolation},
        {ENOLCK, F::lockViolation},
        {ENOSPC, F::diskFull},
        {EDQUOT, F::diskFull},
        {EFBIG, F::diskFull},
        // Those the causes have no word for.
        {EINTR, F::generic},
        {ENOMEM, F::generic},
        {EOVERFLOW, F::generic},
        {EOPNOTSUPP, F::generic},
        {ENOTSUP, F::generic},
        {ENOSYS, F::generic},
        {ENODATA, F::generic},
        {ERANGE, F::generic},
        {E2BIG, F::generic},
        {EPIPE, F::generic},
        {ESTALE, F::generic},
        {EPROTO, F::generic},
    };
    for (const auto& [error, cause] : cases)
        EXPECT_EQ(CFileException::OsErrorToException(error), cause) << error;
}

// A number that is no cause, which only a cast makes, is still reported, as the unknown failure.
// (15 is the largest number the causes' type holds.)
TEST(FileFailure, ANumberOutsideTheCausesReadsAsTheUnknownFailure) {
    const CFileException failure(static_cast<CFileException::Cause>(15), 0, "x.tavo"_gbk);
    EXPECT_EQ(GbkToUtf8(failure.GetErrorMessage()), "在对 x.tavo 进行访问时发生了一个不明错误。");
}

// Escaped bytes in the Unicode form of a text: bytes that were no whole character.
bool HasStrayBytes(const GbkText& gbk) {
    const std::string utf8 = GbkToUtf8(gbk);
    return utf8.find("\xEF\x9C") != std::string::npos || utf8.find("\xEF\x9D") != std::string::npos;
}

TEST(FileFailure, LongMessagesAreCutTo511BytesWithoutSplittingACharacter) {
    // "没有找到 " is 9 bytes; names of two-byte and of four-byte characters, each shifted by
    // up to three ASCII bytes so that the cut falls at every place inside a character.
    for (const GbkText& character : {"文"_gbk, "😀"_gbk, "ö"_gbk}) {
        for (const std::size_t asciiBefore : {0u, 1u, 2u, 3u}) {
            GbkText name = GbkText::FromBytes(std::string(asciiBefore, 'a'));
            // 300 characters make a name of at least 600 bytes, past the limit even for the
            // two-byte character with no ASCII before it.
            for (int i = 0; i < 300; ++i)
                name += character;
            const GbkText message =
                CFileException(CFileException::fileNotFound, 0, name).GetErrorMessage();
            SCOPED_TRACE(GbkToUtf8(character) + " after " + std::to_string(asciiBefore));
            EXPECT_LE(message.size(), 511u);
            // The cut may leave less than one character's room unused. With 😀 after three ASCII
            // bytes, 12 bytes come first and 124 characters add 496: 508 in all, above 511 - 4 =
            // 507, while one more would make 512.
            EXPECT_GT(message.size(), 511u - character.size());
            EXPECT_FALSE(HasStrayBytes(message)) << "ends on a whole character";
        }
    }
}

} // namespace
