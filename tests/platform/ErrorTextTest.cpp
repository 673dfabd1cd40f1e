// Tests of the error box text: the period rule, and quoted text made printable.
#include <gtest/gtest.h>

#include "platform/ErrorText.h"
#include "platform/ProgramError.h"

namespace sorrelin {
namespace {

// Checks the text of error boxes in three steps: the closing period, the replacement of control
// bytes, and the place an error names. The cases are plain comparisons of input and result, and
// they include empty text, which gains no period.
TEST(ErrorText, AddsAPeriodAfterLettersAndDigitsOnly) {
  EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
  EXPECT_EQ(ErrorBoxText("I/O error 22"), "I/O error 22.");
  EXPECT_EQ(ErrorBoxText("'' is not a valid integer value"), "'' is not a valid integer value.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("ends in a blank "), "ends in a blank ");
  EXPECT_EQ(ErrorBoxText("(closed)"), "(closed)");
  EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(ErrorText, ShowsControlBytesAsQuestionMarks) {
  using namespace std::string_literals;
  // The s suffix keeps the text going past its NUL byte. Bytes from 0x80 up pass unchanged, even
  // the lone \x80, which is not valid UTF-8.
  EXPECT_EQ(PrintableText("a\0b\tc\x1b[0m\x7f\x80\xC3\xA9 ~"s), "a?b?c?[0m?\x80\xC3\xA9 ~");
  EXPECT_EQ(PrintableText(""), "");
  // With true the tab stays, but the newline still becomes a question mark.
  EXPECT_EQ(PrintableText("a\tb\x1b\x7f\n"s, true), "a\tb???");
}

TEST(ErrorText, NamesTheErrorsPlace) {
  const struct {
    const char* name;
    std::string path;
    std::int64_t line;
    std::string place;
  } cases[] = {
      {"a file", "/cd/GAME.BIN", 0, "/cd/GAME.BIN"},
      {"a cue sheet line", "disc.cue", 7, "disc.cue:7"},
      {"no place", "", 0, ""},
      {"a control byte in the path", "a\nb.cue", 2, "a?b.cue:2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramError error("message");
    if (!c.path.empty()) error.SetPlace(c.path, c.line);
    EXPECT_EQ(ErrorPlace(error), c.place);
  }
  // An exception that is not a ProgramError has no place to give.
  EXPECT_EQ(ErrorPlace(std::runtime_error("not ours")), "");
}

}  // namespace
}  // namespace sorrelin
