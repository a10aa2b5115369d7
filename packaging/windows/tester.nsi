; The Windows installer of Tester, built by packaging/windows/CMakeLists.txt:
;   makensis -DVERSION=1.0 -DPUBLISHER=... -DEXE=Tester.exe -DBANK=rainbow.bmp
;            -DREADME=README-ru.txt -DICON=tester.ico -DOUTFILE=setup.exe
;            -DBANKTOOL=tester-bank.exe -DTEACHER=tester-teacher.exe -DEDITOR=tester-editor.exe
;            [-DRESULTS=tester-results.exe] tester.nsi
; The teacher's tools go beside the program, with a Start-menu entry for each
; of tester-teacher's verbs (the results' entry only with tester-results.exe)
; and one for the question editor.
; The program goes into Program Files; the working folder (the bank and the
; results log) is chosen in the installer, or in a silent install with
; /WORKDIR=folder, quoted or not (/S for silent, /D= for the program's folder,
; as with any NSIS installer). An existing bank or log is never overwritten,
; and uninstalling leaves the working folder.
;
; The lab's rights, on unless /NORIGHTS is given or the option is cleared:
; students (Users) read the folder and the bank and append to the log, and
; can neither create, delete nor rename anything there, nor rewrite or empty
; the log; Administrators, SYSTEM and the local group of teachers the
; installer creates have full control. Groups are named by their well-known
; SIDs, so that this works on Windows in any language. A folder on a server
; (\\server\share) gets no rights from here: they are set on the server.
; Without the option every user may change the files in the folder.

; A 64-bit installer, like the program it installs: it runs where a 32-bit
; one cannot (a 64-bit-only Wine), and writes to the 64-bit Program Files.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include StrFunc.nsh
!include x64.nsh

${StrStr}

!define PRODUCT "Тестирование по ТИС"
!define REGKEY "Software\Tester"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tester"
!define TEACHERS "Преподаватели тестирования"
!define USERS "*S-1-5-32-545"
!define ADMINS "*S-1-5-32-544"
!define SYSTEM "*S-1-5-18"
; The teacher's Start-menu entries, each starting tester-teacher.exe with its
; verb, and the question editor's.
!define RESULTS_ENTRY "Результаты тестирования (Excel)"
!define IMPORT_ENTRY "Загрузить вопросы…"
!define CHECK_ENTRY "Проверить папку класса"
!define EDITOR_ENTRY "Редактор вопросов"
!ifdef RESULTS
    !define TEACHER_ENTRIES "«${RESULTS_ENTRY}», «${IMPORT_ENTRY}», «${EDITOR_ENTRY}» и «${CHECK_ENTRY}»"
!else
    !define TEACHER_ENTRIES "«${IMPORT_ENTRY}», «${EDITOR_ENTRY}» и «${CHECK_ENTRY}»"
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tester"
InstallDirRegKey HKLM "${REGKEY}" "InstallDir"
BrandingText "Tester ${VERSION}"

Var WorkDir

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "Установка программы «${PRODUCT}»"
!define MUI_WELCOMEPAGE_TEXT "Программа компьютерного тестирования Tester ${VERSION}.$\r$\n$\r$\nОна будет установлена в Program Files, а в рабочей папке появятся файл вопросов rainbow.bmp и журнал результатов temp.txt (уже имеющиеся не заменяются). В меню «Пуск» появятся ярлык «${PRODUCT}» и пункты преподавателя ${TEACHER_ENTRIES}.$\r$\n$\r$\nНажмите «Далее», чтобы продолжить."
!insertmacro MUI_PAGE_WELCOME

!define MUI_COMPONENTSPAGE_TEXT_TOP "Права на рабочую папку для компьютерного класса."
!insertmacro MUI_PAGE_COMPONENTS

