// What the leak checker of the sanitizer build may ignore: memory that system libraries keep for the life of
// the process. Nothing of ours.
//
// - SDL opens a D-Bus connection with its video and D-Bus keeps a buffer (SDL 2.26 never calls
//   dbus_shutdown).
// - Mesa's software GL driver and its LLVM keep compiler state. The driver is unloaded when the window's
//   context goes, after which the checker can no longer say whose memory it was ("unknown module"), so it
//   is loaded here once, up front, and kept: its allocations then carry its name and can be excused. The
//   GL dispatch libraries SDL loads with the window are kept the same way.
// - Now and then (more often on a loaded machine) SDL also opens EGL, whose Mesa part keeps a 1.6 KB block
//   of its display; SDL unloads EGL again, so that block too is kept named by loading EGL here.
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepGlDriverLoaded {
    KeepGlDriverLoaded() {
        for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libGLdispatch.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1",
                                "libEGL.so.1", "libEGL_mesa.so.0"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} keepGlDriverLoaded;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libGLX.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libGL.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n";
}
