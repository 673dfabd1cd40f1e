// Tests of the text rules: trimming, positions, deleting, number reading and rounding.
#include <gtest/gtest.h>

#include "platform/ConvertError.h"
#include "platform/TextRules.h"

namespace sorrelin {
namespace {

// Runs tables of inputs through the number reader, the trimming, position and deleting helpers and
// the rounding, comparing each result with the expected one. Rows run under SCOPED_TRACE, so a
// failure names the row and the loop goes on. Numbers may have leading spaces and a sign, or be
// hex after "$", where $FFFFFFFF wraps to -1.
TEST(StrToInt, ReadsWhatTheNumberRulesAllow) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"0", 0},
               {"07", 7},
               {" 5", 5},
               {"  +12", 12},
               {"-3", -3},
               {"$1F", 31},
               {"$ff", 255},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1},
               {"$FFFFFFFF", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
}

TEST(StrToInt, RejectsEverythingElseNamingTheText) {
  // Spaces may lead but not trail, a sign may not precede "$", and 2147483648 is one past the
  // largest decimal value.
  for (const char* text : {"", " ", "+", "-", "5:", "5 ", "0-", "AU", "+$1", "$", "1e3",
                           "2147483648", "$100000000", "--1"}) {
    SCOPED_TRACE(text);
    try {
      StrToInt(text);
      // Reached only if StrToInt returns without throwing.
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

TEST(StrToInt, NamesControlBytesOfTheTextAsQuestionMarks) {
  const struct {
    // A std::string, because the "0\0" row needs its NUL: cut there, the text would be "0", a
    // valid number.
    std::string text;
    const char* message;
  } cases[] = {{"\t5", "'?5' is not a valid integer value"},
               {std::string("0\0", 2), "'0?' is not a valid integer value"},
               {"\x1b[", "'?[' is not a valid integer value"},
               {"\x7f\x1f",
                "'?"
                "?' is not a valid integer value"},
               {"\xC3\xA9", "'\xC3\xA9' is not a valid integer value"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      StrToInt(c.text);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(TextRules, TrimLeftPosAndDelete) {
  std::string text = std::string("\t\x01 \x1f ") + "a b ";
  TrimLeft(text);
  EXPECT_EQ(text, "a b ");
  // Positions count from 1, so the space in "a b " is at 2, and 0 means not found.
  EXPECT_EQ(Pos(' ', text), 2u);
  EXPECT_EQ(Pos('x', text), 0u);

  // An index outside 1 to 6 or a count below 1 changes nothing; index 5 with count 100 removes
  // just "ef".
  const struct {
    std::int64_t index, count;
    const char* result;
  } deletes[] = {{1, 2, "cdef"},    {0, 2, "abcdef"}, {7, 1, "abcdef"}, {3, 0, "abcdef"},
                 {3, -1, "abcdef"}, {5, 100, "abcd"}, {6, 1, "abcde"}};
  for (const auto& d : deletes) {
    SCOPED_TRACE(d.index);
    std::string s = "abcdef";
    Delete(s, d.index, d.count);
    EXPECT_EQ(s, d.result);
  }
}

TEST(TextRules, RoundsHalfToEven) {
  // Only exact ties go to the even neighbour: 2.5 gives 2, while 2.5001 gives 3.
  const struct {
    long double value;
    std::int64_t rounded;
  } cases[] = {{0.5L, 0},    {1.5L, 2},     {2.5L, 2},  {2.4999L, 2},
               {2.5001L, 3}, {100.0L, 100}, {-0.5L, 0}, {-1.5L, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
  }
}

}  // namespace
}  // namespace sorrelin
