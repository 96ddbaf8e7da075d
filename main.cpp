// Start-up of the desktop program.
#include "app/bridge/bridge.h"

int main() {
  vestrane::bridge::setup();
  return 0;
}
