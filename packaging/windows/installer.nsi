; The Windows installer: a per-user installation under %LOCALAPPDATA%\Programs, no administrator
; rights, in Simplified Chinese. make-packages.sh passes VERSION, STAGE (the folder the zip is
; made from), OUTFILE, INSTALL_LIST (generated from STAGE, as the uninstaller's list of what to
; remove is), UNINSTALLER (uninstall.exe, made from uninstaller.nsi), SIZE_KB, LICENSE_PAGE (the
; licence page's text), ICON, and, where packaging/project.conf has them, PUBLISHER, HOMEPAGE and
; BUG_TRACKER.
Unicode true
; A 64-bit installer for a 64-bit program: it runs where the program can, and needs no 32-bit
; Windows layer (WoW64) to start.
Target amd64-unicode
SetCompressor /SOLID lzma
; File times recorded in the installer come from the staged files, whose times make-packages.sh
; sets to SOURCE_DATE_EPOCH, so two builds from the same inputs are the same bytes.
SetDateSave on
RequestExecutionLevel user
ManifestDPIAware true

!include "common.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${KEY}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
BrandingText "${PRODUCT} ${VERSION}"

!include "MUI2.nsh"
!include "WinVer.nsh"

; The executables need Windows 10 version 1809 (build 17763) or later.
Function .onInit
    ${IfNot} ${AtLeastBuild} 17763
        MessageBox MB_OK|MB_ICONSTOP \
            "${PRODUCT} 需要 Windows 10（1809 版或更新）或 Windows 11。这台电脑的 Windows 版本太旧，程序无法运行，安装已取消。" \
            /SD IDOK
        SetErrorLevel ${EXIT_OLD_WINDOWS}
        Quit
    ${EndIf}
    !insertmacro WAIT_UNTIL_NOT_RUNNING
FunctionEnd
!define MUI_ABORTWARNING
; The program's own icon for the setup file.
!define MUI_ICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\mosuan.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_PAGE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "MIT License"

Section "!${PRODUCT}" SecProgram
    SectionIn RO
    SetShellVarContext current
    !include "${INSTALL_LIST}"
    File "/oname=uninstall.exe" "${UNINSTALLER}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\mosuan.exe" "" "$INSTDIR\mosuan.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mosuan.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    !ifdef PUBLISHER
        WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    !endif
    !ifdef HOMEPAGE
        WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    !endif
    !ifdef BUG_TRACKER
        WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${BUG_TRACKER}"
    !endif
SectionEnd

; Off unless chosen: the Start menu is where the program is found; the desktop is the user's.
Section /o "桌面快捷方式" SecDesktop
    SetShellVarContext current
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\mosuan.exe" "" "$INSTDIR\mosuan.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "计算器、回测命令、说明和许可文本，以及开始菜单中的快捷方式。"
    !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "在桌面上放一个快捷方式。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END
