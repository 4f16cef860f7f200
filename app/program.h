#pragma once
// The whole run of the program, from start-up to its end.

#include <functional>

namespace lexi {

class LexiVorn;

// Starts the program (the instance check, the shared state, the "is loading" window and the
// main window) and runs it on window events. The program ends through EndProgram, which does
// not return; what is returned is the event loop's code when it ends some other way.
// whenShown, when given, is called once the main window has been shown, before events run.
// SIGTERM, SIGHUP and SIGINT end the program through the main window's close path without a
// question (LexiVorn::endUnattended).
int RunProgram(int argc, char** argv, std::function<void(LexiVorn*)> whenShown = {});

}  // namespace lexi
