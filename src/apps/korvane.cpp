// korvane: the terminal, with the demonstration service on its lines.
#include "services/demo/demo_service.h"

int KorvaneMain(int argc, char** argv);

int main(int argc, char** argv) {
  RegisterDemoService();
  return KorvaneMain(argc, argv);
}