!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Рабочая папка"
!define MUI_PAGE_HEADER_SUBTEXT "Папка с файлом вопросов и журналом результатов"
!define MUI_DIRECTORYPAGE_TEXT_TOP "В этой папке программа читает файл вопросов rainbow.bmp и дописывает результаты в журнал temp.txt. Уже имеющиеся файл вопросов и журнал не заменяются. Папка на сервере (\\сервер\папка) годится; права на неё настраиваются на сервере."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Рабочая папка"
!define MUI_DIRECTORYPAGE_VARIABLE $WorkDir
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE WorkDirLeave
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "Установка завершена"
!define MUI_FINISHPAGE_TEXT "Ученики запускают программу ярлыком «${PRODUCT}» в меню «Пуск».$\r$\n$\r$\nРабочая папка: $WorkDir$\r$\n$\r$\nПреподавателей добавьте в группу «${TEACHERS}» (см. памятку)."
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-ru.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Открыть памятку"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_TEXT_LARGE
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Программа «${PRODUCT}» будет удалена. Рабочая папка с файлом вопросов и журналом результатов остаётся на месте:$\r$\n$WorkDir"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

; The installer's exit codes besides 0: 2 when a step failed (NSIS's own code
; for an install its script aborted).
!macro Fail message
    MessageBox MB_OK|MB_ICONSTOP "${message}" /SD IDOK
    DetailPrint "${message}"
    SetErrorLevel 2
    Abort
!macroend

; The value of /WORKDIR= on the command line in $0, empty when not given:
;   /WORKDIR=D:\Tester     up to the next " /" or the end
;   /WORKDIR="D:\Lab Work"  cmd's usual quoting
;   "/WORKDIR=D:\Lab Work"  the whole option quoted
Function WorkDirOption
    ${GetParameters} $1
    StrCpy $0 ""
    ; StrStr is not case-sensitive, as Windows switches are not.
    ${StrStr} $2 $1 "/WORKDIR="
    ${If} $2 == ""
        Return
    ${EndIf}
    StrLen $3 $1
    StrLen $4 $2
    IntOp $3 $3 - $4              ; where the option starts
    StrCpy $2 $2 "" 9             ; what follows "/WORKDIR="
    StrCpy $5 ""                  ; the quote that ends the value, if any
    ${If} $3 > 0
        IntOp $3 $3 - 1
        StrCpy $4 $1 1 $3
        ${If} $4 == '"'
            StrCpy $5 '"'
        ${EndIf}
    ${EndIf}
    StrCpy $4 $2 1
    ${If} $5 == ""
    ${AndIf} $4 == '"'
        StrCpy $5 '"'
        StrCpy $2 $2 "" 1
    ${EndIf}
    ${If} $5 == '"'
        ${StrStr} $4 $2 '"'
    ${Else}
        ${StrStr} $4 $2 " /"
    ${EndIf}
    StrLen $4 $4
    StrLen $3 $2
    IntOp $3 $3 - $4
    StrCpy $0 $2 $3
    ; Spaces around it, and a backslash at the end, are not part of the folder.
    ${Do}
        StrCpy $4 $0 1 -1
        ${If} $4 == " "
        ${OrIf} $4 == "\"
            StrCpy $0 $0 -1
        ${Else}
            ${Break}
        ${EndIf}
    ${Loop}
    ${Do}
        StrCpy $4 $0 1
        ${If} $4 == " "
            StrCpy $0 $0 "" 1
        ${Else}
            ${Break}
        ${EndIf}
    ${Loop}
FunctionEnd

; Empty $0 when $WorkDir can be a working folder, else why not: it must be a
; full path (C:\... or \\server\share\...), not a drive's root, with no
; character that Windows does not allow in a name.
Function CheckWorkDir
    StrCpy $0 ""
    StrCpy $1 $WorkDir 2
    StrCpy $2 $WorkDir 1 2
    StrLen $3 $WorkDir
    ${If} $1 == "\\"
        ; \\server\share\folder or \\server\share
        StrCpy $2 $WorkDir "" 2
        ${StrStr} $2 $2 "\"
        ${If} $2 == ""
        ${OrIf} $2 == "\"
            StrCpy $0 "Папка на сервере указывается полностью: \\сервер\общая папка\папка."
            Return
        ${EndIf}
    ${ElseIf} $2 != "\"
    ${OrIf} $3 < 4
        StrCpy $0 "Рабочая папка указывается полным путём, не корнем диска, например C:\Tester или \\сервер\общая папка\Tester."
        Return
    ${EndIf}
    StrCpy $1 $WorkDir "" 2
    StrCpy $4 0
    ${Do}
        StrCpy $2 $1 1 $4
        ${If} $2 == ""
            ${Break}
        ${EndIf}
        ${If} $2 == '"'
        ${OrIf} $2 == "<"
        ${OrIf} $2 == ">"
        ${OrIf} $2 == "|"
        ${OrIf} $2 == "?"
        ${OrIf} $2 == "*"
        ${OrIf} $2 == ":"
            StrCpy $0 "В имени рабочей папки не может быть знаков $\" < > | ? * :"
            Return
        ${EndIf}
        IntOp $4 $4 + 1
    ${Loop}
