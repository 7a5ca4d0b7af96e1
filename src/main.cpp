#include "src/lib/startup.h"

int main() {
  mt::run();
  return 0;
}
