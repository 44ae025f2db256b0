#pragma once
// Ctrl+C and the system's termination request (SIGINT, SIGTERM) ask the game to quit instead of
// killing it, so that the normal shutdown runs and saves. The application reports every step of
// its work it finishes with StepFinished() (a frame, a loading job, a start-up load, a save of the
// shutdown) and answers a request with AnswerQuitRequest() at the first step it finishes after the
// request, then shuts down.
//
// A request is never left hanging: a process that no longer comes back (a stuck frame, a driver
// that never returns, a save that blocks) must not stay alive. From the request until the process
// exits, answered or not, the process ends at once by the signal that asked it to quit when the
// game has finished no step for kQuitAnswerSeconds, and so it does when a second request arrives
// at any time. A slow game is not a stuck one: every finished step starts the wait afresh, so a
// shutdown that keeps finishing its saves is never cut short.
namespace ztplatform {

// How long a quit request allows the game to finish no step at all. It is meant to outlast an
// ordinary step (a frame, a loading job, one system's start-up, one file of the shutdown), but
// 20 s is not long enough for every step: one that goes on for more than 20 s after a request is
// taken for a stuck game, and the request ends the game unsaved. Such steps exist: making the
// frame buffers of a 7680 x 4320 window took 48 s under software rendering, so a SIGTERM early
// in that start-up ends the game unsaved.
constexpr unsigned kQuitAnswerSeconds = 20;

// Shortens the wait of the next requests (tests only: the game always waits kQuitAnswerSeconds).
void SetQuitAnswerSeconds(unsigned seconds);

// Installs the handlers; they only record the request and start the answer's deadline. Safe to
// call more than once.
void InstallQuitSignalHandlers();

// True once SIGINT or SIGTERM arrived after the handlers were installed.
bool QuitRequested();

// The game finished a step of its work (a frame, a loading job, a system's start-up, a save of
// the shutdown): the deadline of a request counts from here, or from the request when that came
// later.
void StepFinished();

// The game saw the request and is shutting down. The deadline stays: the rest of the frame and
// the shutdown are steps like any other, and a second request still ends the process at once.
void AnswerQuitRequest();

// Forgets a recorded request and its deadline (a new run of the application object, tests).
void ClearQuitRequest();

}  // namespace ztplatform
