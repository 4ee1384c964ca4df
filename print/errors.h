// Failures of the print command. The window shows their message like any other failure.
#pragma once

#include <string>

#include "nav/errors.h"

namespace print {

// The printer refused the job: "Printing in progress" while another job is being handed to
// the printer, "Printer selected is not valid" when the chosen printer cannot be drawn on.
class EPrinter : public nav::Exception {
 public:
  using nav::Exception::Exception;
};

// A failed I/O status of the printer text device: "I/O error <code>", or a message of its
// own where the print system says more than the code would.
class EInOutError : public nav::Exception {
 public:
  explicit EInOutError(int code)
      : nav::Exception("I/O error " + std::to_string(code)), ErrorCode(code) {}
  EInOutError(int code, const std::string& message) : nav::Exception(message), ErrorCode(code) {}
  int ErrorCode;
};

}  // namespace print
