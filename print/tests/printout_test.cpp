// The printout's character stream and the print command's steps over a print system of
// fake canvases.
#include "print/printout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "fake_canvas.h"
#include "print/errors.h"
#include "print/textdevice.h"
#include "route.h"
#include "sheet/testing/expect_throws.h"
#include "sheet/testing/havaintoreitit.h"
#include "sheet/vienti.h"

namespace print::testing {
namespace {

using Draws = std::vector<Draw>;

std::string Stream(const Tuloste& t) {
  const std::vector<std::string> w = Kirjoitukset(t);
  return std::accumulate(w.begin(), w.end(), std::string());
}

// Every job starts on a fresh canvas of the given size.
class FakeSystem : public PrintSystem {
 public:
  explicit FakeSystem(int width = 2000, int height = 10000) : width_(width), height_(height) {}

  bool chooseInDialog() override {
    ++dialogs;
    return confirm;
  }
  Canvas* beginJob() override {
    if (!valid) return nullptr;
    jobs.push_back(std::make_unique<FakeCanvas>(width_, height_));
    if (prepare) prepare(*jobs.back());
    return jobs.back().get();
  }
  FakeCanvas& job(std::size_t i = 0) { return *jobs.at(i); }

  bool confirm = true;
  bool valid = true;
  int dialogs = 0;
  std::function<void(FakeCanvas&)> prepare;
  std::vector<std::unique_ptr<FakeCanvas>> jobs;

