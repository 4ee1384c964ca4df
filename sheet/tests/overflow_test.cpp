// Floating-point faults of the commands: an extended operation that overflows raises the
// overflow error at its step, one that yields no number the invalid-operation error, and
// only what the command did before that step is left done. Every case compares the whole
// observable state of the sheet after the failure with the state before it: the changes
// listed in the case, and nothing else.
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

using State = std::map<std::string, std::string>;

// Nine significant digits tell any two different floats apart, so comparing these texts is as
// strict as comparing the values. 3E38 held as a float reads 3.00000001e+38.
std::string F(float x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(x));
  return buf;
}

// Everything a command can change: the working values, the start of the route store, and
// the view (fields, flags, non-empty cells, row count, status, states).
State Snapshot(const MemoryView& v, const Laskenta& s) {
  const Arvot& a = s.arvot();
  State st;
  const std::pair<const char*, float> values[] = {
      {"LahtoLati", a.LahtoLati},
      {"LahtoLongi", a.LahtoLongi},
      {"Aika", a.Aika},
      {"Matka", a.Matka},
      {"Nopeus", a.Nopeus},
      {"KS", a.KS},
      {"Eksyma", a.Eksyma},
      {"Eranto", a.Eranto},
      {"Sorto", a.Sorto},
      {"TS", a.TS},
      {"VS", a.VS},
      {"VN", a.VN},
      {"VM", a.VM},
      {"TSRad", a.TSRad},
      {"VSRad", a.VSRad},
      {"PaikkaLati", a.PaikkaLati},
      {"PaikkaLongi", a.PaikkaLongi},
      {"EdellinenLati", a.EdellinenLati},
      {"KeskiLati", a.KeskiLati},
      {"Pv.MistaLati", a.Pv.MistaLati},
      {"Pv.MistaLongi", a.Pv.MistaLongi},
      {"Pv.MihinLati", a.Pv.MihinLati},
      {"Pv.MihinLongi", a.Pv.MihinLongi},
      {"Pv.LatiEro", a.Pv.LatiEro},
      {"Pv.LongiEro", a.Pv.LongiEro},
      {"Pv.Poikkeama", a.Pv.Poikkeama},
      {"Pv.Paasuunta", a.Pv.Paasuunta},
  };
  for (const auto& [name, x] : values) st[name] = F(x);
  st["Rivi"] = std::to_string(a.Rivi);
  for (int i = 0; i < 4; ++i) {  // the cases use at most three legs
    // A point that was never written reads 0, so the fixed range also suits shorter routes.
    st["Piste" + std::to_string(i)] = F(s.PisteLati(i)) + " " + F(s.PisteLongi(i));
  }
  const std::pair<const char*, Field> fields[] = {
      {"Lahtolatias", Field::Lahtolatias}, {"Lahtolatimin", Field::Lahtolatimin},
      {"LatiBox", Field::LatiBox},         {"Lahtolonas", Field::Lahtolonas},
      {"Lahtolonmin", Field::Lahtolonmin}, {"LongiBox", Field::LongiBox},
      {"Aikaruutu", Field::Aikaruutu},     {"Matkaruutu", Field::Matkaruutu},
      {"Nopeusruutu", Field::Nopeusruutu}, {"Kompassiruutu", Field::Kompassiruutu},
      {"Eksymaruutu", Field::Eksymaruutu}, {"Erantoruutu", Field::Erantoruutu},
      {"Sortoruutu", Field::Sortoruutu},   {"Virsuruutu", Field::Virsuruutu},
      {"Virnoruutu", Field::Virnoruutu},
  };
  // The prefixes "text" and "tag" keep keys apart that would otherwise collide, since Aikaruutu
  // names both a field and a flag.
  for (const auto& [name, f] : fields) st[std::string("text ") + name] = v.text(f);
  st["tag Aikaruutu"] = std::to_string(v.tag(Flag::Aikaruutu));
  st["tag Matkaruutu"] = std::to_string(v.tag(Flag::Matkaruutu));
  st["rows"] = std::to_string(v.rowCount());
  for (int r = 0; r < v.rowCount(); ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // Empty cells get no key: a cleared cell is reported as removed, and an appended row without
      // contents shows only in "rows".
      if (!v.cell(c, r).empty())
        st["cell " + std::to_string(c) + "," + std::to_string(r)] = v.cell(c, r);
    }
  }
  st["status"] = v.status();
  const std::pair<const char*, Command> commands[] = {
      {"Okarvotnappi", Command::Okarvotnappi},
      {"Laskenappi", Command::Laskenappi},
      {"Perunappi", Command::Perunappi},
      {"Lopetanappi", Command::Lopetanappi},
      {"Tulostalaskenta1", Command::Tulostalaskenta1},
  };
  for (const auto& [name, c] : commands) st[name] = v.isEnabled(c) ? "on" : "off";
  return st;
}

