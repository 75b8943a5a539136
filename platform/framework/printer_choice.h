// Choosing the printer of a print job. By default the Print dialog asks the user,
// or, for a job that prints without a dialog, the printer named on the command
// line or else the system's default printer is taken. Tests install a chooser
// that sets the printer up (for example to write a PDF file) without a dialog.
#pragma once

#include <QString>

#include <functional>

class QPrinter;

struct PrinterRequest {
  bool showDialog = true;  // false: print at once (the command-line print switches)
  QString printerName;     // with showDialog false: the printer to use; empty for the default
};

enum class PrinterChoice {
  Chosen,     // `printer` is set up; print on it
  Cancelled,  // the user cancelled the Print dialog: print nothing, say nothing
  NoPrinter,  // no such printer, or none at all: print nothing and tell the user
};

// Sets `printer` up for `request` through the current chooser.
PrinterChoice ChoosePrinter(QPrinter& printer, const PrinterRequest& request);

using PrinterChooser = std::function<PrinterChoice(QPrinter& printer, const PrinterRequest& request)>;

// Replaces the chooser for as long as it lives, then restores the previous one.
class ScopedPrinterChooser {
 public:
  explicit ScopedPrinterChooser(PrinterChooser chooser);
  ~ScopedPrinterChooser();
  ScopedPrinterChooser(const ScopedPrinterChooser&) = delete;
  ScopedPrinterChooser& operator=(const ScopedPrinterChooser&) = delete;

 private:
  PrinterChooser m_previous;
};
