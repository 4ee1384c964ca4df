// Saving a calculation and opening it again: random sessions come back bit for bit and go
// on as they would have; damaged files are refused with the line named and the current
// calculation untouched.
#include "sheet/tallenne.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sheet/testing/satunnainen.h"
#include "sheet/testing/typing.h"
#include "sheet/tiedosto.h"

namespace sheet::testing {
namespace {

// Opens the text on a fresh sheet and gives its state.
Tila Avattu(const std::string& teksti) {
  // The text is replayed on the view and sheet inside k, so no other sheet is touched, and the
  // state is taken while k still lives. A refused text leaves here as a TallenneVirhe, so callers
  // use this for texts that must open.
  auto k = std::make_unique<Kopio>();
  AvaaTallenne(teksti, *k);
  return TilaOf(k->nakyma, k->laskenta);
}

// For each seed a session is recorded, written out, opened on a second sheet and compared; then
// both sheets go on with the same steps and are compared once more. The second half catches state
// that the comparison right after opening cannot see but that later commands depend on.
TEST(Tallenne, RandomSessionsReopenBitForBitAndGoOnTheSame) {
  int legs = 0, failures = 0, legsAfterCalc = 0, undos = 0, separators = 0, longest = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Nauhoitettu w;
    Satunnainen r(seed);
    // Every fifth seed, six of the thirty, asks for 1500 in place of 150. These are the sessions
    // meant to reach the tables of over 300 rows that the check on longest wants at the end.
    r.Istunto(w, seed % 5 == 0 ? 1500 : 150);
    const std::string teksti = KirjoitaTallenne(w.n.Tallenna());

    // Reopened on a sheet of its own, as the window opens it.
    Nauhoitettu avattu;
    AvaaLaskenta(teksti, avattu.s, avattu.v, avattu.n);
    ASSERT_EQ(TilaOf(avattu.v, avattu.s), TilaOf(w.v, w.s));
    // Opening must fill the recorder as well as the sheet: written out again at once, the reopened
    // session gives the same bytes. Without this a calculation opened and saved again could lose
    // its commands.
    EXPECT_EQ(KirjoitaTallenne(avattu.n.Tallenna()), teksti);
    EXPECT_EQ(avattu.n.LahtoHyvaksytty(), w.n.LahtoHyvaksytty());

    // Both go on alike, and the longer record opens alike again.
    Satunnainen r1(seed * 7919), r2(seed * 7919);
    // Each window has a generator of its own with an equal seed. One generator shared by both
    // would hand them different steps, and the states would part for a reason that has nothing to
    // do with saving.
    for (int i = 0; i < 40; ++i) {
      r1.Askel(w);
      r2.Askel(avattu);
    }
    // The separator is one setting for the whole process, and the sessions also run under others
    // than the comma, as the count of separators shows. It is put back before the file is opened
    // and the states compared.
    nav::SetDecimalSeparator(',');
    ASSERT_EQ(TilaOf(avattu.v, avattu.s), TilaOf(w.v, w.s));
    ASSERT_EQ(Avattu(KirjoitaTallenne(avattu.n.Tallenna())), TilaOf(w.v, w.s));

    // What the sessions went through.
    bool calculated = false;
    // The flag calculated stays true for the rest of the session once a run has succeeded, so
    // legsAfterCalc counts each leg accepted after the first calculation, not just the next one.
    // Failed runs and failed accepts do not count.
    for (const Tapahtuma& e : w.n.tapahtumat()) {
      if (e.virhe) ++failures;
      if (e.erotin != ',') ++separators;
      if (e.toiminto == Toiminto::LaskenappiClick && !e.virhe) calculated = true;
      if (e.toiminto == Toiminto::PerunappiClick) ++undos;
      if (e.toiminto == Toiminto::OkarvotnappiClick && !e.virhe) {
        ++legs;
        if (calculated) ++legsAfterCalc;
      }
    }
    longest = std::max(longest, w.v.rowCount());
  }
  // These are floors on what the thirty sessions went through, not expected values. If a change to
  // the generator made failures, undos or separator changes rare, the comparisons above would
  // still pass while proving little; these checks would then fail.
  EXPECT_GT(longest, 300);
  EXPECT_GT(failures, 100);
  EXPECT_GT(legsAfterCalc, 100);
  EXPECT_GT(undos, 50);
  EXPECT_GT(separators, 10);
  EXPECT_GT(legs, 1000);
}

// A short session as the file shows it.
TEST(Tallenne, FileReadsAsTheCommandsInTheirOrder) {
  // An earlier test in the same process may have left another separator, and it would show both in
  // the erotin line and in the computed texts compared below.
  nav::SetDecimalSeparator(',');
  Nauhoitettu w;
  w.v.setText(Field::Lahtolatias, "60");
  w.Aja(Toiminto::LahtolatiasChange);
  // Two changes in a row leave one line: the expected text has LahtolatiasChange once. Typing
  // several characters into a field therefore does not lengthen the file.
  w.Aja(Toiminto::LahtolatiasChange);
  w.Aja(Toiminto::LahtolatiasExit);
  w.v.setText(Field::LatiBox, "N");
  w.v.setText(Field::Lahtolonas, "025");
  // The command's line carries the texts of all six departure fields as they stood at the click,
  // those not typed here included: \"00,0\" twice, and an empty text for LongiBox.
  w.Aja(Toiminto::OklahtoClick);
  w.v.setText(Field::Aikaruutu, "0100");
  w.Aja(Toiminto::AikaruutuExit);
  w.v.setText(Field::Matkaruutu, "10,0");
  w.Aja(Toiminto::MatkaruutuExit);
  w.v.setText(Field::Kompassiruutu, "400");
  // The exit check does not take 400 as a course and sets the field to 0. The file keeps both: the
  // exit line has \"400\", as typed, and the OkarvotnappiClick line after it has \"0\".
  w.Aja(Toiminto::KompassiruutuExit);
  w.Aja(Toiminto::OkarvotnappiEnter);
  w.Aja(Toiminto::OkarvotnappiClick);
  w.v.setText(Field::Aikaruutu, "0000");
  w.Aja(Toiminto::OkarvotnappiClick);  // no exit check ran: the time is zero
  // The failed click had still taken a row, and this undo takes that row back. Had it taken none,
  // the undo would have removed the good leg, yet the results below still hold row 1.
  w.Aja(Toiminto::PerunappiClick);
  w.Aja(Toiminto::LaskenappiClick);
  w.Aja(Toiminto::LopetanappiClick);
  w.v.setText(Field::Virsuruutu, "12 ");  // typed, not left
  // The order is fixed: header, separator, commands each with its failure, results, field texts,
  // loppu. The \"12 \" left in Virsuruutu appears just among the field texts, since no command
  // took it. The first line says version 2 because the session has no fix that the reckoning
  // continues from; the TallenneJatko tests show when 3 is written.
  EXPECT_EQ(KirjoitaTallenne(w.n.Tallenna()),
            "RUVELO-laskenta 2\n"
            "# RUVELO: tallennettu laskenta. Komennot siinä järjestyksessä kuin ne ajettiin,\n"
            "# sitten niiden tulokset ja lopuksi kenttien tekstit tallennushetkellä.\n"
            "erotin \",\"\n"
            "LahtolatiasChange\n"
            "LahtolatiasExit \"60\"\n"
            "OklahtoClick \"60\" \"00,0\" \"N\" \"025\" \"00,0\" \"\"\n"
            "AikaruutuExit \"0100\"\n"
            "MatkaruutuExit \"10,0\"\n"
            "KompassiruutuExit \"400\"\n"
            "OkarvotnappiEnter\n"
            "OkarvotnappiClick \"0100\" \"10,0\" \"0\" \"0  \" \"0  \" \"0  \"\n"
            "OkarvotnappiClick \"0000\" \"10,0\" \"0\" \"0  \" \"0  \" \"0  \"\n"
            "virhe \"EZeroDivide\" \"Floating point division by zero\"\n"
            "PerunappiClick\n"
            "LaskenappiClick\n"
            "LopetanappiClick\n"
            "# Tulokset: taulukon rivit (numero ja 16 solua), tilarivi ja komentojen tilat.\n"
            "tulokset\n"
            "rivi \"0\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" "
            "\"N60°0,0'\" \"E25°0,0'\" \"0\" \"\" \"\" \"\"\n"
            "rivi \"1\" \"1,00\" \"10,0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0,0\" \"0,0\" "
            "\"N60°10,0'\" \"E25°0,0'\" \"1\" \"0,0°\" \"10,0\" \"10,00\"\n"
            "tilarivi \"Pistevälin 0 - 1  Pääsuunta = 0,0° Päämatka = 10,0 M\"\n"
            "kaytossa \"Okarvotnappi\" \"1\"\n"
            "kaytossa \"Laskenappi\" \"1\"\n"
            "kaytossa \"Perunappi\" \"1\"\n"
            "kaytossa \"Lopetanappi\" \"0\"\n"
            "kaytossa \"Tulostalaskenta1\" \"1\"\n"
            "kentta \"Lahtolatias\" \"60\"\n"
            "kentta \"Lahtolatimin\" \"00,0\"\n"
            "kentta \"LatiBox\" \"N\"\n"
            "kentta \"Lahtolonas\" \"025\"\n"
            "kentta \"Lahtolonmin\" \"00,0\"\n"
            "kentta \"LongiBox\" \"\"\n"
            "kentta \"Aikaruutu\" \"0000\"\n"
            "kentta \"Matkaruutu\" \"10,0\"\n"
            "kentta \"Kompassiruutu\" \"0\"\n"
            "kentta \"Eksymaruutu\" \"0  \"\n"
            "kentta \"Erantoruutu\" \"0  \"\n"
            "kentta \"Sortoruutu\" \"0  \"\n"
            "kentta \"Virsuruutu\" \"12 \"\n"
            "kentta \"Virnoruutu\" \"0,0\"\n"
            "loppu\n");
}

TEST(Tallenne, TextsDoNotDependOnTheSeparatorOfTheOpeningProcess) {
  nav::SetDecimalSeparator(',');
  Nauhoitettu w;
  TypeDeparture(w.v, w.s, "60", "30,5", "S", "025", "10,0", "E");
  // TypeDeparture is given the view and the sheet but not the recorder, so the departure is
  // accepted again through w.n to have it stand in the record. The legs after it would otherwise
  // have no departure when the file is replayed.
  w.n.Aja(Toiminto::OklahtoClick);
  w.v.setText(Field::Matkaruutu, "12,5");
  w.Aja(Toiminto::AikaruutuExit);
  w.Aja(Toiminto::MatkaruutuExit);
  w.v.setText(Field::Aikaruutu, "0130");
  w.Aja(Toiminto::OkarvotnappiClick);
  w.Aja(Toiminto::LaskenappiClick);
  const std::string teksti = KirjoitaTallenne(w.n.Tallenna());
  EXPECT_NE(teksti.find("\"12,5\""), std::string::npos);

  // With the point as the process's separator, the texts must still come out with commas. The
  // replay has to run under the separator named in the file and then put back the one it found,
  // which the next check looks at.
  nav::SetDecimalSeparator('.');
  EXPECT_EQ(Avattu(teksti), TilaOf(w.v, w.s));
  EXPECT_EQ(nav::DecimalSeparator(), '.');
  nav::SetDecimalSeparator(',');
}

// A good file of a few legs, to damage.
std::string HyvaTiedosto() {
  // The seed is fixed, so each call gives the same file, and line numbers looked up in one copy
  // hold for another. The tests need the session to contain a departure and at least one failed
  // command.
  nav::SetDecimalSeparator(',');
  Nauhoitettu w;
  Satunnainen r(4242);
  r.Istunto(w, 40);
  return KirjoitaTallenne(w.n.Tallenna());
}

// Splits at line ends and leaves them out. A last line without a line end still counts, an empty
// text gives no lines, and a line end at the very end adds no empty line: \"a\\nb\" and
// \"a\\nb\\n\" both give two lines.
std::vector<std::string> Rivit(const std::string& s) {
  std::vector<std::string> rivit;
  std::size_t alku = 0;
  while (alku < s.size()) {
    std::size_t loppu = s.find('\n', alku);
    if (loppu == std::string::npos) loppu = s.size();
    rivit.push_back(s.substr(alku, loppu - alku));
    alku = loppu + 1;
  }
  return rivit;
}

// Ends every line with a line end, the last one too. It therefore undoes Rivit exactly when the
// text ended with one, as a saved file does; on a text cut in mid-line it adds the missing end.
std::string Yhdista(const std::vector<std::string>& rivit) {
  std::string s;
  for (const std::string& r : rivit) s += r + "\n";
  return s;
}

// The line of the first command of the given name.
int RiviJolla(const std::string& teksti, const std::string& alku) {
  // Lines are counted from 1, as in the messages, and 0 means not found. The match is on the
  // beginning of the line, so callers add a space or quote after a name when a longer name could
  // begin the same way.
  const auto rivit = Rivit(teksti);
  for (std::size_t i = 0; i < rivit.size(); ++i)
    if (rivit[i].rfind(alku, 0) == 0) return static_cast<int>(i) + 1;
  return 0;
}

// Each case is the good file with one thing wrong, or a text that was never such a file, with the
// beginning of the message it must be refused with. Most fail while being read; the failure left
// out is found first when the commands are run again.
TEST(Tallenne, DamagedFilesAreRefusedNamingTheLine) {
  const std::string hyva = HyvaTiedosto();
  const auto rivit = Rivit(hyva);
  const int n = static_cast<int>(rivit.size());
  const int virheRivi = RiviJolla(hyva, "virhe ");
  // A 0 here would make the removal below erase in front of the first line, so a session without a
  // failure stops the test at once.
  ASSERT_GT(virheRivi, 0);
  const int lahtoRivi = RiviJolla(hyva, "OklahtoClick ");
  // Takes the line number as the messages give it, from 1, and changes a copy, so that each case
  // starts from the whole file.
  auto muutettu = [&](int rivi, const std::string& uusi) {
    auto r = rivit;
    r[static_cast<std::size_t>(rivi - 1)] = uusi;
    return Yhdista(r);
  };
  // The lines after the removed one move up by one. With line n - 1, the last field text, taken
  // out, loppu stands on line n - 1, and that is the line the refusal must name.
  auto poistettu = [&](int rivi) {
    auto r = rivit;
    r.erase(r.begin() + (rivi - 1));
    return Yhdista(r);
  };
  // The field viesti holds the beginning of the expected message, not all of it. Where the rest
  // depends on what the random session did, as with the failure left out, it stops after the part
  // that is certain. Line numbers are worked out from the positions in the good file, since the
  // session decides how long it is.
  const struct {
    const char* mika;
    std::string teksti;
    std::string viesti;
  } tapaukset[] = {
      {"empty", "", "rivi 1: tiedosto on tyhjä"},
      {"another format", "%PDF-1.4\n1 0 obj\n", "rivi 1: tiedosto ei ole RUVELO-laskenta"},
      {"binary without line ends", std::string("\x89PNG\r\x1a") + std::string(5000, '\0'),
       "rivi 1: tiedosto ei ole RUVELO-laskenta"},
      {"prefix of the name", "RUVELO-laskentaX 1\n", "rivi 1: tiedosto ei ole RUVELO-laskenta"},
      {"no version", "RUVELO-laskenta\nloppu\n",
       "rivi 1: tiedostomuodon versio puuttuu tai on virheellinen"},
      {"newer version", muutettu(1, "RUVELO-laskenta 4"),
       "rivi 1: tiedosto on tehty uudemmalla ohjelman versiolla (tiedostomuodon versio 4); tämä "
       "versio avaa versiot 1–3"},
      {"huge version", muutettu(1, "RUVELO-laskenta 99999999999999999999999999"),
       "rivi 1: tiedosto on tehty uudemmalla ohjelman versiolla (tiedostomuodon versio "
       "99999999999999999999999999); tämä versio avaa versiot 1–3"},
      {"truncated at a line end", Yhdista({rivit.begin(), rivit.end() - 1}),
       "rivi " + std::to_string(n - 1) +
           ": tiedosto loppuu kesken: viimeinen rivi \"loppu\" puuttuu"},
      {"refused field text",
       muutettu(lahtoRivi, "OklahtoClick \"6x\" \"00,0\" \"N\" \"025\" \"00,0\" \"E\""),
       "rivi " + std::to_string(lahtoRivi) + ": kenttä Lahtolatias ei hyväksy tekstiä \"6x\""},
      {"huge number in a field",
       muutettu(lahtoRivi,
                "OklahtoClick \"60\" \"99999999999999999999,0\" \"N\" \"025\" \"00,0\" \"E\""),
       "rivi " + std::to_string(lahtoRivi) +
           ": kenttä Lahtolatimin ei hyväksy tekstiä \"99999999999999999999,0\""},
      {"unknown command", muutettu(lahtoRivi, "PoistaKaikkiClick"),
       "rivi " + std::to_string(lahtoRivi) + ": tuntematon komento \"PoistaKaikkiClick\""},
      {"failure left out", poistettu(virheRivi),
       "rivi " + std::to_string(virheRivi - 1) + ": komento "},
      {"very long line", muutettu(2, "# " + std::string(5000, 'x')), "rivi 2: rivi on liian pitkä"},
      {"not UTF-8", muutettu(2, "# \xc3\x28"),
       "rivi 2: rivillä on tavuja, jotka eivät ole UTF-8-tekstiä"},
      {"text after the end", hyva + "LaskenappiClick\n",
       "rivi " + std::to_string(n + 1) + ": loppu-rivin jälkeen on vielä tekstiä"},
      {"field text missing", poistettu(n - 1),
       "rivi " + std::to_string(n - 1) + ": kentän Virnoruutu teksti puuttuu"},
      {"wrong separator", muutettu(RiviJolla(hyva, "erotin "), "erotin \"5\""),
       "rivi " + std::to_string(RiviJolla(hyva, "erotin ")) +
           ": \"5\" ei kelpaa desimaalierottimeksi"},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    // The window already holds a calculation of its own, so a refused file that had replaced part
    // of it would show in the state or in the recorded events. An empty window could hide that.
    Nauhoitettu w;
    Satunnainen(9).Istunto(w, 30);
    const Tila ennen = TilaOf(w.v, w.s);
    const auto tapahtumat = w.n.tapahtumat();
    const std::string& teksti = t.teksti;
    const std::string& viesti = t.viesti;
    try {
      AvaaLaskenta(teksti, w.s, w.v, w.n);
      ADD_FAILURE() << "opened";
    } catch (const TallenneVirhe& e) {
      // Comparing the cut text with == prints both texts when they differ. A message shorter than
      // the expected beginning is kept whole and so fails as well.
      EXPECT_EQ(std::string(e.what()).substr(0, viesti.size()), viesti) << e.what();
    }
    EXPECT_EQ(TilaOf(w.v, w.s), ennen);
    EXPECT_EQ(w.n.tapahtumat(), tapahtumat);
  }
}

// Random damage of every kind the disk or a hand can do: the file is refused with a line
// named, or it opens as a whole; the current calculation is never half replaced.
TEST(Tallenne, RandomCorruptionsNeverCrashOrHalfLoad) {
  const std::string hyva = HyvaTiedosto();
  const auto rivit = Rivit(hyva);
  // The results stored in the undamaged file are the measure for every damaged one that still
  // opens: whatever the damage, the calculation it gives must be this one.
  const Tulokset hyvanTulokset = *LueTallenne(hyva).tulokset;
  Satunnainen r(77);
  // One window serves all 3000 rounds. After a file has opened, the next rounds try to replace
  // that calculation, so the state to compare with is taken anew in each round.
  Nauhoitettu w;
  Satunnainen(5).Istunto(w, 60);
  int refused = 0, opened = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string s = hyva;
    // One to three damages are laid on top of each other, each on the text the one before it left,
    // so a cut can follow a swap or an insertion.
    const int kerrat = r.Luku(1, 3);
    for (int k = 0; k < kerrat; ++k) {
      const auto paikka = static_cast<std::size_t>(r.Luku(0, static_cast<int>(s.size()) - 1));
      // The eight kinds are drawn evenly; default stands for 6. The draw includes both ends, as
      // does the one for paikka, which is why the size is lowered by one there.
      switch (r.Luku(0, 7)) {
        case 7: {  // a digit changed to another, the commonest slip of a hand
          // Goes from the drawn place forward to the next digit; when none is left the text stays
          // as it is. The k here hides the loop's counter.
          std::size_t k = paikka;
          while (k < s.size() && (s[k] < '0' || s[k] > '9')) ++k;
          // Adding 1 to 9 and taking the last digit cannot give the same digit back: 7 with 5
          // added gives 12, hence 2. The change is thus a real one whenever a digit was found.
          if (k < s.size()) s[k] = static_cast<char>('0' + (s[k] - '0' + r.Luku(1, 9)) % 10);
          break;
        }
        case 0:  // cut
          // The cut can come at 0 and leave nothing.
          s.resize(paikka);
          break;
        case 1:  // a flipped byte
          s[paikka] = static_cast<char>(s[paikka] ^ (1 << r.Luku(0, 7)));
          break;
        case 2: {  // two lines swapped
          auto rv = Rivit(s);
          if (rv.size() < 2) break;
          // Both draws can hit the same line, which then stays put. As a swap is the same either
          // way round, it makes no difference which of the two is drawn first.
          std::swap(rv[static_cast<std::size_t>(r.Luku(0, static_cast<int>(rv.size()) - 1))],
                    rv[static_cast<std::size_t>(r.Luku(0, static_cast<int>(rv.size()) - 1))]);
          s = Yhdista(rv);
          break;
        }
        case 3:  // a huge number
          s.insert(paikka, "99999999999999999999999999999999999");
          break;
        case 4:  // a very long line
          s.insert(paikka, std::string(static_cast<std::size_t>(r.Luku(900, 200000)), '7'));
          break;
        case 5:  // a line repeated
          // The repeated line comes from the undamaged file and goes in at any byte, not just at a
          // line's start. In mid-line it joins the text before it and pushes the rest onto a line
          // of its own, so this often breaks a line as well.
          s.insert(paikka,
                   rivit[static_cast<std::size_t>(r.Luku(0, static_cast<int>(rivit.size()) - 1))] +
                       "\n");
          break;
        default:  // a random byte inserted
          // The byte may be a zero, a line end or one that is not valid UTF-8 where it lands.
          s.insert(paikka, 1, static_cast<char>(r.Luku(0, 255)));
          break;
      }
      // The next damage would draw a place from 0 to size - 1, a range that does not exist for an
      // empty text.
      if (s.empty()) break;
    }
    const Tila ennen = TilaOf(w.v, w.s);
    const auto tapahtumat = w.n.tapahtumat();
    try {
      AvaaLaskenta(s, w.s, w.v, w.n);
      ++opened;
      // Opened as a whole: exactly what the file holds, and never another calculation.
      ASSERT_EQ(TilaOf(w.v, w.s), Avattu(s));
      // The stored results are checked against what the commands give, so a damage that alters the
      // calculation should end in a refusal. What opens may differ from the good file in things
      // that do not count, such as the wording of a failure.
      ASSERT_EQ(TuloksetNyt(w.s), hyvanTulokset);
      ASSERT_EQ(w.n.tapahtumat(), LueTallenne(s).tapahtumat);
      ASSERT_EQ(TarkistaTallenne(s), std::nullopt);
    } catch (const TallenneVirhe& e) {
      ++refused;
      // Checking a file and opening it must agree: no message for a file that opens, and for a
      // refused one the same message as the exception carries, beginning with the line.
      ASSERT_EQ(TarkistaTallenne(s), std::string(e.what()));
      ASSERT_EQ(std::string(e.what()).rfind("rivi ", 0), 0u) << e.what();
      ASSERT_EQ(TilaOf(w.v, w.s), ennen);
      ASSERT_EQ(w.n.tapahtumat(), tapahtumat);
    }
  }
  // Both branches must have been taken often enough for the loop to mean something. If nearly
  // every file were refused, the checks on opened ones would hardly have run.
  EXPECT_GT(refused, 2000);
  EXPECT_GT(opened, 10);
}

