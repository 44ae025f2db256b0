#pragma once
// Ctrl+C and the system's termination request (SIGINT, SIGTERM) ask the game to quit instead of
// killing it, so that the normal shutdown runs and saves. The application polls QuitRequested()
// once per frame and answers with AnswerQuitRequest() when it begins its shutdown.
//
// A request is never left hanging: a frame that does not come back (a stuck loop, a driver that
// never returns) must not keep the process alive. When the request is not answered within
// kQuitAnswerSeconds, or a second request arrives at any time, the process ends at once by the
// signal that asked it to quit, without saving.
namespace ztplatform {

// How long a quit request may wait for the frame loop's answer: longer than the slowest frame a
// loaded machine draws in software (the first frames of a dungeon being made take seconds).
constexpr unsigned kQuitAnswerSeconds = 20;

// Installs the handlers; they only record the request and start the answer's deadline. Safe to
// call more than once.
void InstallQuitSignalHandlers();

// True once SIGINT or SIGTERM arrived after the handlers were installed.
bool QuitRequested();

// The frame loop saw the request and is shutting down: the deadline no longer applies (a second
// request still ends the process at once).
void AnswerQuitRequest();

// Forgets a recorded request and its deadline (a new run of the application object, tests).
void ClearQuitRequest();

}  // namespace ztplatform
