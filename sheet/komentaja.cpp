/*
 * Passes commands on to the recorder and joins everything that one outermost command sets off into
 * a single notice. The running methods wrap their work in Kerroksena, which counts the nesting;
 * meanwhile the recorder's callback and Avaa mark the pending notice, and Ilmoita sends it when
 * the count is back at zero. What can be given now is worked out afresh from the view and the
 * recorder at each question.
 */
#include "sheet/komentaja.h"

#include <algorithm>
#include <iterator>

#include "sheet/taulukko.h"
#include "sheet/vienti.h"

namespace sheet {

namespace {

// The leg's fields in tab order, as the window leaves them on the way to its OK button.
constexpr Field kEtapinKentat[] = {Field::Aikaruutu,     Field::Matkaruutu,  Field::Nopeusruutu,
                                   Field::Kompassiruutu, Field::Eksymaruutu, Field::Erantoruutu,
                                   Field::Sortoruutu,    Field::Virsuruutu,  Field::Virnoruutu};

bool EtapinKentta(Field f) {
  return std::find(std::begin(kEtapinKentat), std::end(kEtapinKentat), f) !=
         std::end(kEtapinKentat);
}

}  // namespace

Kaytettavyys KaytettavyysNyt(const Laskenta& laskenta, const Nauhuri& nauhuri) {
  const View& v = laskenta.view();
  Kaytettavyys k;
  for (int c = 0; c < kKomennot; ++c)
    k.komennot[static_cast<std::size_t>(c)] = v.isEnabled(static_cast<Command>(c));
  k.tallenna = nauhuri.LahtoHyvaksytty();
  k.csv = TaulukossaOnRivi(v);
  k.gpx = EtappiLaskettu(v);
  // Read back from the array, so the loop above has to come first.
  k.pdf = k.komento(Command::Tulostalaskenta1);
  k.havainto = laskenta.HavaintoRiviOn();
  return k;
}

std::optional<Toiminto> Poistuminen(Field f) {
  const std::string nimi = std::string(KentanNimi(f)) + "Exit";
  return ToimintoNimelta(nimi);
}

Komentaja::Komentaja(Laskenta& laskenta, View& nakyma)
    : laskenta_(laskenta), nakyma_(nakyma), nauhuri_(laskenta) {
  // Commands run only from here, so the recorder is heard only while one runs.
  nauhuri_.AsetaKuuntelija([this] { tulossa_.kirjattu = true; });
}

template <typename F>
void Komentaja::Kerroksena(F&& f) {
  ++sisakkain_;
  try {
    f();
  } catch (...) {
    // The count must fall on a failure too, or no later command would be outermost again.
    // Listeners hear the notice before the caller gets the exception.
    if (--sisakkain_ == 0) Ilmoita();
    throw;
  }
  if (--sisakkain_ == 0) Ilmoita();
}

void Komentaja::Ilmoita() {
  // Emptied before the listeners are called, so a command run by one of them starts a notice of
  // its own instead of repeating this one.
  const Tiedote t = std::exchange(tulossa_, Tiedote{});
  // By number, each called through a copy: a listener may add or take away listeners,
  // itself too (a new one hears the next notice).
  const std::size_t n = kuuntelijat_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (const Kuuntelija k = kuuntelijat_[i]) k(t);
  }
}

void Komentaja::Luo() {
  Kerroksena([this] { laskenta_.FormCreate(); });
}

void Komentaja::Aja(Toiminto t) {
  Kerroksena([this, t] { nauhuri_.Aja(t); });
}

void Komentaja::AjaHavainto(const std::vector<std::string>& tekstit) {
  Kerroksena([this, &tekstit] { nauhuri_.AjaHavainto(tekstit); });
}

void Komentaja::AjaHavainnonPoisto(const std::string& rivi) {
  Kerroksena([this, &rivi] { nauhuri_.AjaHavainnonPoisto(rivi); });
}

void Komentaja::AjaEtappi(const std::vector<std::pair<Field, std::string>>& tekstit) {
  Kerroksena([this, &tekstit] {
    // All the texts are checked before the first field is touched, so a refusal leaves the sheet
    // as it was.
    for (const auto& [kentta, teksti] : tekstit) {
      if (!EtapinKentta(kentta) || kentta == Field::Nopeusruutu) {
        throw nav::Exception(std::string("Kenttää ”") + KentanSelite(kentta) +
                             "” ei anneta etapin mukana.");
      }
    }
    for (const Field kentta : kEtapinKentat) {
      // The text goes in before the exit check that reads it. A field given twice keeps the later
      // text.
      for (const auto& [f, teksti] : tekstit)
        if (f == kentta) nakyma_.setText(kentta, teksti);
      // Each of the nine leg fields has an Exit command in the recorder's table, which the
      // dereference relies on.
      nauhuri_.Aja(*Poistuminen(kentta));
    }
    nauhuri_.Aja(Toiminto::OkarvotnappiEnter);
    nauhuri_.Aja(Toiminto::OkarvotnappiClick);
  });
}

void Komentaja::Avaa(std::string_view tavut, Lukutapa tapa) {
  Kerroksena([&] {
    AvaaLaskenta(tavut, laskenta_, nakyma_, nauhuri_, tapa);
    // Reached only when the opening succeeded; after a throw the notice goes out with this still
    // false.
    tulossa_.avattu = true;
  });
}

std::size_t Komentaja::Kuuntele(Kuuntelija kuuntelija) {
  kuuntelijat_.push_back(std::move(kuuntelija));
  return kuuntelijat_.size() - 1;
}

void Komentaja::LopetaKuuntelu(std::size_t tunnus) {
  // Emptied, not erased: the number is an index, and erasing would shift the numbers of later
  // listeners.
  if (tunnus < kuuntelijat_.size()) kuuntelijat_[tunnus] = nullptr;
}

}  // namespace sheet
