// Tests of the text rules, number reading, rounding, error messages and the errno mapping.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/ConvertError.h"
#include "platform/ErrorText.h"
#include "platform/IOError.h"
#include "platform/TextRules.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

// Checks small text, number and error-message helpers by comparing their results with exact
// expected values, mostly from tables of cases. Each table loop sets a SCOPED_TRACE, so a failure
// names the case that caused it and the remaining cases still run. The tests share no state and
// can run in any order.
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
  // Hex digits fill the 32 bits directly, so $FFFFFFFF reads as -1, while decimal text must lie
  // within the signed range: 2147483648 is among the rejected texts below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
}

TEST(StrToInt, RejectsEverythingElseNamingTheText) {
  for (const char* text : {"", " ", "+", "-", "5:", "5 ", "0-", "AU", "\t5", "+$1", "$", "1e3",
                           "2147483648", "$100000000", "--1"}) {
    SCOPED_TRACE(text);
    try {
      StrToInt(text);
      // Reached only when StrToInt returns normally; without it, a wrongly accepted text would
      // pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

TEST(TextRules, TrimLeftPosAndDelete) {
  std::string text = std::string("\t\x01 \x1f ") + "a b ";
  TrimLeft(text);
  EXPECT_EQ(text, "a b ");
  // Positions count from 1, which leaves 0 free to mean "not found". The first of the two blanks
  // wins.
  EXPECT_EQ(Pos(' ', text), 2u);
  EXPECT_EQ(Pos('x', text), 0u);

  // Index is 1-based too. An index outside 1 to 6 or a count below 1 leaves the text alone, and a
  // count past the end is cut short: {5, 100} removes just "ef".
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
  // The .5 values are exact in binary, so they are real ties: 1.5 and 2.5 both give 2.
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

TEST(ErrorText, AddsAPeriodAfterLettersAndDigitsOnly) {
  EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
  EXPECT_EQ(ErrorBoxText("I/O error 22"), "I/O error 22.");
  EXPECT_EQ(ErrorBoxText("'' is not a valid integer value"), "'' is not a valid integer value.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("ends in a blank "), "ends in a blank ");
  EXPECT_EQ(ErrorBoxText("(closed)"), "(closed)");
  EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(IOError, MapsSystemErrorsToTheFileLayersMessages) {
  testing::TempDir dir;
  const std::string inFolder = dir / "missing.bin";
  const std::string noFolder = dir / "no/such/missing.bin";
  // ENOENT is listed with both paths because the code alone does not decide the message: a missing
  // folder gives "Invalid filename". Codes without a message of their own show their number, here
  // with Linux's values.
  const struct {
    int err;
    std::string path;
    const char* message;
  } cases[] = {{ENOENT, inFolder, "File not found"},
               {ENOENT, noFolder, "Invalid filename"},
               {ENOTDIR, inFolder, "Invalid filename"},
               {ENAMETOOLONG, inFolder, "Invalid filename"},
               {EMFILE, inFolder, "Too many open files"},
               {ENFILE, inFolder, "Too many open files"},
               {EACCES, inFolder, "File access denied"},
               {EPERM, inFolder, "File access denied"},
               {EROFS, inFolder, "File access denied"},
               {EISDIR, inFolder, "File access denied"},
               {ENOSPC, inFolder, "Disk full"},
               {EDQUOT, inFolder, "Disk full"},
               {EIO, inFolder, "I/O error 5"},
               {EINVAL, inFolder, "I/O error 22"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_STREQ(IOErrorFromErrno(c.err, c.path).what(), c.message);
  }
  EXPECT_EQ(IOErrorMessage(kReadBeyondEnd), "Read beyond end of file");
}

}  // namespace
}  // namespace sorrelin
