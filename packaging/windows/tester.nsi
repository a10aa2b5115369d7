; The Windows installer of Tester, built by scripts/package-windows.sh:
;   makensis -DVERSION=1.0 -DEXE=Tester.exe -DBANK=rainbow.bmp -DOUTFILE=setup.exe tester.nsi
; The program goes into Program Files; the working folder (the bank and the
; results log, which every user of the computer may write) is chosen in the
; installer, or in a silent install with /WORKDIR=folder (/S for silent, /D=
; for the program's folder, as with any NSIS installer). An existing bank or
; log is never overwritten, and uninstalling leaves the working folder.

; A 64-bit installer, like the program it installs: it runs where a 32-bit
; one cannot (a 64-bit-only Wine), and writes to the 64-bit Program Files.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include x64.nsh

!define PRODUCT "Тестирование по ТИС"
!define REGKEY "Software\Tester"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tester"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tester"
InstallDirRegKey HKLM "${REGKEY}" "InstallDir"
BrandingText "Tester ${VERSION}"

Var WorkDir

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "Рабочая папка"
!define MUI_PAGE_HEADER_SUBTEXT "Папка с файлом вопросов и журналом результатов"
!define MUI_DIRECTORYPAGE_TEXT_TOP "В этой папке программа читает файл вопросов rainbow.bmp и дописывает результаты в журнал temp.txt. Писать в неё смогут все пользователи компьютера. Уже имеющиеся файл вопросов и журнал не заменяются."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Рабочая папка"
!define MUI_DIRECTORYPAGE_VARIABLE $WorkDir
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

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
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/WORKDIR=" $1
    ${IfNot} ${Errors}
        StrCpy $WorkDir $1
    ${EndIf}
FunctionEnd

Section "Tester"
    SetOutPath "$INSTDIR"
    File "/oname=Tester.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$WorkDir"
    SetOutPath "$WorkDir"
    ${IfNot} ${FileExists} "$WorkDir\rainbow.bmp"
        File "/oname=rainbow.bmp" "${BANK}"
    ${EndIf}
    ${IfNot} ${FileExists} "$WorkDir\temp.txt"
        FileOpen $0 "$WorkDir\temp.txt" w
        FileClose $0
    ${EndIf}
    ; Every user (the Users group, by its SID) may change the files in the folder.
    nsExec::Exec 'icacls "$WorkDir" /grant *S-1-5-32-545:(OI)(CI)M /T'
    Pop $0

    ; The shortcut starts the program in the working folder (the folder set
    ; last by SetOutPath).
    SetShellVarContext all
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tester.exe" "" "$INSTDIR\Tester.exe" 0

    WriteRegStr HKLM "${REGKEY}" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${REGKEY}" "WorkDir" "$WorkDir"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\Tester.exe"
    WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
FunctionEnd

; The working folder and its results stay.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\Tester.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTKEY}"
    DeleteRegValue HKLM "${REGKEY}" "InstallDir"
SectionEnd
