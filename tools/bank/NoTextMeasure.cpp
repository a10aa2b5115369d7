// Where no window system measures texts as the test window shows them: the
// tool says so once and checks everything else.

#include "BoxFit.h"

std::unique_ptr<TextMeasure> windowTextMeasure(std::string *missing)
{
    if (missing)
        *missing = TestWindow::FontFamily;
    return nullptr;
}
