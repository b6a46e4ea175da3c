// SPDX-License-Identifier: MIT
#include "Interest.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the reading of a number from the start of a text and the writing of a product with two
// decimals. Readings are compared as bit patterns with expected doubles: literals, the standard
// library's reading of a mantissa shortened by hand, or the bits stored in a corpus of decimal
// strings. Written texts are compared whole. The last test takes readings and texts first, then
// repeats them under a locale with a decimal comma, which is process-wide state and has to be put
// back afterwards.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double value) {
    // Comparing bits tells -0.0 from 0.0, which == calls equal, and allows no difference in the
    // last place.
    return std::bit_cast<std::uint64_t>(value);
}

// The correctly rounded reading of plain ASCII digits, as the standard library gives it.
double Parse(std::string_view text) {
    double value = 0;
    // from_chars takes a leading minus but no plus, so a text passed here must not begin with '+'.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

// Whether all of `text` is a number of the reader's grammar with an e exponent or none, which
// is the standard library's syntax once a sign is taken off.
bool InGrammar(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) {
        text.remove_prefix(1);
    }
    // A second sign is refused here because from_chars would take a minus itself and accept "+-1".
    // The character set also keeps out "inf" and "nan", which from_chars reads as numbers.
    if (text.empty() || text.front() == '+' || text.front() == '-' ||
        text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
        return false;
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only the end position counts, not the error code: "1e999" is in the grammar though no double
    // holds it, while "1e" is not, since reading stops before the e.
    return result.ptr == text.data() + text.size();
}

// Digits of the mantissa from the first to the last that is not zero.
std::size_t SignificantDigits(std::string_view text) {
    std::string digits(text.substr(0, text.find_first_of("eE")));
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    const auto first = digits.find_first_not_of('0');
    // Zeros at both ends are left out: "0.0350" gives the digits 00350, the first nonzero at 2 and
    // the last at 3, so 2 digits. A mantissa of zeros gives 0.
    return first == std::string::npos ? 0 : digits.find_last_not_of('0') - first + 1;
}

struct ReadCase {
    std::string text;
    double expected;
};

TEST(TextToNumberTest, ReadsTheLongestNumberAtTheStart) {
    const std::vector<ReadCase> cases = {
        {"", 0.0},
        {"0", 0.0},
        {"-0", -0.0},
        {"-0.000e5", -0.0},
        {"+0", 0.0},
        {"350", 350.0},
        {"0.035", 0.035},
        {"+12.5", 12.5},
        {"-12.5", -12.5},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {".", 0.0},
        {"-", 0.0},
        {"-.", 0.0},
        {"+-1", 0.0},
        {"1.2.3", 1.2},
        {"1e2", 100.0},
        {"1E2", 100.0},
        {"1d2", 100.0},
        {"1D-2", 0.01},
        {"2.5e+3", 2500.0},
        {".5d1", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1d-", 1.0},
        {"1ex", 1.0},
        {"1.5+2", 1.5},
        {"1e2e3", 100.0},
        {"1,000", 1.0},
        {"abc", 0.0},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"0x1A", 0.0},
        {"１２", 0.0},
        {"　5", 0.0},
        {"10万", 10.0},
        {"00000000000000000000000000000012", 12.0},
        {"0.00000000000000000000000000000012", 1.2e-31},
        {"1000000000000000000000000000000", 1e30},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1.7976931348623159e308", kInfinity},
        {"1e999", kInfinity},
        {"-1e999", -kInfinity},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062327e-324", 0.0},
        {"1e-999", 0.0},
        {"-1e-999", -0.0},
        {"1e99999999999999999999", kInfinity},
        {"-1e9223372036854775808", -kInfinity},
        {"1e-9223372036854775808", 0.0},
        {"1e-99999999999999999999", 0.0},
        {"0.0000000001e9223372036854775807", kInfinity},
        {"100000000000000000000e-9223372036854775808", 0.0},
        {"0e99999999999999999999", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text becomes GBK first, so full-width digits and the wide space arrive as the bytes
        // the reader sees. The bits check the sign of zero: "-0" must give -0.0, but "-", which
        // has no digit, plain 0.0.
        EXPECT_EQ(Bits(TextToNumber(Utf8ToGbk(c.text))), Bits(c.expected));
    }
}

TEST(TextToNumberTest, SkipsOnlyTheLeadingWhitespaceBytes) {
    for (const char space : {'\t', '\n', '\v', '\f', '\r', ' '}) {
        SCOPED_TRACE(static_cast<int>(space));
        EXPECT_EQ(TextToNumber(std::string(3, space) + "-7.25"), -7.25);
        // Whitespace is skipped only before the number: after a digit it ends the number, and
        // after a sign it leaves no number at all.
        EXPECT_EQ(TextToNumber(std::string("7") + space + "5"), 7.0);
        EXPECT_EQ(TextToNumber(std::string("-") + space + "5"), 0.0);
    }
    // 0x08 and 0x0E stand right beside the range from tab to carriage return, and 0x1F right below
    // the space, so a range one too wide fails here.
    for (const char other : {'\x08', '\x0e', '\x1f', '_'}) {
        SCOPED_TRACE(static_cast<int>(other));
        EXPECT_EQ(TextToNumber(std::string(1, other) + "5"), 0.0);
    }
}

TEST(TextToNumberTest, ReadsNoMoreThanTheGivenBytes) {
    const std::string text = "12345";
    // The bytes 45 still follow the view in memory, so a reader that ran past its end would return
    // 12345. Likewise a 5 stands behind the "1e" below.
    EXPECT_EQ(TextToNumber(std::string_view(text).substr(0, 3)), 123.0);
    EXPECT_EQ(TextToNumber(std::string_view("1e5", 2)), 1.0);
}

struct CutCase {
    std::string text;
    std::string cutByHand; // the mantissa rounded half up to 24 significant digits
};

// Each text lies on the other side of a midpoint between two doubles than its 24-digit cut, so
// reading every digit would give a different double.
TEST(TextToNumberTest, RoundsALongMantissaHalfUpTo24DigitsFirst) {
    const std::vector<CutCase> cases = {
        {"8.81600912078585796649576877825", "8.81600912078585796649577"},
        {"95293804.82113052159547805786", "95293804.8211305215954781"},
        {"1.337460925977864061621235076E-17", "1.33746092597786406162124e-17"},
        {"0.2246854712630097367087604999999", "0.224685471263009736708760"},
        {"17273.31824647009307227564999999", "17273.3182464700930722756"},
        {"-9427.472804113108395540624999999", "-9427.47280411310839554062"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double read = TextToNumber(c.text);
        EXPECT_EQ(Bits(read), Bits(Parse(c.cutByHand)));
        // Guards the case itself: if the full text and its cut read as the same double, the check
        // above could not show that the cut was made.
        EXPECT_NE(Bits(read), Bits(Parse(c.text)));
    }
}

// Rounding 24 nines up gives a 1 with 24 zeros, one digit more, so the power of ten has to move
// too: 25 nines become 1e25, not 1e24.
TEST(TextToNumberTest, CarriesARoundingOfAll24Digits) {
    EXPECT_EQ(TextToNumber("9999999999999999999999999"), 1e25);
    EXPECT_EQ(TextToNumber("-0.0009999999999999999999999995"), -0.001);
    EXPECT_EQ(TextToNumber("9.99999999999999999999999999e308"), kInfinity);
}

// Each corpus line holds the float16, float32 and float64 bits of a decimal string; strings of
// the reader's grammar with at most 24 significant digits must read as the float64 bits.
TEST(TextToNumberTest, MatchesTheParseNumberCorpus) {
    const std::filesystem::path folder =
        std::filesystem::path(CORVEL_TEST_DATA_DIR) / "parse-number-fxx";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        std::ifstream file(entry.path());
        std::string line;
        // Each line needs at least 31 bytes, or substr throws std::out_of_range and the test
        // fails.
        while (std::getline(file, line)) {
            // "hhhh hhhhhhhh hhhhhhhhhhhhhhhh text"
            const std::string text = line.substr(31);
            // Longer mantissas are left out because the reader rounds them to 24 digits first and
            // may rightly differ from the corpus.
            if (!InGrammar(text) || SignificantDigits(text) > 24) {
                continue;
            }
            // The float64 field begins after 4 + 1 + 8 + 1 = 14 characters and is 16 hexadecimal
            // digits wide; one more space puts the text at 31.
            const std::string bits = line.substr(14, 16);
            std::uint64_t expected = 0;
            std::from_chars(bits.data(), bits.data() + bits.size(), expected, 16);
            EXPECT_EQ(Bits(TextToNumber(text)), expected)
                << entry.path().filename() << ": " << text;
            ++checked;
        }
    }
    // Without a lower bound the test would pass when the folder held no usable line or the filter
    // refused them all.
    EXPECT_GE(checked, 40000);
}

struct FormatCase {
    double product;
    std::string expected;
};

TEST(FormatInterestTest, RoundsSeventeenDigitsThenTwoDecimalsHalfUp) {
    const std::vector<FormatCase> cases = {
        {0.0, "0.00"},
        {-0.0, "0.00"},
        {350.0, "350.00"},
        {-12.5, "-12.50"},
        {0.125, "0.13"},
        {0.5 * 0.25 * 1.0, "0.13"},
        {0.995, "1.00"},
        {1.005, "1.00"},
        {999.995, "1000.00"},
        {-999.995, "-1000.00"},
        {2.675 * 1.0 * 1.0, "2.67"},
        {0.005, "0.01"},
        {0.004999, "0.00"},
        {-0.001, "-0.00"},
        {-0.005, "-0.01"},
        {1e-300, "0.00"},
        {-std::numeric_limits<double>::denorm_min(), "-0.00"},
        {1e20, "100000000000000000000.00"},
        // Sixteen integer digits keep one decimal; the exact ...56.25 is a tie at the 18th digit.
        {1234567890123456.25, "1234567890123456.30"},
        {1234567890123456.75, "1234567890123456.80"},
        {12345678901234567.0, "12345678901234568.00"},
        {99999999999999999.0, "100000000000000000.00"},
        {0.1 + 0.2, "0.30"},
        {10000 * 0.035 * 1, "350.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatInterest(c.product).Bytes(), c.expected);
    }
}

TEST(FormatInterestTest, WritesTheLargestDoubleInFull) {
    // The largest double has 309 integer digits: the 17 kept and 292 zeros in place of the rest of
    // its exact value.
    const std::string digits = "17976931348623157" + std::string(292, '0');
    EXPECT_EQ(FormatInterest(std::numeric_limits<double>::max()).Bytes(), digits + ".00");
    EXPECT_EQ(FormatInterest(-std::numeric_limits<double>::max()).Bytes(), "-" + digits + ".00");
}

TEST(FormatInterestTest, NamesAProductThatIsNotAFiniteNumber) {
    EXPECT_EQ(FormatInterest(kInfinity), "溢出"_gbk);
    EXPECT_EQ(FormatInterest(-kInfinity), "-溢出"_gbk);
    EXPECT_EQ(FormatInterest(std::numeric_limits<double>::quiet_NaN()), "非数字"_gbk);
}

// Sets the C locale for the test's duration.
class ScopedLocale {
public:
    // The name is copied before the next setlocale call, which may overwrite the string the
    // library returned.
    explicit ScopedLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr)) {
        // setlocale returns null for a locale that is not installed and leaves the current one in
        // force, so the destructor's restoring is harmless then.
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

TEST(InterestLocaleTest, ACommaDecimalLocaleChangesNothing) {
    const std::vector<std::string> texts = {"3.14",  "1,5",  "-2.5e3",
                                            "0.035", " 1d2", "9427.4728041131083955406249"};
    const std::vector<double> products = {0.125, 2.675, 999.995, -0.001, 1e20, 1234567890123456.25};
    std::vector<double> read;
    std::vector<GbkText> written;
    for (const auto& text : texts) {
        // Taken before any locale is set. "1,5" and "3.14" are the telling texts: a reader that
        // followed the locale would take the comma as the decimal point and stop at the dot.
        read.push_back(TextToNumber(text));
    }
    for (const double product : products) {
        written.push_back(FormatInterest(product));
    }

    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
        ScopedLocale locale(name);
        // An installed locale is used only if its decimal point really is a comma; on continue the
        // destructor restores the old locale before the next name is tried.
        if (!locale.Active() || std::localeconv()->decimal_point != std::string(",")) {
            continue;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            EXPECT_EQ(Bits(TextToNumber(texts[i])), Bits(read[i]));
        }
        for (std::size_t i = 0; i < products.size(); ++i) {
            SCOPED_TRACE(written[i].Bytes());
            EXPECT_EQ(FormatInterest(products[i]), written[i]);
        }
        // One suitable locale is enough; the skip below is reached only when no name in the list
        // gave one.
        return;
    }
    GTEST_SKIP() << "no locale with a decimal comma is installed";
}

} // namespace
