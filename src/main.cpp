/*
 * Hands the command line to RunTrailbreak and exits with its result.
 */
#include "platform/app/App.h"

int main(int argc, char** argv) {
    return tb::RunTrailbreak(argc, argv);
}