// ---------------------------------------------------------------------------------------
// Altered files: a file changed by hand or by the disk never opens as another calculation.

// A worked passage: three legs, a notice on the way, calculated and finished.
std::string Kulku() {
  nav::SetDecimalSeparator(',');
  Nauhoitettu w;
  w.v.setText(Field::Lahtolatias, "60");
  w.Aja(Toiminto::LahtolatiasChange);
  w.Aja(Toiminto::LahtolatiasExit);
  w.v.setText(Field::Lahtolatimin, "12,5");
  w.Aja(Toiminto::LahtolatiminExit);
  w.v.setText(Field::LatiBox, "N");
  w.v.setText(Field::Lahtolonas, "024");
  w.v.setText(Field::LongiBox, "E");
  w.Aja(Toiminto::OklahtoClick);
  // The times give 1,50, 0,75 and 2,17 hours in the table, the last from 2 + 10/60. As the three
  // differ, a leg swapped, repeated or dropped shows already in the time column, which the tests
  // below rely on.
  const struct {
    const char *aika, *matka, *ks, *vs, *vn;
  } legs[] = {{"0130", "12,0", "350", "090", "1,5"},
              {"0045", "06,5", "075", "0  ", "0,0"},
              {"0210", "18,4", "212", "135", "0,8"}};
  for (const auto& l : legs) {
    w.v.setText(Field::Aikaruutu, l.aika);
    w.Aja(Toiminto::AikaruutuExit);
    w.v.setText(Field::Matkaruutu, l.matka);
    w.Aja(Toiminto::MatkaruutuExit);
    w.v.setText(Field::Kompassiruutu, l.ks);
    w.Aja(Toiminto::KompassiruutuExit);
    w.v.setText(Field::Virsuruutu, l.vs);
    w.Aja(Toiminto::VirsuruutuExit);
    w.v.setText(Field::Virnoruutu, l.vn);
    w.Aja(Toiminto::VirnoruutuExit);
    w.Aja(Toiminto::OkarvotnappiEnter);
    w.Aja(Toiminto::OkarvotnappiClick);
  }
  w.v.setText(Field::Aikaruutu, "0000");
  w.Aja(Toiminto::AikaruutuExit);
  // The notice makes Aja return false and puts a failure line of the kind Huomautus after the
  // command. No click follows, so the table stays at the departure and three legs.
  EXPECT_FALSE(w.Aja(Toiminto::OkarvotnappiEnter));  // "Anna aika!"
  w.Aja(Toiminto::LaskenappiClick);
  w.Aja(Toiminto::LopetanappiClick);
  return KirjoitaTallenne(w.n.Tallenna());
}

