// A component as the program loads them: it reports its version.
#ifndef NIMBULON_TEST_VERSION
#define NIMBULON_TEST_VERSION "6.0 test"
#endif
extern "C" __attribute__((visibility("default"))) const char* NimbulonComponentVersion() {
  return NIMBULON_TEST_VERSION;
}
