// The printout saved as a PDF file: the same text as the print command's own document, on
// the locale's paper, without a printer; failures leave an old file as it was.
#include "print/pdftuloste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fix_list.h"
#include "pdf_text.h"
#include "print/printcommand.h"
#include "route.h"
#include "sheet/testing/havaintoreitit.h"
#include "sheet/testing/taysi_levy.h"
#include "sheet/tiedosto.h"

namespace print::testing {
namespace {

class PdfTuloste : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override { SetPrintDialogStep({}); }

  // The paper size line of pdfinfo (Debian package poppler-utils).
  static std::string Sivukoko(const QString& file) {
    QProcess p;
    p.start("pdfinfo", {file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return "pdfinfo failed";
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
      if (line.startsWith("Page size:")) return line.simplified().toStdString();
    return {};
  }

  // Prints the route with the print command into "printed.pdf" on A4 and saves it as
  // "saved.pdf" in the folder; the text of the saved file, which must be the printed one's.
  std::string PrintedAndSaved(Reitti& r) {
    const QString printed = dir.filePath("printed.pdf");
    SetPrintDialogStep([&](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printed);
      printer.setPageSize(QPageSize(QPageSize::A4));
      return true;
    });
    Tulostalaskenta1Click(nullptr, r.laskenta);
    const QString saved = dir.filePath("saved.pdf");
    TallennaPdf(r.laskenta, saved.toStdString(), QPageSize::A4);
    const std::string text = PdfText(saved);
    EXPECT_EQ(text, PdfText(printed));
    return text;
  }

  QTemporaryDir dir;
};

TEST_F(PdfTuloste, SameTextAsThePrintCommandsDocument) {
  Reitti r;
  r.Valmis(45);  // more than one page
  const Ikkuna before = r.Nakyma();

  const std::string text = PrintedAndSaved(r);
  EXPECT_NE(Squeezed(text).find(Squeezed(r.view.status())), std::string::npos);
  EXPECT_NE(text.find('\f'), text.rfind('\f'));  // several pages
  EXPECT_EQ(r.Nakyma(), before);
  // Only the file itself is left in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"printed.pdf", "saved.pdf"}));
}

// With fixes too the saved PDF is the print command's document: the fix list below the
// summary, after the nine legs with fixes on rows 4 and 7.
TEST_F(PdfTuloste, FixesAreListedAsOnThePrintCommandsDocument) {
  Reitti r;
  sheet::testing::AjaHavaintoreitti(sheet::testing::Havaintoreitit().front(), r.view, r.laskenta);
  ASSERT_EQ(r.laskenta.Havainnot().size(), 2u);
  const std::string text = PrintedAndSaved(r);
  const QString saved = dir.filePath("saved.pdf");
  const std::string summary = " " + Squeezed(r.view.status());
  const std::string squeezed = Squeezed(text);
  ASSERT_NE(squeezed.find(summary), std::string::npos) << squeezed;
  EXPECT_EQ(squeezed.substr(squeezed.find(summary) + summary.size()),
            PrintedFixList(Tilannekuva(r.laskenta)));

  // Every figure stands under its heading: the lines below "Havainnot", word by word from
  // the left.
  std::vector<PdfWord> words = PdfWords(saved);
  const auto title = std::find_if(words.begin(), words.end(),
                                  [](const PdfWord& w) { return w.text == "Havainnot"; });
  ASSERT_NE(title, words.end());
  const PdfWord otsikko = *title;
  std::erase_if(words,
                [&](const PdfWord& w) { return w.page != otsikko.page || w.y < otsikko.y + 1; });
  std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    return std::abs(a.y - b.y) > 0.5 ? a.y < b.y : a.x < b.x;
  });
  std::vector<std::vector<PdfWord>> lines;
  for (const PdfWord& w : words) {
    if (lines.empty() || std::abs(w.y - lines.back().back().y) > 0.5) lines.emplace_back();
    lines.back().push_back(w);
  }
  // The headings, the two fixes, and whether the reckoning continues from each, whole on
  // one line of its own (the list's lines leave no room for a column more).
  ASSERT_EQ(lines.size(), 4u);
  std::string jatkuu;
  for (const PdfWord& w : lines[3]) jatkuu += (jatkuu.empty() ? "" : " ") + w.text;
  EXPECT_EQ(jatkuu, std::string(kJatkuuHavainnosta) + " 4 ei 7 ei");
  lines.pop_back();
  ASSERT_EQ(lines[0].size(), kHavaintolistanOtsikot.size());
  for (std::size_t fix = 1; fix < lines.size(); ++fix) {
    ASSERT_GE(lines[fix].size(), kHavaintolistanOtsikot.size());
    for (std::size_t c = 0; c < kHavaintolistanOtsikot.size(); ++c) {
      EXPECT_NEAR(lines[fix][c].x, lines[0][c].x, 0.5)
          << lines[fix][c].text << " under " << lines[0][c].text;
    }
  }
}

