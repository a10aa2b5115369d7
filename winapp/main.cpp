// The Windows program: start-up in the order the program has always had, the
// event loop, and an exit status of 0 whatever happened.

#include "AppTitle.h"
#include "RandomSource.h"
#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"

#include <windows.h>

namespace {

std::u16string lowerCase(std::u16string_view text)
{
    std::wstring lower(text.begin(), text.end());
    CharLowerBuffW(lower.data(), DWORD(lower.size()));
    return std::u16string(lower.begin(), lower.end());
}

std::wstring applicationTitle()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    const std::u16string title = applicationTitleFromPath(std::u16string(path.begin(), path.end()), u"\\/", lowerCase);
    return std::wstring(title.begin(), title.end());
}

// The low 32 bits of the performance counter, or the tick count without one.
std::uint32_t performanceCounterSeed()
{
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter))
        return std::uint32_t(counter.QuadPart);
    return std::uint32_t(GetTickCount());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    Shell shell(applicationTitle());
    TestSession session;  // both windows work on it
    session.TestState.TaskNumber = 0;
    seedRandomSource(performanceCounterSeed());

    Form1 = new TForm1(session);
    shell.addWindow(Form1, "Form1");
    // The test window is made when a test first starts: the start window
    // needs nothing of it to show.
    Form1->setTestWindow([&shell, &session]() -> Form * {
        if (!Form2) {
            Form2 = new TForm2(session);
            shell.addWindow(Form2, "Form2");
            shell.setActivationHandler(Form2, [] { Form2->FormActivate(); });
        }
        return Form2;
    });

    // The start window opens as the system asks at launch: normal, maximised or minimised.
    ShowWindow(shell.applicationWindow(),
               showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_SHOWMINIMIZED ? SW_SHOWMINNOACTIVE : SW_SHOWNA);
    ShowWindow(Form1->handle(), showCommand == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    shell.exec();

    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}
