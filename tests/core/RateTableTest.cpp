// SPDX-License-Identifier: MIT
#include "RateTable.h"
#include "Failures.h"
#include "GbkText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

// What the program holds from the heap, counted by a header before each block: the largest
// single allocation since the last reset (the decoder must not size its text from a length that
// the file does not back with bytes), and the bytes held now and at most.
static std::atomic<std::size_t> g_largestAllocation{0};
static std::atomic<std::size_t> g_heldBytes{0};
static std::atomic<std::size_t> g_peakHeldBytes{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

static void RaiseToAtLeast(std::atomic<std::size_t>& value, std::size_t candidate) {
    std::size_t seen = value.load();
    while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

// Every form of new and delete that a library may pair with another is replaced: a block from
// a form left to the system (googletest sorts its tests with the non-throwing new) would reach
// the delete below without its header.
static void* Allocate(std::size_t size) noexcept {
    RaiseToAtLeast(g_largestAllocation, size);
    auto* block = static_cast<char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    RaiseToAtLeast(g_peakHeldBytes, g_heldBytes += size);
    return block + kHeader;
}
void* operator new(std::size_t size) {
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
// Kept out of line: inlined, the compiler would see new paired with free and warn.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    if (!memory)
        return;
    char* block = static_cast<char*>(memory) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    g_heldBytes -= size;
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    operator delete(memory);
}
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept {
    operator delete(memory);
}
[[gnu::noinline]] void operator delete[](void* memory) noexcept {
    operator delete(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept {
    operator delete(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    operator delete(memory);
}

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

constexpr std::size_t kChunk = std::size_t{256} << 10;

// A file that never ends: `head`, then `fill` bytes for ever.
class EndlessReader : public ByteReader {
public:
    explicit EndlessReader(std::string head, char fill = 'x')
        : m_head(std::move(head)), m_fill(fill) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        auto* out = static_cast<char*>(buffer);
        const std::size_t offset = std::min<std::uint64_t>(m_delivered, m_head.size());
        const std::size_t fromHead = std::min(count, m_head.size() - offset);
        std::memcpy(out, m_head.data() + offset, fromHead);
        std::memset(out + fromHead, m_fill, count - fromHead);
        m_delivered += count;
        return count;
    }

    std::uint64_t Delivered() const { return m_delivered; }

private:
    std::string m_head;
    char m_fill;
    std::uint64_t m_delivered = 0;
};

// Keeps every write; the write numbered `failingWrite` (from 1) raises a full disk instead.
class MemoryWriter : public ByteWriter {
public:
    explicit MemoryWriter(std::size_t failingWrite = 0) : m_failingWrite(failingWrite) {}

    void Write(const void* buffer, std::size_t count) override {
        if (++m_writes == m_failingWrite)
            throw CFileException(CFileException::diskFull, -1, "/tmp/rates.lilv"_gbk);
        m_sizes.push_back(count);
        m_data.append(static_cast<const char*>(buffer), count);
    }

    const std::string& Data() const { return m_data; }
    const std::vector<std::size_t>& Sizes() const { return m_sizes; }

private:
    std::size_t m_failingWrite;
    std::size_t m_writes = 0;
    std::vector<std::size_t> m_sizes;
    std::string m_data;
};

std::string LittleEndian(std::uint64_t value, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string Count(std::int32_t n) {
    return LittleEndian(static_cast<std::uint32_t>(n), 4);
}
// The three prefix forms, usable for any length (the decoder accepts over-long ones).
std::string BytePrefix(std::uint64_t length) {
    return LittleEndian(length, 1);
}
std::string WordPrefix(std::uint64_t length) {
    return "\xFF" + LittleEndian(length, 2);
}
std::string LongPrefix(std::uint64_t length) {
    return "\xFF\xFF\xFF" + LittleEndian(length, 4);
}
const std::string kWideMarker = "\xFF\xFE\xFF";

std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text)
        bytes += LittleEndian(unit, 2);
    return bytes;
}

// Text of `length` bytes that has no zero byte and no repeating pattern of small period.
std::string TextOfLength(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(1 + (i * 7 + i / 251) % 255);
    return text;
}

std::vector<std::string> Texts(const CRateList& list) {
    return {list.begin(), list.end()};
}

std::vector<std::string> Decode(ByteReader& reader, const std::vector<std::string>& before = {}) {
    CRateList entries(before);
    DecodeRateTable(reader, entries);
    return Texts(entries);
}

std::vector<std::string> Decode(const std::string& file) {
    StringReader reader(file, StringReader::kWhole, StringReader::Size::Untold);
    return Decode(reader);
}

std::string Encode(const std::vector<std::string>& entries) {
    MemoryWriter writer;
    EncodeRateTable(CRateList(entries), writer);
    return writer.Data();
}

CArchiveException::Cause DecodeFailure(ByteReader& reader, CRateList& entries) {
    try {
        DecodeRateTable(reader, entries);
    } catch (const CArchiveException& failure) {
        EXPECT_TRUE(failure.m_strFileName.empty());
        return failure.m_cause;
    }
    ADD_FAILURE() << "the decoder did not fail";
    return CArchiveException::none;
}

CArchiveException::Cause DecodeFailure(ByteReader& reader) {
    CRateList entries;
    return DecodeFailure(reader, entries);
}

// ---- Round trips through the canonical prefixes ----

struct PrefixCase {
    std::size_t length;
    std::string prefix;
};

class RateTablePrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(RateTablePrefix, EncodesCanonicallyAndDecodesBack) {
    const std::vector<std::string> entries{TextOfLength(GetParam().length)};
    MemoryWriter writer;
    EncodeRateTable(CRateList(entries), writer);
    EXPECT_EQ(writer.Data(), Count(1) + GetParam().prefix + entries[0]);
    EXPECT_EQ(EncodedRateTableSize(CRateList(entries)), writer.Data().size());
    for (const std::size_t size : writer.Sizes()) {
        EXPECT_GT(size, 0u);
        EXPECT_LE(size, kChunk);
    }
    EXPECT_EQ(Decode(writer.Data()), entries);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RateTablePrefix,
                         testing::Values(PrefixCase{0, "\x00"s}, PrefixCase{254, "\xFE"},
                                         PrefixCase{255, "\xFF\xFF\x00"s},
                                         PrefixCase{65533, "\xFF\xFD\xFF"},
                                         PrefixCase{65534, "\xFF\xFF\xFF\xFE\xFF\x00\x00"s},
                                         PrefixCase{70000, "\xFF\xFF\xFF\x70\x11\x01\x00"s}),
                         [](const auto& test) {
                             return "Length" + std::to_string(test.param.length);
                         });

TEST(RateTableEncode, WritesCountThenPrefixedTextsInOrder) {
    const std::vector<std::string> entries{"0.035 一年定期"_gbk.Bytes(), "", "0.5"};
    const std::string expected = Count(3) + BytePrefix(entries[0].size()) + entries[0] +
                                 BytePrefix(0) + BytePrefix(3) + "0.5";
    EXPECT_EQ(Encode(entries), expected);
    EXPECT_EQ(EncodedRateTableSize(CRateList(entries)), expected.size());
    EXPECT_EQ(Decode(expected), entries);
}

TEST(RateTableEncode, EmptyListIsCountZero) {
    EXPECT_EQ(Encode({}), Count(0));
    EXPECT_EQ(EncodedRateTableSize(CRateList()), 4u);
}

TEST(RateTableEncode, WriterFailurePassesOnAfterTheFirstChunk) {
    MemoryWriter writer(2);
    const std::vector<std::string> entries(3, TextOfLength(kChunk / 2 + 1000));
    try {
        EncodeRateTable(CRateList(entries), writer);
        ADD_FAILURE() << "the writer's failure was lost";
    } catch (const CFileException& failure) {
        EXPECT_EQ(failure.m_cause, CFileException::diskFull);
    }
    EXPECT_EQ(writer.Data(), Encode(entries).substr(0, kChunk));
}

// ---- Decoding files written by others ----

struct DecodeCase {
    const char* name;
    std::string file;
    std::vector<std::string> entries;
};

class RateTableDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(RateTableDecode, AppendsTheFilesEntries) {
    std::vector<std::string> expected{"已有"_gbk.Bytes()};
    expected.insert(expected.end(), GetParam().entries.begin(), GetParam().entries.end());
    for (const std::size_t piece : {kChunk, std::size_t{1}, std::size_t{5}}) {
        SCOPED_TRACE(piece);
        StringReader reader(GetParam().file, piece, StringReader::Size::Untold);
        EXPECT_EQ(Decode(reader, {"已有"_gbk.Bytes()}), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RateTableDecode,
    testing::Values(
        DecodeCase{"TrailingBytesIgnored", Count(1) + BytePrefix(2) + "ab" + "\x05junk", {"ab"}},
        DecodeCase{"CountZero", Count(0) + BytePrefix(2) + "ab", {}},
        DecodeCase{"CountNegative", Count(-1) + BytePrefix(2) + "ab", {}},
        DecodeCase{"OverLongPrefixes",
                   Count(2) + WordPrefix(5) + "hello" + LongPrefix(3) + "abc",
                   {"hello", "abc"}},
        DecodeCase{"ZeroByteCutsEntry",
                   Count(2) + BytePrefix(5) + "ab\0cd"s + BytePrefix(2) + "ef",
                   {"ab", "ef"}},
        DecodeCase{"WideEntryBecomesGbk",
                   Count(1) + kWideMarker + BytePrefix(2) + Utf16Bytes(u"利率"),
                   {"利率"_gbk.Bytes()}},
        DecodeCase{"WideCharacterGbkLacksBecomesQuestionMark",
                   Count(1) + kWideMarker + WordPrefix(5) + Utf16Bytes(u"가年\U0001F600a"),
                   {"?年?a"_gbk.Bytes()}},
        DecodeCase{"ZeroCodeUnitCutsWideEntry",
                   Count(2) + kWideMarker + LongPrefix(5) + Utf16Bytes(u"ab\0cd"sv) +
                       BytePrefix(1) + "e",
                   {"ab", "e"}}),
    [](const testing::TestParamInfo<DecodeCase>& test) { return test.param.name; });

TEST(RateTableDecodeBoundaries, PrefixesAndTextsAcrossChunkBoundaries) {
    // The first entry's length moves the first chunk's end from before the second prefix,
    // through it, into its text; the second chunk's end falls into the second text, and the
    // wide third entry's units stand at either parity.
    for (std::size_t first = kChunk - 4 - 7 - 9; first <= kChunk - 4 - 7 + 1; ++first) {
        SCOPED_TRACE(first);
        const std::string a = TextOfLength(first);
        const std::string b(kChunk + 904, 'b');
        std::u16string c;
        for (int i = 0; i < 300; ++i)
            c += u"利\U0001F600"; // surrogate pairs that the chunk ends split at times
        const std::string file = Count(3) + LongPrefix(first) + a + LongPrefix(b.size()) + b +
                                 kWideMarker + WordPrefix(c.size()) + Utf16Bytes(c);
        EXPECT_EQ(Decode(file), (std::vector<std::string>{a, b, Utf16ToGbk(c)}));
    }
}

TEST(RateTableDecodeBoundaries, TruncatedAnywhereKeepsTheWholeEntriesBeforeTheCut) {
    std::string file = Count(5);
    std::vector<std::string> entries;
    std::vector<std::size_t> ends;
    const auto add = [&](const std::string& bytes, const std::string& entry) {
        file += bytes;
        entries.push_back(entry);
        ends.push_back(file.size());
    };
    const std::string rate = "0.035 一年期"_gbk.Bytes();
    add(BytePrefix(rate.size()) + rate, rate);
    add(WordPrefix(300) + std::string(300, 'a'), std::string(300, 'a'));
    add(kWideMarker + BytePrefix(2) + Utf16Bytes(u"利率"), "利率"_gbk.Bytes());
    add(LongPrefix(3) + "abc", "abc");
    add(BytePrefix(0), "");
    ASSERT_EQ(Decode(file), entries);

    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        for (const std::size_t piece : {kChunk, std::size_t{7}}) {
            SCOPED_TRACE(testing::Message() << "cut " << cut << " piece " << piece);
            const std::string cutFile = file.substr(0, cut);
            StringReader reader(cutFile, piece, StringReader::Size::Untold);
            CRateList decoded;
            try {
                DecodeRateTable(reader, decoded);
                ADD_FAILURE() << "a truncated file decoded";
            } catch (const CArchiveException& failure) {
                EXPECT_EQ(failure.m_cause, CArchiveException::endOfFile);
            }
            const auto whole = std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin();
            EXPECT_EQ(Texts(decoded),
                      std::vector<std::string>(entries.begin(), entries.begin() + whole));
        }
    }
}

// ---- Rejected files ----

struct FailureCase {
    const char* name;
    std::string file;
    CArchiveException::Cause cause;
};

class RateTableReject : public testing::TestWithParam<FailureCase> {};

TEST_P(RateTableReject, RaisesWithoutSizingFromTheLength) {
    StringReader reader(GetParam().file, StringReader::kWhole, StringReader::Size::Untold);
    g_largestAllocation = 0;
    EXPECT_EQ(DecodeFailure(reader), GetParam().cause);
    EXPECT_LT(g_largestAllocation.load(), 2 * kChunk); // the read chunk, not the length
}

INSTANTIATE_TEST_SUITE_P(
    Files, RateTableReject,
    testing::Values(FailureCase{"EmptyFile", "", CArchiveException::endOfFile},
                    FailureCase{"ShortCount", "\x01\x00\x00", CArchiveException::endOfFile},
                    // 20 bytes in all.
                    FailureCase{"HugeLengthInSmallFile",
                                Count(1) + LongPrefix(0xFFFFFFFF) + "123456789",
                                CArchiveException::endOfFile},
                    FailureCase{"LengthJustUnderTheLimitInSmallFile",
                                Count(1) + LongPrefix(0x7FFFFFFF) + "123456789",
                                CArchiveException::endOfFile},
                    FailureCase{"HugeWideLengthInSmallFile",
                                Count(1) + kWideMarker + LongPrefix(0xFFFFFFFF) + "123456",
                                CArchiveException::endOfFile},
                    FailureCase{"SecondWideMarker",
                                Count(1) + kWideMarker + kWideMarker + BytePrefix(1) + "a\0"s,
                                CArchiveException::badIndex}),
    [](const testing::TestParamInfo<FailureCase>& test) { return test.param.name; });

struct EndlessCase {
    const char* name;
    std::string head;
};

class RateTableOverLimit : public testing::TestWithParam<EndlessCase> {};

TEST_P(RateTableOverLimit, BadIndexOnceTheLimitHasArrived) {
    EndlessReader reader(GetParam().head);
    g_largestAllocation = 0;
    EXPECT_EQ(DecodeFailure(reader), CArchiveException::badIndex);
    EXPECT_GE(reader.Delivered(), GetParam().head.size() + (std::uint64_t{1} << 31));
    EXPECT_LT(g_largestAllocation.load(), 2 * kChunk); // the read chunk, not the length
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, RateTableOverLimit,
    testing::Values(EndlessCase{"Narrow2Pow31", Count(1) + LongPrefix(0x80000000)},
                    EndlessCase{"Wide2Pow31Units",
                                Count(1) + kWideMarker + LongPrefix(0x80000000)}),
    [](const testing::TestParamInfo<EndlessCase>& test) { return test.param.name; });

} // namespace

namespace {

// The decoder tells whether writing the entries back gives the file again: bytes after the last
// entry (also when they arrive in the same read as the entry), and every entry the list keeps
// otherwise than the file has it, in the fast path of short entries and in the slow one.
TEST(RateTableDecode, TellsWhetherTheEntriesGiveTheFileBack) {
    const std::string one = LittleEndian(1, 4) + '\x05' + "0.035";
    const std::string longText(300, 'x');
    const std::pair<std::string, RateTableFit> cases[] = {
        {one, RateTableFit::Exact},
        {LittleEndian(0, 4), RateTableFit::Exact},
        {LittleEndian(1, 4) + '\xFF' + LittleEndian(300, 2) + longText, RateTableFit::Exact},
        {one + "more", RateTableFit::ExtraBytes},
        {LittleEndian(0, 4) + '\0', RateTableFit::ExtraBytes},
        {one + std::string(5000, 'x'), RateTableFit::ExtraBytes},
        {LittleEndian(1, 4) + "\x03" + std::string("a\0b", 3) + "more", RateTableFit::ExtraBytes},
        {LittleEndian(1, 4) + "\x03" + std::string("a\0b", 3), RateTableFit::Altered},
        {LittleEndian(2, 4) + "\x01" + "a" + "\x03" + std::string("a\0b", 3),
         RateTableFit::Altered},
        {LittleEndian(1, 4) + '\xFF' + LittleEndian(300, 2) + std::string(1, '\0') +
             longText.substr(1),
         RateTableFit::Altered},
        {LittleEndian(1, 4) + '\xFF' + LittleEndian(5, 2) + "0.035", RateTableFit::Altered},
        {LittleEndian(1, 4) + '\xFF' + LittleEndian(0xFFFF, 2) + LittleEndian(5, 4) + "0.035",
         RateTableFit::Altered},
        {LittleEndian(1, 4) + '\xFF' + LittleEndian(0xFFFE, 2) + '\x01' + "1" + '\0',
         RateTableFit::Altered},
        {LittleEndian(0xFFFFFFFF, 4), RateTableFit::Altered},
    };
    for (const auto& [file, fit] : cases) {
        for (const std::size_t piece : {StringReader::kWhole, std::size_t{1}}) {
            StringReader reader(file, piece, StringReader::Size::Untold);
            CRateList entries;
            EXPECT_EQ(DecodeRateTable(reader, entries), fit) << file.size() << " by " << piece;
            MemoryWriter written;
            EncodeRateTable(entries, written);
            EXPECT_EQ(written.Data() == file, fit == RateTableFit::Exact) << file.size();
        }
    }
}

} // namespace

namespace {

std::string Repeated(const std::string& unit, std::size_t count) {
    std::string bytes;
    bytes.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        bytes += unit;
    return bytes;
}

// A hostile count: the most entries a file can claim.
const std::string kClaimsAll = Count(std::numeric_limits<std::int32_t>::max());

// Whatever a file holds, the list made from it takes at most the file's bytes plus 8 bytes an
// entry when its length is known, as an opened file's is (twice the bytes when not). While it
// grows, old and new buffers are held for a moment, beside the read chunk.
struct BoundCase {
    const char* name;
    std::string file; // each claims more entries than it holds, so decoding ends at its end
};

class RateTableMemory : public testing::TestWithParam<BoundCase> {};

TEST_P(RateTableMemory, TheListTakesAtMostTheFilesBytesAndEightBytesAnEntry) {
    const std::string& file = GetParam().file;
    for (const bool lengthKnown : {false, true}) {
        SCOPED_TRACE(lengthKnown ? "length known" : "length unknown");
        StringReader unknown(file, StringReader::kWhole, StringReader::Size::Untold);
        StringReader known(file);
        ByteReader& reader = lengthKnown ? static_cast<ByteReader&>(known) : unknown;
        auto list = std::make_unique<CRateList>();
        const std::size_t before = g_heldBytes.load();
        g_peakHeldBytes = before;
        EXPECT_EQ(DecodeFailure(reader, *list), CArchiveException::endOfFile);
        const std::size_t bound = (lengthKnown ? 1 : 2) * file.size() + 8 * list->size();
        EXPECT_GT(list->size(), 10'000u);
        EXPECT_LE(g_heldBytes.load() - before, bound);
        EXPECT_LE(g_peakHeldBytes.load() - before, 2 * bound + kChunk);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RateTableMemory,
    testing::Values(BoundCase{"Zeros", kClaimsAll + std::string(4'000'000, '\0')},
                    BoundCase{"OneByteEntries",
                              kClaimsAll + Repeated(BytePrefix(1) + "a", 1'500'000)},
                    BoundCase{"LongEntries",
                              kClaimsAll + Repeated(BytePrefix(254) + TextOfLength(254), 40'000)},
                    // The index is sized from the first entries, which here promise many more.
                    BoundCase{"ShortEntriesBeforeLongOnes",
                              kClaimsAll + Repeated(BytePrefix(1) + "a", 512) +
                                  Repeated(BytePrefix(254) + TextOfLength(254), 40'000)},
                    BoundCase{"EntriesCutAtZero",
                              kClaimsAll + Repeated(BytePrefix(9) + "0.03\0abcd"s, 500'000)},
                    BoundCase{"WideEntries", kClaimsAll + Repeated(kWideMarker + BytePrefix(3) +
                                                                       Utf16Bytes(u"利率x"),
                                                                   200'000)}),
    [](const testing::TestParamInfo<BoundCase>& test) { return test.param.name; });

// A wide entry that claims 2^28 units of a sparse file (zeros) ends at its first unit: its
// text is converted as it is read, so reading past the rest holds no more than the read chunk.
TEST(RateTableMemory, AWideEntryHoldsOnlyWhatItConverts) {
    constexpr std::uint64_t kUnits = std::uint64_t{1} << 28;
    EndlessReader reader(Count(1) + kWideMarker + LongPrefix(kUnits), '\0');
    CRateList list;
    const std::size_t before = g_heldBytes.load();
    g_peakHeldBytes = before;
    EXPECT_EQ(DecodeRateTable(reader, list),
              RateTableFit::ExtraBytes); // bytes follow the one entry
    EXPECT_EQ(Texts(list), std::vector<std::string>{""});
    EXPECT_GE(reader.Delivered(), 2 * kUnits);
    EXPECT_LE(g_peakHeldBytes.load() - before, 2 * kChunk);
}

// Past the list's cap a file stops with "内存不足。" (std::bad_alloc), and the entries before
// the cap stay for the list to show.
TEST(RateTableCap, StopsAtTheEntryCapKeepingTheEntriesBefore) {
    const std::string digits = "0123456789";
    std::string file = kClaimsAll;
    file.reserve(file.size() + 2 * (CRateList::kMaxEntries + 1));
    for (std::size_t i = 0; i <= CRateList::kMaxEntries; ++i)
        (file += '\x01') += digits[i % digits.size()];
    StringReader reader(file);
    CRateList list{"已有"_gbk.Bytes()};
    EXPECT_THROW(DecodeRateTable(reader, list), std::bad_alloc);
    ASSERT_EQ(list.size(), CRateList::kMaxEntries);
    EXPECT_EQ(list[0], "已有"_gbk.Bytes());
    EXPECT_EQ(list[1], "0");
    EXPECT_EQ(list[CRateList::kMaxEntries - 1],
              std::string(1, digits[(CRateList::kMaxEntries - 2) % 10]));
    EXPECT_EQ(list.TextSize(), 4 + CRateList::kMaxEntries - 1);
    // A list at its cap takes no more from the program either.
    EXPECT_THROW(list.push_back("0.035"), std::bad_alloc);
    EXPECT_THROW(list.insert(0, "0.035"), std::bad_alloc);
    EXPECT_EQ(list.size(), CRateList::kMaxEntries);
    EXPECT_EQ(list[0], "已有"_gbk.Bytes());
}

// Editing in the middle keeps every other entry as it was.
TEST(RateList, InsertAndEraseAnywhere) {
    struct Step {
        const char* what;
        std::function<void(CRateList&)> edit;
        std::vector<std::string> after;
    };
    const Step steps[] = {
        {"insert first", [](CRateList& l) { l.insert(0, "z"); }, {"z", "a", "bb", "", "ccc"}},
        {"insert in the middle",
         [](CRateList& l) { l.insert(2, "yy"); },
         {"a", "bb", "yy", "", "ccc"}},
        {"insert empty", [](CRateList& l) { l.insert(1, ""); }, {"a", "", "bb", "", "ccc"}},
        {"insert last", [](CRateList& l) { l.insert(4, "x"); }, {"a", "bb", "", "ccc", "x"}},
        {"erase first", [](CRateList& l) { l.erase(0); }, {"bb", "", "ccc"}},
        {"erase the empty one", [](CRateList& l) { l.erase(2); }, {"a", "bb", "ccc"}},
        {"erase last", [](CRateList& l) { l.erase(3); }, {"a", "bb", ""}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        CRateList list{"a", "bb", "", "ccc"};
        step.edit(list);
        EXPECT_EQ(Texts(list), step.after);
        EXPECT_EQ(list, CRateList(step.after));
        list.push_back("end");
        EXPECT_EQ(list.at(list.size() - 1), "end");
        EXPECT_THROW(list.at(list.size()), std::out_of_range);
    }
}

} // namespace