// The line of the n:th line starting so (n from 1), 0 when there is none.
int RiviJollaNs(const std::vector<std::string>& rivit, const std::string& alku, int n) {
  // The count goes down only on a line that matches, because && does not reach --n otherwise. With
  // n = 2 the first match brings it to 1 and the second to 0, which ends the search.
  for (std::size_t i = 0; i < rivit.size(); ++i)
    if (rivit[i].rfind(alku, 0) == 0 && --n == 0) return static_cast<int>(i) + 1;
  return 0;
}

// The file in version 1: no results, failures by their message.
std::string Versio1(const std::vector<std::string>& rivit) {
  std::vector<std::string> v1;
  // While this is true lines are dropped: from the tulokset line to the first field text. The
  // comment line above tulokset comes before the switch and stays in.
  bool tulokset = false;
  for (const std::string& r : rivit) {
    if (r.rfind("RUVELO-laskenta ", 0) == 0) {
      v1.push_back("RUVELO-laskenta 1");
    } else if (r == "tulokset") {
      tulokset = true;
    } else if (r.rfind("kentta ", 0) == 0 || r == "loppu") {
      tulokset = false;
      v1.push_back(r);
    } else if (r.rfind("virhe ", 0) == 0) {
      // The search finds the quote, space and quote between the kind and the message, and two
      // characters on is the message's opening quote: virhe \"Huomautus\" \"Anna aika!\" becomes
      // virhe \"Anna aika!\".
      v1.push_back("virhe " + r.substr(r.find("\" \"") + 2));
    } else if (!tulokset) {
      v1.push_back(r);
    }
  }
  return Yhdista(v1);
}

