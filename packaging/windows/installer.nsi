; The Windows installer ./package-windows builds beside the zip, with Debian's NSIS: the
; zip's folder installed for the current user alone (no administrator rights), under
; %LOCALAPPDATA%\Programs, with a Start-menu entry and an uninstaller in Windows' list of
; programs that removes what was installed, and the settings when asked.
;
; makensis -DVERSION=0.1.0 -DSTAGE=folder -DICON=file.ico -DFILES=files.nsh -DUNFILES=unfiles.nsh
;          -DOUTFILE=setup.exe installer.nsi
;
; Silent: setup.exe /S [/D=folder]; uninstall.exe /S [/REMOVESETTINGS].

; A 64-bit installer for a 64-bit program (and one Wine's 64-bit loader runs in the tests).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS Win10

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "LED Matrix Terminal"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\led-matrix-terminal"
; Where the program keeps its settings (QSettings in the registry).
!define SETTINGS_KEY "Software\led-matrix-terminal"
!define OLD_SETTINGS_ORG "Software\Unknown Organization"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1029 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1029 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1029 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1029 "FileDescription" "${PRODUCT} – instalace"
VIAddVersionKey /LANG=1029 "CompanyName" "LED Matrix Terminal developers"
VIAddVersionKey /LANG=1029 "LegalCopyright" "MIT License; see LICENSE.txt"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\led-matrix-terminal.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

Section "Install"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\led-matrix-terminal.exe" "" "$INSTDIR\led-matrix-terminal.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "LED Matrix Terminal developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\led-matrix-terminal.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ; Only what the installer put there: a file of the user's own in the folder stays, and
    ; so does the folder then.
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The per-user programs folder, if the installer made it and nothing else is in it.
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVESETTINGS" $1
    ${If} ${Errors}
        ${IfNot} ${Silent}
            MessageBox MB_YESNO|MB_ICONQUESTION "Odstranit také nastavení programu (port, tempo, natočení modulu, umístění oken)?" /SD IDNO IDNO keep
        ${Else}
            Goto keep
        ${EndIf}
    ${EndIf}
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey HKCU "${OLD_SETTINGS_ORG}\led-matrix-terminal"
    DeleteRegKey /ifempty HKCU "${OLD_SETTINGS_ORG}"
    keep:
SectionEnd
