// Program-wide rules of the window side that need no window: the application's title, the
// error box's text, the decimal separator from the locale, the form font's scale, and the
// pictures drawn by the program.
#include <QFontMetrics>
#include <QSet>
#include <QTest>

#include "ui/kuvat.h"
#include "ui/sovellus.h"

// Qt Test runs each private slot as a test, and a slot whose name ends in _data first fills the
// table for the slot of the same name, which then runs once per row. QFETCH finds a column by its
// name and type, so both must match addColumn exactly.
class TstSovellus : public QObject {
  Q_OBJECT

  static QSet<QRgb> colours(const QImage& img) {
    // Alpha is part of QRgb, so two pixels alike in red, green and blue but not in alpha count as
    // two colours. For an indexed image pixel() gives the colour from the table, not the index.
    QSet<QRgb> set;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) set.insert(img.pixel(x, y));
    return set;
  }

 private slots:
  // The rows cut the folder off, then everything from the first full stop, then set the first
  // letter large and the rest small: "/opt/NAV.EXE" gives "NAV.EXE", "NAV", "Nav".
  void title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("ruvelo") << "/usr/local/bin/ruvelo"
                            << "Ruvelo";
    QTest::newRow("NAV.EXE") << "/opt/NAV.EXE"
                             << "Nav";
    QTest::newRow("everything from the first full stop") << "ruvelo.bin.old"
                                                         << "Ruvelo";
    QTest::newRow("mixed case") << "rUVeLO"
                                << "Ruvelo";
    QTest::newRow("letters with diacritics") << "/x/ÄÄNI"
                                             << "Ääni";
    // Nothing stands before the first full stop, so the title is empty.
    QTest::newRow("name starting with a full stop") << "/x/.ruvelo"
                                                    << "";
  }

  void title() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(SovelluksenOtsikko(path), title);
  }

  // In the ASCII rows a full stop is added when the last character's code is above that of "."
  // (46): "5" is 53, ":" 58 and "?" 63, while "!" is 33, ")" 41 and "," 44. A letter with a
  // diacritic counts as a letter, and an empty message stays empty.
  void errorText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("exclamation mark") << "Anna aika!"
                                      << "Anna aika!";
    QTest::newRow("letter") << "Floating point division by zero"
                            << "Floating point division by zero.";
    QTest::newRow("conversion error") << "'5 , ' is not a valid floating point value"
                                      << "'5 , ' is not a valid floating point value.";
    QTest::newRow("digit") << "I/O error 5"
                           << "I/O error 5.";
    QTest::newRow("colon") << "Virhe:"
                           << "Virhe:.";
    QTest::newRow("question mark") << "Miksi?"
                                   << "Miksi?.";
    QTest::newRow("letter with a diacritic") << "Väärä syöte ä"
                                             << "Väärä syöte ä.";
    QTest::newRow("full stop") << "Valmis."
                               << "Valmis.";
    QTest::newRow("closing bracket") << "(virhe)"
                                     << "(virhe)";
    QTest::newRow("space") << "virhe "
                           << "virhe ";
    QTest::newRow("comma") << "virhe,"
                           << "virhe,";
    QTest::newRow("apostrophe") << "'x'"
                                << "'x'";
    QTest::newRow("empty") << ""
                           << "";
    // The last character is ">" (62), hence the added full stop; the tags come back unescaped.
    QTest::newRow("markup stays text") << "<b>x</b>"
                                       << "<b>x</b>.";
  }

  void errorText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(VirheruudunTeksti(message), shown);
  }

  void decimalSeparator_data() {
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<char>("separator");
    QTest::newRow("comma") << "," << ',';
    QTest::newRow("full stop") << "." << '.';
    QTest::newRow("more than one character") << ".." << '.';
    QTest::newRow("empty") << "" << '.';
    // One character long, but U+066B does not fit in a char, so the full stop stands in.
    QTest::newRow("arabic decimal separator") << QString(QChar(0x066B)) << '.';
    QTest::newRow("digit") << "0" << '.';
  }

  void decimalSeparator() {
    QFETCH(QString, decimalPoint);
    QFETCH(char, separator);
    QCOMPARE(DesimaalierotinMerkki(decimalPoint), separator);
  }

  void scaleIsTheFontHeightOver13() {
    QCOMPARE(LomakkeenFontti().pointSize(), 8);
    // The divisor is a double to keep the fraction: a height of 16 gives about 1.23, where whole
    // numbers would give 1.
    QCOMPARE(LomakkeenSkaala(), QFontMetrics(LomakkeenFontti()).height() / 13.0);
  }

  void toolTipsWakeAfterHalfASecond() {
    RuveloTyyli tyyli;
    QCOMPARE(tyyli.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
  }

  void glyphsHaveANormalAndAGreyedForm() {
    // Both functions must have the same signature for the list to deduce one pointer type; the
    // argument true asks for the greyed form.
    for (auto kuva : {&OkKuva, &SuljeKuva}) {
      const QImage normal = kuva(false), grey = kuva(true);
      QCOMPARE(normal.size(), QSize(18, 18));
      QCOMPARE(grey.size(), QSize(18, 18));
      QVERIFY(normal != grey);
      // The greyed form has no colour of its own: grey on a white shadow.
      for (QRgb c : colours(grey))
        if (qAlpha(c) == 255) QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
    }
    QVERIFY(colours(OkKuva(false)).contains(qRgb(0, 128, 0)));
    QVERIFY(!OkKuvake().pixmap(18, 18, QIcon::Disabled).isNull());
  }

  void programIconIs32By32In16Colours() {
    const QImage icon = OhjelmanKuva();
    QCOMPARE(icon.size(), QSize(32, 32));
    // Without alpha every pixel reads as opaque, as qRgb() makes its colours, so the comparisons
    // below are exact.
    QVERIFY(!icon.hasAlphaChannel());
    const QSet<QRgb> used = colours(icon);
    QVERIFY(used.size() <= 16);
    for (QRgb c : {qRgb(128, 0, 128), qRgb(255, 0, 0), qRgb(0, 255, 255), qRgb(255, 255, 0)})
      QVERIFY(used.contains(c));
    QCOMPARE(icon.pixel(31, 0), qRgb(128, 0, 128));  // the ground
  }

  void shipPictureIs60By60In256Colours() {
    const QImage ship = LaivanKuva();
    QCOMPARE(ship.size(), QSize(60, 60));
    QCOMPARE(ship.format(), QImage::Format_Indexed8);
    // colorCount() is the size of the colour table, not the number of colours in use; a one-byte
    // index reaches 256 entries at most.
    QVERIFY(ship.colorCount() <= 256);
  }
};

QTEST_MAIN(TstSovellus)
#include "tst_sovellus.moc"
