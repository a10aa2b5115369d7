// tester-editor.exe: the teacher's question editor on Windows. It opens the
// lab's bank (rainbow.bmp in the working folder), or the file given, as a
// file dropped on its Start-menu entry comes: a bank, the bank tool's
// source text, or a file of another quiz system; and saves the bank as the
// bank tool builds it.

#include "EditorWindow.h"
#include "ToolText.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    setToolLanguage(userToolLanguage());
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);

    EditorWindow window;
    window.show(showCommand);
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments && count > 1)
        window.openFile(arguments[1]);
    else
        window.openLabBank();
    if (arguments)
        LocalFree(arguments);
    return window.exec();
}