// A refusal speaks of what is wrong; a handler's name comes only in the closing brackets.
bool NimetVainSuluissa(std::string viesti) {
  // Cuts from the last opening bracket only if the message also ends with a closing one. A bracket
  // in the middle, as in the message about stored results, is left in and its text is searched for
  // names too. The message is taken by value because it is cut here.
  const std::size_t sulku = viesti.rfind(" (");
  if (sulku != std::string::npos && viesti.back() == ')') viesti.resize(sulku);
  for (int t = 0; t < kToiminnot; ++t)
    if (viesti.find(ToiminnonNimi(static_cast<Toiminto>(t))) != std::string::npos) return false;
  return true;
}

// These files can nearly all be read line by line; what gives them away is running the commands
// again. A command that is not possible at its place, or that fails or succeeds against the
// record, is named by its own line. When the results differ, the line named is the stored result
// that no longer fits, not the command that was changed.
TEST(Tallenne, AlteredFilesAreRefusedAtTheirLineAndLeaveTheWindow) {
  const std::string hyva = Kulku();
  const auto rivit = Rivit(hyva);
  const int jalka1 = RiviJollaNs(rivit, "OkarvotnappiClick ", 1);
  const int jalka2 = RiviJollaNs(rivit, "OkarvotnappiClick ", 2);
  const int jalka3 = RiviJollaNs(rivit, "OkarvotnappiClick ", 3);
  const int laske = RiviJollaNs(rivit, "LaskenappiClick", 1);
  const int lopeta = RiviJollaNs(rivit, "LopetanappiClick", 1);
  const int lahto = RiviJollaNs(rivit, "OklahtoClick ", 1);
  const int virhe = RiviJollaNs(rivit, "virhe ", 1);
  const int taulukonRivi1 = RiviJollaNs(rivit, "rivi \"1\" ", 1);
  const int tilarivi = RiviJollaNs(rivit, "tilarivi ", 1);
  const int lopetaTila = RiviJollaNs(rivit, "kaytossa \"Lopetanappi\"", 1);
  // A 0 means that a line was not found, and the helpers below take one off the number to get an
  // index.
  ASSERT_TRUE(jalka1 && jalka2 && jalka3 && laske && lopeta && lahto && virhe && taulukonRivi1 &&
              tilarivi && lopetaTila);
  ASSERT_EQ(rivit[static_cast<std::size_t>(virhe - 1)], "virhe \"Huomautus\" \"Anna aika!\"");
  // The common beginning of each message about results that do not match; what follows it tells
  // where the first difference is.
  const std::string eri =
      "tiedoston komennot eivät anna niitä tuloksia, jotka siihen on "
      "tallennettu (tiedosto on vioittunut, muutettu tai tehty toisella "
      "ohjelman versiolla): ";

  auto muutettu = [&](int rivi, const std::string& uusi) {
    auto r = rivit;
    r[static_cast<std::size_t>(rivi - 1)] = uusi;
    return Yhdista(r);
  };
  auto vaihdettu = [&](int a, int b) {
    auto r = rivit;
    std::swap(r[static_cast<std::size_t>(a - 1)], r[static_cast<std::size_t>(b - 1)]);
    return Yhdista(r);
  };
  // The new text goes in before the given line and takes its number; that line and those after it
  // move down. A text with a line end inside gives two lines: put in at lopeta + 1, its second
  // command stands on lopeta + 2.
  auto lisatty = [&](int ennen, const std::string& uusi) {
    auto r = rivit;
    r.insert(r.begin() + (ennen - 1), uusi);
    return Yhdista(r);
  };
  auto poistettu = [&](int rivi) {
    auto r = rivit;
    r.erase(r.begin() + (rivi - 1));
    return Yhdista(r);
  };
  struct Tapaus {
    std::string mika;
    std::string teksti;
    int rivi;            // the line named
    std::string viesti;  // what the message says after the line
  };
  std::vector<Tapaus> tapaukset;

  // Each digit of the first leg changed, one at a time: the table shows another first leg.
  const std::string& jalka = rivit[static_cast<std::size_t>(jalka1 - 1)];
  // The quotes, commas and spaces are passed over. A 9 becomes 0 and other digits go up by one, so
  // \"0130\" gives 1130, 0230, 0140 and 0131 in turn, each a file of its own.
  for (std::size_t i = 0; i < jalka.size(); ++i) {
    if (jalka[i] < '0' || jalka[i] > '9') continue;
    std::string toinen = jalka;
    toinen[i] = jalka[i] == '9' ? '0' : static_cast<char>(jalka[i] + 1);
    tapaukset.push_back({"digit " + std::to_string(i) + " of the first leg: " + toinen,
                         muutettu(jalka1, toinen), taulukonRivi1, eri + "taulukon rivillä 1 "});
  }
  // After the swap the finish stands on the line where the calculation was. Its button comes into
  // use through a calculation, so the replay stops there and does not get as far as the results.
  tapaukset.push_back({"calculate and finish swapped", vaihdettu(laske, lopeta), laske,
                       "komento ”Lopeta” ei ole tässä kohdassa mahdollinen: painike ”Lopeta” ei "
                       "ole tässä kohdassa käytössä, joten sitä ei voi painaa "
                       "(LopetanappiClick)"});
  tapaukset.push_back({"two legs swapped", vaihdettu(jalka1, jalka2), taulukonRivi1,
                       eri + "taulukon rivillä 1 sarakkeessa ”aika” komennot antavat ”0,75”, "
                             "tiedostossa on ”1,50”"});
  // Rows 1 and 2 still fit; row 3 is now the second leg again, 0,75 against the stored 2,17. Row 3
  // is two lines below row 1, and the added command moves the results down by one more, hence + 3.
  tapaukset.push_back({"a middle leg repeated",
                       lisatty(jalka2, rivit[static_cast<std::size_t>(jalka2 - 1)]),
                       taulukonRivi1 + 3,
                       eri + "taulukon rivillä 3 sarakkeessa ”aika” komennot antavat ”0,75”, "
                             "tiedostossa on ”2,17”"});
  // Every stored row fits here and the table has one row too many, 5 with the departure against 4.
  // The refusal therefore names the line after the stored rows, the status line, moved down by
  // one.
  tapaukset.push_back(
      {"the last leg repeated", lisatty(jalka3 + 1, rivit[static_cast<std::size_t>(jalka3 - 1)]),
       tilarivi + 1, eri + "taulukossa on komentojen jälkeen 5 riviä, tiedostossa 4"});
  // With a command taken out the results stand one line higher, hence - 1. The second leg has
  // become row 1.
  tapaukset.push_back(
      {"a leg dropped", poistettu(jalka1), taulukonRivi1 - 1, eri + "taulukon rivillä 1 "});
  tapaukset.push_back({"calculate dropped", poistettu(laske), lopeta - 1,
                       "komento ”Lopeta” ei ole tässä kohdassa mahdollinen"});
  tapaukset.push_back({"finish before any leg", lisatty(lahto + 1, "LopetanappiClick"), lahto + 1,
                       "komento ”Lopeta” ei ole tässä kohdassa mahdollinen: painike ”Lopeta” ei "
                       "ole tässä kohdassa käytössä"});
  tapaukset.push_back({"a leg before the departure",
                       lisatty(lahto, rivit[static_cast<std::size_t>(jalka1 - 1)]), lahto,
                       "komento ”etapin hyväksyminen (OK)” ei ole tässä kohdassa mahdollinen: "
                       "painike ”etapin OK” ei ole tässä kohdassa käytössä"});
  tapaukset.push_back({"the accept-leg button entered after a change of the departure",
                       lisatty(lopeta + 1, "LahtolatiasChange\nOkarvotnappiEnter"), lopeta + 2,
                       "komento ”siirtyminen etapin OK-painikkeeseen” ei ole tässä kohdassa "
                       "mahdollinen: painike ”etapin OK” ei ole tässä kohdassa käytössä, joten "
                       "siihen ei voi siirtyä (OkarvotnappiEnter)"});
  tapaukset.push_back({"a failure left out", poistettu(virhe), virhe - 1,
                       "komento ”siirtyminen etapin OK-painikkeeseen” epäonnistuu (\"Anna "
                       "aika!\"), vaikka tiedoston mukaan se onnistui (OkarvotnappiEnter)"});
  // The message is left alike on purpose, so the kind alone makes the difference. That is why the
  // refusal quotes the same words twice.
  tapaukset.push_back({"a failure of another kind",
                       muutettu(virhe, "virhe \"EZeroDivide\" \"Anna aika!\""), virhe - 1,
                       "komento ”siirtyminen etapin OK-painikkeeseen” epäonnistuu (\"Anna "
                       "aika!\"), mutta tiedoston mukaan toisin (\"Anna aika!\")"});
  // An unknown kind is refused on the failure's own line, whereas a known but wrong kind is
  // refused on the line of the command that failed.
  tapaukset.push_back({"a failure of no kind",
                       muutettu(virhe, "virhe \"Anna aika!\" \"Anna aika!\""), virhe,
                       "tuntematon virheen laji \"Anna aika!\""});
  {
    std::string r = rivit[static_cast<std::size_t>(taulukonRivi1 - 1)];
    const std::size_t n = r.find("'\" ");  // the end of the first position's latitude
    ASSERT_NE(n, std::string::npos);
    // Raises the last digit of the latitude's minutes by one, 9 going round to 0. The commands are
    // untouched, so this shows that the stored results cannot be changed on their own either.
    r[n - 1] = r[n - 1] == '9' ? '0' : static_cast<char>(r[n - 1] + 1);
    tapaukset.push_back({"a stored latitude changed", muutettu(taulukonRivi1, r), taulukonRivi1,
                         eri + "taulukon rivillä 1 sarakkeessa ”Latitudi” komennot antavat "});
  }
  tapaukset.push_back({"the stored status changed", muutettu(tilarivi, "tilarivi \"\""), tilarivi,
                       eri + "tilarivillä lukee ”Pistevälin 0 - 3  Pääsuunta = "});
  tapaukset.push_back({"a stored command state changed",
                       muutettu(lopetaTila, "kaytossa \"Lopetanappi\" \"1\""), lopetaTila,
                       eri + "painike ”Lopeta” on komentojen jälkeen pois käytöstä, tiedoston "
                             "mukaan käytössä (Lopetanappi)"});
  // The numbers of the stored rows must run on without a gap: 3 after 1 is refused on its line by
  // the numbering itself, so the message lacks the beginning that differing results have.
  tapaukset.push_back({"a stored row dropped", poistettu(taulukonRivi1 + 1), taulukonRivi1 + 1,
                       "taulukon rivin numero on \"3\", kuuluu olla 2"});
  tapaukset.push_back({"the results left out",
                       [&] {
                         auto r = rivit;
                         const int alku = RiviJollaNs(rivit, "tulokset", 1);
                         // Takes out everything from the comment line above tulokset to the line
                         // after the Lopetanappi state, the last of the states. The first field
                         // text then stands where that comment line was, one line above where
                         // tulokset had been, and is the line named.
                         r.erase(r.begin() + (alku - 2), r.begin() + lopetaTila + 1);
                         return Yhdista(r);
                       }(),
                       RiviJollaNs(rivit, "tulokset", 1) - 1,
                       "tallennetut tulokset puuttuvat ennen kenttien tekstejä"});

  for (const Tapaus& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    Nauhoitettu w;
    Satunnainen(9).Istunto(w, 30);
    const Tila ennen = TilaOf(w.v, w.s);
    const auto tapahtumat = w.n.tapahtumat();
    const std::string odotettu = "rivi " + std::to_string(t.rivi) + ": " + t.viesti;
    try {
      AvaaLaskenta(t.teksti, w.s, w.v, w.n);
      ADD_FAILURE() << "opened";
    } catch (const TallenneVirhe& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, odotettu.size()), odotettu) << e.what();
      // The names of the handlers mean nothing to the person reading the message, so they may
      // stand in the closing brackets but not in the sentence itself.
      EXPECT_TRUE(NimetVainSuluissa(e.what())) << e.what();
    }
    EXPECT_EQ(TilaOf(w.v, w.s), ennen);
    EXPECT_EQ(w.n.tapahtumat(), tapahtumat);
  }
}

