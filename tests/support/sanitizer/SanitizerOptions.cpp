// The sanitizers' settings for every test program, built into the programs themselves so that a
// test run by hand behaves as it does under CTest. Options set in the environment still win
// (the sanitizers read these first, then ASAN_OPTIONS and the like), which is how the autopilot
// and the soak turn the leak report off.
#if defined(__SANITIZE_ADDRESS__)

extern "C" {

// The quarantine holds freed memory back so that a late use of it is caught; 16 MB catches the
// use shortly after a free that a test meets, where the default 256 MB filled up with each start's
// decoded pictures and models and made every later allocation touch fresh pages.
//
// The sanitizer's own record of each thread's dynamic TLS (the thread-local blocks of libraries
// loaded at run time, here the GL driver's) is left out. It guesses each block's extent from the
// C library's memory layout of years ago: a block that happens to start 16 bytes past a page
// boundary is taken for one with a header in front, and the 16 bytes before it (the allocator's
// own chunk header) are read as its start and size. The leak check at exit then scans that made-up
// range, from a thread that stops all others, and crashes ("Tracer caught signal 11",
// "LeakSanitizer has encountered a fatal error") after a clean pass. Where the driver's block lands
// depends on what the driver's threads allocated meanwhile, so a test crashed on some runs only.
// The game's own thread-local data is in the executable's static TLS, which the check still reads.
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=1:quarantine_size_mb=16:"
           "intercept_tls_get_addr=0";
}

const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// Memory the OpenGL driver stack, the X client libraries and the sound library keep past exit:
// theirs, not the game's.
const char* __lsan_default_suppressions()
{
    return "leak:libGLX_mesa\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL\n"
           "leak:libGL.so\n"
           "leak:libGLX.so\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libfontconfig\n"
           "leak:libglfw\n"
           "leak:libopenal\n";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

}  // extern "C"

#endif