TEST_F(PdfTuloste, PaperIsTheLocalesOrA4) {
  Reitti r;
  r.Valmis(2);
  // The tests run in the C locale, whose paper is A4.
  EXPECT_EQ(PaikallinenSivukoko(), QPageSize::A4);
  const QString a4 = dir.filePath("a4.pdf");
  TallennaPdf(r.laskenta, a4.toStdString());
  EXPECT_NE(Sivukoko(a4).find("(A4)"), std::string::npos) << Sivukoko(a4);
  const QString letter = dir.filePath("letter.pdf");
  TallennaPdf(r.laskenta, letter.toStdString(), QPageSize::Letter);
  EXPECT_NE(Sivukoko(letter).find("(letter)"), std::string::npos) << Sivukoko(letter);
}

TEST_F(PdfTuloste, FailedWriteSaysWhyAndKeepsTheOldFile) {
  Reitti r;
  r.Valmis(1);
  const std::string path = dir.filePath("old.pdf").toStdString();
  sheet::KirjoitaAtomisesti(path, "old contents");
  const std::string missing = dir.filePath("no/such/folder/out.pdf").toStdString();
  try {
    TallennaPdf(r.laskenta, missing);
    ADD_FAILURE() << "no failure";
  } catch (const sheet::TiedostoVirhe& e) {
    EXPECT_EQ(std::string(e.what()),
              "Tiedostoa \"" + missing + "\" ei voitu tallentaa: tiedostoa tai kansiota ei ole");
  }
  // Overwritten only as a whole.
  TallennaPdf(r.laskenta, path);
  EXPECT_EQ(sheet::LueTiedosto(path, 1 << 24).substr(0, 5), "%PDF-");
}

// Over an old file on a full disk (no room at all, or room for a part of the document) and in
// a folder that cannot be written: the failure says why, and the old file stays byte for
// byte, with nothing else left in the folder.
TEST_F(PdfTuloste, FullOrUnwritableDiskKeepsTheOldFile) {
  Reitti r;
  r.Valmis(45);
  const std::string vanha = "%PDF-1.4\nvanha tuloste, jota ei saa rikkoa\n%%EOF\n";
  for (const sheet::testing::Levyvika& t : sheet::testing::kLevyviat) {
    SCOPED_TRACE(t.mika);
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const std::string kansio = QDir(d.path()).absolutePath().toStdString();
    sheet::testing::TaysiLevy levy(kansio);
    const std::string polku = kansio + "/vanha.pdf";
    sheet::KirjoitaAtomisesti(polku, vanha);
    if (!levy.Aseta(t)) continue;
    std::string syy;
    if (t.vapaa >= 0) {
      syy = levy.OmaLevy() ? "levyllä ei ole tilaa" : "tiedosto olisi liian suuri";
    } else {
      syy = levy.OmaLevy() ? "levylle ei voi kirjoittaa" : "ei käyttöoikeutta";
    }
    try {
      TallennaPdf(r.laskenta, polku);
      ADD_FAILURE() << "no failure";
    } catch (const sheet::TiedostoVirhe& e) {
      EXPECT_EQ(std::string(e.what()), "Tiedostoa \"" + polku + "\" ei voitu tallentaa: " + syy);
    }
    levy.Vapauta();
    EXPECT_EQ(sheet::LueTiedosto(polku, 1 << 20), vanha);
    EXPECT_EQ(QDir(d.path())
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                  .filter(QStringLiteral("vanha")),
              QStringList({"vanha.pdf"}));
  }
}

}  // namespace
}  // namespace print::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
