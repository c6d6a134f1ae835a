// Linked into every fuzz target. Qt 5.15's JSON parser
// (QJsonDocument::fromJson) leaks its partly built containers when it stops at
// a syntax error inside an object; that is the library's, not the reader's.
// Qt is built without frame pointers, so the leak's stack ends inside
// libQt5Core and only the module can be named.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\n"; }
