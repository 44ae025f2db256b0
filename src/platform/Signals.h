#pragma once
// Ctrl+C and the system's termination request (SIGINT, SIGTERM) ask the game to quit instead of
// killing it, so that the normal shutdown runs and saves. The application reports every step of
// its work it finishes with StepFinished() and answers a request with AnswerQuitRequest() at the
// first step it finishes after the request, then shuts down.
//
// A request is never left hanging: a loop that no longer comes back (a stuck frame, a driver
// that never returns) must not keep the process alive. When a request waits unanswered and the
// loop has finished no step for kQuitAnswerSeconds, or a second request arrives at any time,
// the process ends at once by the signal that asked it to quit, without saving. A slow loop is
// not a stuck one: every finished step starts the wait afresh.
namespace ztplatform {

// How long a waiting quit request allows the loop to finish no step at all: longer than the
// slowest single step a loaded machine takes in software (one frame, one loading job, one
// system's start-up).
constexpr unsigned kQuitAnswerSeconds = 20;

// Installs the handlers; they only record the request and start the answer's deadline. Safe to
// call more than once.
void InstallQuitSignalHandlers();

// True once SIGINT or SIGTERM arrived after the handlers were installed.
bool QuitRequested();

// The loop finished a step of its work (a frame, a loading job, a system's start-up): the
// deadline of a waiting request counts from here, or from the request when that came later.
void StepFinished();

// The loop saw the request and is shutting down: the deadline no longer applies (a second
// request still ends the process at once).
void AnswerQuitRequest();

// Forgets a recorded request and its deadline (a new run of the application object, tests).
void ClearQuitRequest();

}  // namespace ztplatform
