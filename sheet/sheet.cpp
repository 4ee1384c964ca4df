/*
 * Carries out the window's commands for a dead reckoning table: fields are checked and read into
 * the working values a_, an accepted leg becomes a row of texts, and the calculation run turns
 * those texts into positions. Each row starts from the point stored for the row before it, or from
 * that row's fix when the reckoning continues from it, so rows are calculated in ascending order.
 * Point 0 is the departure, stored by OklahtoClick. The commands also switch one another on and
 * off through the view, which leads the user through entry, calculation and finish.
 */
#include "sheet/sheet.h"

#include <algorithm>
#include <cstddef>

#include "sheet/taulukko.h"

namespace sheet {

namespace {

using nav::Extended;

// The texts the checks write back into a field carry the comma of the field's edit mask,
// whatever the decimal separator.
constexpr const char* kMinuuttiRaja = "59,9";
constexpr const char* kNollaMinuutit = "00,0";
constexpr const char* kNollaKentta = "0";

// Holds a view's notices of changed cells for the life of a command, also when it fails.
class Muutosera {
 public:
  // Batches on the view are paired by scope, so an exception thrown in the middle of a run still
  // ends the one begun here.
  explicit Muutosera(View& v) : v_(v) { v_.beginBatch(); }
  ~Muutosera() { v_.endBatch(); }
  Muutosera(const Muutosera&) = delete;
  Muutosera& operator=(const Muutosera&) = delete;