// "key=value" for every key whose value differs, "key removed" for one that went away.
std::vector<std::string> Changes(const State& before, const State& after) {
  std::vector<std::string> out;
  // The map yields its keys in byte order, capitals before small letters, so "VSRad" comes before
  // "rows". Removed keys follow after all changed ones. The expected lists must use the same
  // order.
  for (const auto& [key, value] : after) {
    const auto it = before.find(key);
    if (it == before.end() || it->second != value) out.push_back(key + "=" + value);
  }
  for (const auto& [key, value] : before) {
    if (!after.count(key)) out.push_back(key + " removed");
  }
  return out;
}

// Sets the departure texts and clicks the accept button without leaving the fields (as
// Enter does), so that no exit check corrects them.
void Accept(MemoryView& v, Laskenta& s, const char* latas, const char* latimin, const char* ns,
            const char* lonas, const char* lonmin, const char* ew) {
  v.setText(Field::Lahtolatias, latas);
  v.setText(Field::Lahtolatimin, latimin);
  v.setText(Field::LatiBox, ns);
  v.setText(Field::Lahtolonas, lonas);
  v.setText(Field::Lahtolonmin, lonmin);
  v.setText(Field::LongiBox, ew);
  s.OklahtoClick();
}

// Only fills four fields: no exit method runs, so no limit corrects the texts, and nothing is
// accepted until the accept click. The other leg fields keep what they held.
void LegTexts(MemoryView& v, const char* aika, const char* matka, const char* ks,
              const char* eksyma) {
  v.setText(Field::Aikaruutu, aika);
  v.setText(Field::Matkaruutu, matka);
  v.setText(Field::Kompassiruutu, ks);
  v.setText(Field::Eksymaruutu, eksyma);
}