FunctionEnd

Function WorkDirLeave
    ; The directory page leaves no backslash at the end but for a drive's root.
    Call CheckWorkDir
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION "$0"
        Abort
    ${EndIf}
FunctionEnd

Section "Права для класса" SecRights
    ; Done with the working folder below, when this is selected.
SectionEnd

; Runs a command of the system's and fails the install when it fails.
!macro Run command what
    DetailPrint '${command}'
    nsExec::ExecToLog '${command}'
    Pop $0
    ${If} $0 != 0
        !insertmacro Fail "${what} (код $0). Установку можно повторить без настройки прав: /NORIGHTS, или сняв этот пункт."
    ${EndIf}
!macroend

Section "-WorkDir"
    ; First of all, so that a folder that cannot be made stops the install
    ; before anything is installed.
    Call CheckWorkDir
    ${If} $0 != ""
        !insertmacro Fail "Рабочая папка «$WorkDir» не годится. $0"
    ${EndIf}
    ClearErrors
    CreateDirectory "$WorkDir"
    ${IfNot} ${FileExists} "$WorkDir\*.*"
        !insertmacro Fail "Не удалось создать рабочую папку «$WorkDir»."
    ${EndIf}
    SetOutPath "$WorkDir"
    ${IfNot} ${FileExists} "$WorkDir\rainbow.bmp"
        File "/oname=rainbow.bmp" "${BANK}"
    ${EndIf}
    ${IfNot} ${FileExists} "$WorkDir\temp.txt"
        ClearErrors
        FileOpen $0 "$WorkDir\temp.txt" w
        FileClose $0
    ${EndIf}
    ${IfNot} ${FileExists} "$WorkDir\rainbow.bmp"
    ${OrIfNot} ${FileExists} "$WorkDir\temp.txt"
        !insertmacro Fail "Не удалось записать файл вопросов или журнал в рабочую папку «$WorkDir»."
    ${EndIf}

    StrCpy $1 $WorkDir 2
    ${IfNot} ${SectionIsSelected} ${SecRights}
        ; As without the option: every user may change the files.
        nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$WorkDir" /grant ${USERS}:(OI)(CI)M /T /Q'
        Pop $0
    ${ElseIf} $1 == "\\"
        DetailPrint "Рабочая папка на сервере: права на неё настраиваются на сервере (см. памятку)."
    ${Else}
        Call SetLabRights
    ${EndIf}
SectionEnd

Function SetLabRights
    ; The teachers' group, once.
    nsExec::ExecToLog '"$SYSDIR\net.exe" localgroup "${TEACHERS}"'
    Pop $0
    ${If} $0 != 0
        !insertmacro Run '"$SYSDIR\net.exe" localgroup "${TEACHERS}" /add /comment:"Читают результаты и заменяют файл вопросов программы Tester"' "Не удалось создать группу «${TEACHERS}»"
    ${EndIf}
    ; Nothing inherited from the folder above (Public Documents lets every
    ; user write) and no right granted before (an earlier install let Users
    ; change everything): the folder's and its files' rights are only these.
    !insertmacro Run '"$SYSDIR\icacls.exe" "$WorkDir" /reset /T /Q' "Не удалось сбросить права на рабочую папку"
    !insertmacro Run '"$SYSDIR\icacls.exe" "$WorkDir" /inheritance:r /grant:r ${ADMINS}:(OI)(CI)F ${SYSTEM}:(OI)(CI)F "${TEACHERS}":(OI)(CI)F ${USERS}:(RX) /Q' "Не удалось задать права на рабочую папку"
    ; Users: the folder itself only, to look into; the bank to read; the log
    ; to append to and no more (its attributes and SYNCHRONIZE with it, which
    ; an open needs): no student reads another's result.
    !insertmacro Run '"$SYSDIR\icacls.exe" "$WorkDir\rainbow.bmp" /grant:r ${USERS}:(R) /Q' "Не удалось задать права на файл вопросов"
    !insertmacro Run '"$SYSDIR\icacls.exe" "$WorkDir\temp.txt" /grant:r ${USERS}:(AD,RA,S) /Q' "Не удалось задать права на журнал результатов"
