// SPDX-License-Identifier: MIT
// The note of the files kept aside at a session's end: what the program writes it reads back, and
// nothing else.
#include "SessionEndNote.h"

#include <gtest/gtest.h>

namespace {

using Reason = SessionEndNote::Reason;

TEST(SessionEndNote, WhatTheProgramWritesItReadsBack) {
    // A path holds any byte but NUL: a line break, a space, bytes that are no UTF-8.
    const std::vector<SessionEndNote::Entry> entries = {
        {Reason::Altered, "/home/u/.local/share/corvel/App/ListData 2026-12-14 224906.lsd"},
        {Reason::ExtraBytes, "/a b\n7 c/\xB2\xE2.lsd"},
        {Reason::Unread, "/x"},
        {Reason::ChangedElsewhere, "/" + std::string(SessionEndNote::kMaxPathBytes - 1, 'p')},
        {Reason::NoteTooLarge, "/n 1.note"},
        {Reason::NoteUnreadable, "/n 2.note"},
    };
    EXPECT_EQ(SessionEndNote::Decode(SessionEndNote::Encode(entries)), entries);
    EXPECT_EQ(SessionEndNote::Decode(""), std::vector<SessionEndNote::Entry>{}) << "emptied";

    // Only the newest entries are kept, and none the note could not name again.
    std::vector<SessionEndNote::Entry> many;
    for (std::size_t i = 0; i < SessionEndNote::kMaxEntries + 3; ++i)
        many.push_back({Reason::Unread, "/" + std::to_string(i)});
    many.push_back({Reason::Unread, "relative"});
    many.push_back({Reason::Unread, "/" + std::string(SessionEndNote::kMaxPathBytes, 'p')});
    const std::string bytes = SessionEndNote::Encode(many);
    EXPECT_LE(bytes.size(), SessionEndNote::kMaxBytes);
    const auto back = SessionEndNote::Decode(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), SessionEndNote::kMaxEntries);
    EXPECT_EQ(back->front().aside, "/3");
    EXPECT_EQ(back->back().aside, "/" + std::to_string(SessionEndNote::kMaxEntries + 2));
}

TEST(SessionEndNote, AnythingElseIsNoNote) {
    const std::string kVersion = "corvel kept-aside note 1\n";
    const std::string kLong = "/" + std::string(SessionEndNote::kMaxPathBytes, 'p');
    const std::string kBad[] = {
        "上次会话结束（注销、关机或程序被终止）时：\n利率列表文件…",
        "corvel kept-aside note 2\n",
        "corvel kept-aside note 1",
        kVersion + "unread 2 /x",                              // no line break
        kVersion + "unread 3 /x\n",                            // shorter than said
        kVersion + "unread 1 /x\n",                            // longer than said
        kVersion + "unread 02 /x\n",                           // a leading zero
        kVersion + "unread +2 /x\n",                           // a sign
        kVersion + "unread  2 /x\n",                           // two spaces
        kVersion + "Unread 2 /x\n",                            // no such reason
        kVersion + "unread 1 x\n",                             // not a full path
        kVersion + "unread 2 /" + std::string(1, '\0') + "\n", // a NUL
        kVersion + "unread " + std::to_string(kLong.size()) + " " + kLong + "\n",
        kVersion + "unread 2 /x\n\n", // a blank line
        kVersion + "unread 2 /x\nunread 2 /y\x1b",
    };
    for (const std::string& bytes : kBad) {
        SCOPED_TRACE(bytes.substr(0, 60));
        EXPECT_EQ(SessionEndNote::Decode(bytes), std::nullopt);
    }
    std::string tooMany = kVersion;
    for (std::size_t i = 0; i <= SessionEndNote::kMaxEntries; ++i)
        tooMany += "unread 2 /x\n";
    EXPECT_EQ(SessionEndNote::Decode(tooMany), std::nullopt);
}

} // namespace