// What may change without changing the calculation: the message of a failure (its kind is
// what counts), and the version-1 form of the same record, which opens exactly as it did.
TEST(Tallenne, RewordedFailuresAndVersion1FilesOpen) {
  const std::string hyva = Kulku();
  const auto rivit = Rivit(hyva);
  const Tila tila = Avattu(hyva);
  const int virhe = RiviJollaNs(rivit, "virhe ", 1);

  auto toinen = rivit;
  // The kind stays Huomautus and only the wording changes, as it would if the program's messages
  // were translated.
  toinen[static_cast<std::size_t>(virhe - 1)] = "virhe \"Huomautus\" \"Give the time!\"";
  EXPECT_EQ(Avattu(Yhdista(toinen)), tila);

  const std::string v1 = Versio1(rivit);
  // Makes sure that the conversion did its work: the header, the failure without its kind, and no
  // results. Otherwise the checks below could pass on a file that is still of version 2.
  ASSERT_EQ(v1.rfind("RUVELO-laskenta 1\n", 0), 0u);
  ASSERT_NE(v1.find("\nvirhe \"Anna aika!\"\n"), std::string::npos);
  ASSERT_EQ(v1.find("\ntulokset\n"), std::string::npos);
  EXPECT_EQ(Avattu(v1), tila);
  // Saved again, it is of the current version with the results it gave.
  auto k = std::make_unique<Kopio>();
  EXPECT_EQ(KirjoitaTallenne(AvaaTallenne(v1, *k)), hyva);

  // A version-1 failure is known by the message the program gave then, and only so.
  auto v1rivit = Rivit(v1);
  const int v1virhe = RiviJollaNs(v1rivit, "virhe ", 1);
  // The replay gives \"Anna aika!\" at this place. The other notice is accepted all the same,
  // since in version 1 the message serves to find the kind, and the kind is what is compared.
  v1rivit[static_cast<std::size_t>(v1virhe - 1)] = "virhe \"Anna matka!\"";
  EXPECT_EQ(Avattu(Yhdista(v1rivit)), tila);
  v1rivit[static_cast<std::size_t>(v1virhe - 1)] = "virhe \"Give the time!\"";
  EXPECT_EQ(TarkistaTallenne(Yhdista(v1rivit)),
            "rivi " + std::to_string(v1virhe) + ": tuntematon virheilmoitus \"Give the time!\"");
  v1rivit[static_cast<std::size_t>(v1virhe - 1)] = "virhe \"Floating point overflow\"";
  // This message is known but belongs to another kind, so the line can be read and the refusal
  // comes when the command before it is run. The line named is therefore one less than for the
  // unknown message above.
  EXPECT_EQ(TarkistaTallenne(Yhdista(v1rivit))
                .value_or("")
                .rfind("rivi " + std::to_string(v1virhe - 1) + ": komento ", 0),
            0u);
}

