#include "Application.h"

int main(int argc, char *argv[])
{
    return runTester(argc, argv);
}
