/*
 * Builds two export texts, a CSV table and a GPX route, whole in memory and returns them as
 * strings, leaving the storing to the caller. Table cells come from the view as finished text,
 * while the route's coordinates come from the calculation as numbers. LaskentaCsv and ReittiGpx
 * both get a fix's figures through HavainnonLuvut, which works them out anew on each call. On the
 * GPX side a position goes through GpxAlueelle and then GpxLuku, and a description goes through
 * Xml before it is appended.
 */
#include "sheet/vienti.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "nav/nav.h"

namespace sheet {

namespace {

void CsvSolu(std::string& out, std::string_view solu) {
  if (solu.find_first_of(";\"\r\n") == std::string_view::npos) {
    out += solu;
    return;
  }
  out += '"';
  for (const char c : solu) {
    // A quote inside a quoted cell is doubled, so that a reader does not take it for the end of
    // the cell: 5"N is written "5""N".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void Xml(std::string& out, std::string_view s) {
  for (const char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // Where char is signed, the bytes of a letter such as ä are negative; without the cast they
      // would count as below 0x20 and drop out of the text.
      default:
        // Control characters other than tab and line breaks have no place in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
        break;
    }
  }
}

// Longitude into -180 .. <180.
double KierraPituus(double lon) {
  if (lon >= -180 && lon < 180) return lon;
  // fmod keeps the sign of its first argument, hence the step up by 360: 190 gives 10 and then
  // -170, while -190 gives -10, 350 and then 170.
  double l = std::fmod(lon + 180, 360);
  if (l < 0) l += 360;
  return l - 180;
}

}  // namespace

std::string TaulukkoCsv(const View& view) {
  std::string out;
  for (int c = 0; c < kColumns; ++c) {
    if (c) out += ';';
    CsvSolu(out, kSarakeotsikot[static_cast<std::size_t>(c)]);
  }
  out += "\r\n";
  for (int r = 0; r < view.rowCount(); ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (c) out += ';';
      CsvSolu(out, view.cell(c, r));
    }
    out += "\r\n";
  }
  return out;
}

// Only nav::Exception is taken to mean an unreadable row, and it costs that fix its computed
// figures, not the whole export; other exceptions go on to the caller.
VirtaTekstit HavainnonLuvut(const Laskenta& laskenta, const Havainto& h) {
  try {
    return VirranTekstit(laskenta.LaskeVirta(h.Rivi, h.Lati, h.Longi));
  } catch (const nav::Exception&) {
    // The row no longer reads: the observed position alone.
    VirtaTekstit t;
    t.HavaittuLati = nav::PaikkaTeksti(h.Lati >= 0 ? "N" : "S", h.Lati);
    t.HavaittuLongi = nav::PaikkaTeksti(h.Longi >= 0 ? "E" : "W", h.Longi);
    return t;
  }
}

std::string LaskentaCsv(const Laskenta& laskenta) {
  std::string out = TaulukkoCsv(laskenta.view());
  if (laskenta.Havainnot().empty()) return out;
  out += "\r\n";
  for (std::size_t c = 0; c < kHavaintootsikot.size(); ++c) {
    if (c) out += ';';
    CsvSolu(out, kHavaintootsikot[c]);
  }
  out += "\r\n";
  for (const Havainto& h : laskenta.Havainnot()) {
    const VirtaTekstit t = HavainnonLuvut(laskenta, h);
    // The size comes from the headings, so a value too many does not compile, but one too few
    // would leave the last column empty. The order must follow kHavaintootsikot.
    const std::array<std::string, kHavaintootsikot.size()> solut = {
        // the fix and the current found
        "Havainto", nav::IntTeksti(h.Rivi), t.AikaLahdosta, t.HavaittuLati, t.HavaittuLongi,
        t.Suunta, t.Matka, t.VS, t.VN,
        // what the time run and the estimate run from, the hours run, the estimate
        t.Alku, t.Aika, t.ArvioLati, t.ArvioLongi,
        // whether the reckoning continues from the fix
        HavainnostaJatkuu(h)};
    for (std::size_t c = 0; c < solut.size(); ++c) {
      if (c) out += ';';
      CsvSolu(out, solut[c]);
    }
    out += "\r\n";
  }
  return out;
}

bool TaulukossaOnRivi(const View& view) {
  // A second row is enough, whatever its cells hold. The view keeps at least one row, so row 0 can
  // be read below.
  if (view.rowCount() > 1) return true;
  for (int c = 0; c < kColumns; ++c)
    if (!view.cell(c, 0).empty()) return true;
  return false;
}

