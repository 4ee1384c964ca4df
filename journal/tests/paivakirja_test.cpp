// The journal: written as sessions run, read back after a crash (also cut at any byte of its
// last entry), refused where damaged, found only when no living window holds it, kept as
// the previous calculation at a clean end.
#include "journal/paivakirja.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "sheet/tallenne.h"
#include "sheet/testing/satunnainen.h"
#include "sheet/testing/typing.h"
#include "sheet/tiedosto.h"

namespace {

namespace fs = std::filesystem;
using journal::LuePaivakirja;
using journal::Paivakirja;
using sheet::testing::Nauhoitettu;
using sheet::testing::Satunnainen;
using sheet::testing::TilaOf;

// Gives a test a temporary directory of its own and removes it with all its contents at the end,
// so that no test finds the journals of another. The tests declare it before any Kirjattu: locals
// are destroyed in reverse order, so the journal is let go before its directory is removed.
class Kansio {
 public:
  Kansio() {
    std::string malli = (fs::temp_directory_path() / "ruvelo-paivakirja-XXXXXX").string();
    // mkdtemp writes the final name over the X's in the buffer it is given, which is why `malli`
    // is a non-const string of its own.
    polku_ = ::mkdtemp(malli.data());
  }
  ~Kansio() { fs::remove_all(polku_); }
  const std::string& polku() const { return polku_; }
  // The journals' folder. It is not made here, since the tests also check that the first command
  // makes it.
  std::string tila() const { return polku_ + "/ruvelo"; }