 private:
  View& v_;
};

}  // namespace

// Touches no control: the first command states come from FormCreate, which has to be run
// separately. The view has to outlive the sheet.
Laskenta::Laskenta(View& view) : view_(view) {}

// ---------------------------------------------------------------------------------------
// Helpers

Extended Laskenta::Lue(Field f) const {
  return nav::TekstiLuku(view_.text(f));
}

void Laskenta::Kytke(Command c, bool on) {
  view_.setEnabled(c, on);
}

// Stores the position at the end of row i, growing both arrays together so that they keep the same
// length. Writing index 200 into empty arrays goes from 64 through 128 to 256 entries. A negative
// i must not be passed, as it would turn into a huge index.
void Laskenta::TalletaPiste(int i, float lati, float longi) {
  const auto n = static_cast<std::size_t>(i);
  if (n >= pisteLati_.size()) {
    // Doubling keeps a long run linear; the new indices read 0 until written.
    std::size_t koko = pisteLati_.empty() ? 64 : pisteLati_.size();
    while (koko <= n) koko *= 2;
    pisteLati_.resize(koko, 0.0f);
    pisteLongi_.resize(koko, 0.0f);
  }
  pisteLati_[n] = lati;
  pisteLongi_[n] = longi;
}

// An index outside the store reads 0, the same as a row whose position has not been stored yet, so
// the value alone does not tell whether a row has been calculated.
float Laskenta::PisteLati(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < pisteLati_.size()
             ? pisteLati_[static_cast<std::size_t>(i)]
             : 0.0f;
}

float Laskenta::PisteLongi(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < pisteLongi_.size()
             ? pisteLongi_[static_cast<std::size_t>(i)]
             : 0.0f;
}

// Takes over the working values, the fixes and the route points together, since later commands
// combine them. The view's texts, rows and command states are not part of this and have to be
// carried over separately.
void Laskenta::OtaTila(const Laskenta& toinen) {
  a_ = toinen.a_;
  havainnot_ = toinen.havainnot_;
  pisteLati_ = toinen.pisteLati_;
  pisteLongi_ = toinen.pisteLongi_;
}

// Hands the leg to nav::EtappiLasku in a structure of its own and copies back the four values
// taken as results. The inputs TSRad, Matka, VSRad and VM are not copied back.
void Laskenta::LaskeEtappi() {
  nav::Etappi e;
  e.PaikkaLati = a_.PaikkaLati;
  e.PaikkaLongi = a_.PaikkaLongi;
  e.EdellinenLati = a_.EdellinenLati;
  e.TSRad = a_.TSRad;
  e.Matka = a_.Matka;
  e.VSRad = a_.VSRad;
  e.VM = a_.VM;
  e.KeskiLati = a_.KeskiLati;
  // What the step stored before a failure stays stored, as in the working values.
  auto takaisin = [&] {
    a_.PaikkaLati = e.PaikkaLati;
    a_.PaikkaLongi = e.PaikkaLongi;
    a_.EdellinenLati = e.EdellinenLati;
    a_.KeskiLati = e.KeskiLati;
  };
  try {
    nav::EtappiLasku(e);
  } catch (...) {
    // The copy back happens before the exception goes on, so a failed step leaves the same partial
    // values in a_ as the step itself reached.
    takaisin();
    throw;
  }
  takaisin();
}

// Leaves its result in a_.Pv, where the callers pick it up; the next call overwrites it.
void Laskenta::LaskePistevali(float mistaLati, float mistaLongi, float mihinLati,
                              float mihinLongi) {
  a_.Pv.MistaLati = mistaLati;
  a_.Pv.MistaLongi = mistaLongi;
  a_.Pv.MihinLati = mihinLati;
  a_.Pv.MihinLongi = mihinLongi;
  nav::PistevaliLasku(a_.Pv);
}

// A value over the limit is replaced by zero, not by the limit, and the field is then read again
// so that arvo matches what it shows. With the limit 360, an entry of 361 gives 0, while 360 is
// kept.
void Laskenta::RajaTarkistus(Field f, Extended raja, float& arvo) {
  if (Lue(f) > raja) view_.setText(f, kNollaKentta);
  arvo = nav::Store(Lue(f));
}

// The degrees are checked last, so they win: 75 minutes become 59,9, but at exactly the limit,
// such as 90 degrees of latitude, the minutes end up as 00,0 whatever was typed.
void Laskenta::MinuuttiTarkistus(Field minuutit, Field asteet, Extended asteRaja) {
  if (Lue(minuutit) > 59.9L) view_.setText(minuutit, kMinuuttiRaja);
  if (Lue(asteet) == asteRaja) view_.setText(minuutit, kNollaMinuutit);
}

// ---------------------------------------------------------------------------------------
// Window creation

void Laskenta::FormCreate() {
  Kytke(Command::Okarvotnappi, false);
  Kytke(Command::Laskenappi, false);
  Kytke(Command::Perunappi, true);
  Kytke(Command::Lopetanappi, false);
}

// ---------------------------------------------------------------------------------------
// Departure entry

void Laskenta::LahtolatiasChange() {
  // An edited latitude no longer matches the accepted departure, so adding legs is switched off;
  // OklahtoClick is one of the commands that switch it on again.
  Kytke(Command::Okarvotnappi, false);
}

void Laskenta::LahtolatiasExit() {
  if (Lue(Field::Lahtolatias) > 90) view_.setText(Field::Lahtolatias, "90");
}

void Laskenta::LahtolatiminExit() {
  MinuuttiTarkistus(Field::Lahtolatimin, Field::Lahtolatias, 90);
}

void Laskenta::LahtolonasExit() {
  if (Lue(Field::Lahtolonas) > 180) view_.setText(Field::Lahtolonas, "180");
}

void Laskenta::LahtolonminExit() {
  MinuuttiTarkistus(Field::Lahtolonmin, Field::Lahtolonas, 180);
}

// Turns the departure fields into signed degrees, writes them on row 0 and stores them as point 0,
// from which the first leg starts. Leg rows already in the table stay as they are until the next
// calculation run.
void Laskenta::OklahtoClick() {
  a_.Rivi = 0;
  {
    const Extended d = Lue(Field::Lahtolatias);
    const Extended m = Lue(Field::Lahtolatimin);
    // Minutes are sixtieths of a degree: 60 degrees and 30 minutes give 60.5.
    a_.LahtoLati = nav::Store(d + nav::Divide(m, 60));
  }
  {
    const Extended d = Lue(Field::Lahtolonas);
    const Extended m = Lue(Field::Lahtolonmin);
    a_.LahtoLongi = nav::Store(d + nav::Divide(m, 60));
  }
  // South and west are kept as negative degrees, so 60.5 with S becomes -60.5; any other text in
  // the box leaves the value positive.
  if (view_.text(Field::LatiBox) == "S") a_.LahtoLati = nav::Store(0 - Extended{a_.LahtoLati});
  if (view_.text(Field::LongiBox) == "W") {
    a_.LahtoLongi = nav::Store(0 - Extended{a_.LahtoLongi});
  }

  view_.setCell(kLati, 0, nav::PaikkaTeksti(a_.LahtoLati >= 0 ? "N" : "S", a_.LahtoLati));
  view_.setCell(kLongi, 0, nav::PaikkaTeksti(a_.LahtoLongi >= 0 ? "E" : "W", a_.LahtoLongi));
  view_.setCell(kNumero, 0, nav::IntTeksti(a_.Rivi));

  a_.PaikkaLati = a_.LahtoLati;
  a_.PaikkaLongi = a_.LahtoLongi;
  TalletaPiste(0, a_.LahtoLati, a_.LahtoLongi);

  Kytke(Command::Okarvotnappi, true);
  // Rivi was 0 only for writing the departure row; from here on it means the last row again, which
  // may be a leg when the departure is accepted anew.
  a_.Rivi = view_.rowCount() - 1;
  Kytke(Command::Tulostalaskenta1, false);
}

// ---------------------------------------------------------------------------------------
// Leg entry

void Laskenta::AikaruutuExit() {
  a_.Aika = nav::TuntiAika(Lue(Field::Aikaruutu));
  // OkarvotnappiEnter looks at this flag, not at the field, to decide whether a time has been
  // given.
  view_.setTag(Flag::Aikaruutu, a_.Aika != 0 ? 1 : 0);
}

void Laskenta::MatkaruutuExit() {
  // Keeps the division below from meeting a zero time when the distance is entered first. The
  // time's flag stays 0, so OkarvotnappiEnter still asks for the time.
  if (a_.Aika == 0) a_.Aika = 0.0001f;
  a_.Matka = nav::Store(Lue(Field::Matkaruutu));
  view_.setTag(Flag::Matkaruutu, a_.Matka != 0 ? 1 : 0);
  a_.Nopeus = nav::Store(nav::Divide(a_.Matka, a_.Aika));
}

void Laskenta::NopeusruutuExit() {
  // The speed is a result, not an input: whatever was typed in the field is replaced by the value
  // last calculated.
  view_.setText(Field::Nopeusruutu, nav::LukuTeksti(a_.Nopeus, 3, 1));
}

void Laskenta::KompassiruutuExit() {
  RajaTarkistus(Field::Kompassiruutu, 360, a_.KS);
}
void Laskenta::EksymaruutuExit() {
  RajaTarkistus(Field::Eksymaruutu, 99, a_.Eksyma);
}
void Laskenta::ErantoruutuExit() {
  RajaTarkistus(Field::Erantoruutu, 99, a_.Eranto);
}
void Laskenta::SortoruutuExit() {
  RajaTarkistus(Field::Sortoruutu, 45, a_.Sorto);
}
void Laskenta::VirsuruutuExit() {
  RajaTarkistus(Field::Virsuruutu, 360, a_.VS);
}

void Laskenta::VirnoruutuExit() {
  // Unlike the fields above, this one has no upper limit.
  a_.VN = nav::Store(Lue(Field::Virnoruutu));
}

void Laskenta::OkarvotnappiEnter() {
  // The time is asked for before the distance, and either failure leaves the command states
  // untouched.
  if (view_.tag(Flag::Aikaruutu) == 0) throw Huomautus("Anna aika!");
  if (view_.tag(Flag::Matkaruutu) == 0) throw Huomautus("Anna matka!");
  Kytke(Command::Okarvotnappi, true);
}

void Laskenta::OkarvotnappiClick() {
  // The row is added before the fields are read, so the table has already grown when a text fails
  // to convert. A replay repeats the same order and so arrives at the same table.
  view_.setRowCount(view_.rowCount() + 1);
  a_.Rivi = view_.rowCount() - 1;

  a_.Aika = nav::TuntiAika(Lue(Field::Aikaruutu));
  a_.Matka = nav::Store(Lue(Field::Matkaruutu));
  a_.KS = nav::Store(Lue(Field::Kompassiruutu));
  a_.Eksyma = nav::Store(Lue(Field::Eksymaruutu));
  a_.Eranto = nav::Store(Lue(Field::Erantoruutu));
  a_.Sorto = nav::Store(Lue(Field::Sortoruutu));

  // The three corrections are added with their signs. A sum of 350 + 5 + 3 + 4 = 362 becomes 2
  // below, and -5 becomes 355, while exactly 360 stays. With each field at its upper limit the sum
  // is 603, which one subtraction brings to 243.
  a_.TS = nav::Store(Extended{a_.KS} + a_.Eksyma + a_.Eranto + a_.Sorto);
  // VN and VS are not read from their fields here; they are used as a_ holds them, for instance
  // from VirnoruutuExit and VirsuruutuExit.
  a_.VM = nav::Store(Extended{a_.Aika} * a_.VN);
  if (a_.TS > 360) a_.TS = nav::Store(Extended{a_.TS} - 360);
  if (a_.TS < 0) a_.TS = nav::Store(Extended{a_.TS} + 360);

  a_.TSRad = nav::Store(nav::Divide(a_.TS, nav::kDegreeDivisor));
  a_.VSRad = nav::Store(nav::Divide(a_.VS, nav::kDegreeDivisor));

  a_.Nopeus = nav::Store(nav::Divide(a_.Matka, a_.Aika));
  view_.setText(Field::Nopeusruutu, nav::LukuTeksti(a_.Nopeus, 3, 1));

  const int r = a_.Rivi;
  // These texts are the leg's real input: LaskeRivi reads them back from the row, so digits
  // dropped in formatting are gone from the calculation too. The exception is the kVN cell, which
  // it does not read, as kVM already holds the product with the time.
  view_.setCell(kAika, r, nav::LukuTeksti(a_.Aika, 3, 2));
  view_.setCell(kMatka, r, nav::LukuTeksti(a_.Matka, 4, 1));
  view_.setCell(kKS, r, nav::LukuTeksti(a_.KS, 3, 0));
  view_.setCell(kEksyma, r, nav::LukuTeksti(a_.Eksyma, 3, 0));
  view_.setCell(kEranto, r, nav::LukuTeksti(a_.Eranto, 3, 0));
  view_.setCell(kSorto, r, nav::LukuTeksti(a_.Sorto, 3, 0));
  view_.setCell(kTS, r, nav::LukuTeksti(a_.TS, 3, 0));
  view_.setCell(kVS, r, nav::LukuTeksti(a_.VS, 3, 0));
  view_.setCell(kVN, r, nav::LukuTeksti(a_.VN, 3, 1));
  view_.setCell(kVM, r, nav::LukuTeksti(a_.VM, 3, 1));

  Kytke(Command::Laskenappi, true);
  Kytke(Command::Okarvotnappi, true);
  // The new row has no position yet, so finishing has to wait until LaskenappiClick has gone
  // through the table.
  Kytke(Command::Lopetanappi, false);
  Kytke(Command::Tulostalaskenta1, false);
}

// ---------------------------------------------------------------------------------------
// Calculation run

void Laskenta::LaskeRivi(int i) {
  // The leg as its row's texts give it: their rounding is part of the result.
  a_.Aika = nav::Store(nav::TekstiLuku(view_.cell(kAika, i)));
  a_.Matka = nav::Store(nav::TekstiLuku(view_.cell(kMatka, i)));
  a_.KS = nav::Store(nav::TekstiLuku(view_.cell(kKS, i)));
  a_.Eksyma = nav::Store(nav::TekstiLuku(view_.cell(kEksyma, i)));
  a_.Eranto = nav::Store(nav::TekstiLuku(view_.cell(kEranto, i)));
  a_.Sorto = nav::Store(nav::TekstiLuku(view_.cell(kSorto, i)));
  // Taken from its own cell, not summed again from the four cells before it.
  a_.TS = nav::Store(nav::TekstiLuku(view_.cell(kTS, i)));
  a_.VS = nav::Store(nav::TekstiLuku(view_.cell(kVS, i)));
  a_.VM = nav::Store(nav::TekstiLuku(view_.cell(kVM, i)));

  a_.TSRad = nav::Store(nav::Divide(a_.TS, nav::kDegreeDivisor));
  a_.VSRad = nav::Store(nav::Divide(a_.VS, nav::kDegreeDivisor));

  // From the previous row's end, or from its fix when the reckoning continues from it.
  const float alkuLati = AlkuLati(i), alkuLongi = AlkuLongi(i);
  // The leg is given its starting point in both forms, because LaskeEtappi advances PaikkaLati and
  // PaikkaLongi from the start to the end of the leg.
  a_.EdellinenLati = alkuLati;
  a_.PaikkaLati = alkuLati;
  a_.PaikkaLongi = alkuLongi;

  LaskeEtappi();

  // Has to come before the made good figures below, which read point i back, and before the next
  // row, which may start from it.
  TalletaPiste(i, a_.PaikkaLati, a_.PaikkaLongi);

  view_.setCell(kLati, i, nav::PaikkaTeksti(a_.PaikkaLati > 0 ? "N" : "S", a_.PaikkaLati));
  view_.setCell(kLongi, i, nav::PaikkaTeksti(a_.PaikkaLongi > 0 ? "E" : "W", a_.PaikkaLongi));
  view_.setCell(kNumero, i, nav::IntTeksti(i));

  // Made good from where the leg began.
  LaskePistevali(alkuLati, alkuLongi, PisteLati(i), PisteLongi(i));

  view_.setCell(kSPS, i, nav::SuuntaTeksti(a_.Pv.Paasuunta));
  view_.setCell(kMPS, i, nav::MatkaTeksti(a_.Pv.Poikkeama, a_.Pv.LatiEro));

  const float d = nav::Store(nav::PistevaliMatka(a_.Pv.Poikkeama, a_.Pv.LatiEro));
  // Speed made good is the straight distance over the leg's time: 12 in 2 hours gives 6.
  const float s = nav::Store(nav::Divide(d, a_.Aika));
  view_.setCell(kNPS, i, nav::LukuTeksti(s, 3, 2));
}

void Laskenta::LaskenappiClick() {
  // The view's notices of changed cells are held until the whole run has ended.
  const Muutosera era(view_);
  view_.setCell(kLati, 0, nav::PaikkaTeksti(a_.LahtoLati >= 0 ? "N" : "S", a_.LahtoLati));
  view_.setCell(kLongi, 0, nav::PaikkaTeksti(a_.LahtoLongi >= 0 ? "E" : "W", a_.LahtoLongi));

  const int rivit = view_.rowCount();
  // The order matters, as each row starts where the previous one ended. When a row fails, the rows
  // before it keep their new results and the command states below are not reached.
  for (int i = 1; i < rivit; ++i) LaskeRivi(i);

  Kytke(Command::Laskenappi, true);
  Kytke(Command::Okarvotnappi, true);
  Kytke(Command::Lopetanappi, true);
  Kytke(Command::Tulostalaskenta1, false);
}

// ---------------------------------------------------------------------------------------
// Undo and finish

void Laskenta::PerunappiClick() {
  // Drops the last row with its fix and its texts, then makes the row before it the current
  // position. The route point of the dropped row stays in the store and is overwritten when a row
  // with that number is calculated again.
  a_.Rivi = view_.rowCount() - 1;
  // A fix goes with its row.
  std::erase_if(havainnot_, [&](const Havainto& h) { return h.Rivi >= a_.Rivi; });
  for (int c = 0; c < kColumns; ++c) view_.setCell(c, a_.Rivi, "");
  view_.setRowCount(view_.rowCount() - 1);
  // Read back from the view instead of counted down, so that Rivi agrees with the number of rows
  // the view really holds.
  a_.Rivi = view_.rowCount() - 1;
  a_.PaikkaLati = PisteLati(a_.Rivi);
  a_.PaikkaLongi = PisteLongi(a_.Rivi);
  view_.setStatus("");
  Kytke(Command::Laskenappi, true);
  Kytke(Command::Okarvotnappi, true);
  Kytke(Command::Tulostalaskenta1, false);
}

// Sums up the route as one straight line from the departure to row Rivi, not as the sum of its
// legs. Rivi must therefore stand at the last row, and that row must have its position.
void Laskenta::TeeYhteenveto() {
  LaskePistevali(PisteLati(0), PisteLongi(0), PisteLati(a_.Rivi), PisteLongi(a_.Rivi));
  view_.setStatus(Yhteenveto(a_.Rivi, a_.Pv.Paasuunta, a_.Pv.Poikkeama, a_.Pv.LatiEro));
}

void Laskenta::LopetanappiClick() {
  // Comes first so that a failure leaves the command states as they were.
  TeeYhteenveto();
  Kytke(Command::Lopetanappi, false);
  Kytke(Command::Tulostalaskenta1, true);
}

// ---------------------------------------------------------------------------------------
// Fixes

std::vector<int> Laskenta::HavaintoRivit() const {
  return LasketutEtapit(view_);
}

bool Laskenta::HavaintoRiviOn() const {
  return EtappiLaskettu(view_);
}

// Row 0 is refused as well: the departure is given, not reckoned, so it can take no fix.
void Laskenta::VaadiLaskettuRivi(int rivi) const {
  if (rivi < 1 || !RiviLaskettu(view_, rivi)) {
    throw nav::Exception("Rivillä " + nav::IntTeksti(rivi) + " ei ole laskettua paikkaa.");
  }
}

// The binary search needs havainnot_ in ascending order of rows with at most one fix for each,
// which KirjaaHavainto maintains. A fix that the reckoning does not continue from gives null, as
// does a row without one. The pointer holds only until the list changes.
const Havainto* Laskenta::JatkuvaHavainto(int rivi) const {
  const auto h = std::lower_bound(havainnot_.begin(), havainnot_.end(), rivi,
                                  [](const Havainto& a, int r) { return a.Rivi < r; });
  return h != havainnot_.end() && h->Rivi == rivi && h->Jatka ? &*h : nullptr;
}

// With a continuing fix on row 3, leg 4 starts at the fix; otherwise it starts at the point stored
// for row 3.
float Laskenta::AlkuLati(int i) const {
  const Havainto* h = havainnot_.empty() ? nullptr : JatkuvaHavainto(i - 1);
  return h ? h->Lati : PisteLati(i - 1);
}

float Laskenta::AlkuLongi(int i) const {
  const Havainto* h = havainnot_.empty() ? nullptr : JatkuvaHavainto(i - 1);
  return h ? h->Longi : PisteLongi(i - 1);
}

// Recalculates the rows that follow a changed fix. The fix's own row keeps its reckoned position,
// since a fix only moves the start of the next leg.
void Laskenta::Uudelleen(int rivi) {
  // Stops at the first row without a calculated position: with rows 1 to 5 calculated and a fix on
  // row 3, rows 4 and 5 are done again and row 6 is left for the calculation run.
  int viimeinen = rivi;
  while (RiviLaskettu(view_, viimeinen + 1)) ++viimeinen;
  if (viimeinen == rivi) return;
  const Muutosera era(view_);
  // The fields' working values stay as the navigator left them, failure or not: only the
  // rows, the route store and the summary change.
  struct Talteen {
    Arvot& a;
    const Arvot kopio;
    ~Talteen() { a = kopio; }
  };
  {
    // The first a_ is bound as a reference and the second is copied, so the end of this block puts
    // the old values back.
    const Talteen talteen{a_, a_};
    for (int i = rivi + 1; i <= viimeinen; ++i) LaskeRivi(i);
  }
  // This command is on only after LopetanappiClick, when a summary is showing that the new
  // positions would make out of date. It runs after the block above because it needs the restored
  // Rivi.
  if (view_.isEnabled(Command::Tulostalaskenta1)) TeeYhteenveto();
}

void Laskenta::KirjaaHavainto(const std::vector<std::string>& tekstit) {
  // Both checks come before anything is changed, so a refused fix leaves the list and the table
  // alone. The first also lets the loop below take the row's text as plain digits: "12" gives 1
  // and then 12.
  if (!HavaintoHyvaksyy(tekstit)) throw nav::Exception("Havainnon tekstit eivät kelpaa.");
  int rivi = 0;  // at most nine digits
  for (const char c : tekstit[0]) rivi = rivi * 10 + (c - '0');
  VaadiLaskettuRivi(rivi);
  Havainto h = HavaintoPaikka(tekstit);
  h.Rivi = rivi;
  // The place found serves both cases: an existing fix on the row is replaced there, and a new one
  // is inserted there, which keeps the list in order.
  const auto paikka = std::lower_bound(havainnot_.begin(), havainnot_.end(), rivi,
                                       [](const Havainto& a, int r) { return a.Rivi < r; });
  bool jatkui = false;
  if (paikka != havainnot_.end() && paikka->Rivi == rivi) {
    jatkui = paikka->Jatka;
    *paikka = h;
  } else {
    havainnot_.insert(paikka, h);
  }
  // The old fix counts as well as the new one: if the reckoning continued from the old one but not
  // from the new, the later rows have to return to the table's own position.
  if (h.Jatka || jatkui) Uudelleen(rivi);
}

void Laskenta::PoistaHavainto(const std::string& rivi) {
  // The row is compared as text, so "3" finds the fix on row 3 while "03" finds none and throws.
  const auto h = std::find_if(havainnot_.begin(), havainnot_.end(),
                              [&](const Havainto& a) { return std::to_string(a.Rivi) == rivi; });
  if (h == havainnot_.end()) throw nav::Exception("Rivillä " + rivi + " ei ole havaintoa.");
  // Both values are copied out first, because erasing invalidates the iterator. The fix must be
  // gone before Uudelleen runs, or the next leg would start from it again.
  const int r = h->Rivi;
  const bool jatkui = h->Jatka;
  havainnot_.erase(h);
  if (jatkui) Uudelleen(r);
}

// Compares an observed position on a row with the reckoned one and derives the current from the
// difference over the time since the last known position. It changes neither the table nor a_, so
// it can be asked before a fix is kept.
Virtalaskelma Laskenta::LaskeVirta(int rivi, float lati, float longi) const {
  VaadiLaskettuRivi(rivi);
  Virtalaskelma v;
  v.Rivi = rivi;
  v.HavaittuLati = lati;
  v.HavaittuLongi = longi;
  // Finds the nearest fix before the row; the early break relies on the list's order. A fix on the
  // row itself is not used as a start.
  for (const Havainto& h : havainnot_) {
    if (h.Rivi >= rivi) break;
    v.Alku = h.Rivi;
    v.AlkuHavainto = true;
  }
  // The legs' times as the calculation run reads them from their texts.
  std::vector<float> ajat;
  for (int r = 1; r <= rivi; ++r) ajat.push_back(nav::Store(nav::TekstiLuku(view_.cell(kAika, r))));
  v.AikaLahdosta = nav::AjatYhteensa(ajat);
  const float aika =
      nav::AjatYhteensa(std::span<const float>(ajat).subspan(static_cast<std::size_t>(v.Alku)));

  if (!v.AlkuHavainto || JatkuvaHavainto(v.Alku)) {
    // The table's position: reckoned from the departure, or from the previous fix when the
    // reckoning continues from it.
    v.ArvioLati = PisteLati(rivi);
    v.ArvioLongi = PisteLongi(rivi);
  } else {
    // Reckoned again from the previous fix, leg by leg as the calculation run does.
    const auto edellinen = std::find_if(havainnot_.begin(), havainnot_.end(),
                                        [&](const Havainto& h) { return h.Rivi == v.Alku; });
    nav::Etappi e;
    e.PaikkaLati = edellinen->Lati;
    e.PaikkaLongi = edellinen->Longi;
    for (int r = v.Alku + 1; r <= rivi; ++r) {
      e.Matka = nav::Store(nav::TekstiLuku(view_.cell(kMatka, r)));
      const float ts = nav::Store(nav::TekstiLuku(view_.cell(kTS, r)));
      const float vs = nav::Store(nav::TekstiLuku(view_.cell(kVS, r)));
      e.VM = nav::Store(nav::TekstiLuku(view_.cell(kVM, r)));
      e.TSRad = nav::Store(nav::Divide(ts, nav::kDegreeDivisor));
      e.VSRad = nav::Store(nav::Divide(vs, nav::kDegreeDivisor));
      // The end of one leg is the start of the next: e carries the position through the loop, and
      // only the previous latitude has to be set by hand.
      e.EdellinenLati = e.PaikkaLati;
      nav::EtappiLasku(e);
    }
    v.ArvioLati = e.PaikkaLati;
    v.ArvioLongi = e.PaikkaLongi;
  }
  v.Virta = nav::VirtaHavainnosta(v.ArvioLati, v.ArvioLongi, lati, longi, aika);
  return v;
}

}  // namespace sheet
