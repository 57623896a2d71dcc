/*
 * Runs the program through CProgram and returns its exit status.
 */
#include "shell/CProgram.h"

int main(int argc, char** argv) { return kov::CProgram().Run(argc, argv); }
