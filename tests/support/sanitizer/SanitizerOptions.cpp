// The sanitizers' settings for every test program, built into the programs themselves so that a
// test run by hand behaves as it does under CTest. Options set in the environment still win
// (the sanitizers read these first, then ASAN_OPTIONS and the like), which is how the autopilot
// and the soak turn the leak report off.
#if defined(__SANITIZE_ADDRESS__)

extern "C" {

// The quarantine holds freed memory back so that a late use of it is caught; 16 MB catches the
// use shortly after a free that a test meets, where the default 256 MB filled up with each start's
// decoded pictures and models and made every later allocation touch fresh pages.
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=1:quarantine_size_mb=16";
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
