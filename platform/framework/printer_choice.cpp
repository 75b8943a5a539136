/*
 * Sends each choice through the one chooser held by CurrentChooser, which starts as
 * ChooseWithSystem. ScopedPrinterChooser swaps in another and puts the old one back, so nested
 * scopes must end in reverse order.
 */
#include "framework/printer_choice.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

PrinterChoice ChooseWithSystem(QPrinter& printer, const PrinterRequest& request) {
  if (request.showDialog) {
    // The dialog can always print to a PDF file, so it is shown even without printers.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? PrinterChoice::Chosen : PrinterChoice::Cancelled;
  }
  const QPrinterInfo info = request.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                          : QPrinterInfo::printerInfo(request.printerName);
  // An unknown name, or a system without a default printer, gives a null info; `printer` is then
  // left untouched.
  if (info.isNull()) {
    return PrinterChoice::NoPrinter;
  }
  printer.setPrinterName(info.printerName());
  return PrinterChoice::Chosen;
}

PrinterChooser& CurrentChooser() {
  static PrinterChooser chooser = ChooseWithSystem;
  return chooser;
}

}  // namespace

PrinterChoice ChoosePrinter(QPrinter& printer, const PrinterRequest& request) {
  // Calling an empty std::function throws std::bad_function_call, so an installed chooser must
  // hold a callable.
  return CurrentChooser()(printer, request);
}

ScopedPrinterChooser::ScopedPrinterChooser(PrinterChooser chooser)
    : m_previous(std::exchange(CurrentChooser(), std::move(chooser))) {}

ScopedPrinterChooser::~ScopedPrinterChooser() { CurrentChooser() = std::move(m_previous); }
