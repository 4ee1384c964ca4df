// Each command's effect on the five command states: on, off, or unchanged.
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

// The order matters: position i here is position i of a row's effect string and of the digits
// built in UsualProgressionOfStates, so adding or moving a command means rewriting those strings.
constexpr std::array<Command, 5> kCommands = {Command::Okarvotnappi, Command::Laskenappi,
                                              Command::Perunappi, Command::Lopetanappi,
                                              Command::Tulostalaskenta1};

struct StateRow {
  const char* name;
  // Runs before the test forces the five states, so whatever it switches on or off itself does not
  // reach the comparison.
  std::function<void(MemoryView&, Laskenta&)> prepare;  // makes the command succeed
  void (Laskenta::*command)();
  // For Okarvotnappi, Laskenappi, Perunappi, Lopetanappi, Tulostalaskenta1:
  // '1' on, '0' off, '-' unchanged.
  const char* effect;
};

void Nothing(MemoryView&, Laskenta&) {}

// Accepting a leg gets through with the time alone; the distance is left as the window has it.
void TimeGiven(MemoryView& v, Laskenta&) {
  v.setText(Field::Aikaruutu, "0100");
}

// Sets the two tags directly instead of typing and leaving the time and distance fields, so the
// focus test passes without an exit check having run.
void BothFlagsSet(MemoryView& v, Laskenta&) {
  v.setTag(Flag::Aikaruutu, 1);
  v.setTag(Flag::Matkaruutu, 1);
}

// Gives the calculation one leg to work on, ten miles in an hour, accepted after a departure taken
// from the untouched fields.
void DepartureAndLeg(MemoryView& v, Laskenta& s) {
  s.OklahtoClick();
  v.setText(Field::Aikaruutu, "0100");
  v.setText(Field::Matkaruutu, "10,0");
  s.OkarvotnappiClick();
}

// GoogleTest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of raw bytes.
void PrintTo(const StateRow& c, std::ostream* os) {
  *os << c.name;
}

// "11-00" for OkarvotnappiClick reads as accept leg and calculate on, undo untouched, finish and
// print off. LaskenappiClick has two rows because its effect must be the same with and without a
// leg.
const StateRow kRows[] = {
    {"FormCreate", Nothing, &Laskenta::FormCreate, "0010-"},
    {"LahtolatiasChange", Nothing, &Laskenta::LahtolatiasChange, "0----"},
    {"LahtolatiasExit", Nothing, &Laskenta::LahtolatiasExit, "-----"},
    {"LahtolatiminExit", Nothing, &Laskenta::LahtolatiminExit, "-----"},
    {"LahtolonasExit", Nothing, &Laskenta::LahtolonasExit, "-----"},
    {"LahtolonminExit", Nothing, &Laskenta::LahtolonminExit, "-----"},
    {"OklahtoClick", Nothing, &Laskenta::OklahtoClick, "1---0"},
    {"AikaruutuExit", Nothing, &Laskenta::AikaruutuExit, "-----"},
    {"MatkaruutuExit", Nothing, &Laskenta::MatkaruutuExit, "-----"},
    {"NopeusruutuExit", Nothing, &Laskenta::NopeusruutuExit, "-----"},
    {"KompassiruutuExit", Nothing, &Laskenta::KompassiruutuExit, "-----"},
    {"EksymaruutuExit", Nothing, &Laskenta::EksymaruutuExit, "-----"},
    {"ErantoruutuExit", Nothing, &Laskenta::ErantoruutuExit, "-----"},
    {"SortoruutuExit", Nothing, &Laskenta::SortoruutuExit, "-----"},
    {"VirsuruutuExit", Nothing, &Laskenta::VirsuruutuExit, "-----"},
    {"VirnoruutuExit", Nothing, &Laskenta::VirnoruutuExit, "-----"},
    {"OkarvotnappiEnterWithTimeAndDistance", BothFlagsSet, &Laskenta::OkarvotnappiEnter, "1----"},
    {"OkarvotnappiClick", TimeGiven, &Laskenta::OkarvotnappiClick, "11-00"},
    {"LaskenappiClickOnDepartureOnly", Nothing, &Laskenta::LaskenappiClick, "11-10"},
    {"LaskenappiClickWithALeg", DepartureAndLeg, &Laskenta::LaskenappiClick, "11-10"},
    {"PerunappiClick", Nothing, &Laskenta::PerunappiClick, "11--0"},
    {"LopetanappiClick", Nothing, &Laskenta::LopetanappiClick, "---01"},
};

// Each row runs twice, from all on and from all off: started from off alone, '-' could not be told
// from '0', and from on alone not from '1'.
class CommandStates : public ::testing::TestWithParam<std::tuple<StateRow, bool>> {};

TEST_P(CommandStates, SwitchesAsTheTableSays) {
  const auto& [row, before] = GetParam();
  MemoryView v;
  Laskenta s{v};
  row.prepare(v, s);
  for (Command c : kCommands) v.setEnabled(c, before);
  (s.*row.command)();
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    const char e = row.effect[i];
    // A '-' keeps the starting value; a character other than '-' and '1' counts as off.
    const bool expected = e == '-' ? before : e == '1';
    EXPECT_EQ(v.isEnabled(kCommands[i]), expected) << "command state " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandStates,
                         ::testing::Combine(::testing::ValuesIn(kRows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<CommandStates::ParamType>& info) {
                           // Test names must be unique, hence the starting state as a suffix:
                           // FormCreateFromAllOn and FormCreateFromAllOff.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "FromAllOn" : "FromAllOff");
                         });

// A failing command leaves the states as they were.
TEST_F(SheetTest, FailedFocusTestLeavesAcceptLegOff) {
  // The change switches accept leg off, and the focus test then throws before it can switch it on
  // again.
  s.LahtolatiasChange();
  EXPECT_THROW(s.OkarvotnappiEnter(), Huomautus);
  EXPECT_FALSE(v.isEnabled(Command::Okarvotnappi));
}

// Each string is the one before with the command's table row laid over it: "00100" under "1---0"
// gives "10100", and accepting a leg, "11-00", then gives "11100".
TEST_F(SheetTest, UsualProgressionOfStates) {
  auto states = [&] {
    std::string out;
    for (Command c : kCommands) out += v.isEnabled(c) ? '1' : '0';
    return out;
  };
  EXPECT_EQ(states(), "00100");
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EXPECT_EQ(states(), "10100");
  EnterLeg(Leg{});
  EXPECT_EQ(states(), "11100");
  s.LaskenappiClick();
  EXPECT_EQ(states(), "11110");
  s.LopetanappiClick();
  EXPECT_EQ(states(), "11101");
  EnterLeg(Leg{});  // a further leg takes finish and print away again
  EXPECT_EQ(states(), "11100");
}

}  // namespace
}  // namespace sheet::testing
