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
  // recorded fix (havainto.h: the row's number and the six fields), in place of an earlier
  // fix of that row; nothing else changes. Throws EConvertError for a field text that does
  // not read, and nav::Exception "Rivillä n ei ole laskettua paikkaa." for a row that is
  // not a calculated leg row. Undo takes a row's fix away with the row.
  void KirjaaHavainto(const std::vector<std::string>& tekstit);
  // Takes the fix of a row away, the row given as a recorded removal gives it (decimal, no
  // leading zeros); nothing else changes. Throws nav::Exception "Rivillä n ei ole
  // havaintoa." when the row has none.
  void PoistaHavainto(const std::string& rivi);
  // The fixes kept, by row.
  const std::vector<Havainto>& Havainnot() const { return havainnot_; }
  // The calculated leg rows a fix can be given for (the number column shows the number).
  std::vector<int> HavaintoRivit() const;
  // There is at least one such row (without listing them: asked after every command).
  bool HavaintoRiviOn() const;
  // What a fix at (lati, longi) for a calculated leg row reveals, without keeping it: the
  // estimated position, the time run since the previous fix of an earlier row (or the
  // departure) and the current that explains the difference. Reads the rows' texts as the
  // calculation run does; throws as the run would for a row that does not read, and
  // nav::Exception for a row that is not a calculated leg row.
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