 private:
  std::string polku_;
};

std::string Lue(const std::string& polku) {
  std::ifstream f(polku, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Kirjoita(const std::string& polku, const std::string& s) {
  std::ofstream f(polku, std::ios::binary | std::ios::trunc);
  f << s;
}

std::vector<std::string> Tiedostot(const std::string& kansio) {
  std::vector<std::string> n;
  // directory_iterator throws on a missing folder; here a folder not made yet counts as one
  // without files.
  if (!fs::exists(kansio)) return n;
  for (const auto& e : fs::directory_iterator(kansio)) n.push_back(e.path().filename().string());
  // The order of a directory listing is unspecified; sorted, the result can be compared with a
  // fixed list.
  std::sort(n.begin(), n.end());
  return n;
}

// A session whose every command the journal follows, as the window binds them.
struct Kirjattu {
  Nauhoitettu w;
  Paivakirja pk;
  int epaonnistui = 0;  // writes that failed
  // The state when the last command was recorded: typing since is no command.
  sheet::testing::Tila viimeisin;
  explicit Kirjattu(const std::string& kansio) : pk(kansio) {
    // The listener holds `this`, so a Kirjattu has to stay where it was built for as long as its
    // session runs commands.
    w.n.AsetaKuuntelija([this] {
      try {
        // A failed write is counted and goes no further, so the command that caused it runs to its
        // end. A test that needs to know of failures has to look at `epaonnistui`.
        pk.Kirjaa(w.n, w.v);
      } catch (const sheet::TiedostoVirhe&) {
        ++epaonnistui;
      }
      // The state is taken when the number of commands has changed, so a call without a new
      // command leaves `viimeisin` as it was. Comparing with != also notices a list that has
      // become shorter.
      if (w.n.tapahtumat().size() != komentoja_) {
        komentoja_ = w.n.tapahtumat().size();
        viimeisin = TilaOf(w.v, w.s);
      }
    });
  }

 private:
  // The number of commands when `viimeisin` was last taken.
  std::size_t komentoja_ = 0;
};

// What a saved calculation's text opens to, on a sheet of its own.
sheet::testing::Tila Avattu(const std::string& tallenne) {
  auto kopio = std::make_unique<sheet::Kopio>();
  sheet::AvaaTallenne(tallenne, *kopio);
  return TilaOf(kopio->nakyma, kopio->laskenta);
}

// --- Restoring a random session at any command ------------------------------------------

class Satunnaisesti : public ::testing::TestWithParam<unsigned> {};

// Plays 400 random steps and reads the growing journal back after every 37th, ten times in all (i
// = 36, 73, … 369). The result is compared with `viimeisin` and not with the session as it stands,
// because text typed after the last command is not in the journal yet.
TEST_P(Satunnaisesti, LuettuPaivakirjaAvautuuSamaksiTilaksiBittiBitilta) {
  Kansio k;
  Kirjattu s(k.tila());
  Satunnainen r(GetParam());
  // The separator is set by a free function and does not belong to the session, so it is given a
  // known value before the steps and put back after them for the tests that follow.
  nav::SetDecimalSeparator(',');
  r.Lahto(s.w);
  for (int i = 0; i < 400; ++i) {
    r.Askel(s.w);
    if (i % 37 != 36) continue;
    const journal::Palautus p = LuePaivakirja(Lue(s.pk.polku()));
    EXPECT_FALSE(p.katkennut);
    EXPECT_EQ(p.komentoja, s.w.n.tapahtumat().size());
    ASSERT_EQ(Avattu(p.tallenne), s.viimeisin) << "step " << i;
    // The EXPECTs above do not end the test by themselves; without this a journal that reads back
    // wrong would be reported again at each later check.
    if (::testing::Test::HasFailure()) break;
  }
  nav::SetDecimalSeparator(',');
}

INSTANTIATE_TEST_SUITE_P(Siemenet, Satunnaisesti, ::testing::Values(1u, 2u, 3u, 17u, 2024u));

// --- A journal cut at every byte of its last entry ---------------------------------------

TEST(KatkennutLoppu, JokaisestaTavustaPalautuvatEhjatKomennot) {
  Kansio k;
  Kirjattu s(k.tila());
  nav::SetDecimalSeparator(',');
  Satunnainen r(5);
  r.Lahto(s.w);
  for (int i = 0; i < 30; ++i) r.Askel(s.w);
  s.w.v.setText(sheet::Field::Aikaruutu, "");
  // Leaving the emptied time field is a command of its own, so it is already in `ennen` and is no
  // part of the entry that is cut.
  s.w.Aja(sheet::Toiminto::AikaruutuExit);
  const std::string ennen = Lue(s.pk.polku());
  const journal::Palautus odotettu = LuePaivakirja(ennen);
  // The last entry: a leg accepted under another separator, failing, with field texts
  // changed.
  s.w.v.setText(sheet::Field::Matkaruutu, "12,5");
  nav::SetDecimalSeparator('.');
  s.w.Aja(sheet::Toiminto::OkarvotnappiClick);
  nav::SetDecimalSeparator(',');
  const std::string kaikki = Lue(s.pk.polku());
  // Entries are appended: the earlier bytes stay as they are. The loop below rests on this, since
  // it takes `ennen.size()` as the start of the last entry.
  ASSERT_EQ(kaikki.substr(0, ennen.size()), ennen);
  ASSERT_GT(kaikki.size(), ennen.size() + 10);
  // The first length cuts nothing off, so `katkennut` is false there and true from the next byte
  // on. If `ennen` had 900 bytes and `kaikki` 960, 900 would be a whole journal and 901–959 cut
  // ones, even the last, which lacks a single byte; all 960 are read after the loop.
  for (std::size_t pituus = ennen.size(); pituus < kaikki.size(); ++pituus) {
    const journal::Palautus p = LuePaivakirja(std::string_view(kaikki).substr(0, pituus));
    ASSERT_EQ(p.komentoja, odotettu.komentoja) << "cut at " << pituus;
    ASSERT_EQ(p.tallenne, odotettu.tallenne) << "cut at " << pituus;
    ASSERT_EQ(p.katkennut, pituus > ennen.size()) << "cut at " << pituus;
  }
  const journal::Palautus koko = LuePaivakirja(kaikki);
  EXPECT_EQ(koko.komentoja, s.w.n.tapahtumat().size());
  EXPECT_EQ(Avattu(koko.tallenne), TilaOf(s.w.v, s.w.s));
}

// --- Damage before the last entry --------------------------------------------------------

struct Vaurio {
  const char* nimi;
  int rivi;             // the line replaced (1 the first)
  const char* teksti;   // its new text
  const char* selitys;  // part of the message
};

void PrintTo(const Vaurio& v, std::ostream* os) {
  *os << v.nimi << " (line " << v.rivi << ")";
}

class Vaurioitunut : public ::testing::TestWithParam<Vaurio> {};

// Writes a sound journal from a fixed seed, replaces one of its lines and expects the reader to
// refuse the whole with that line's number and a message holding `selitys`.
TEST_P(Vaurioitunut, HylataanRivinNumerolla) {
  const Vaurio& v = GetParam();
  Kansio k;
  Kirjattu s(k.tila());
  nav::SetDecimalSeparator(',');
  Satunnainen r(9);
  r.Lahto(s.w);
  for (int i = 0; i < 20; ++i) r.Askel(s.w);
  std::vector<std::string> rivit;
  std::stringstream ss(Lue(s.pk.polku()));
  // getline drops the line ends but gives an empty line as an empty string, so writing each string
  // back with "\n" restores the journal apart from the damaged line.
  for (std::string l; std::getline(ss, l);) rivit.push_back(l);
  // The furthest line replaced is 40. With more than 45 lines the index below is in range and the
  // damage stays clear of the journal's end, where a cut entry is tolerated.
  ASSERT_GT(rivit.size(), 45u);
  rivit[static_cast<std::size_t>(v.rivi - 1)] = v.teksti;
  std::string tavut;
  for (const std::string& l : rivit) tavut += l + "\n";
  try {
    LuePaivakirja(tavut);
    FAIL() << "accepted";
  } catch (const sheet::TallenneVirhe& e) {
    EXPECT_EQ(e.Rivi, v.rivi) << e.what();
    EXPECT_NE(std::string(e.what()).find(v.selitys), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rivit, Vaurioitunut,
    ::testing::Values(
        Vaurio{"Uudempi", 1, "RUVELO-laskenta 99", "uudemmalla ohjelman versiolla"},
        Vaurio{"ToisenlainenTiedosto", 1, "<?xml version=\"1.0\"?>", "ei ole RUVELO-laskenta"},
        // Lines 1-4 are the first line and comments, 5 the separator, 6 the
        // first command, 7-20 the field texts.
        Vaurio{"TuntematonKomento", 6, "KaatuminenClick", "tuntematon komento"},
        Vaurio{"RikkinainenLainaus", 7, "AikaruutuExit \"01", "rivi ei ole muotoa"},
        Vaurio{"KenttaEiHyvaksy", 8, "kentta \"Aikaruutu\" \"x\"", "ei hyväksy"},
        Vaurio{"VirheIlmanKomentoa", 5, "virhe \"Huomautus\" \"Anna aika!\"", "virhe-rivi"},
        Vaurio{"KeskellaRoskaa", 40, "roskaa \"", "rivi ei ole muotoa"}),
    [](const auto& i) { return std::string(i.param.nimi); });

// A last line without its line end is dropped, but the complete lines before it are still checked.
// The start has 4 lines and the separator is the 5th, so the malformed line is reported as 6
// although a cut line follows it. The parameterized tests run as Rivit/Vaurioitunut, so this plain
// TEST may use the same suite name.
TEST(Vaurioitunut, KatkenneenKirjauksenEhjaRiviTarkistetaan) {
  const std::string alku = sheet::TallenteenOtsake() + "# päiväkirja\n";  // 4 lines
  EXPECT_EQ(LuePaivakirja(alku + "erotin \",\"\nAikaruu").komentoja, 0u);
  try {
    LuePaivakirja(alku + "erotin \",\"\nroskaa ilman lainausta \"\nAika");
    FAIL() << "accepted";
  } catch (const sheet::TallenneVirhe& e) {
    EXPECT_EQ(e.Rivi, 6);
  }
}

// --- Writing ------------------------------------------------------------------------------

TEST(Kirjoitus, EnsimmainenKomentoTekeeKansionJaTiedostonVainKayttajalle) {
  Kansio k;
  Kirjattu s(k.tila());
  EXPECT_FALSE(fs::exists(k.tila()));  // nothing before the first command
  s.w.Aja(sheet::Toiminto::LahtolatiasExit);
  ASSERT_FALSE(s.pk.polku().empty());
  struct stat st {};
  ASSERT_EQ(::stat(k.tila().c_str(), &st), 0);
  // st_mode also holds the file's type; the mask leaves the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(s.pk.polku().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // rfind from position 0 can match at the very start alone, so the result 0 means that the text
  // begins with the header.
  EXPECT_EQ(Lue(s.pk.polku()).rfind(sheet::TallenteenOtsake(), 0), 0u);
}

// A journal of version 2 meets a fix the reckoning continues from: it is written anew as
// version 3, whole, and restores the calculation with the fix and the rows reckoned from it;
// commands after it are appended as before.
TEST(Kirjoitus, JatkuvaHavaintoKirjoittaaPaivakirjanVersiona3) {
  Kansio k;
  Kirjattu s(k.tila());
  nav::SetDecimalSeparator(',');
  sheet::testing::TypeDeparture(s.w.v, s.w.s, "60", "00,0", "N", "025", "00,0", "E");
  s.w.Aja(sheet::Toiminto::OklahtoClick);
  for (int i = 0; i < 2; ++i) {
    s.w.v.setText(sheet::Field::Aikaruutu, "0100");
    s.w.Aja(sheet::Toiminto::AikaruutuExit);
    s.w.v.setText(sheet::Field::Matkaruutu, "10,0");
    s.w.Aja(sheet::Toiminto::MatkaruutuExit);
    s.w.Aja(sheet::Toiminto::OkarvotnappiClick);
  }
  s.w.Aja(sheet::Toiminto::LaskenappiClick);
  // Copied before the fix, because writing the journal anew gives it another name and removes this
  // file.
  const std::string vanha = s.pk.polku();
  EXPECT_EQ(Lue(vanha).rfind("RUVELO-laskenta 2\n", 0), 0u);
  s.w.n.AjaHavainto({"1", "60", "12,0", "N", "025", "04,0", "E", "jatka"});
  // One more command after the rewriting, so that the text read below holds both the rewritten
  // part and an entry appended to it.
  s.w.Aja(sheet::Toiminto::LopetanappiClick);
  EXPECT_NE(s.pk.polku(), vanha);
  EXPECT_FALSE(fs::exists(vanha));
  const std::string teksti = Lue(s.pk.polku());
  EXPECT_EQ(teksti.rfind("RUVELO-laskenta 3\n", 0), 0u);
  EXPECT_NE(teksti.find("\"jatka\"\n"), std::string::npos);
  const journal::Palautus p = LuePaivakirja(teksti);
  EXPECT_EQ(p.komentoja, s.w.n.tapahtumat().size());
  EXPECT_EQ(Avattu(p.tallenne), s.viimeisin);
  // The row is reckoned from the fix: its 12,0 minutes and the 10,0 of the leg after it make 22,0.
  EXPECT_EQ(s.w.v.cell(sheet::kLati, 2), "N60°22,0'");
  // The listener swallows write errors, so without this check a failure on the way would go
  // unnoticed.
  EXPECT_EQ(s.epaonnistui, 0);
}

TEST(Kirjoitus, KirjoittamatonKansioEiPysaytaJaSeuraavaKomentoYrittaaUudelleen) {
  Kansio k;
  // A file where the folder should be: no one, not even root, can make the folder.
  Kirjoita(k.polku() + "/este", "");
  Kirjattu s(k.polku() + "/este/ruvelo");
  nav::SetDecimalSeparator(',');
  Satunnainen r(3);
  r.Lahto(s.w);
  EXPECT_GT(s.epaonnistui, 0);
  try {
    // Called directly and not through the listener, so that the exception reaches the test and its
    // message can be read.
    s.pk.Kirjaa(s.w.n, s.w.v);
    FAIL();
  } catch (const sheet::TiedostoVirhe& e) {
    EXPECT_NE(std::string(e.what()).find("päiväkirja"), std::string::npos) << e.what();
  }
  // The commands ran all the same.
  EXPECT_FALSE(s.w.n.tapahtumat().empty());
  fs::remove(k.polku() + "/este");
  fs::create_directory(k.polku() + "/este");
  // With the obstacle gone, one command is enough: the journal it writes must also hold the
  // earlier commands whose writes failed, as the count below shows.
  s.w.Aja(sheet::Toiminto::LahtolatiasExit);
  const journal::Palautus p = LuePaivakirja(Lue(s.pk.polku()));
  EXPECT_EQ(p.komentoja, s.w.n.tapahtumat().size());
  EXPECT_EQ(Avattu(p.tallenne), TilaOf(s.w.v, s.w.s));
}

TEST(Kirjoitus, AvattuLaskentaAloittaaUudenPaivakirjan) {
  Kansio k;
  Kirjattu s(k.tila());
  nav::SetDecimalSeparator(',');
  Satunnainen r(4);
  r.Lahto(s.w);
  for (int i = 0; i < 10; ++i) r.Askel(s.w);
  const std::string vanha = s.pk.polku();
  // This session has no journal attached, so it leaves no file of its own in the folder and the
  // count of one below concerns `s` alone.
  Nauhoitettu toinen;
  Satunnainen(8).Istunto(toinen, 15);
  // Opening replaces the calculation inside the session that `s` follows. The listener then starts
  // a journal for the new contents, and the file of the old ones is removed.
  sheet::AvaaLaskenta(sheet::KirjoitaTallenne(toinen.n.Tallenna()), s.w.s, s.w.v, s.w.n);
  EXPECT_NE(s.pk.polku(), vanha);
  EXPECT_FALSE(fs::exists(vanha));
  EXPECT_EQ(Tiedostot(k.tila()).size(), 1u);
  EXPECT_EQ(Avattu(LuePaivakirja(Lue(s.pk.polku())).tallenne), TilaOf(toinen.v, toinen.s));
}

TEST(Kirjoitus, UudenPaivakirjanEpaonnistuessaVanhaPysyyLukittuna) {
  Kansio k;
  Kirjattu s(k.tila());
  nav::SetDecimalSeparator(',');
  Satunnainen(4).Istunto(s.w, 5);
  // The bare file name, since the folder in front of it changes while the test runs.
  const std::string nimi = fs::path(s.pk.polku()).filename().string();
  // The folder moved away and a file in its place: the opened calculation's new journal
  // cannot be made.
  const std::string siirretty = k.polku() + "/siirretty";
  // The lock belongs to the open file and not to its path, so it stays in force when the folder is
  // renamed under it.
  fs::rename(k.tila(), siirretty);
  Kirjoita(k.tila(), "");
  Nauhoitettu toinen;
  Satunnainen(8).Istunto(toinen, 5);
  sheet::AvaaLaskenta(sheet::KirjoitaTallenne(toinen.n.Tallenna()), s.w.s, s.w.v, s.w.n);
  EXPECT_GT(s.epaonnistui, 0);
  // The old journal is still held: no other window may take it for an interrupted one.
  EXPECT_TRUE(journal::EtsiKeskeytyneet(siirretty).empty());
  EXPECT_TRUE(fs::exists(siirretty + "/" + nimi));
  fs::remove(k.tila());
  fs::rename(siirretty, k.tila());
  // With the folder back in place the next command makes the new journal, and the old one, held
  // until then, is removed.
  s.w.Aja(sheet::Toiminto::LahtolatiasExit);
  EXPECT_FALSE(fs::exists(k.tila() + "/" + nimi));
  EXPECT_EQ(Tiedostot(k.tila()).size(), 1u);
  EXPECT_EQ(Avattu(LuePaivakirja(Lue(s.pk.polku())).tallenne), s.viimeisin);
}

// --- A clean end ------------------------------------------------------------------------

TEST(Lopetus, PaivakirjastaTuleeEdellinenLaskentaEikaSitaTarjotaKeskeytyneena) {
  Kansio k;
  nav::SetDecimalSeparator(',');
  sheet::testing::Tila ensimmainen;
  {
    Kirjattu s(k.tila());
    Satunnainen(6).Istunto(s.w, 20);
    ensimmainen = TilaOf(s.w.v, s.w.s);
    s.pk.Lopeta(s.w.n.Tallenna());
  }
  // The clean end leaves a single file: the journal itself is gone, and the previous calculation
  // has a name that the search does not offer.
  EXPECT_EQ(Tiedostot(k.tila()), std::vector<std::string>{"edellinen.ruvelo"});
  EXPECT_EQ(Avattu(Lue(journal::EdellinenPolku(k.tila()))), ensimmainen);
  EXPECT_FALSE(journal::Etsi(k.tila()).tarjottava);
  {
    // A window closed without a command keeps the older previous calculation.
    Kirjattu s(k.tila());
    s.pk.Lopeta(s.w.n.Tallenna());
  }
  EXPECT_EQ(Avattu(Lue(journal::EdellinenPolku(k.tila()))), ensimmainen);
  {
    Kirjattu s(k.tila());
    Satunnainen(7).Istunto(s.w, 5);
    const auto toinen = TilaOf(s.w.v, s.w.s);
    s.pk.Lopeta(s.w.n.Tallenna());
    EXPECT_EQ(Avattu(Lue(journal::EdellinenPolku(k.tila()))), toinen);
  }
  EXPECT_EQ(Tiedostot(k.tila()), std::vector<std::string>{"edellinen.ruvelo"});
}

// --- Finding interrupted journals ---------------------------------------------------------

// A journal left behind by a window that ended without a clean end.
std::string Keskeytetty(const std::string& kansio, unsigned siemen, int askeleet,
                        sheet::testing::Tila* tila = nullptr) {
  // `s` is destroyed on return without Lopeta, so the file stays behind with no one holding it, as
  // after a crash.
  Kirjattu s(kansio);
  Satunnainen(siemen).Istunto(s.w, askeleet);
  if (tila) *tila = TilaOf(s.w.v, s.w.s);
  return s.pk.polku();
}

// A child process plays the living window by holding the lock. The same journal is searched for
// twice: while the child lives it must be neither offered nor removed, and once the child is dead
// it must be offered.
TEST(Etsinta, ElavanIkkunanLukitsemaaEiTarjota) {
  Kansio k;
  const std::string polku = Keskeytetty(k.tila(), 11, 10);
  int putki[2];
  ASSERT_EQ(::pipe(putki), 0);
  const pid_t lapsi = ::fork();
  if (lapsi == 0) {
    const int fd = ::open(polku.c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    // The byte is sent after the lock has been taken, and the parent waits for it in read();
    // otherwise the parent could search before the journal is locked.
    char c = 'x';
    (void)!::write(putki[1], &c, 1);
    ::pause();
    // Ends the child without running destructors or the rest of the tests; a normal return would
    // remove the parent's directory through the copy of `k`.
    std::_Exit(0);
  }
  char c;
  ASSERT_EQ(::read(putki[0], &c, 1), 1);
  EXPECT_TRUE(journal::EtsiKeskeytyneet(k.tila()).empty());
  const journal::Loydot l = journal::Etsi(k.tila());
  EXPECT_FALSE(l.tarjottava);
  EXPECT_TRUE(fs::exists(polku));
  ::kill(lapsi, SIGKILL);
  ::waitpid(lapsi, nullptr, 0);
  ::close(putki[0]);
  ::close(putki[1]);
  // The lock goes with the killed process. The waitpid above makes sure that the child has ended
  // before this search.
  const journal::Loydot j = journal::Etsi(k.tila());
  ASSERT_TRUE(j.tarjottava);
  EXPECT_EQ(j.tarjottava->polku, polku);
}

TEST(Etsinta, UusinTarjotaanMuutSailytetaanAvattavinaTiedostoina) {
  Kansio k;
  sheet::testing::Tila vanhempi, uusin;
  const std::string a = Keskeytetty(k.tila(), 21, 10, &vanhempi);
  // A journal with a header and no command has nothing to restore: it is neither offered, kept nor
  // reported as an error, but removed.
  const std::string tyhja = k.tila() + "/paivakirja-1-1.ruvelo";
  Kirjoita(tyhja, sheet::TallenteenOtsake());
  ::usleep(20000);
  // The pause before this session puts time between the two journals, so that this one is the
  // newer.
  const std::string b = Keskeytetty(k.tila(), 22, 12, &uusin);
  journal::Loydot l = journal::Etsi(k.tila());
  ASSERT_TRUE(l.tarjottava);
  EXPECT_EQ(l.tarjottava->polku, b);
  EXPECT_EQ(Avattu(l.palautus.tallenne), uusin);
  EXPECT_TRUE(l.virheet.empty());
  ASSERT_EQ(l.sailytetyt.size(), 1u);
  // The older journal is not lost: its file is gone, but the calculation is kept in another file
  // that opens as a saved one.
  EXPECT_EQ(Avattu(Lue(l.sailytetyt[0])), vanhempi);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(tyhja));
  // Refused: kept as the previous calculation.
  journal::SailytaEdellisena(k.tila(), *l.tarjottava, l.palautus);
  EXPECT_FALSE(fs::exists(b));
  EXPECT_EQ(Avattu(Lue(journal::EdellinenPolku(k.tila()))), uusin);
  EXPECT_FALSE(journal::Etsi(k.tila()).tarjottava);
}

// Two journals that cannot be read are left by the search with their bytes unchanged: the damaged
// one is set aside under a new name, the one of a later version stays where it was.
TEST(Etsinta, VaurioitunutJaUudempiJaavatKoskematta) {
  Kansio k;
  const std::string vaurio = Keskeytetty(k.tila(), 31, 10);
  std::string tavut = Lue(vaurio);
  const std::size_t kohta = tavut.find("\nOklahtoClick");
  // Has to hold before the index below is used: npos + 1 would wrap to 0 and damage the first line
  // instead.
  ASSERT_NE(kohta, std::string::npos);
  // `kohta` is at the line end, so the next byte is the command's first letter: OklahtoClick
  // becomes XklahtoClick, in the middle of the journal.
  tavut[kohta + 1] = 'X';
  Kirjoita(vaurio, tavut);
  const std::string uudempi = k.tila() + "/paivakirja-2-2.ruvelo";
  const std::string uudemmanTavut = "RUVELO-laskenta 99\nTulevaKomento \"x\"\n\n";  // a later one
  Kirjoita(uudempi, uudemmanTavut);
  const journal::Loydot l = journal::Etsi(k.tila());
  EXPECT_FALSE(l.tarjottava);
  ASSERT_EQ(l.virheet.size(), 2u);
  const std::string vioittunut = k.tila() + "/vioittunut-" + fs::path(vaurio).filename().string();
  EXPECT_EQ(Lue(vioittunut), tavut);
  EXPECT_EQ(Lue(uudempi), uudemmanTavut);
  bool riviMainittu = false;
  // At least one of the two messages has to give a line, so that the user can find the damage.
  for (const std::string& v : l.virheet) riviMainittu |= v.find("rivi ") != std::string::npos;
  EXPECT_TRUE(riviMainittu);
}

// A relative state folder is passed over like a missing one, and the folder under the home
// directory is used. With neither a state folder nor a home the result is empty.
TEST(Tilakansio, XdgTaiKotikansio) {
  EXPECT_EQ(journal::Tilakansio("/x/tila", "/home/a"), "/x/tila/ruvelo");
  EXPECT_EQ(journal::Tilakansio("suhteellinen", "/home/a"), "/home/a/.local/state/ruvelo");
  EXPECT_EQ(journal::Tilakansio(nullptr, "/home/a"), "/home/a/.local/state/ruvelo");
  EXPECT_EQ(journal::Tilakansio("", ""), "");
}

}  // namespace
