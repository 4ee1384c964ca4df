// The print command of the main window ("Tulosta laskenta" in the "Ohjelma" menu), on the
// platform's printing through Qt Print Support.
#pragma once

#include <functional>

#include "print/errors.h"
#include "sheet/sheet.h"

class QPrintDialog;
class QPrinter;
class QWidget;

namespace print {

// Prints the calculation as the sheet holds it when the command starts: shows the print
// dialog and, when it is confirmed, writes the printout to the chosen printer, which makes
// the copies chosen. Changes nothing in the sheet. Throws EPrinter and EInOutError. The
// print system's scheduler is asked first whether it answers, for a second or two: one that
// does not fails the command before the dialog, which would hang on it. One that falls
// silent while the dialog is open fails the command as the dialog is confirmed, the toolkit's
// questions given up after as long.
void Tulostalaskenta1Click(QWidget* parent, const sheet::Laskenta& sheet);

// The dialog step of the command: sets up `printer` (printer, its properties, copies) and
// answers whether the user confirmed.
using PrintDialogStep = std::function<bool(QWidget* parent, QPrinter& printer)>;

// Replaces the dialog step, for example to choose a printer without a modal dialog; an
// empty step brings back the standard print dialog.
void SetPrintDialogStep(PrintDialogStep step);

// The standard step: the print dialog, modal over parent.
bool StandardPrintDialog(QWidget* parent, QPrinter& printer);

// Sets up a print dialog as the command shows it: the choice of printer with its properties
// and the number of copies; all pages only, with no page range, no selection, no current
// page and no printing to a file.
void SetUpPrintDialog(QPrintDialog& dialog);

}  // namespace print
