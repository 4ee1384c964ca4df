// The calculation sheet: the working values behind the main window, the route store and
// the commands that change them. Each command is named after the window event it serves,
// does its steps in order, and reports failure by throwing (nav::Exception and its
// kinds); what it did before the failure stays done.
#pragma once

#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/havainto.h"
#include "sheet/taulukko.h"
#include "sheet/view.h"

namespace sheet {

// The sheet's own notice, for missing input: "Anna aika!", "Anna matka!".
class Huomautus : public nav::Exception {
 public:
  using nav::Exception::Exception;
};

// Working values of the sheet (all zero at start). Every navigation value is a float.
struct Arvot {
  float LahtoLati = 0, LahtoLongi = 0;
  float Aika = 0, Matka = 0, Nopeus = 0;
  float KS = 0, Eksyma = 0, Eranto = 0, Sorto = 0, TS = 0;
  float VS = 0, VN = 0, VM = 0;
  float TSRad = 0, VSRad = 0;  // TS and VS in radians
  float PaikkaLati = 0, PaikkaLongi = 0, EdellinenLati = 0;
  float KeskiLati = 0;  // scratch of the dead-reckoning step
  int Rivi = 0;         // index of the last table row, as the commands last set it
  nav::Pistevali Pv;    // the last course-and-distance computation, inputs and results
};

class Laskenta {
 public:
  explicit Laskenta(View& view);

  // Window creation.
  void FormCreate();

  // Departure entry.
  void LahtolatiasChange();
  void LahtolatiasExit();
  void LahtolatiminExit();
  void LahtolonasExit();
  void LahtolonminExit();
  void OklahtoClick();

  // Leg entry.
  void AikaruutuExit();
  void MatkaruutuExit();
  void NopeusruutuExit();
  void KompassiruutuExit();
  void EksymaruutuExit();
  void ErantoruutuExit();
  void SortoruutuExit();
  void VirsuruutuExit();
  void VirnoruutuExit();
  void OkarvotnappiEnter();
  void OkarvotnappiClick();

  // Calculation run, undo, finish.
  void LaskenappiClick();
  void PerunappiClick();
  void LopetanappiClick();

  // Fixes. KirjaaHavainto keeps a fix for a calculated leg row, given as the texts of a
  // recorded fix (havainto.h: the row's number, the six fields and, when the reckoning
  // continues from it, kJatka), in place of an earlier fix of that row. Throws
  // EConvertError for a field text that does not read, and nav::Exception "Rivillä n ei ole
  // laskettua paikkaa." for a row that is not a calculated leg row. Undo takes a row's fix
  // away with the row.
  //
  // When the reckoning continues from the fix, or continued from the one it replaces, the
  // calculated rows after it are worked out again at once (Uudelleen), as the calculation
  // run would; otherwise nothing else changes.
  void KirjaaHavainto(const std::vector<std::string>& tekstit);
  // Takes the fix of a row away, the row given as a recorded removal gives it (decimal, no
  // leading zeros); the calculated rows after it are worked out again when the reckoning
  // continued from it, otherwise nothing else changes. Throws nav::Exception "Rivillä n ei
  // ole havaintoa." when the row has none.
  void PoistaHavainto(const std::string& rivi);
  // The fix of row `rivi` when the reckoning continues from it, or nullptr.
  const Havainto* JatkuvaHavainto(int rivi) const;
  // Where leg row i (1..) is laid off from: the fix of row i - 1 when the reckoning
  // continues from it, otherwise the route store's index i - 1.
  float AlkuLati(int i) const;
  float AlkuLongi(int i) const;
  // The fixes kept, by row.
  const std::vector<Havainto>& Havainnot() const { return havainnot_; }
  // The calculated leg rows a fix can be given for (the number column shows the number).
  std::vector<int> HavaintoRivit() const;
  // There is at least one such row (without listing them: asked after every command).
  bool HavaintoRiviOn() const;
  // What a fix at (lati, longi) for a calculated leg row reveals, without keeping it: the
  // estimated position, the time run since the previous fix of an earlier row (or the
  // departure) and the current that explains the difference. The estimate is the table's
  // position when there is no previous fix or the reckoning continues from it; after a
  // previous fix that it does not continue from, the legs are reckoned again from that fix,
  // reading the rows' texts as the calculation run does (throwing as the run would for a row
  // that does not read). Throws nav::Exception for a row that is not a calculated leg row.
  Virtalaskelma LaskeVirta(int rivi, float lati, float longi) const;

  // What the printout and the tests read.
  const View& view() const { return view_; }
  const Arvot& arvot() const { return a_; }
  int Rivi() const { return a_.Rivi; }
  float Paasuunta() const { return a_.Pv.Paasuunta; }
  float LatiEro() const { return a_.Pv.LatiEro; }
  float Poikkeama() const { return a_.Pv.Poikkeama; }

  // The route store: index 0 the departure, index i the computed end of leg row i.
  // An index no command has written reads 0.
  float PisteLati(int i) const;
  float PisteLongi(int i) const;

  // Takes over another sheet's working values and route store (an opened calculation,
  // replayed on a sheet of its own); the view is not touched.
  void OtaTila(const Laskenta& toinen);

 private:
  nav::Extended Lue(Field f) const;  // the field's text as a number
  void Kytke(Command c, bool on);
  // Writes index i of the route store, growing it as needed.
  void TalletaPiste(int i, float lati, float longi);
  // The dead-reckoning step on the working values.
  void LaskeEtappi();
  // One row of the calculation run: leg row i laid off from its start (AlkuLati, AlkuLongi),
  // its end stored and written with the course, distance and speed made good from there.
  void LaskeRivi(int i);
  // After a change of a fix the reckoning continues from (or continued from) at row
  // `rivi`: the calculated rows after it worked out again, the working values kept; and
  // when the calculation is finished (printing is on), the summary made again.
  void Uudelleen(int rivi);
  // The finish's summary from the departure to the route store's index a_.Rivi, into Pv
  // and the status line.
  void TeeYhteenveto();
  // Course and distance between two positions into Pv.
  void LaskePistevali(float mistaLati, float mistaLongi, float mihinLati, float mihinLongi);
  // Exit check of a leg field: over the limit resets the text to "0"; keeps the value.
  void RajaTarkistus(Field f, nav::Extended raja, float& arvo);
  // Exit check of a departure minutes field.
  void MinuuttiTarkistus(Field minuutit, Field asteet, nav::Extended asteRaja);

  // Throws unless the row is a calculated leg row.
  void VaadiLaskettuRivi(int rivi) const;

  View& view_;
  Arvot a_;
  std::vector<Havainto> havainnot_;  // by row, one per row
  std::vector<float> pisteLati_, pisteLongi_;
};

}  // namespace sheet
