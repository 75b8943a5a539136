// CCommandLineInfo: what the command line asks the application to do at start.
//
//   (nothing)                        FileNew, or FileNothing when the application
//                                    says so for an empty command line
//   FILE                             FileOpen: open FILE
//   /p FILE                          FilePrint: open FILE, print it on the default
//                                    printer without a dialog, and quit
//   /pt FILE PRINTER DRIVER PORT     FilePrintTo: the same on PRINTER
//   --help, -h, /?                   AppHelp: print the usage and quit
//   --version                        AppVersion: print the version block and quit
//
// A switch begins with '-' or '/'. Because a path on this system may begin with
// '/', an argument beginning with '/' counts as a switch only when it names one
// of the switches above; any other is a file name. An unknown switch beginning
// with '-', a print switch without its file or printer parameters, or more than
// one file name makes the command line invalid (BadUsage).
#pragma once

#include <QString>
#include <QStringList>

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, AppHelp, AppVersion, BadUsage, FileNothing = -1 };

  virtual ~CCommandLineInfo() = default;

  // Takes one argument; `flag` is true for a switch, given without its leading
  // '-', '--' or '/'; `last` is true for the final argument.
  virtual void ParseParam(const QString& param, bool flag, bool last);

  // Splits `arguments` (without the program name) into switches and parameters
  // and passes each to ParseParam.
  void ParseArguments(const QStringList& arguments);

  // The usage text printed by --help and for an invalid command line.
  static QString UsageText(const QString& programName);

  int m_nShellCommand = FileNew;
  QString m_strFileName;
  QString m_strPrinterName;
  QString m_strDriverName;
  QString m_strPortName;
  QString m_strError;      // with BadUsage: what is wrong
  bool m_bPrinted = false; // set by the view once a FilePrint or FilePrintTo job printed

 private:
  int m_nPrintToParams = 0;
};
