; The uninstaller, uninstall.exe in the program's folder, in Simplified Chinese. make-packages.sh
; builds it before the installer, which carries it; it passes VERSION, OUTFILE, UNINSTALL_LIST
; (the Delete and RMDir commands of what the installer writes) and ICON.
;
; NSIS's own uninstaller first copies itself to the temporary folder and starts that copy without
; waiting for it, before any code of the script runs, so whoever started it always gets status 0
; and never learns that it stopped. This program is an installer-type one, which runs in place:
;   1. while a program of ours runs, it asks to close it (Retry/Cancel); silent, or cancelled, it
;      ends with status 3, nothing changed;
;   2. it writes the real uninstaller (this script's Uninstall section) to a temporary folder,
;      runs it on the program's folder (_?=) and waits for it, ending with its status;
;   3. after it succeeded, starts it once more (FINISH_OPTION) to remove this program's own
;      file and the program's folder, which it can only do once this program has ended.
; That copy stays in the temporary folder (mosuan-uninstall), as NSIS's own uninstaller leaves
; its copy; the next run, or the clean-up of temporary files, removes it.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
SetDateSave on
RequestExecutionLevel user
ManifestDPIAware true

!include "common.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define FINISH_OPTION "/finish"

Name "${PRODUCT}"
Caption "${PRODUCT} 卸载"
OutFile "${OUTFILE}"
ShowUninstDetails nevershow
BrandingText "${PRODUCT} ${VERSION}"

Function .onInit
    !insertmacro WAIT_UNTIL_NOT_RUNNING
    ${GetParameters} $R1
    ; One folder of ours, emptied first, so that copies do not pile up; a new one while that
    ; cannot be emptied (a copy still running).
    StrCpy $R0 "$TEMP\mosuan-uninstall"
    RMDir /r "$R0"
    ${If} ${FileExists} "$R0\*.*"
        GetTempFileName $R0
        Delete "$R0"
    ${EndIf}
    ClearErrors
    CreateDirectory "$R0"
    WriteUninstaller "$R0\uninstall.exe"
    ${IfNot} ${Errors}
        ExecWait '"$R0\uninstall.exe" $R1 _?=$EXEDIR' $0
    ${EndIf}
    ${If} ${Errors}
        RMDir /r "$R0"
        MessageBox MB_OK|MB_ICONSTOP "无法在临时文件夹中启动卸载程序，没有做任何改动。" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    ${If} $0 == 0
        Exec '"$R0\uninstall.exe" /S ${FINISH_OPTION} _?=$EXEDIR'
    ${Else}
        RMDir /r "$R0"
    ${EndIf}
    SetErrorLevel $0
    Quit
FunctionEnd

Section
SectionEnd

Function un.onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "${FINISH_OPTION}" $R1
    ${IfNot} ${Errors}
        Call un.RemoveLauncher
        Quit
    ${EndIf}
    !insertmacro WAIT_UNTIL_NOT_RUNNING
FunctionEnd

; The launcher's file can go once it has ended, a moment after it started this.
Function un.RemoveLauncher
    ${For} $R2 1 100
        Delete "$INSTDIR\uninstall.exe"
        ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
            ${Break}
        ${EndIf}
        Sleep 100
    ${Next}
    ; Left in place if the user put files of their own there.
    RMDir "$INSTDIR"
FunctionEnd

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT} 卸载程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "MIT License"

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    !include "${UNINSTALL_LIST}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
