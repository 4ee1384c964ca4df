// Reading a printed document back as text, for the tests that print to a real PDF.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <string>
#include <vector>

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

// A word of a PDF file as pdftotext finds it: its page (from 0), the left edge and the top
// of its box in points from the page's top-left corner, and its text.
struct PdfWord {
  int page;
  double x, y;
  std::string text;
};

inline std::vector<PdfWord> PdfWords(const QString& file) {
  QProcess p;
  p.start("pdftotext", {"-bbox", file, "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext -bbox failed on " << file.toStdString();
    return {};
  }
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<PdfWord> words;
  int page = -1;
  for (auto it = tag.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1).isEmpty()) {
      ++page;
      continue;
    }
    QString text = m.captured(3);
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), text.toStdString()});
  }
  return words;
}

}  // namespace print::testing