// A record kept as it goes (a journal) is read without its results, field texts and last
// line; a saved file of version 2 is not.
TEST(Tallenne, JournalRecordReadsWithoutResults) {
  const std::string hyva = Kulku();
  const auto rivit = Rivit(hyva);
  const int alku = RiviJollaNs(rivit, "# Tulokset", 1);
  // Keeps the lines before the results, that is the header, the separator and the commands, which
  // is what a record has when it was not closed.
  const std::string komennot = Yhdista({rivit.begin(), rivit.begin() + (alku - 1)});
  EXPECT_EQ(TarkistaTallenne(komennot),
            "rivi " + std::to_string(alku - 1) +
                ": tiedosto loppuu kesken: viimeinen rivi \"loppu\" puuttuu");
  auto k = std::make_unique<Kopio>();
  const Tallenne t = AvaaTallenne(komennot, *k, Lukutapa::Paivakirja);
  EXPECT_EQ(t.tapahtumat, LueTallenne(hyva).tapahtumat);
  EXPECT_EQ(t.tulokset, LueTallenne(hyva).tulokset);  // as the replay showed them
  // Built from the same pieces a journal writes.
  std::string kappaleittain = TallenteenOtsake();
  // Handed from call to call, and empty before the first command. The separator line is then
  // needed just where the separator changes, and this session has one.
  std::optional<char> erotin;
  for (const Tapahtuma& e : t.tapahtumat) KirjoitaKomento(kappaleittain, e, erotin);
  EXPECT_EQ(kappaleittain, komennot);
  // Whatever is there is checked: results that the commands do not give are refused.
  std::string vaarat = komennot + Yhdista({rivit.begin() + (alku - 1), rivit.end()});
  // The commands with the rest of the file put back make the whole saved file again. The journal
  // way of reading lets results, field texts and the last line be missing but takes them when they
  // are there.
  EXPECT_NO_THROW(LueTallenne(vaarat, Lukutapa::Paivakirja));
  const int lopetaTila = RiviJollaNs(rivit, "kaytossa \"Lopetanappi\"", 1);
  auto r = rivit;
  r[static_cast<std::size_t>(lopetaTila - 1)] = "kaytossa \"Lopetanappi\" \"1\"";
  auto k2 = std::make_unique<Kopio>();
  // The stored state of Lopetanappi was turned from 0 to 1, against what the commands leave. A new
  // Kopio is used because k already holds a replayed session.
  EXPECT_THROW(AvaaTallenne(Yhdista(r), *k2, Lukutapa::Paivakirja), TallenneVirhe);
}

}  // namespace
}  // namespace sheet::testing

