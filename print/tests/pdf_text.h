// Reading a printed document back as text, for the tests that print to a real PDF.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <string>

namespace print::testing {

// Text of a PDF file, read back with pdftotext (Debian package poppler-utils); empty, with
// a test failure, when it cannot be read.
inline std::string PdfText(const QString& file) {
  QProcess p;
  p.start("pdftotext", {"-layout", file, "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext (Debian package poppler-utils) failed on " << file.toStdString()
                  << ": " << p.errorString().toStdString()
                  << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput().toStdString();
}

// The text with every run of blanks, line ends and page ends as one blank: pdftotext shows
// the gaps between runs and tab stops as blanks of its own.
inline std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\f';
    if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
  }
  return out;
}

}  // namespace print::testing
