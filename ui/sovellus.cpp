/*
 * Supplies what the windows share at start-up and while they run: texts, number format,
 * translations, font, scale, styles and a yes/no question. The locale steers both the separator
 * handed to the nav library and the choice of translation catalogues. The font functions build on
 * each other: the scale measures the form font, whose family comes from the installed fonts.
 * Family and scale are kept in function-local statics, so the GUI application object must exist
 * before the first call. The two proxy styles answer a few queries themselves and pass the rest to
 * their base style.
 */
#include "ui/sovellus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionComplex>
#include <QTranslator>

#include "nav/nav.h"

QString SovelluksenOtsikko(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName();
  const qsizetype dot = name.indexOf(u'.');
  // Cuts at the first full stop, not the last: "ruvelo.1.exe" becomes "ruvelo", and a name that
  // starts with a full stop becomes empty.
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

QString VirheruudunTeksti(const QString& message) {
  if (message.isEmpty()) return message;
  // Compare whole code points, so that a letter outside the basic plane counts as one.
  const QList<uint> points = message.toUcs4();
  // A closing bracket (0x29) comes before the full stop (0x2E), so a message ending in one stays
  // as it is, while a final letter or digit gets the stop.
  if (!points.isEmpty() && points.back() > u'.') return message + u'.';
  return message;
}

char DesimaalierotinMerkki(const QString& decimalPoint) {
  if (decimalPoint.size() != 1) return '.';
  const char16_t c = decimalPoint.at(0).unicode();
  // A character that a number text could not tell from its own parts is no separator.
  const bool kelpaa = c > 0x20 && c < 0x7f && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' &&
                      c != u'e' && c != u'E';
  return kelpaa ? static_cast<char>(c) : '.';
}

void PaivitaDesimaalierotin() {
  nav::SetDecimalSeparator(DesimaalierotinMerkki(QLocale::system().decimalPoint()));
}

bool AsennaKaannokset(QCoreApplication& app) {
  // The application owns the translator, which must stay alive as long as it is installed.
  auto* oma = new QTranslator(&app);
  const QDir ohjelma(QCoreApplication::applicationDirPath());
  const QString kansiot[] = {ohjelma.filePath(QStringLiteral(RUVELO_KAANNOKSET_ASENNUS)),
                             QStringLiteral(RUVELO_KAANNOKSET_RAKENNUS)};
  bool loytyi = false;
  // The installed folder is tried before the build folder, and the first catalogue that loads ends
  // the search.
  for (const QString& kansio : kansiot) {
    if (oma->load(QLocale::system(), QStringLiteral("ruvelo"), QStringLiteral("_"), kansio)) {
      loytyi = QCoreApplication::installTranslator(oma);
      break;
    }
  }
  if (!loytyi) delete oma;

  auto* kaannos = new QTranslator(&app);
  if (!kaannos->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete kaannos;
    // False concerns the toolkit's catalogue only; the program's own may be installed all the
    // same.
    return false;
  }
  return QCoreApplication::installTranslator(kaannos);
}

namespace {

// The form font's family, looked up once: "MS Sans Serif" where it exists, else the nearest
// sans-serif of similar metrics. DejaVu Sans Condensed has MS Sans Serif's 13-pixel height
// at 8 points and glyphs about as narrow; Arial and the fonts with its metrics come next, one
// pixel lower.
const QString& LomakkeenPerhe() {
  static const QString perhe = [] {
    static const char* const ehdokkaat[] = {"MS Sans Serif",
                                            "Microsoft Sans Serif",
                                            "DejaVu Sans Condensed",
                                            "Liberation Sans",
                                            "Arimo",
                                            "Arial",
                                            "Helvetica"};
    // One look at the font database instead of a query per candidate.
    const QStringList olemassa = QFontDatabase::families();
    // The order of the candidates is the order of preference.
    for (const char* nimi : ehdokkaat) {
      const QString n = QString::fromLatin1(nimi);
      if (olemassa.contains(n, Qt::CaseInsensitive)) return n;
    }
    return QStringLiteral("Sans Serif");
  }();
  return perhe;
}

}  // namespace

QFont LomakkeenFontti() {
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setFamily(LomakkeenPerhe());
  font.setPointSize(8);
  return font;
}

double LomakkeenSkaala() {
  // The font and the screen do not change while the program runs: measured once.
  static const double skaala = [] {
    const int korkeus = QFontMetrics(LomakkeenFontti()).height();
    // A height of 26 pixels gives 2.0 and 12 about 0.92; a font without a height leaves the layout
    // unscaled.
    return korkeus > 0 ? korkeus / 13.0 : 1.0;
  }();
  return skaala;
}

int RuveloTyyli::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
  switch (hint) {
    case SH_ToolTip_WakeUpDelay:
      return 500;
    case SH_UnderlineShortcut:
      return 1;
    default:
      return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
}

namespace {

// An icon of a style's standard picture, asked of the style only when first needed.
class LaiskaKuvake : public QIconEngine {
 public:
  LaiskaKuvake(const QStyle* tyyli, QStyle::StandardPixmap kuva) : tyyli_(tyyli), kuva_(kuva) {}

  void paint(QPainter* p, const QRect& r, QIcon::Mode mode, QIcon::State state) override {
    kuvake().paint(p, r, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return kuvake().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return kuvake().actualSize(size, mode, state);
  }
  QIconEngine* clone() const override { return new LaiskaKuvake(*this); }

 private:
  const QIcon& kuvake() {
    // Once the style is gone, the icon stays null and nothing is drawn.
    if (kuvake_.isNull() && tyyli_) kuvake_ = tyyli_->standardIcon(kuva_);
    return kuvake_;
  }

  // Guarded, because an icon can outlive the style it came from.
  QPointer<const QStyle> tyyli_;
  QStyle::StandardPixmap kuva_;
  QIcon kuvake_;
};

}  // namespace

QIcon RuveloTyyli::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
  // The picture is asked of the base style: asking this style again without an option would only
  // return another lazy icon, without end. A call with an option goes straight through, as the
  // engine does not keep options.
  if (standardIcon == SP_ToolBarHorizontalExtensionButton && !option)
    return QIcon(new LaiskaKuvake(baseStyle(), standardIcon));
  return QProxyStyle::standardIcon(standardIcon, option, widget);
}

QRect KapeaLista::subControlRect(ComplexControl cc, const QStyleOptionComplex* option,
                                 SubControl sc, const QWidget* widget) const {
  if (cc != CC_ComboBox) return QProxyStyle::subControlRect(cc, option, sc, widget);
  const QRect r = option->rect;
  switch (sc) {
    case SC_ComboBoxArrow:
      // In a 40 by 20 list at the origin with a 12-pixel button, the arrow covers x 27 to 38 and
      // the edit field x 2 to 26, so they meet without overlapping. visualRect mirrors both in
      // right-to-left layouts.
      return visualRect(option->direction, r,
                        QRect(r.right() - napinLeveys_, r.top() + 1, napinLeveys_, r.height() - 2));
    case SC_ComboBoxEditField:
      return visualRect(
          option->direction, r,
          QRect(r.left() + 2, r.top() + 2, r.width() - napinLeveys_ - 3, r.height() - 4));
    default:
      return QProxyStyle::subControlRect(cc, option, sc, widget);
  }
}

bool KysyKyllaEi(QWidget* parent, const QString& otsikko, const QString& teksti,
                 const QString& nimi, bool kyllaOletus) {
  QMessageBox kysymys(QMessageBox::Question, otsikko, teksti, QMessageBox::NoButton, parent);
  kysymys.setObjectName(nimi);
  QPushButton* kylla = kysymys.addButton(QStringLiteral("&Kyllä"), QMessageBox::YesRole);
  QPushButton* ei = kysymys.addButton(QStringLiteral("&Ei"), QMessageBox::NoRole);
  kylla->setObjectName(QStringLiteral("Kylla"));
  ei->setObjectName(QStringLiteral("Ei"));
  kysymys.setDefaultButton(kyllaOletus ? kylla : ei);
  // Named explicitly, so that closing the box also counts as "Ei".
  kysymys.setEscapeButton(ei);
  kysymys.exec();
  // With custom buttons the value of exec() does not identify the answer, so the clicked button is
  // compared instead.
  return kysymys.clickedButton() == kylla;
}