GpxPaikka GpxAlueelle(float lati, float longi) {
  GpxPaikka p{lati, longi};
  if (lati >= -90 && lati <= 90 && longi >= -180 && longi < 180) return p;
  double lat = lati, lon = longi;
  if (lat < -90 || lat > 90) {
    p.peilattu = true;
    // Latitude into -180 .. <180, then over the pole: the longitude turns half a circle.
    lat = std::fmod(lat + 180, 360);
    if (lat < 0) lat += 360;
    lat -= 180;
    // Latitude 95, longitude 30 becomes 85 and 210, and the longitude is then wrapped to -150.
    // Latitude 300 has already become -60 above, so its longitude is not turned, though peilattu
    // is set.
    if (lat > 90) {
      lat = 180 - lat;
      lon += 180;
    } else if (lat < -90) {
      lat = -180 - lat;
      lon += 180;
    }
  }
  // Judged after the turn at the pole: from latitude 95, longitude -30 becomes 150 and needs no
  // wrapping.
  p.kierretty = !(lon >= -180 && lon < 180);
  lon = KierraPituus(lon);
  p.lat = static_cast<float>(lat);
  p.lon = static_cast<float>(lon);
  // Rounding to a float may land on the open end of the longitude range.
  if (p.lon >= 180) p.lon = -180;
  return p;
}

std::string GpxLuku(float x) {
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  std::string s(buf, r.ptr);
  // Only an exact negative zero prints so; a tiny negative number keeps its digits.
  if (s == "-0") s = "0";
  return s;
}

std::string ReittiGpx(const Laskenta& laskenta) {
  const View& v = laskenta.view();
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"RUVELO\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
      "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
  // The GPX schema puts waypoints before routes, so the fixes are written before the rte element
  // is opened.
  for (const Havainto& h : laskenta.Havainnot()) {
    const GpxPaikka p = GpxAlueelle(h.Lati, h.Longi);
    std::string kuvaus = "Havaittu paikka rivin " + nav::IntTeksti(h.Rivi) + " lopussa";
    const VirtaTekstit t = HavainnonLuvut(laskenta, h);
    // HavainnonLuvut leaves Aika empty for an unreadable row; the description then tells only the
    // row and the choice of where the reckoning goes on.
    if (!t.Aika.empty()) {
      kuvaus += ", " + t.AikaLahdosta + " h lähdöstä. Laskettu paikka ";
      // After an earlier fix the estimate is reckoned from that fix, and the rate worked
      // over the time run from it, not the time from the departure.
      if (!t.Havainnosta.empty()) kuvaus += t.Aika + " h " + t.Havainnosta + ": ";
      kuvaus += t.ArvioLati + " " + t.ArvioLongi + ", ero " + t.Matka + " M";
      if (!t.Suunta.empty()) kuvaus += " suuntaan " + t.Suunta;
      // Without a rate the difference is still told, but no current. After an earlier fix the
      // division is shown too: 6 M over 3 h makes 2 knots.
      if (!t.VN.empty()) {
        kuvaus += ". Virta " + t.VS + " " + t.VN + " kn";
        if (!t.Havainnosta.empty()) kuvaus += " (" + t.Matka + " M / " + t.Aika + " h)";
      }
    }
    kuvaus += ".";
    kuvaus +=
        h.Jatka ? " Laskenta jatkuu havaitusta paikasta." : " Laskenta jatkuu lasketusta paikasta.";
    if (p.siirretty()) kuvaus += " Paikka on viety GPX:n sallitulle alueelle.";
    out += "  <wpt lat=\"" + GpxLuku(p.lat) + "\" lon=\"" + GpxLuku(p.lon) + "\">\n";
    out += "    <name>Havainto " + nav::IntTeksti(h.Rivi) + "</name>\n";
    out += "    <desc>";
    Xml(out, kuvaus);
    out += "</desc>\n";
    out += "  </wpt>\n";
  }
  out +=
      "  <rte>\n"
      "    <name>RUVELO</name>\n";
  for (const int r : LasketutRivit(v)) {
    const float lati = laskenta.PisteLati(r), longi = laskenta.PisteLongi(r);
    // Tested before the element is opened, so a skipped row leaves no half-written point; the
    // names of later points still follow their row numbers.
    if (!std::isfinite(lati) || !std::isfinite(longi)) continue;  // no position to give
    const GpxPaikka p = GpxAlueelle(lati, longi);
    std::string kuvaus;
    if (r == 0) {
      kuvaus = "Lähtöpaikka";
    } else {
      kuvaus = "TS " + v.cell(kTS, r) + "°, matka " + v.cell(kMatka, r) + " M, aika " +
               v.cell(kAika, r) + " h";
    }
    // The point's coordinates are the moved ones, so the description keeps the position as the
    // table shows it.
    if (p.siirretty()) {
      kuvaus += ". Laskettu paikka " + v.cell(kLati, r) + " " + v.cell(kLongi, r) +
                " on GPX:n sallitun alueen ulkopuolella; viedessä ";
      if (p.peilattu) kuvaus += "latitudi peilattu navan yli ja longitudi käännetty 180°";
      if (p.peilattu && p.kierretty) kuvaus += ", ";
      if (p.kierretty) kuvaus += "longitudi kierretty välille -180...180";
    }
    out += "    <rtept lat=\"" + GpxLuku(p.lat) + "\" lon=\"" + GpxLuku(p.lon) + "\">\n";
    out += "      <name>" + nav::IntTeksti(r) + "</name>\n";
    out += "      <desc>";
    Xml(out, kuvaus);
    out += "</desc>\n";
    out += "    </rtept>\n";
  }
  out += "  </rte>\n</gpx>\n";
  return out;
}

}  // namespace sheet
