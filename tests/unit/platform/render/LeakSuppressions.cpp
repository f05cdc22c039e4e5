// SDL's video start-up leaves one D-Bus buffer behind on purpose (the connection lives for the
// process); the leak check should not count it against us.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks for
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