struct FaultCase {
  const char* name;
  // Brings the sheet to the state just before the failing command; what it changes is not counted.
  void (*arrange)(MemoryView&, Laskenta&);
  void (Laskenta::*command)();
  // A pointer, because type_info objects cannot be copied.
  const std::type_info* error;
  const char* message;
  // The complete list: a change missing here fails the case just as a wrong value does.
  std::vector<std::string> changes;  // sorted by key
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const kOverflow = "Floating point overflow";
const char* const kInvalid = "Invalid floating point operation";

// Two limits are in play. Arithmetic at extended precision overflows near 1.19E4932, while storing
// a result as float overflows near 3.4E38. A latitude of 4E38 can therefore be read and summed,
// and fails only when it is stored.
const FaultCase kCases[] = {
    // Departure: d + m / 60 at extended precision, then stored.
    {"DepartureLatitudeSumBeyondTheExtendedRange",
     [](MemoryView& v, Laskenta&) {
       // Each number fits the extended range alone, but 1.18E4932 + 1E4932 / 60 is about
       // 1.197E4932, above the limit of about 1.190E4932.
       v.setText(Field::Lahtolatias, "1,18E4932");
       v.setText(Field::Lahtolatimin, "1E4932");
     },
     &Laskenta::OklahtoClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {}},
    {"DepartureNegativeLatitudeSumBeyondTheExtendedRange",
     [](MemoryView& v, Laskenta&) {
       // The same sum with both signs negative, so the limit is checked at its lower end too.
       v.setText(Field::Lahtolatias, "-1,18E4932");
       v.setText(Field::Lahtolatimin, "-1E4932");
     },
     &Laskenta::OklahtoClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {}},
    {"DepartureLongitudeSumBeyondTheExtendedRangeAfterALeg",
     [](MemoryView& v, Laskenta& s) {
       TypeDeparture(v, s, "60", "00,0", "N", "025", "00,0", "E");
       // An accepted leg makes Rivi nonzero, so that its reset by the new departure is visible
       // among the changes.
       TypeLeg(v, s, Leg{});
       // The latitude 10 + 30 / 60 = 10.5 is stored before the longitude fails, so LahtoLati is
       // new while the old longitude and the table rows remain.
       v.setText(Field::Lahtolatias, "10");
       v.setText(Field::Lahtolatimin, "30,0");
       v.setText(Field::Lahtolonas, "1,1E4932");
       v.setText(Field::Lahtolonmin, "1,1E4932");
     },
     &Laskenta::OklahtoClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {"LahtoLati=10.5", "Rivi=0"}},
    {"DepartureLatitudeBeyondTheFloatRange",
     [](MemoryView& v, Laskenta&) { v.setText(Field::Lahtolatias, "4E38"); },
     &Laskenta::OklahtoClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {}},

    // Leg entry: the derived values.
    {"LegTrueCourseSumBeyondTheFloatRange",
     [](MemoryView& v, Laskenta& s) {
       TypeDeparture(v, s, "60", "00,0", "N", "025", "00,0", "E");
       // Compass and deviation each fit a float, but their sum 6E38 does not. The values read and
       // the appended row stay; TS is not reached.
       LegTexts(v, "0100", "10,0", "3E38", "3E38");
     },
     &Laskenta::OkarvotnappiClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {"Aika=1", "Eksyma=3.00000001e+38", "KS=3.00000001e+38", "Matka=10", "Rivi=1", "rows=2"}},
    {"LegDriftBeyondTheFloatRange",
     [](MemoryView& v, Laskenta& s) {
       TypeDeparture(v, s, "60", "00,0", "N", "025", "00,0", "E");
       v.setText(Field::Virnoruutu, "3E38");
       // The accept command takes the rate from this exit and not from the field, so without the
       // call the drift would not overflow.
       s.VirnoruutuExit();
       // 9999 is 99 + 99 / 60 = 100.65 hours, and 100.65 * 3E38 passes the float limit. TS is set
       // but TSRad is not, which places the drift between the two.
       LegTexts(v, "9999", "10,0", "090", "0  ");
     },
     &Laskenta::OkarvotnappiClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {"Aika=100.650002", "KS=90", "Matka=10", "Rivi=1", "TS=90", "rows=2"}},
    {"LegSpeedBeyondTheFloatRange",
     [](MemoryView& v, Laskenta& s) {
       TypeDeparture(v, s, "60", "00,0", "N", "025", "00,0", "E");
       // A nonzero set makes VSRad change, which shows that both conversions to radians come
       // before the speed.
       v.setText(Field::Virsuruutu, "045");
       s.VirsuruutuExit();
       // One minute is 1 / 60 hour, so the speed would be 3E38 * 60 = 1.8E40.
       LegTexts(v, "0001", "3E38", "090", "0  ");
     },
     &Laskenta::OkarvotnappiClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {"Aika=0.0166666675", "KS=90", "Matka=3.00000001e+38", "Rivi=1", "TS=90", "TSRad=1.57079637",
      "VSRad=0.785398185", "rows=2"}},
    {"LegSpeedOfNoDistanceInNoTime",
     [](MemoryView& v, Laskenta& s) {
       TypeDeparture(v, s, "60", "00,0", "N", "025", "00,0", "E");
       // 0 / 0 is an invalid operation, not an overflow. Aika and Matka are stored as 0, which
       // they already were, and so do not appear in the list.
       LegTexts(v, "0000", "00,0", "090", "0  ");
     },
     &Laskenta::OkarvotnappiClick,
     &typeid(nav::EInvalidOp),
     kInvalid,
     {"KS=90", "Rivi=1", "TS=90", "TSRad=1.57079637", "rows=2"}},
    {"LeavingTheDistanceWithASpeedBeyondTheFloatRange",
     [](MemoryView& v, Laskenta&) { v.setText(Field::Matkaruutu, "3E38"); },
     &Laskenta::MatkaruutuExit,
     &typeid(nav::EOverflow),
     kOverflow,
     {"Aika=9.99999975e-05", "Matka=3.00000001e+38", "tag Matkaruutu=1"}},

    // Calculation run.
    {"RunDeadReckoningLatitudeBeyondTheFloatRange",
     [](MemoryView& v, Laskenta& s) {
       // Accept is used so that the latitude reaches the sheet uncorrected. The leg adds 3E38 / 60
       // = 5E36 degrees, and 3.4E38 + 0.05E38 is beyond the float range; EdellinenLati is stored
       // before that sum.
       Accept(v, s, "3,4E38", "00,0", "N", "025", "00,0", "E");
       TypeLeg(v, s, {.matka = "3E38"});
     },
     &Laskenta::LaskenappiClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {"EdellinenLati=3.39999995e+38"}},
    {"RunSpeedMadeGoodOfNoDistanceInNoTime",
     [](MemoryView& v, Laskenta& s) {
       TypeDeparture(v, s, "60", "00,0", "N", "025", "00,0", "E");
       // 0,2 as hhmm is 0.0033 h: the leg is accepted, and its row reads 0,00 h.
       LegTexts(v, "0,2", "00,0", "0  ", "0  ");
       // The run takes the time from the table, where 0,00 has lost the 0.0033 hours, so Aika
       // becomes 0 and the speed made good is 0 / 0. It is the last column, so columns 10 to 14
       // are already filled.
       s.OkarvotnappiClick();
     },
     &Laskenta::LaskenappiClick,
     &typeid(nav::EInvalidOp),
     kInvalid,
     {"Aika=0", "EdellinenLati=60", "KeskiLati=1.04719758", "Piste1=60 25", "Pv.MihinLati=60",
      "Pv.MihinLongi=25", "Pv.MistaLati=60", "Pv.MistaLongi=25", "Pv.Paasuunta=90",
      "cell 10,1=N60°0,0'", "cell 11,1=E25°0,0'", "cell 12,1=1", "cell 13,1=90,0°",
      "cell 14,1=0,0"}},

    // Finish, measuring from a departure accepted after the run.
    {"FinishLongitudeDifferenceBeyondTheFloatRange",
     [](MemoryView& v, Laskenta& s) {
       Accept(v, s, "00", "00,0", "N", "3E38", "00,0", "E");
       TypeLeg(v, s, Leg{});
       s.LaskenappiClick();
       // West counts as negative, so the longitude difference is 3E38 + 3E38 = 6E38. The latitude
       // difference comes first and is kept: 0.1667 - 10 = -9.8333.
       Accept(v, s, "10", "00,0", "N", "3E38", "00,0", "W");
     },
     &Laskenta::LopetanappiClick,
     &typeid(nav::EOverflow),
     kOverflow,
     {"Pv.LatiEro=-9.83333302", "Pv.MistaLati=10", "Pv.MistaLongi=-3.00000001e+38"}},
};

class FloatingPointFault : public SheetTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FloatingPointFault, RaisesAtItsStepAndLeavesWhatCameBefore) {
  const FaultCase& c = GetParam();
  c.arrange(v, s);
  // Taken after arrange, so that only the effects of the command itself are compared.
  const State before = Snapshot(v, s);
  try {
    (s.*c.command)();
    // Records the failure without leaving the test, so the state comparison below still runs.
    ADD_FAILURE() << "expected: " << c.message;
  } catch (const nav::Exception& e) {
    // typeid gives the exact class of the thrown object; an error derived from the expected one
    // would not pass.
    EXPECT_EQ(typeid(e), *c.error) << e.what();
    EXPECT_STREQ(e.what(), c.message);
  }
  EXPECT_EQ(Changes(before, Snapshot(v, s)), c.changes);
}

INSTANTIATE_TEST_SUITE_P(Table, FloatingPointFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The departure of the fault report, as it reaches the window: nothing is accepted, and
// the accept-leg button stays off.
TEST_F(SheetTest, DepartureBeyondTheExtendedRangeIsNotAccepted) {
  v.setText(Field::Lahtolatias, "1,18E4932");
  v.setText(Field::Lahtolatimin, "1E4932");
  ExpectThrows<nav::EOverflow>([&] { s.OklahtoClick(); }, kOverflow);
  // The error comes before the first store, so the departure value, point 0 and the latitude cell
  // of row 0 all keep their initial contents.
  EXPECT_EQ(s.arvot().LahtoLati, 0.0f);
  EXPECT_EQ(s.PisteLati(0), 0.0f);
  EXPECT_EQ(v.cell(10, 0), "");
  EXPECT_FALSE(v.isEnabled(Command::Okarvotnappi));
}

}  // namespace
}  // namespace sheet::testing