FunctionEnd

Section "-Program"
    SetOutPath "$INSTDIR"
    File "/oname=Tester.exe" "${EXE}"
    File "/oname=README-ru.txt" "${README}"
    File "/oname=tester-bank.exe" "${BANKTOOL}"
    File "/oname=tester-teacher.exe" "${TEACHER}"
    File "/oname=tester-editor.exe" "${EDITOR}"
!ifdef RESULTS
    File "/oname=tester-results.exe" "${RESULTS}"
!endif
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut starts the program in the working folder (the folder set
    ; by SetOutPath).
    SetOutPath "$WorkDir"
    SetShellVarContext all
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tester.exe" "" "$INSTDIR\Tester.exe" 0
    ; The teacher's entries start there too: that is the folder they work on.
    ; A file dropped on the import entry comes after its verb.
!ifdef RESULTS
    CreateShortCut "$SMPROGRAMS\${RESULTS_ENTRY}.lnk" "$INSTDIR\tester-teacher.exe" "/results" \
        "$INSTDIR\tester-teacher.exe" 0
!endif
    CreateShortCut "$SMPROGRAMS\${IMPORT_ENTRY}.lnk" "$INSTDIR\tester-teacher.exe" "/import" \
        "$INSTDIR\tester-teacher.exe" 0
    CreateShortCut "$SMPROGRAMS\${CHECK_ENTRY}.lnk" "$INSTDIR\tester-teacher.exe" "/check" \
        "$INSTDIR\tester-teacher.exe" 0
    ; The editor opens the working folder's bank, or a file dropped on it.
    CreateShortCut "$SMPROGRAMS\${EDITOR_ENTRY}.lnk" "$INSTDIR\tester-editor.exe" "" "$INSTDIR\tester-editor.exe" 0

    WriteRegStr HKLM "${REGKEY}" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${REGKEY}" "WorkDir" "$WorkDir"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\Tester.exe"
    WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTKEY}" "EstimatedSize" $0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecRights} "Ученики читают папку и файл вопросов и дописывают в журнал, но не могут ни переписать или очистить журнал, ни заменить файл вопросов, ни создать, удалить или переименовать что-либо в папке. Полный доступ у администраторов и у группы «${TEACHERS}», которую создаст установщик. Без этого пункта (или с /NORIGHTS) все пользователи могут изменять файлы папки, как раньше."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
    ; The working folder: /WORKDIR=, else the one of an earlier install, else
    ; the public documents folder, which every user can reach.
    ReadRegStr $WorkDir HKLM "${REGKEY}" "WorkDir"
    ${If} $WorkDir == ""
        SetShellVarContext all
        StrCpy $WorkDir "$DOCUMENTS\Tester"
    ${EndIf}
    Call WorkDirOption
    ${If} $0 != ""
        StrCpy $WorkDir $0
    ${EndIf}
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/NORIGHTS" $2
    ${IfNot} ${Errors}
        !insertmacro UnselectSection ${SecRights}
    ${EndIf}
FunctionEnd

Function un.onInit
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
    ReadRegStr $WorkDir HKLM "${REGKEY}" "WorkDir"
FunctionEnd

; The working folder and its results stay, and so does the teachers' group,
; which the folder's rights name.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${RESULTS_ENTRY}.lnk"
    Delete "$SMPROGRAMS\${IMPORT_ENTRY}.lnk"
    Delete "$SMPROGRAMS\${CHECK_ENTRY}.lnk"
    Delete "$SMPROGRAMS\${EDITOR_ENTRY}.lnk"
    Delete "$INSTDIR\Tester.exe"
    Delete "$INSTDIR\tester-bank.exe"
    Delete "$INSTDIR\tester-teacher.exe"
    Delete "$INSTDIR\tester-editor.exe"
    Delete "$INSTDIR\tester-results.exe"
    Delete "$INSTDIR\README-ru.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTKEY}"
    DeleteRegValue HKLM "${REGKEY}" "InstallDir"
    ${If} $WorkDir != ""
        DetailPrint "Рабочая папка с результатами остаётся: $WorkDir"
    ${EndIf}
SectionEnd
