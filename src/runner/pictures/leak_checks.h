#pragma once

// What the leak checker is told about the drawing library. Each program that draws includes this
// header in exactly one of its files: the checker reads these hooks from the program itself, not
// from a library that the program opens later.
#ifdef __SANITIZE_ADDRESS__
// Cairo keeps its fonts until the process ends, and Fontconfig links their parts by offsets, which
// the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
