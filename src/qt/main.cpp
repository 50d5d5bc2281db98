/*
 * Program entry point: passes the command-line arguments to RunTavi and returns its exit code.
 */
#include "TaviApplication.h"

int main(int argc, char** argv) { return tavi::qt::RunTavi(argc, argv); }
