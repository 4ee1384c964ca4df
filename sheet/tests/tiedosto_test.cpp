// The file writer: every write of the program goes through it. Writing all bytes through
// short and interrupted writes, the reasons of a failure in Finnish, atomic writes on a full
// disk and through symbolic links, and the checked file that is found whole or not.
#include "sheet/tiedosto.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/testing/taysi_levy.h"

namespace sheet::testing {
namespace {

// A stand-in for the system's write that follows a script: each call writes at most
// `enintaan` bytes, or fails with `virhe`; past the script every call writes all.
struct Askel {
  std::size_t enintaan;
  int virhe;
};
std::vector<Askel> kasikirjoitus;
std::size_t askelia = 0;
std::string perilla;

ssize_t Kasikirjoitettu(int, const void* tavut, std::size_t n) {
  std::size_t k = n;
  if (askelia < kasikirjoitus.size()) {
    const Askel a = kasikirjoitus[askelia++];
    if (a.virhe != 0) {
      errno = a.virhe;
      return -1;
    }
    k = std::min(n, a.enintaan);
  }
  perilla.append(static_cast<const char*>(tavut), k);
  return static_cast<ssize_t>(k);
}

TEST(KirjoitaKaikki, ShortAndInterruptedWritesGoOnFailuresStop) {
  const std::string teksti = "RUVELO-laskenta 2\nloppu\n";
  const struct {
    const char* mika;
    std::vector<Askel> askeleet;
    int virhe;            // what KirjoitaKaikki answers
    std::size_t perilla;  // bytes that got through
  } tapaukset[] = {
      {"all at once", {}, 0, teksti.size()},
      {"a byte at a time", std::vector<Askel>(teksti.size(), {1, 0}), 0, teksti.size()},
      {"short writes", {{5, 0}, {7, 0}, {1, 0}}, 0, teksti.size()},
      {"interrupted before any byte", {{0, EINTR}, {0, EINTR}}, 0, teksti.size()},
      {"interrupted between short writes",
       {{3, 0}, {0, EINTR}, {2, 0}, {0, EINTR}},
       0,
       teksti.size()},
      {"a write that writes nothing", {{4, 0}, {0, 0}}, ENOSPC, 4},
      {"the disk full after a part", {{6, 0}, {0, ENOSPC}}, ENOSPC, 6},
      {"past the file-size limit", {{0, EFBIG}}, EFBIG, 0},
      {"interrupted, then a disk failure", {{0, EINTR}, {2, 0}, {0, EIO}}, EIO, 2},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    kasikirjoitus = t.askeleet;
    askelia = 0;
    perilla.clear();
    EXPECT_EQ(KirjoitaKaikki(-1, teksti, Kasikirjoitettu), t.virhe);
    EXPECT_EQ(perilla, teksti.substr(0, t.perilla));
  }
}

class Tiedosto : public ::testing::Test {
 protected:
  void SetUp() override {
    char malli[] = "/tmp/ruvelo-tiedosto-XXXXXX";
    ASSERT_NE(::mkdtemp(malli), nullptr);
    kansio = malli;
  }
  void TearDown() override { std::filesystem::remove_all(kansio); }
  std::vector<std::string> Sisalto() const {
    std::vector<std::string> nimet;
    for (const auto& e : std::filesystem::directory_iterator(kansio))
      nimet.push_back(e.path().filename().string());
    return nimet;
  }
  std::string kansio;
};

TEST_F(Tiedosto, WritesAtomicallyAndKeepsTheOldFileOnFailure) {
  const std::string polku = kansio + "/reitti.ruvelo";
  KirjoitaAtomisesti(polku, "vanha\n");
  ::chmod(polku.c_str(), 0640);
  KirjoitaAtomisesti(polku, "uusi\n");
  EXPECT_EQ(LueTiedosto(polku, 100), "uusi\n");
  struct stat st {};
  ASSERT_EQ(::stat(polku.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A writer that fails half way leaves the old file and no temporary one.
  EXPECT_THROW(KirjoitaAtomisesti(polku,
                                  [](const std::string& valiaikainen) {
                                    std::ofstream(valiaikainen) << "puoli";
                                    throw TiedostoVirhe("levy täynnä");
                                  }),
               TiedostoVirhe);
  EXPECT_EQ(LueTiedosto(polku, 100), "uusi\n");
  EXPECT_EQ(Sisalto(), std::vector<std::string>{"reitti.ruvelo"});
}

// Saving over a symbolic link writes the file it points to, atomically, and keeps the link.
TEST_F(Tiedosto, SymbolicLinkStaysAndItsFileIsWritten) {
  std::filesystem::create_directory(kansio + "/muualla");
  const struct {
    const char* mika;
    std::string kohde;     // what the link holds
    std::string tiedosto;  // the file that is written
    bool onJo;             // the file exists before
  } tapaukset[] = {
      {"relative", "reitti.ruvelo", kansio + "/reitti.ruvelo", true},
      {"absolute, in another folder", kansio + "/muualla/r.ruvelo", kansio + "/muualla/r.ruvelo",
       true},
      {"through another link", "ketju", kansio + "/muualla/r.ruvelo", true},
      {"to a file not there yet", "muualla/uusi.ruvelo", kansio + "/muualla/uusi.ruvelo", false},
  };
  std::filesystem::create_symlink(kansio + "/muualla/r.ruvelo", kansio + "/ketju");
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    if (t.onJo) KirjoitaAtomisesti(t.tiedosto, "vanha\n");
    ::chmod(t.tiedosto.c_str(), 0640);
    const std::string linkki = kansio + "/linkki.ruvelo";
    std::filesystem::remove(linkki);
    std::filesystem::create_symlink(t.kohde, linkki);
    KirjoitaAtomisesti(linkki, "uusi\n");
    EXPECT_TRUE(std::filesystem::is_symlink(linkki));
    EXPECT_EQ(std::filesystem::read_symlink(linkki).string(), t.kohde);
    EXPECT_EQ(LueTiedosto(t.tiedosto, 100), "uusi\n");
    struct stat st {};
    ASSERT_EQ(::stat(t.tiedosto.c_str(), &st), 0);
    if (t.onJo) {
      EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    // No temporary file left beside either.
    for (const auto& e : std::filesystem::recursive_directory_iterator(kansio))
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
  // A loop of links is refused, named as the user named it.
  std::filesystem::remove(kansio + "/linkki.ruvelo");
  std::filesystem::create_symlink("linkki.ruvelo", kansio + "/linkki.ruvelo");
  try {
    KirjoitaAtomisesti(kansio + "/linkki.ruvelo", "x");
    ADD_FAILURE();
  } catch (const TiedostoVirhe& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Tiedostoa \"" + kansio +
                                              "/linkki.ruvelo\" ei voitu "
                                              "tallentaa: ",
                                          0),
              0u);
  }
}

TEST_F(Tiedosto, FailuresSayWhy) {
  try {
    KirjoitaAtomisesti(kansio + "/ei/ole/reitti.ruvelo", "x");
    ADD_FAILURE();
  } catch (const TiedostoVirhe& e) {
    EXPECT_EQ(std::string(e.what()), "Tiedostoa \"" + kansio +
                                         "/ei/ole/reitti.ruvelo\" ei voitu tallentaa: tiedostoa "
                                         "tai kansiota ei ole");
  }
  try {
    LueTiedosto(kansio, 100);
    ADD_FAILURE();
  } catch (const TiedostoVirhe& e) {
    EXPECT_EQ(std::string(e.what()),
              "Tiedostoa \"" + kansio + "\" ei voitu avata: nimi on kansion nimi");
  }
  KirjoitaAtomisesti(kansio + "/iso", std::string(200, 'x'));
  EXPECT_THROW(LueTiedosto(kansio + "/iso", 100), TiedostoVirhe);
}

// Writes that fail for real say why in Finnish, naming the file as the user named it.
TEST_F(Tiedosto, FailuresOfTheSystemSayWhyInFinnish) {
  std::filesystem::create_directory(kansio + "/kansio");
  KirjoitaAtomisesti(kansio + "/tiedosto", "x");
  const struct {
    const char* mika;
    std::string polku;
    const char* syy;
  } tapaukset[] = {
      {"through a file", kansio + "/tiedosto/reitti.ruvelo",
       "polussa on jotain, mikä ei ole kansio"},
      {"a folder's name", kansio + "/kansio", "nimi on kansion nimi"},
      {"a name too long", kansio + "/" + std::string(300, 'n'), "nimi on liian pitkä"},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    try {
      KirjoitaAtomisesti(t.polku, "uusi\n");
      ADD_FAILURE() << "no failure";
    } catch (const TiedostoVirhe& e) {
      EXPECT_EQ(std::string(e.what()),
                "Tiedostoa \"" + t.polku + "\" ei voitu tallentaa: " + t.syy);
    }
  }
  EXPECT_EQ(std::string(Tallennusvirhe("a.pdf", 0).what()),
            "Tiedostoa \"a.pdf\" ei voitu tallentaa: tiedosto jäi kesken");
  EXPECT_EQ(VianLaji(EDQUOT), VianLaji(ENOSPC));
  EXPECT_EQ(TiedostoSyy(ELOOP), std::strerror(ELOOP));
}

// Over an old file on a full disk (no room at all, or room for a part of the text) and in a
// folder that cannot be written: the failure says why, the old file stays byte for byte and
// nothing else is left in the folder. A checked file there fails with the same reason.
TEST_F(Tiedosto, FullOrUnwritableDiskKeepsTheOldFile) {
  const std::string vanha = "RUVELO-laskenta 2\nvanha, jota ei saa rikkoa\nloppu\n";
  const std::string uusi(64 << 10, 'x');
  for (const Levyvika& t : kLevyviat) {
    SCOPED_TRACE(t.mika);
    const std::string levynKansio = kansio + "/" + std::to_string(t.vapaa);
    std::filesystem::create_directory(levynKansio);
    TaysiLevy levy(levynKansio);
    const std::string polku = levynKansio + "/vanha.ruvelo";
    KirjoitaAtomisesti(polku, vanha);
    if (!levy.Aseta(t)) continue;
    const int virhe = levy.Virhe(t);
    try {
      KirjoitaAtomisesti(polku, uusi);
      ADD_FAILURE() << "no failure";
    } catch (const TiedostoVirhe& e) {
      EXPECT_EQ(std::string(e.what()),
                "Tiedostoa \"" + polku + "\" ei voitu tallentaa: " + TiedostoSyy(virhe));
    }
    {
      const TiedostokokoSallittu koko;
      TarkistettuTiedosto tiedosto;
      if (tiedosto.Luo(levynKansio + "/tarkistettu-")) tiedosto.Kirjoita(uusi);
      EXPECT_EQ(tiedosto.Valmis("x", 1), std::optional<int>(virhe));
    }
    levy.Vapauta();
    EXPECT_EQ(LueTiedosto(polku, 1 << 20), vanha);
    std::vector<std::string> nimet;
    for (const auto& e : std::filesystem::directory_iterator(levynKansio)) {
      if (e.path().filename() != ".tayte") nimet.push_back(e.path().filename().string());
    }
    EXPECT_EQ(nimet, std::vector<std::string>{"vanha.ruvelo"});
  }
}

// The guard sets the file-size signal aside while any guard lives, whichever goes first, and
// then puts back the handling it found.
TEST(TiedostokokoSallittu, SignalSetAsideWhileAnyGuardLives) {
  const auto kasittely = [] {
    struct sigaction nyt {};
    ::sigaction(SIGXFSZ, nullptr, &nyt);
    return nyt.sa_handler;
  };
  ASSERT_EQ(kasittely(), SIG_DFL);
  auto ensimmainen = std::make_unique<TiedostokokoSallittu>();
  EXPECT_EQ(kasittely(), SIG_IGN);
  {
    const TiedostokokoSallittu toinen;
    ensimmainen.reset();  // the first goes while the second still lives
    EXPECT_EQ(kasittely(), SIG_IGN);
  }
  EXPECT_EQ(kasittely(), SIG_DFL);
}

// A checked file is whole only when every byte written is there and it ends as it should.
TEST_F(Tiedosto, CheckedFileIsWholeOrSaysWhy) {
  const std::string pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n";
  const struct {
    const char* mika;
    std::string teksti;
    std::optional<int> vaje;  // nothing: whole
    std::size_t lyhennetty;   // bytes cut off behind the writer's back; 0: none
  } tapaukset[] = {
      {"whole", pdf, std::nullopt, 0},
      {"without its trailer", pdf.substr(0, pdf.size() - 6), 0, 0},
      {"nothing written", "", 0, 0},
      {"shorter than the trailer", "%%EO", 0, 0},
      {"shortened behind the writer's back", pdf, 0, 6},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    const std::string polku = kansio + "/tuloste.pdf";
    KirjoitaAtomisesti(polku, "vanha sisältö, joka tyhjennetään\n");
    TarkistettuTiedosto tiedosto;
    ASSERT_TRUE(tiedosto.Avaa(polku));
    EXPECT_TRUE(tiedosto.Kirjoita(t.teksti));
    if (t.lyhennetty > 0) {
      ASSERT_EQ(::truncate(polku.c_str(), static_cast<off_t>(t.teksti.size() - t.lyhennetty)), 0);
    }
    EXPECT_EQ(tiedosto.Valmis("%%EOF", 8), t.vaje);
    EXPECT_EQ(LueTiedosto(polku, 1 << 10), t.teksti.substr(0, t.teksti.size() - t.lyhennetty));
  }
  // A file that cannot be opened refuses every write and says why.
  TarkistettuTiedosto puuttuva;
  EXPECT_FALSE(puuttuva.Avaa(kansio + "/ei/ole.pdf"));
  EXPECT_FALSE(puuttuva.Kirjoita(pdf));
  EXPECT_EQ(puuttuva.Valmis("%%EOF", 8), std::optional<int>(ENOENT));
  // A file of its own is made in the folder and removed with the object, whole or not.
  std::string oma;
  {
    TarkistettuTiedosto tiedosto;
    ASSERT_TRUE(tiedosto.Luo(kansio + "/ruvelo-"));
    oma = tiedosto.polku();
    EXPECT_EQ(oma.rfind(kansio + "/ruvelo-", 0), 0u);
    EXPECT_TRUE(tiedosto.Kirjoita(pdf));
    EXPECT_EQ(tiedosto.Valmis("%%EOF", 8), std::optional<int>());
    EXPECT_EQ(LueTiedosto(oma, 1 << 10), pdf);
  }
  EXPECT_FALSE(std::filesystem::exists(oma));
}

}  // namespace
}  // namespace sheet::testing
