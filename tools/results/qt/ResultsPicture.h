#pragma once

// The histogram of the percentages (--plot), drawn with QtGui in the
// full build of the Linux tool.

#include "ResultsCommand.h"

int makePicture(const ResultsCommand::Output &output);
