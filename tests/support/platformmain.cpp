/*
 * Runs tests without a setup callback, so nothing is registered here.
 */
#include "support/testmain.h"

int main(int argc, char **argv)
{
    return runTests(argc, argv);
}
