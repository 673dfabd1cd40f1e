// Tests of libraries loaded on demand: a function found by name, and the reasons given for a
// library or a function that is not there.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "platform/SharedLibrary.h"

namespace sorrelin {
namespace {

TEST(SharedLibrary, GivesFunctionsByNameAndSaysWhatIsMissing) {
  const SharedLibrary c("libc.so.6");
  const auto length = c.Get<decltype(&std::strlen)>("strlen");
  EXPECT_EQ(length("four"), 4U);
  try {
    (void)c.Get<void (*)()>("no_such_function");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "libc.so.6 has no no_such_function");
  }
  try {
    const SharedLibrary missing("libsorrelin-missing.so.1");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("libsorrelin-missing.so.1"), std::string::npos);
  }
}

}  // namespace
}  // namespace sorrelin
