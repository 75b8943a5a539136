// PelorinDemo: the viewer's program. The application object lives for the whole
// run; AfxWinMain runs it.
#include "zeltran_app.h"

int main(int argc, char* argv[]) {
  CZELTRANApp theApp;
  return AfxWinMain(theApp, argc, argv);
}
