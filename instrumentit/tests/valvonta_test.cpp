// The data watch as pure logic: what arrived and when, and the state at a moment — stale
// heading, speed or data, a log at 0 while the heading swings, a heading frozen to the tenth.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "instrumentit/etapinmuodostus.h"

namespace instrumentit {
namespace {

struct Tapahtuma {
  double t;
  char laji;  // 'd' data, 's' heading, 'n' speed, 'l' log
  double arvo;
};

// The state as letters: S no heading, N no speed, D no data, L log suspect, J heading
// suspect (frozen); "-" when all is well.
std::string Kirjaimin(const Datatila& d) {
  std::string s;
  if (d.eiSuuntaa) s += 'S';
  if (d.eiNopeutta) s += 'N';
  if (d.eiDataa) s += 'D';
  if (d.lokiEpailyttava) s += 'L';
  if (d.suuntaEpailyttava) s += 'J';
  return s.empty() ? "-" : s;
}

struct Tapaus {
  const char* nimi;
  std::vector<Tapahtuma> tapahtumat;
  double kysytty;
  const char* tila;
  double vanhaAlkaen;  // -1: fresh
};

void PrintTo(const Tapaus& t, std::ostream* os) {
  *os << t.nimi;
}

// Every second from a to b (exclusive) data, a heading (turning by `kaanto` a second) and a
// speed.
std::vector<Tapahtuma> Tasainen(double a, double b, double suunta, double kaanto, double nopeus) {
  std::vector<Tapahtuma> v;
  for (double t = a; t < b; t += 1) {
    v.push_back({t, 'd', 0});
    v.push_back({t, 's', suunta + kaanto * (t - a)});
    v.push_back({t, 'n', nopeus});
  }
  return v;
}

std::vector<Tapahtuma> Yhdessa(std::vector<Tapahtuma> a, const std::vector<Tapahtuma>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Tapaus kTapaukset[] = {
    {"nothing_yet", {}, 0, "SND", 0},
    {"fresh", Tasainen(0, 20, 45.05, 0.3, 6), 20, "-", -1},
    {"data_gone_5s_exactly", Tasainen(0, 20, 45, 0.3, 6), 24, "-", -1},
    {"data_gone_over_5s", Tasainen(0, 20, 45, 0.3, 6), 24.5, "D", 24},
    {"heading_gone_10s",
     Yhdessa(Tasainen(0, 10, 45, 0.3, 6), {{10, 'd', 0},
                                           {12, 'd', 0},
                                           {14, 'n', 6},
                                           {16, 'd', 0},
                                           {18, 'd', 0},
                                           {19, 'd', 0},
                                           {20, 'd', 0},
                                           {20, 'n', 6}}),
     20, "S", 19},
    {"speed_gone_10s",
     Yhdessa(Tasainen(0, 5, 45, 0.3, 6),
             {{6, 's', 45}, {10, 's', 45}, {15, 's', 45}, {15, 'd', 0}, {15.5, 'd', 0}}),
     15.5, "N", 14},
    {"log_counts_as_speed",
     Yhdessa(Tasainen(0, 5, 45, 0.3, 6), {{12, 'l', 100.2}, {12, 's', 45}, {12, 'd', 0}}), 16, "-",
     -1},
    {"log_zero_while_swinging", Tasainen(0, 61, 10, 1, 0), 61, "L", -1},
    {"log_zero_steady_heading", Tasainen(0, 61, 10, 0.1, 0), 61, "-", -1},
    {"log_zero_not_long_enough", Tasainen(0, 50, 10, 2, 0), 50, "-", -1},
    {"log_back_clears", Yhdessa(Tasainen(0, 61, 10, 1, 0), {{61, 'n', 5}}), 61, "-", -1},
    {"heading_frozen_10_min", Tasainen(0, 601, 123.4, 0, 6), 601, "J", -1},
    {"heading_frozen_9_min", Tasainen(0, 540, 123.4, 0, 6), 540, "-", -1},
    {"heading_moving_by_a_tenth", Tasainen(0, 601, 123.4, 0.0001, 6), 601, "-", -1},
    {"frozen_but_stale_is_stale", Tasainen(0, 601, 123.4, 0, 6), 700, "SND", 605},
};

class Valvontatila : public ::testing::TestWithParam<Tapaus> {};

TEST_P(Valvontatila, StateAtTheMoment) {
  const Tapaus& t = GetParam();
  Valvonta v;
  for (const Tapahtuma& e : t.tapahtumat) {
    switch (e.laji) {
      case 'd':
        v.Data(e.t);
        break;
      case 's':
        v.Suunta(e.t, e.arvo);
        break;
      case 'n':
        v.Nopeus(e.t, e.arvo);
        break;
      case 'l':
        v.Loki(e.t, e.arvo);
        break;
    }
  }
  EXPECT_EQ(Kirjaimin(v.Tila(t.kysytty)), t.tila);
  const auto alkaen = v.VanhaAlkaen(t.kysytty);
  if (t.vanhaAlkaen < 0) {
    EXPECT_FALSE(alkaen);
  } else {
    ASSERT_TRUE(alkaen);
    if (!t.tapahtumat.empty()) {
      EXPECT_DOUBLE_EQ(*alkaen, t.vanhaAlkaen);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tilat, Valvontatila, ::testing::ValuesIn(kTapaukset),
                         [](const auto& i) { return std::string(i.param.nimi); });

}  // namespace
}  // namespace instrumentit