 private:
  int width_, height_;
};

using sheet::testing::ExpectThrows;

TEST(Stream, DepartureOnlyCalculation) {
  Reitti r;
  r.Lahto("60", "00,0", "N", "025", "00,0", "E");
  r.LaskeJaLopeta();
  EXPECT_EQ(Stream(Tilannekuva(r.laskenta)),
            "\n\n\n\n"
            "\tRUVELO  (c) RUVELO-kehitystiimi\r\n"
            "\taika\tmatka\tKS\teks\ter.\tso\tTS\tVS\tVN\tVM\tLatitudi \tLongitudi\tN:o\tSPS\tMPS"
            "\tNPS\r\n"
            "\t\t\t\t\t\t\t\t\t\t\tN60°0,0'\tE25°0,0'\t0\t\t\t\r\n"
            "\tPistevälin 0 - 0  Pääsuunta = 90,0° Päämatka = 0,0 M");
}

TEST(Stream, EveryRowOfTheTableInOrderThenTheSummary) {
  Reitti r;
  r.Lahto("60", "00,0", "N", "025", "00,0", "E");
  r.Lisaa({.aika = "0100", .matka = "10,0"});
  r.Lisaa({.aika = "0130", .matka = "12,5", .ks = "090", .vs = "180", .vn = "2,0"});
  r.LaskeJaLopeta();
  std::string rows;
  for (int row = 0; row < r.view.rowCount(); ++row) {
    for (int c = 0; c < sheet::kColumns; ++c) rows += "\t" + r.view.cell(c, row);
    rows += "\r\n";
  }
  const std::string stream = Stream(Tilannekuva(r.laskenta));
  const std::string head = "\tNPS\r\n";
  const auto rowsAt = stream.find(head) + head.size();
  EXPECT_EQ(stream.substr(rowsAt, rows.size()), rows);
  EXPECT_EQ(stream.substr(rowsAt + rows.size()), "\t" + r.view.status());
  EXPECT_EQ(r.view.status().rfind("Pistevälin 0 - 2  Pääsuunta = ", 0), 0u);
}

TEST(Stream, SummaryFollowsTheDecimalSeparatorWhenTheCommandStarts) {
  Reitti r;
  r.Lahto("60", "00,0", "N", "025", "00,0", "E");
  r.Lisaa({.aika = "0100", .matka = "10,0"});
  r.LaskeJaLopeta();
  nav::SetDecimalSeparator('.');
  const Tuloste t = Tilannekuva(r.laskenta);
  nav::SetDecimalSeparator(',');
  EXPECT_EQ(t.yhteenveto, "Pistevälin 0 - 1  Pääsuunta = 0.0° Päämatka = 10.0 M");
}

// Below the summary, after a blank line, the fixes under their title and headings, a line
// each, written as the table's rows are: the row, the observed position, the hours run and
// from the departure, the distance and direction from the estimate, the set and rate, and
// what the time and the estimate run from.
TEST(Stream, FixesAreListedBelowTheSummary) {
  Reitti r;
  r.Lahto("60", "00,0", "N", "025", "00,0", "E");
  r.Lisaa({.aika = "0100", .matka = "10,0"});
  r.Lisaa({.aika = "0130", .matka = "15,0"});
  r.laskenta.LaskenappiClick();
  r.laskenta.KirjaaHavainto({"1", "60", "12,0", "N", "025", "00,0", "E"});
  r.laskenta.KirjaaHavainto({"2", "60", "24,0", "N", "025", "00,0", "E"});
  r.laskenta.LopetanappiClick();
  const std::string stream = Stream(Tilannekuva(r.laskenta));
  const std::string summary = "\t" + r.view.status();
  ASSERT_NE(stream.find(summary), std::string::npos);
  // Row 2 is reckoned from the fix of row 1: N60°27,0', 3 miles south of the fix.
  EXPECT_EQ(stream.substr(stream.find(summary) + summary.size()),
            "\r\n\r\n\tHavainnot\r\n"
            "\tN:o\tLatitudi \tLongitudi\taika\tlähd.\tmatka\tsuunta\tVS\tVN\talku\r\n"
            "\t1\tN60°12,0'\tE25°0,0'\t1,00\t1,00\t2,0\t0,0°\t0,0°\t2,0\tlähtö\r\n"
            "\t2\tN60°24,0'\tE25°0,0'\t1,50\t2,50\t3,0\t180,0°\t180,0°\t2,0\trivin 1 havainto"
            "\r\n\tJatkuu havaitusta paikasta:\t1 ei\t2 ei");
}

// The printout's fix lines give the figures the CSV export gives; a fix taken away leaves the
// printout as it was before it was kept, byte for byte.
TEST(Stream, FixLinesAreTheExportsFiguresAndGoWithTheirFixes) {
  for (const sheet::testing::Havaintoreitti& reitti : sheet::testing::Havaintoreitit()) {
    SCOPED_TRACE(reitti.nimi);
    Reitti r;
    sheet::testing::AjaHavaintoreitti(reitti, r.view, r.laskenta);
    const Tuloste t = Tilannekuva(r.laskenta);
    ASSERT_EQ(t.havainnot.size(), reitti.havainnot.size());
    // The CSV's fix lines, after its headings, cut at ";" (no cell of them is quoted).
    const std::string csv = sheet::LaskentaCsv(r.laskenta);
    std::vector<std::vector<std::string>> csvRivit;
    for (std::size_t at = csv.find("\r\nHavainto;"); at != std::string::npos;
         at = csv.find("\r\nHavainto;", at + 2)) {
      const std::string line = csv.substr(at + 2, csv.find("\r\n", at + 2) - at - 2);
      csvRivit.emplace_back();
      for (std::size_t a = 0, b; a <= line.size(); a = b + 1) {
        b = std::min(line.find(';', a), line.size());
        csvRivit.back().push_back(line.substr(a, b - a));
      }
    }
    ASSERT_EQ(csvRivit.size(), t.havainnot.size());
    for (std::size_t i = 0; i < t.havainnot.size(); ++i) {
      const std::vector<std::string>& c = csvRivit[i];
      ASSERT_EQ(c.size(), sheet::kHavaintootsikot.size());
      // N:o, observed latitude and longitude, hours run and from the departure, distance,
      // direction, set, rate, and where the time runs from.
      EXPECT_EQ(t.havainnot[i], (std::array<std::string, kHavaintolistanOtsikot.size()>{
                                    c[1], c[3], c[4], c[10], c[2], c[6], c[5], c[7], c[8], c[9]}));
      EXPECT_EQ(t.jatkuu.at(i), c[13]);  // whether the reckoning continues from it
    }
    Tuloste ilman = t;
    ilman.havainnot.clear();
    const std::string taulukko = Stream(ilman);
    EXPECT_EQ(Stream(t).substr(0, taulukko.size()), taulukko);
    if (reitti.havainnot.empty()) {
      EXPECT_EQ(Stream(t), taulukko);
    }
    for (auto h = reitti.havainnot.rbegin(); h != reitti.havainnot.rend(); ++h) {
      r.laskenta.PoistaHavainto(std::to_string(h->rivi));
    }
    EXPECT_EQ(Stream(Tilannekuva(r.laskenta)), taulukko);
  }
}

TEST(Command, PrintsTheCalculationAndChangesNothing) {
  Reitti r;
  r.Valmis(3);
  const Ikkuna before = r.Nakyma();
  FakeSystem system;
  Tulosta(Tilannekuva(r.laskenta), system);
  EXPECT_EQ(r.Nakyma(), before);

  ASSERT_EQ(system.jobs.size(), 1u);
  FakeCanvas& job = system.job();
  EXPECT_EQ(job.font, "Times New Roman");
  EXPECT_EQ(job.fontPoints, 12);
  EXPECT_EQ(job.measuredWithoutFont, 0);
  EXPECT_EQ(job.ends, 1);
  EXPECT_FALSE(PrintingInProgress());
  // The title four character heights down, at the first tab stop; the headings below it.
  ASSERT_GE(job.draws.size(), 3u);
  EXPECT_EQ(job.draws[0], (Draw{0, 40, 80, "RUVELO  (c) RUVELO-kehitystiimi"}));
  EXPECT_EQ(job.draws[1], (Draw{0, 40, 102, "aika"}));
  EXPECT_EQ(job.draws[2], (Draw{0, 80, 102, "matka"}));
  // The summary is the last thing printed, on the line after the last row.
  const Draw& last = job.draws.back();
  EXPECT_EQ(last.text, r.view.status());
  EXPECT_EQ(last.x, 40);
  EXPECT_EQ(last.y, job.draws[job.draws.size() - 2].y + 22);
}

// A fix list longer than the page goes on on the next pages as the table does: every line
// at the left stop, in row order, the last fix's line followed only by the line saying
// whether the reckoning continues from each fix.
TEST(Command, FixListGoesOnOnTheNextPage) {
  Reitti r;
  r.Valmis(20);
  for (int rivi = 1; rivi <= 20; ++rivi) {
    const sheet::Havainto h{.Rivi = rivi,
                            .Lati = r.laskenta.PisteLati(rivi) + 0.05f,
                            .Longi = r.laskenta.PisteLongi(rivi)};
    r.laskenta.KirjaaHavainto(sheet::HavainnonTekstit(h));
  }
  FakeSystem system(2000, 400);  // several pages, the lines never wrapped
  Tulosta(Tilannekuva(r.laskenta), system);
  FakeCanvas& job = system.job();
  const auto title = std::find_if(job.draws.begin(), job.draws.end(),
                                  [](const Draw& d) { return d.text == "Havainnot"; });
  ASSERT_NE(title, job.draws.end());
  EXPECT_EQ(std::prev(title)->text, r.view.status());
  // Title, headings, then the rows' numbers at the first stop, down the pages.
  std::vector<Draw> vasen;
  for (auto d = title; d != job.draws.end(); ++d)
    if (d->x == 40) vasen.push_back(*d);
  ASSERT_EQ(vasen.size(), 23u);
  EXPECT_EQ(vasen[1].text, "N:o");
  EXPECT_EQ(vasen.back().text, kJatkuuHavainnosta);
  for (std::size_t i = 1; i < vasen.size(); ++i) {
    if (i >= 2 && i + 1 < vasen.size()) {
      EXPECT_EQ(vasen[i].text, std::to_string(i - 1));
    }
    const bool below = vasen[i].page == vasen[i - 1].page && vasen[i].y > vasen[i - 1].y;
    const bool nextPage = vasen[i].page == vasen[i - 1].page + 1 && vasen[i].y == 0;
    EXPECT_TRUE(below || nextPage) << vasen[i - 1] << " then " << vasen[i];
  }
  EXPECT_GT(vasen.back().page, title->page);
  // After the last fix's line, whether the reckoning continues from each fix.
  EXPECT_EQ(job.draws.back().text, "20 ei");
  const auto last = std::find_if(job.draws.begin(), job.draws.end(),
                                 [](const Draw& d) { return d.text == "rivin 19 havainto"; });
  ASSERT_NE(last, job.draws.end());
  EXPECT_EQ(std::next(last)->text, kJatkuuHavainnosta);
  EXPECT_EQ(job.page, job.draws.back().page);  // no empty page after the list
}

TEST(Command, CancelPrintsNothingAndChangesNothing) {
  Reitti r;
  r.Valmis(2);
  const Ikkuna before = r.Nakyma();
  FakeSystem system;
  system.confirm = false;
  Tulosta(Tilannekuva(r.laskenta), system);
  EXPECT_EQ(system.dialogs, 1);
  EXPECT_TRUE(system.jobs.empty());
  EXPECT_EQ(r.Nakyma(), before);
}

TEST(Command, PrintingTwiceGivesIdenticalDocuments) {
  Reitti r;
  r.Valmis(20);
  FakeSystem system(300, 400);  // several pages
  Tulosta(Tilannekuva(r.laskenta), system);
  Tulosta(Tilannekuva(r.laskenta), system);
  ASSERT_EQ(system.jobs.size(), 2u);
  EXPECT_GT(system.job(0).page, 1);
  EXPECT_EQ(system.job(0).draws, system.job(1).draws);
}

TEST(Command, DocumentShowsTheSheetAsItWasWhenTheCommandStarted) {
  Reitti r;
  r.Valmis(20);
  FakeSystem quiet(300, 400);
  Tulosta(Tilannekuva(r.laskenta), quiet);

  // While pages are handed over, the window stays responsive and its commands run.
  FakeSystem busy(300, 400);
  busy.prepare = [&r](FakeCanvas& job) {
    job.onNewPage = [&r] {
      r.laskenta.PerunappiClick();
      r.Lisaa({.aika = "0200", .matka = "99,9"});
      return true;
    };
  };
  Tulosta(Tilannekuva(r.laskenta), busy);
  EXPECT_EQ(busy.job().draws, quiet.job().draws);
}

TEST(Command, NewCommandDuringAJobGetsPrintingInProgress) {
  struct Case {
    const char* name;
    int legs;
    bool atEnd;
  } cases[] = {{"while a page is handed over", 20, false}, {"while the job ends", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reitti r;
    r.Valmis(c.legs);
    FakeSystem second;
    bool ran = false;
    FakeSystem first(300, 400);
    first.prepare = [&](FakeCanvas& job) {
      std::function<bool()> nested = [&] {
        if (!ran) {
          ran = true;
          EXPECT_TRUE(PrintingInProgress());
          ExpectThrows<EPrinter>([&] { Tulosta(Tilannekuva(r.laskenta), second); },
                                 "Printing in progress");
        }
        return true;
      };
      (c.atEnd ? job.onEnd : job.onNewPage) = nested;
    };
    Tulosta(Tilannekuva(r.laskenta), first);
    EXPECT_TRUE(ran);
    EXPECT_EQ(second.dialogs, 1);  // the dialog was shown and confirmed, then refused
    EXPECT_TRUE(second.jobs.empty());
    EXPECT_EQ(first.job().ends, 1);  // the first job ran to its end
    EXPECT_FALSE(PrintingInProgress());
    // Afterwards printing works again.
    Tulosta(Tilannekuva(r.laskenta), second);
    EXPECT_EQ(second.jobs.size(), 1u);
  }
}

TEST(Command, PrinterThatCannotBeOpened) {
  Reitti r;
  r.Valmis(1);
  FakeSystem system;
  system.valid = false;
  ExpectThrows<EPrinter>([&] { Tulosta(Tilannekuva(r.laskenta), system); },
                         "Printer selected is not valid");
  EXPECT_FALSE(PrintingInProgress());
}

TEST(Command, FailedPageStopsThePrintoutAndTheJobIsStillEnded) {
  Reitti r;
  r.Valmis(20);
  const Ikkuna before = r.Nakyma();
  FakeSystem system(300, 400);
  system.prepare = [](FakeCanvas& job) { job.onNewPage = [] { return false; }; };
  ExpectThrows<EInOutError>([&] { Tulosta(Tilannekuva(r.laskenta), system); }, "I/O error 101");
  FakeCanvas& job = system.job();
  EXPECT_EQ(job.ends, 1);
  EXPECT_EQ(job.page, 1);  // nothing written after the failed page
  EXPECT_FALSE(job.draws.empty());
  EXPECT_NE(job.draws.back().text, r.view.status());
  EXPECT_EQ(r.Nakyma(), before);
  EXPECT_FALSE(PrintingInProgress());
}

TEST(Command, FailedJobEndIsReported) {
  Reitti r;
  r.Valmis(1);
  FakeSystem system;
  system.prepare = [](FakeCanvas& job) { job.onEnd = [] { return false; }; };
  ExpectThrows<EInOutError>([&] { Tulosta(Tilannekuva(r.laskenta), system); }, "I/O error 101");
  EXPECT_EQ(system.job().ends, 1);
  EXPECT_EQ(system.job().draws.back().text, r.view.status());
}

TEST(Command, PrintSystemFailureIsReportedInItsOwnWords) {
  Reitti r;
  r.Valmis(1);
  const Ikkuna before = r.Nakyma();
  FakeSystem system;
  system.prepare = [](FakeCanvas& job) {
    job.onEnd = [] { return false; };
    job.failureText = "Tulostin q ei ota nyt töitä vastaan. Mitään ei tulostettu";
  };
  try {
    Tulosta(Tilannekuva(r.laskenta), system);
    ADD_FAILURE() << "no failure";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Tulostin q ei ota nyt töitä vastaan. Mitään ei tulostettu");
    EXPECT_EQ(e.ErrorCode, kIoPrintFailed);
  }
  EXPECT_EQ(system.job().ends, 1);
  EXPECT_EQ(r.Nakyma(), before);
  EXPECT_FALSE(PrintingInProgress());
}

TEST(Command, PrintSystemThatCannotTakeAJobStopsTheCommandWithNoJob) {
  Reitti r;
  r.Valmis(1);
  FakeSystem system;
  system.prepare = [](FakeCanvas&) { throw EInOutError(kIoPrintFailed, "ei tilaa"); };
  ExpectThrows<EInOutError>([&] { Tulosta(Tilannekuva(r.laskenta), system); }, "ei tilaa");
  EXPECT_EQ(system.job().ends, 0);
  EXPECT_FALSE(PrintingInProgress());
  // The next command prints again.
  system.prepare = nullptr;
  Tulosta(Tilannekuva(r.laskenta), system);
  EXPECT_EQ(system.job(1).ends, 1);
}

}  // namespace
}  // namespace print::testing
