// Qt 6.4 registers a flick gesture recognizer for every PDF view's scrolling
// and never frees it; the leak checker is told so.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions() { return "leak:QScroller::grabGesture\n"; }
