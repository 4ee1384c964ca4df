// Test support: expects a command to fail with one kind of failure and one message.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace sheet::testing {

// Runs f, expecting it to throw E with the given message.
template <typename E, typename F>
void ExpectThrows(F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "expected a failure: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.what(), message);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "wrong kind of failure: " << e.what();
  }
}

}  // namespace sheet::testing
