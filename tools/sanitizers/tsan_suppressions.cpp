// Built into every program of a ThreadSanitizer build, which asks for these at start. GLib, GIO
// and libsecret, loaded for the keyring, were not built with the sanitizer: it cannot see the
// atomics with which they count references and hand messages to their D-Bus thread, and takes
// each such hand-over for a race. Only reports with one of their frames are left out; zelk's
// own threads never run through them.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libglib-2.0.so.0\n"
         "race:libgobject-2.0.so.0\n"
         "race:libgio-2.0.so.0\n"
         "race:libsecret-1.so.0\n";
}