namespace sheet::testing {
namespace {

// A departure, two legs due north calculated, a fix for each row kept through the
// recorder, then the first row's fix given anew.
struct MatkaHavainnoin {
  Nauhoitettu w;
  MatkaHavainnoin() {
    nav::SetDecimalSeparator(',');
    TypeDeparture(w.v, w.s, "60", "00,0", "N", "025", "00,0", "E");
    // Accepts the departure through the recorder, since TypeDeparture does not get it; the file
    // would otherwise begin with legs.
    w.n.Aja(Toiminto::OklahtoClick);
    for (int i = 0; i < 2; ++i) {
      w.v.setText(Field::Aikaruutu, "0100");
      w.Aja(Toiminto::AikaruutuExit);
      w.v.setText(Field::Matkaruutu, "10,0");
      w.Aja(Toiminto::MatkaruutuExit);
      w.Aja(Toiminto::OkarvotnappiClick);
    }
    // A fix can be given for a row only when its position has been calculated, so the run must
    // come before the fixes. It puts row 1 at 60°10' and row 2 at 60°20'.
    w.Aja(Toiminto::LaskenappiClick);
    w.n.AjaHavainto({"1", "60", "11,0", "N", "025", "01,5", "E"});
    // The empty last text is a permitted choice of hemisphere and must come back from the file as
    // empty, not as E.
    w.n.AjaHavainto({"2", "60", "24,0", "N", "025", "00,0", ""});
    w.n.AjaHavainto({"1", "60", "12,0", "N", "025", "00,0", "E"});
  }
};

TEST(TallenneHavainnot, FixesAreSavedAndReopenedBitForBit) {
  MatkaHavainnoin m;
  const std::string teksti = KirjoitaTallenne(m.w.n.Tallenna());
  EXPECT_EQ(teksti.substr(0, teksti.find('\n')), "RUVELO-laskenta 2");
  EXPECT_NE(teksti.find("\nHavaittuPaikka \"2\" \"60\" \"24,0\" \"N\" \"025\" \"00,0\" \"\"\n"),
            std::string::npos);
  // Three fixes were given but two are kept, because the second one for row 1 took the place of
  // the first. The file still has all three lines, as it records commands and not their outcome.
  ASSERT_EQ(m.w.s.Havainnot().size(), 2u);

  Nauhoitettu avattu;
  AvaaLaskenta(teksti, avattu.s, avattu.v, avattu.n);
  EXPECT_EQ(avattu.s.Havainnot(), m.w.s.Havainnot());
  EXPECT_EQ(TilaOf(avattu.v, avattu.s), TilaOf(m.w.v, m.w.s));
  EXPECT_EQ(KirjoitaTallenne(avattu.n.Tallenna()), teksti);

  // An undo recorded after the fixes takes the last row's fix away on reopening too.
  avattu.Aja(Toiminto::PerunappiClick);
  const Tila perottu = TilaOf(avattu.v, avattu.s);
  // The fix of row 2 went with its row, and the one left is that of row 1.
  ASSERT_EQ(avattu.s.Havainnot().size(), 1u);
  EXPECT_EQ(Avattu(KirjoitaTallenne(avattu.n.Tallenna())), perottu);
}

TEST(TallenneHavainnot, AFailedFixIsRecordedAndReplayedAsFailing) {
  MatkaHavainnoin m;
  // The table ends at row 2. The exception reaches the caller, but the command is recorded before
  // that, together with its failure, so the replay expects it to fail again and the file opens.
  EXPECT_THROW(m.w.n.AjaHavainto({"3", "60", "24,0", "N", "025", "00,0", "E"}), nav::Exception);
  const std::string teksti = KirjoitaTallenne(m.w.n.Tallenna());
  EXPECT_NE(teksti.find("HavaittuPaikka \"3\" \"60\" \"24,0\" \"N\" \"025\" \"00,0\" \"E\"\n"
                        "virhe \"Exception\" \"Rivillä 3 ei ole laskettua paikkaa.\"\n"),
            std::string::npos);
  EXPECT_EQ(Avattu(teksti), TilaOf(m.w.v, m.w.s));
}

// A removal is a line of its own: saved, replayed bit for bit, a failed one as failing,
// and an undo after it as before; a removal line of another shape is refused at its line.
TEST(TallenneHavainnot, RemovalsAreSavedReplayedAndRefusedWhenDamaged) {
  MatkaHavainnoin m;
  m.w.n.AjaHavainnonPoisto("2");
  EXPECT_THROW(m.w.n.AjaHavainnonPoisto("2"), nav::Exception);  // none left on row 2
  ASSERT_EQ(m.w.s.Havainnot().size(), 1u);
  const std::string teksti = KirjoitaTallenne(m.w.n.Tallenna());
  // The two lines are alike; only the failure line after the second tells that there was nothing
  // left to remove. Without it the replay would be refused, as the command would fail against the
  // record.
  EXPECT_NE(teksti.find("\nPoistaHavainto \"2\"\nPoistaHavainto \"2\"\n"
                        "virhe \"Exception\" \"Rivillä 2 ei ole havaintoa.\"\n"),
            std::string::npos);
  Nauhoitettu avattu;
  AvaaLaskenta(teksti, avattu.s, avattu.v, avattu.n);
  EXPECT_EQ(avattu.s.Havainnot(), m.w.s.Havainnot());
  EXPECT_EQ(KirjoitaTallenne(avattu.n.Tallenna()), teksti);
  avattu.Aja(Toiminto::PerunappiClick);
  EXPECT_EQ(avattu.s.Havainnot(), m.w.s.Havainnot());  // row 2 had none left
  avattu.Aja(Toiminto::PerunappiClick);
  // The second undo takes row 1 away and with it the last fix.
  EXPECT_TRUE(avattu.s.Havainnot().empty());

  const int poisto = RiviJolla(teksti, "PoistaHavainto ");
  ASSERT_GT(poisto, 0);
  const std::string riviN = "rivi " + std::to_string(poisto) + ": ";
  // A row number has one accepted form, so \"02\" is refused although it would read as 2. Both
  // texts are turned down while the line is read, before any command is run, and get the same
  // message.
  for (const char* rikki : {"PoistaHavainto \"02\"", "PoistaHavainto \"x\""}) {
    auto r = Rivit(teksti);
    r[static_cast<std::size_t>(poisto - 1)] = rikki;
    Nauhoitettu b;
    try {
      AvaaLaskenta(Yhdista(r), b.s, b.v, b.n);
      ADD_FAILURE() << rikki;
    } catch (const TallenneVirhe& e) {
      EXPECT_EQ(std::string(e.what()), riviN + "havainnon poiston rivin numero ei kelpaa");
    }
  }
}

TEST(TallenneHavainnot, DamagedFixLinesAreRefusedNamingTheLine) {
  MatkaHavainnoin m;
  const std::string hyva = KirjoitaTallenne(m.w.n.Tallenna());
  const auto rivit = Rivit(hyva);
  const int fix = RiviJolla(hyva, "HavaittuPaikka ");
  ASSERT_GT(fix, 0);
  const std::string riviN = "rivi " + std::to_string(fix) + ": ";
  auto muutettu = [&](int rivi, const std::string& uusi) {
    auto r = rivit;
    r[static_cast<std::size_t>(rivi - 1)] = uusi;
    return Yhdista(r);
  };
  // Puts the new line after the given one, unlike the helper of the same name in the test of
  // altered files, so the line added gets the number rivi + 1.
  auto lisatty = [&](int rivi, const std::string& uusi) {
    auto r = rivit;
    r.insert(r.begin() + rivi, uusi);
    return Yhdista(r);
  };
  // Two kinds of refusal are told apart here. Texts of the wrong shape or number are turned down
  // as the line is read. Texts of the right shape may still fail when the fix is given: \"1 , \"
  // passes as what the field could hold but is not a number, and row 7 is well formed but has no
  // position.
  const struct {
    const char* mika;
    std::string teksti, viesti;
  } tapaukset[] = {
      {"row not a number",
       muutettu(fix, "HavaittuPaikka \"x\" \"60\" \"11,0\" \"N\" \"025\" \"01,5\" \"E\""),
       riviN + "havaitun paikan rivin numero tai kenttien tekstit eivät kelpaa"},
      {"row with a leading zero",
       muutettu(fix, "HavaittuPaikka \"01\" \"60\" \"11,0\" \"N\" \"025\" \"01,5\" \"E\""),
       riviN + "havaitun paikan rivin numero tai kenttien tekstit eivät kelpaa"},
      {"field text of another shape",
       muutettu(fix, "HavaittuPaikka \"1\" \"60\" \"11.0\" \"N\" \"025\" \"01,5\" \"E\""),
       riviN + "havaitun paikan rivin numero tai kenttien tekstit eivät kelpaa"},
      {"hemisphere not in the list",
       muutettu(fix, "HavaittuPaikka \"1\" \"60\" \"11,0\" \"E\" \"025\" \"01,5\" \"E\""),
       riviN + "havaitun paikan rivin numero tai kenttien tekstit eivät kelpaa"},
      {"a text missing",
       muutettu(fix, "HavaittuPaikka \"1\" \"60\" \"11,0\" \"N\" \"025\" \"01,5\""),
       riviN + "HavaittuPaikka-rivillä kuuluu olla 7 tekstiä, nyt 6"},
      {"row not calculated",
       muutettu(fix, "HavaittuPaikka \"7\" \"60\" \"11,0\" \"N\" \"025\" \"01,5\" \"E\""),
       riviN + "komento ”havaittu paikka” epäonnistuu (\"Rivillä 7 ei ole laskettua paikkaa.\"), "
               "vaikka tiedoston mukaan se onnistui (HavaittuPaikka)"},
      {"minutes that do not read",
       muutettu(fix, "HavaittuPaikka \"1\" \"60\" \"1 , \" \"N\" \"025\" \"01,5\" \"E\""),
       riviN + "komento ”havaittu paikka” epäonnistuu (\"'1 , ' is not a valid floating point "
               "value\"), vaikka tiedoston mukaan se onnistui (HavaittuPaikka)"},
      {"a failure that did not happen",
       lisatty(fix, "virhe \"Exception\" \"Rivillä 1 ei ole laskettua paikkaa.\""),
       riviN + "komento ”havaittu paikka” onnistuu, vaikka tiedoston mukaan se epäonnistui"},
      {"before any position was calculated",
       lisatty(RiviJolla(hyva, "OklahtoClick "),
               "HavaittuPaikka \"1\" \"60\" \"11,0\" \"N\" \"025\" \"01,5\" \"E\""),
       "rivi " + std::to_string(RiviJolla(hyva, "OklahtoClick ") + 1) +
           ": komento ”havaittu paikka” ei ole tässä kohdassa mahdollinen: komento ”Havaittu "
           "paikka” on käytössä vasta, kun paikat on laskettu (HavaittuPaikka)"},
      {"in a file of version 1", muutettu(1, "RUVELO-laskenta 1"),
       riviN + "tuntematon komento \"HavaittuPaikka\" (havaittu paikka kuuluu vasta "
               "tiedostomuodon versioon 2)"},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    Nauhoitettu w;
    Satunnainen(9).Istunto(w, 30);
    const Tila ennen = TilaOf(w.v, w.s);
    // The window has an unrelated session in it, and a refused fix line must leave that session as
    // it was.
    try {
      AvaaLaskenta(t.teksti, w.s, w.v, w.n);
      ADD_FAILURE() << "opened";
    } catch (const TallenneVirhe& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, t.viesti.size()), t.viesti) << e.what();
    }
    EXPECT_EQ(TilaOf(w.v, w.s), ennen);
  }
}

