/*
 * Passes the command line to RunDunmere and returns its result as exit status.
 */
#include "app/DunmereApp.h"

int main(int argc, char** argv) { return dunmere::RunDunmere(argc, argv); }
