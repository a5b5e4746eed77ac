; What the installer (installer.nsi) and the uninstaller (uninstaller.nsi) share: the product's
; names, its Apps entry, the exit statuses of a run that stopped before changing anything, and
; the wait for a running copy of the program.
!include "LogicLib.nsh"

!define PRODUCT "墨算金银胆"
!define KEY "mosuan"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KEY}"

; Exit statuses of a run that stopped before changing anything (silent runs stop at once).
!define EXIT_RUNNING 3
!define EXIT_OLD_WINDOWS 4

; The programs hold a mutex of this name while they run (platform/running_mark.h). Asks the user
; to close them until they are closed (Retry) or the user gives up (Cancel, and always in a
; silent run): then the run ends with EXIT_RUNNING, nothing changed, so that no executable is
; half replaced or left behind.
!macro WAIT_UNTIL_NOT_RUNNING
    ${Do}
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "mosuan-running") p .r0'
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${PRODUCT} 正在运行。请先关闭计算器窗口和回测命令，再点“重试”；点“取消”则不做任何改动。" \
            /SD IDCANCEL IDRETRY +3
        SetErrorLevel ${EXIT_RUNNING}
        Quit
    ${Loop}
!macroend