// A file of version 2 with a fix before calculated rows, as the program wrote it before the
// reckoning could continue from a fix: two legs due north, a fix 2' north and 4' east of row
// 1, the run again and the finish. Row 2 stays reckoned from row 1's estimate.
const char* const kVersio2Havainnoin =
    "RUVELO-laskenta 2\n"
    "# RUVELO: tallennettu laskenta. Komennot siinä järjestyksessä kuin ne ajettiin,\n"
    "# sitten niiden tulokset ja lopuksi kenttien tekstit tallennushetkellä.\n"
    "erotin \",\"\n"
    "OklahtoClick \"60\" \"00,0\" \"N\" \"025\" \"00,0\" \"E\"\n"
    "AikaruutuExit \"0100\"\n"
    "MatkaruutuExit \"10,0\"\n"
    "OkarvotnappiEnter\n"
    "OkarvotnappiClick \"0100\" \"10,0\" \"0  \" \"0  \" \"0  \" \"0  \"\n"
    "OkarvotnappiClick \"0100\" \"10,0\" \"0  \" \"0  \" \"0  \" \"0  \"\n"
    "LaskenappiClick\n"
    "HavaittuPaikka \"1\" \"60\" \"12,0\" \"N\" \"025\" \"04,0\" \"E\"\n"
    "LaskenappiClick\n"
    "LopetanappiClick\n"
    "# Tulokset: taulukon rivit (numero ja 16 solua), tilarivi ja komentojen tilat.\n"
    "tulokset\n"
    "rivi \"0\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"N60°0,0'\" \"E25°0,0'\" \"0\" "
    "\"\" \"\" \"\"\n"
    "rivi \"1\" \"1,00\" \"10,0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0,0\" \"0,0\" "
    "\"N60°10,0'\" \"E25°0,0'\" \"1\" \"0,0°\" \"10,0\" \"10,00\"\n"
    "rivi \"2\" \"1,00\" \"10,0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0,0\" \"0,0\" "
    "\"N60°20,0'\" \"E25°0,0'\" \"2\" \"0,0°\" \"10,0\" \"10,00\"\n"
    "tilarivi \"Pistevälin 0 - 2  Pääsuunta = 0,0° Päämatka = 20,0 M\"\n"
    "kaytossa \"Okarvotnappi\" \"1\"\n"
    "kaytossa \"Laskenappi\" \"1\"\n"
    "kaytossa \"Perunappi\" \"1\"\n"
    "kaytossa \"Lopetanappi\" \"0\"\n"
    "kaytossa \"Tulostalaskenta1\" \"1\"\n"
    "kentta \"Lahtolatias\" \"60\"\n"
    "kentta \"Lahtolatimin\" \"00,0\"\n"
    "kentta \"LatiBox\" \"N\"\n"
    "kentta \"Lahtolonas\" \"025\"\n"
    "kentta \"Lahtolonmin\" \"00,0\"\n"
    "kentta \"LongiBox\" \"E\"\n"
    "kentta \"Aikaruutu\" \"0100\"\n"
    "kentta \"Matkaruutu\" \"10,0\"\n"
    "kentta \"Kompassiruutu\" \"0  \"\n"
    "kentta \"Eksymaruutu\" \"0  \"\n"
    "kentta \"Erantoruutu\" \"0  \"\n"
    "kentta \"Sortoruutu\" \"0  \"\n"
    "kentta \"Virsuruutu\" \"0  \"\n"
    "kentta \"Virnoruutu\" \"0,0\"\n"
    "loppu\n";

// Opens exactly as before: its fix with the choice off, its stored results matching, and
// written back byte for byte as version 2. A fix continued from, kept afterwards, moves row
// 2 at once and makes the file version 3, which opens to the same state.
TEST(TallenneJatko, Version2FileOpensAsBeforeAndAContinuedFixWritesVersion3) {
  nav::SetDecimalSeparator(',');
  Nauhoitettu w;
  AvaaLaskenta(kVersio2Havainnoin, w.s, w.v, w.n);
  ASSERT_EQ(w.s.Havainnot().size(), 1u);
  // A fix line of seven texts has no choice in it and is read as a fix the reckoning does not
  // continue from. Row 2 therefore stays 10' north of row 1's estimate, 60°20', and not of the
  // fix.
  EXPECT_FALSE(w.s.Havainnot()[0].Jatka);
  EXPECT_EQ(w.v.cell(kLati, 2), "N60°20,0'");
  EXPECT_EQ(KirjoitaTallenne(w.n.Tallenna()), kVersio2Havainnoin);

  // The eighth text asks for the reckoning to go on from the fix. Row 2 is then 10' north of
  // 60°12' and takes the fix's longitude, 25°4', without a new run of the calculation.
  w.n.AjaHavainto({"1", "60", "12,0", "N", "025", "04,0", "E", "jatka"});
  EXPECT_EQ(w.v.cell(kLati, 2), "N60°22,0'");
  EXPECT_EQ(w.v.cell(kLongi, 2), "E25°4,0'");
  EXPECT_EQ(w.v.cell(kSPS, 2), "0,0°");  // made good from the fix
  // From the departure to row 2 it is 22' north and 4' east. At this latitude 4' of longitude are
  // about 2 miles, which gives a course of 5,2° and a distance of 22,1.
  EXPECT_EQ(w.v.status(), "Pistevälin 0 - 2  Pääsuunta = 5,2° Päämatka = 22,1 M");
  const std::string teksti = KirjoitaTallenne(w.n.Tallenna());
  EXPECT_EQ(teksti.substr(0, teksti.find('\n')), "RUVELO-laskenta 3");
  EXPECT_NE(teksti.find("\nHavaittuPaikka \"1\" \"60\" \"12,0\" \"N\" \"025\" \"04,0\" \"E\" "
                        "\"jatka\"\n"),
            std::string::npos);
  EXPECT_EQ(Avattu(teksti), TilaOf(w.v, w.s));
  // The same file with the choice taken off again is refused: its results are another's.
  std::string pois = teksti;
  // The 8 is the length of the space, the two quotes and the five letters. Without the choice the
  // commands put row 2 at 60°20' again while the stored row says 60°22', and the message quotes
  // the stored text.
  pois.replace(pois.find(" \"jatka\""), 8, "");
  EXPECT_NE(TarkistaTallenne(pois).value_or("").find("N60°22,0'"), std::string::npos);

  // Removing it puts row 2 back; the record still holds the fix continued from: version 3.
  w.n.AjaHavainnonPoisto("1");
  EXPECT_EQ(w.v.cell(kLati, 2), "N60°20,0'");
  EXPECT_EQ(w.v.status(), "Pistevälin 0 - 2  Pääsuunta = 0,0° Päämatka = 20,0 M");
  const std::string poistettu = KirjoitaTallenne(w.n.Tallenna());
  // The version follows from the commands in the record, not from the fixes still in force: the
  // line with the choice is there and must be replayed before its removal.
  EXPECT_EQ(poistettu.substr(0, poistettu.find('\n')), "RUVELO-laskenta 3");
  EXPECT_EQ(Avattu(poistettu), TilaOf(w.v, w.s));
}

// The new text is refused where it does not belong: in a version-2 file, or as another word.
TEST(TallenneJatko, TheChoiceIsRefusedOutsideVersion3) {
  nav::SetDecimalSeparator(',');
  Nauhoitettu w;
  AvaaLaskenta(kVersio2Havainnoin, w.s, w.v, w.n);
  w.n.AjaHavainto({"1", "60", "12,0", "N", "025", "04,0", "E", "jatka"});
  const std::string hyva = KirjoitaTallenne(w.n.Tallenna());
  // The space at the end matters. The fix from the version 2 file has the same seven texts and
  // comes first, but its line ends at the last quote; only the line with an eighth text goes on
  // with a space.
  const int fix =
      RiviJolla(hyva, "HavaittuPaikka \"1\" \"60\" \"12,0\" \"N\" \"025\" \"04,0\" \"E\" ");
  ASSERT_GT(fix, 0);
  const std::string riviN = "rivi " + std::to_string(fix) + ": ";
  auto rivit = Rivit(hyva);
  // Only the header changes, so the same line that version 3 accepts has one text too many under
  // version 2.
  rivit[0] = "RUVELO-laskenta 2";
  EXPECT_EQ(TarkistaTallenne(Yhdista(rivit)),
            riviN +
                "HavaittuPaikka-rivillä kuuluu olla 7 tekstiä, nyt 8 (laskennan jatkaminen "
                "havaitusta paikasta kuuluu vasta tiedostomuodon versioon 3)");
  rivit = Rivit(hyva);
  rivit[static_cast<std::size_t>(fix - 1)] =
      "HavaittuPaikka \"1\" \"60\" \"12,0\" \"N\" \"025\" \"04,0\" \"E\" \"kylla\"";
  EXPECT_EQ(TarkistaTallenne(Yhdista(rivit)),
            riviN + "HavaittuPaikka-rivin viimeinen teksti voi olla vain \"jatka\"");
  // The untouched file passes the check, so the two refusals above come from the changes made and
  // not from the file itself.
  EXPECT_EQ(TarkistaTallenne(hyva), std::nullopt);
}

}  // namespace
}  // namespace sheet::testing
