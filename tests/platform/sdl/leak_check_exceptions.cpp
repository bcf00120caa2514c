// What the leak checker of the sanitizer build may ignore: SDL opens a D-Bus connection with its video and
// D-Bus keeps a buffer for the life of the process (SDL 2.26 never calls dbus_shutdown). Nothing of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
