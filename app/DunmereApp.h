#pragma once
// The dunmere executable: command line, engine start-up, the headless and windowed loops, tool commands.

namespace dunmere {

int RunDunmere(int argc, char** argv);

}  // namespace dunmere
