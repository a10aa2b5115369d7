#pragma once

// Qt's side of measuring texts as the test window shows them (BoxFit.h).

// Measuring takes a QGuiApplication, made here before the command line is
// read when `measuring` (Qt takes its own options, such as -platform, off the
// command line then); no display is needed: Qt's offscreen platform uses the
// fonts of fontconfig all the same. The application lives as long as what
// this returns.
#include <memory>

std::shared_ptr<void> startQtTextMeasure(int &argc, char **argv, bool measuring);
