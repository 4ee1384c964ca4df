// The previous calculations: the last ten cleanly closed ones kept newest first, never one
// lost to another window closing at the same moment, an older version's one kept among
// them, and what the list shows of each.
#include "journal/edelliset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "journal/paivakirja.h"
#include "nav/nav.h"
#include "sheet/tallenne.h"
#include "sheet/taulukko.h"
#include "sheet/testing/satunnainen.h"
#include "sheet/tiedosto.h"

namespace {

namespace fs = std::filesystem;
using journal::Edellinen;

// Each test in a state folder of its own, removed with it.
class Sailytys : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string malli = (fs::temp_directory_path() / "ruvelo-edelliset-XXXXXX").string();
    ASSERT_NE(::mkdtemp(malli.data()), nullptr);
    juuri_ = malli;
  }
  void TearDown() override { fs::remove_all(juuri_); }
  // A subfolder that SetUp doesn't make: the older calculations go to a sibling folder,
  // "ruvelo-edelliset", which thus also lies under juuri_ and is removed with it.
  std::string tila() const { return juuri_ + "/ruvelo"; }

 private:
  std::string juuri_;
};

std::string Lue(const std::string& polku) {
  return sheet::LueTiedosto(polku, std::size_t{1} << 24);
}

// Keeps the order of the list, so comparing its result with a vector checks the order as well as
// the contents.
std::vector<std::string> Sisallot(const std::vector<Edellinen>& e) {
  std::vector<std::string> s;
  for (const Edellinen& x : e) s.push_back(Lue(x.polku));
  return s;
}

TEST(Karsinta, VanhimmatKymmenenYliPoistetaan) {
  struct Tapaus {
    // Ten is the last length from which nothing is removed; eleven is the first to lose one.
    std::size_t n;
    std::size_t poistettavia;
  } tapaukset[] = {{0, 0}, {1, 0}, {10, 0}, {11, 1}, {13, 3}};
  for (const Tapaus& t : tapaukset) {
    std::vector<Edellinen> e;
    for (std::size_t i = 0; i < t.n; ++i) {
      // The times neither rise steadily nor are all distinct: i = 3 gives 1024, i = 4 gives 1004,
      // and i = 1 and i = 8 both give 1008. The sort therefore has real work and ties to settle;
      // with n = 13 the cut falls beside the tie at 1008, followed by 1004 and 1000.
      e.push_back({"p" + std::to_string(i), static_cast<std::int64_t>(1000 + i % 4 * 7 + i)});
    }
    journal::JarjestaUusinEnsin(e);
    for (std::size_t i = 1; i < e.size(); ++i) EXPECT_GE(e[i - 1].suljettu, e[i].suljettu);
    const std::vector<Edellinen> k = journal::Karsittavat(e);
    ASSERT_EQ(k.size(), t.poistettavia) << t.n;
    // Exactly the oldest go.
    for (std::size_t i = 0; i < k.size(); ++i) EXPECT_EQ(k[i].polku, e[10 + i].polku) << t.n;
  }
}

TEST(Nimet, AikaJaProsessiErottavat) {
  const std::int64_t t = 1797460750123456789;  // a moment in December 2026
  // A set drops duplicates, so four names remain only if another process, one nanosecond or one
  // second is each enough to change the name.
  const std::set<std::string> nimet = {
      journal::EdellisenNimi(t, 100), journal::EdellisenNimi(t, 101),
      journal::EdellisenNimi(t + 1, 100), journal::EdellisenNimi(t + 1000000000, 100)};
  EXPECT_EQ(nimet.size(), 4u);
  for (const std::string& n : nimet) {
    EXPECT_EQ(n.rfind("edellinen-", 0), 0u) << n;
    EXPECT_EQ(n.substr(n.size() - 7), ".ruvelo") << n;
    EXPECT_EQ(n.find('/'), std::string::npos) << n;
  }
}

// A calculation as a window closes it: a random session's record.
std::string Tallenne(unsigned siemen, int askeleet) {
  sheet::testing::Nauhoitettu w;
  sheet::testing::Satunnainen(siemen).Istunto(w, askeleet);
  return sheet::KirjoitaTallenne(w.n.Tallenna());
}

