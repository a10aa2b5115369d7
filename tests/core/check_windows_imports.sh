#!/bin/bash
# A Windows program of ours must start on a bare Windows: it may import only
# the system's own DLLs, nothing that MinGW or the build machine would have to ship.
#   check_windows_imports.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
status=0
for exe in "$@"; do
    while read -r dll; do
        case "${dll,,}" in
            kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|comdlg32.dll|advapi32.dll|shell32.dll|\
            ole32.dll|oleaut32.dll|oleacc.dll|uxtheme.dll|msvcrt.dll|ntdll.dll|ws2_32.dll) ;;
            *) echo "$exe imports $dll, which Windows does not have"; status=1 ;;
        esac
    done < <("$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}')
done
[ $status -ne 0 ] || echo "only Windows' own DLLs: $*"
exit $status
