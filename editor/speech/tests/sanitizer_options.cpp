// Sanitizer settings of the speech tests, which talk to a real speech service
// through its client library. The library parses the voice list with strstr
// from each line's start; the sanitizer's checked strstr measures the whole
// rest of the list every time, which makes thousands of espeak-ng voices take
// minutes. And the library keeps one GLib block after its connection closes,
// which no frame of ours holds. Neither setting reaches our own code's checks
// of other kinds.
extern "C" const char* __asan_default_options() { return "intercept_strstr=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\n"; }
