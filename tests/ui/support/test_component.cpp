// A component as the program loads them: it reports its version.
extern "C" __attribute__((visibility("default"))) const char* NimbulonComponentVersion() { return "6.0 test"; }
