// The program's failures. Every command reports a failure by throwing one of these at the
// point of the fault; nothing in the program's own code catches them except the window's
// event dispatch, which shows what() in the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace nav {

// Base of every failure the program raises; carries the message shown to the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A text that does not read as a number: "'<text>' is not a valid floating point value".
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Floating-point faults. Underflow and inexact results never raise.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

}  // namespace nav
