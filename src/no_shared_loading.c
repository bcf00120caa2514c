/* The headless program is linked whole and loads no shared library at run time. SQLite's calls to load one
 * (for an extension, which the game never asks for) come here, and are refused. */
#include <stddef.h>

static char refusal[] = "this program loads no shared libraries";

void* __wrap_dlopen(const char* file, int mode) {
    (void)file;
    (void)mode;
    return NULL;
}

void* __wrap_dlsym(void* handle, const char* name) {
    (void)handle;
    (void)name;
    return NULL;
}

char* __wrap_dlerror(void) {
    return refusal;
}

int __wrap_dlclose(void* handle) {
    (void)handle;
    return 0;
}
