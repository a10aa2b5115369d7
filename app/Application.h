#pragma once

#include <QRect>

class Shell;

// Where the windows open: their frames' position and size on the screen.
inline constexpr QRect StartWindowFrame(25, 31, 728, 478);
inline constexpr QRect TestWindowFrame(31, 28, 1140, 496);

// Start-up after the application object exists: the test state and random
// source, then the start window (the main window) and the hidden test window.
void createTesterWindows(Shell &shell);
void destroyTesterWindows();

// The whole program; returns the exit status, which is always 0.
int runTester(int &argc, char **argv);
