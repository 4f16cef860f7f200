#pragma once
// The whole run of the program, from start-up to its end.

#include <functional>

namespace lexi {

class LexiVorn;

// Large blocks of memory (a glossary's lists, the data file read whole, the sort's buffers)
// get mappings of their own, which go back to the system as soon as they are freed. Left to
// itself the allocator takes them from the heap once a large file has been read, and what an
// old glossary or an old set of lists leaves there stays resident among the pieces of the
// new one: after some accepted edits and a switch of glossaries the program held about 1.8
// times a large glossary's file more than after its first load. RunProgram calls this first;
// a benchmark that builds the windows itself calls it too, to measure the program as it runs.
void KeepLargeBlocksApart();

// Starts the program (the instance check, the shared state, the "is loading" window and the
// main window) and runs it on window events. The program ends through EndProgram, which does
// not return; what is returned is the event loop's code when it ends some other way.
// whenShown, when given, is called once the main window has been shown, before events run.
// SIGTERM, SIGHUP and SIGINT end the program through the main window's close path without a
// question (LexiVorn::endUnattended).
int RunProgram(int argc, char** argv, std::function<void(LexiVorn*)> whenShown = {});

}  // namespace lexi