TEST_F(Sailytys, KymmenenUusintaUusinEnsin) {
  nav::SetDecimalSeparator(',');
  std::vector<std::string> kirjoitetut;
  // Three more than are kept, so the calculations of seeds 40, 41 and 42 must be gone at the end.
  for (unsigned i = 0; i < 13; ++i) {
    kirjoitetut.push_back(Tallenne(40 + i, 6));
    journal::KirjoitaEdellinen(tila(), kirjoitetut.back());
  }
  const std::vector<Edellinen> e = journal::Edelliset(tila());
  ASSERT_EQ(e.size(), journal::kEdellisiaEnintaan);
  EXPECT_EQ(e[0].polku, journal::EdellinenPolku(tila()));
  // The last ten written, in reverse: seeds 52 down to 43.
  std::vector<std::string> odotettu(kirjoitetut.rbegin(), kirjoitetut.rbegin() + 10);
  EXPECT_EQ(Sisallot(e), odotettu);
  // Nothing else is left beside them, no temporary file either.
  std::size_t tiedostoja = 0;
  for (const auto& f : fs::directory_iterator(journal::EdellistenKansio(tila()))) {
    (void)f;
    ++tiedostoja;
  }
  // One fewer than the limit, since the newest lies in the journal's folder under its fixed name.
  EXPECT_EQ(tiedostoja, journal::kEdellisiaEnintaan - 1);
}

TEST_F(Sailytys, VanhemmanVersionEdellinenSailyy) {
  nav::SetDecimalSeparator(',');
  // The file below is written directly, and an ofstream makes no folders.
  journal::LuoKansio(tila());
  const std::string vanha = Tallenne(50, 8);
  {
    // The block closes the stream, so the bytes are in the file before KirjoitaEdellinen copies it
    // aside.
    std::ofstream f(journal::EdellinenPolku(tila()), std::ios::binary);
    f << vanha;
  }
  const std::string uusi = Tallenne(51, 8);
  journal::KirjoitaEdellinen(tila(), uusi);
  EXPECT_EQ(Sisallot(journal::Edelliset(tila())), (std::vector<std::string>{uusi, vanha}));
}

TEST_F(Sailytys, YhtaaikaaSuljetutIkkunatEivatKorvaaToisiaan) {
  nav::SetDecimalSeparator(',');
  journal::LuoKansio(tila());
  std::vector<std::string> tallenteet;
  // Made before the first fork, so that the children only have to write and their writes overlap
  // as much as possible.
  for (unsigned i = 0; i < 6; ++i) tallenteet.push_back(Tallenne(60 + i, 5));
  std::vector<pid_t> lapset;
  for (const std::string& t : tallenteet) {
    const pid_t p = ::fork();
    if (p == 0) {
      try {
        journal::KirjoitaEdellinen(tila(), t);
      } catch (...) {
        std::_Exit(1);
      }
      // _Exit runs no destructors or exit handlers and never returns into the test framework: a
      // child that went on would reach TearDown and delete the folder the others are still using.
      std::_Exit(0);
    }
    lapset.push_back(p);
  }
  for (const pid_t p : lapset) {
    int tila = 0;
    ::waitpid(p, &tila, 0);
    EXPECT_TRUE(WIFEXITED(tila) && WEXITSTATUS(tila) == 0);
  }
  const std::vector<std::string> s = Sisallot(journal::Edelliset(tila()));
  // The order in which the children get their turn is not fixed, so only the contents are
  // compared. A multiset also counts copies, so a calculation lost or kept twice fails. Six stay
  // below the limit of ten, so none is pruned.
  EXPECT_EQ(std::multiset<std::string>(s.begin(), s.end()),
            std::multiset<std::string>(tallenteet.begin(), tallenteet.end()));
}

TEST(Tiivistelma, LahtoJaEtappienMaaraKutenTaulukko) {
  nav::SetDecimalSeparator(',');
  for (unsigned siemen : {70u, 71u, 72u, 73u}) {
    sheet::testing::Nauhoitettu w;
    sheet::testing::Satunnainen(siemen).Istunto(w, 30);
    const journal::Tiivistelma t = journal::Tiivista(sheet::KirjoitaTallenne(w.n.Tallenna()));
    EXPECT_EQ(t.virhe, "");
    const int rivit = w.v.rowCount();
    // Row 0 is the departure, so five rows mean four legs; an empty table gives 0, not -1.
    EXPECT_EQ(t.etappeja, rivit > 0 ? rivit - 1 : 0) << siemen;
    EXPECT_EQ(t.lahto,
              rivit > 0 ? w.v.cell(sheet::kLati, 0) + " " + w.v.cell(sheet::kLongi, 0) : "")
        << siemen;
  }
  EXPECT_NE(journal::Tiivista("ei laskenta\n").virhe, "");
  EXPECT_NE(journal::Tiivista("").virhe, "");
}

TEST(Tiivistelma, AikaSuomeksi) {
  struct tm tm {};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 6;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  // Lets mktime work out daylight saving time itself. As it reads the fields as local time, the
  // expected text holds in any time zone; the one-digit day, hour and minute check the leading
  // zeros.
  tm.tm_isdst = -1;
  const std::int64_t ns = static_cast<std::int64_t>(std::mktime(&tm)) * 1000000000;
  EXPECT_EQ(journal::SulkemisAika(ns), "06.12.2026 klo 09.05");
}

}  // namespace
