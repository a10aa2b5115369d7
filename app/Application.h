#pragma once

#include <QRect>

class QWidget;
class Shell;
class TestSession;

// Where the windows open: their frames' position and size on the screen.
inline constexpr QRect StartWindowFrame(25, 31, 728, 478);
inline constexpr QRect TestWindowFrame(31, 28, 1140, 496);

// Start-up after the application object exists: the test state and random
// source, then the start window (the main window); the hidden test window
// follows once the start window has painted, or earlier through testWindow().
// Both windows work on `session`, which outlives them.
void createTesterWindows(Shell &shell, TestSession &session);
// The test window (Form2), made now if it does not exist yet.
QWidget *testWindow();
void destroyTesterWindows();

// The whole program; returns the exit status, which is always 0.
int runTester(int &argc, char **argv);
