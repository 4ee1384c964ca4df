#include "print/printout.h"

#include "nav/nav.h"
#include "print/errors.h"
#include "print/textdevice.h"
#include "sheet/vienti.h"

namespace print {
namespace {

bool printing = false;

// Marks the print command's job as running for as long as it lives.
class JobMark {
 public:
  JobMark() { printing = true; }
  ~JobMark() { printing = false; }
  JobMark(const JobMark&) = delete;
  JobMark& operator=(const JobMark&) = delete;
};

// Tests the device's I/O status. A failure of the print system is reported with what the
// canvas says of it, where it says anything.
void InOutCheck(TextDevice& device, const Canvas& canvas) {
  const int status = device.ioResult();
  if (status == kIoOk) return;
  const std::string why = status == kIoPrintFailed ? canvas.failure() : std::string();
  if (why.empty()) throw EInOutError(status);
  throw EInOutError(status, why);
}

}  // namespace

Tuloste Tilannekuva(const sheet::Laskenta& laskenta) {
  const sheet::View& view = laskenta.view();
  Tuloste t;
  const int rows = view.rowCount();
  t.rivit.resize(static_cast<std::size_t>(rows > 0 ? rows : 0));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < sheet::kColumns; ++c) {
      t.rivit[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = view.cell(c, r);
    }
  }
  t.yhteenveto = sheet::Yhteenveto(laskenta.Rivi(), laskenta.Paasuunta(), laskenta.Poikkeama(),
                                   laskenta.LatiEro());
  for (const sheet::Havainto& h : laskenta.Havainnot()) {
    const sheet::VirtaTekstit v = sheet::HavainnonLuvut(laskenta, h);
    t.havainnot.push_back({nav::IntTeksti(h.Rivi), v.HavaittuLati, v.HavaittuLongi, v.Aika,
                           v.AikaLahdosta, v.Matka, v.Suunta, v.VS, v.VN, v.Alku});
    t.jatkuu.emplace_back(sheet::HavainnostaJatkuu(h));
  }
  return t;
}

std::vector<std::string> Kirjoitukset(const Tuloste& tuloste) {
  const std::string lineEnd = "\r\n";
  std::vector<std::string> w;
  // Four line feeds, each a write of its own.
  for (int i = 0; i < 4; ++i) w.emplace_back("\n");
  // The title line, tested once with its line end.
  w.push_back(std::string("\tRUVELO  ") + kTekijamerkki + lineEnd);
  // The headings as one write, then the line end.
  std::string headings;
  for (const char* otsikko : sheet::kTulosteotsikot) headings += std::string("\t") + otsikko;
  w.push_back(headings);
  w.push_back(lineEnd);
  // Every row, a write per cell, then the line end.
  for (const auto& rivi : tuloste.rivit) {
    for (const std::string& solu : rivi) w.push_back("\t" + solu);
    w.push_back(lineEnd);
  }
  // The summary, without a line end.
  w.push_back("\t" + tuloste.yhteenveto);
  if (tuloste.havainnot.empty()) return w;
  // The fixes: a blank line, their title with its line end, the headings as one write,
  // then each fix on a line of its own, a write per cell; the last without a line end.
  w.push_back(lineEnd);
  w.push_back(lineEnd);
  w.push_back("\tHavainnot" + lineEnd);
  headings.clear();
  for (const char* otsikko : kHavaintolistanOtsikot) headings += std::string("\t") + otsikko;
  w.push_back(headings);
  for (const auto& havainto : tuloste.havainnot) {
    w.push_back(lineEnd);
    for (const std::string& solu : havainto) w.push_back("\t" + solu);
  }
  // Whether the reckoning continues from each fix, on a line of its own.
  w.push_back(lineEnd);
  w.push_back(std::string("\t") + kJatkuuHavainnosta);
  for (std::size_t i = 0; i < tuloste.havainnot.size() && i < tuloste.jatkuu.size(); ++i)
    w.push_back("\t" + tuloste.havainnot[i][0] + " " + tuloste.jatkuu[i]);
  return w;
}

bool PrintingInProgress() {
  return printing;
}

void Tulosta(const Tuloste& tuloste, PrintSystem& system) {
  if (!system.chooseInDialog()) return;
  if (printing) throw EPrinter("Printing in progress");
  Canvas* canvas = system.beginJob();
  if (!canvas) throw EPrinter("Printer selected is not valid");
  JobMark mark;

  TextDevice device;
  device.open(*canvas);
  InOutCheck(device, *canvas);
  try {
    canvas->setFont("Times New Roman", 12);
    for (const std::string& kirjoitus : Kirjoitukset(tuloste)) {
      device.write(kirjoitus);
      InOutCheck(device, *canvas);
    }
  } catch (...) {
    // The pages drawn so far are still printed; the failure that stopped the printout is
    // the one reported.
    device.close();
    device.ioResult();
    throw;
  }
  device.close();
  InOutCheck(device, *canvas);
}

}  // namespace print
