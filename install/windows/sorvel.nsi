; The Windows installer: sorvel.exe for the current user (no administrator needed) with the zone
; files libical reads the calendars' time zones from (Windows keeps no tz database), a Start-menu
; shortcut carrying the program's application user model id, an entry in Apps & features, and an
; uninstaller that removes the program and leaves the user's days in %AppData%\Sorvel.
; makensis -DVERSION=<x.y.z> -DSORVEL_EXE=<path of sorvel.exe> -DZONEINFO=<its zoneinfo folder>
;   -DOUTPUT=<installer path> sorvel.nsi
; 64-bit like the program, so it runs where 32-bit programs cannot (Wine without its 32-bit half).
Target amd64-unicode
!include LogicLib.nsh
!include Win\COM.nsh
!include Win\Propkey.nsh

!define APP_NAME "Sorvel"
; Windows ties the taskbar button and the notifications of the running program to the shortcut by this.
!define APP_USER_MODEL_ID "app.sorvel.planner"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_NAME}"
!define SHORTCUT "$SMPROGRAMS\${APP_NAME}.lnk"

Name "${APP_NAME}"
OutFile "${OUTPUT}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP_NAME} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Sorvel developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Writes the Start-menu shortcut through the shell's own link object, since NSIS's CreateShortcut
; cannot set the property the id lives in.
Function WriteShortcut
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IShellLink::SetPath} $0 '("$INSTDIR\sorvel.exe").r1'
    ${IShellLink::SetWorkingDirectory} $0 '("$INSTDIR").r1'
    ${IShellLink::SetDescription} $0 '("${APP_NAME}, a desktop day planner").r1'
    ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r1)'
    ${If} $1 P<> 0
      System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r2'
      System::Call '*(&w${NSIS_MAX_STRLEN} "${APP_USER_MODEL_ID}")p.r4'
      System::Call '*${SYSSTRUCT_PROPVARIANT}(${VT_LPWSTR},,p r4)p.r3'
      ${IPropertyStore::SetValue} $1 '($2,$3)'
      ${IPropertyStore::Commit} $1 ""
      System::Free $2
      System::Free $3
      System::Free $4
      ${IUnknown::Release} $1 ""
    ${EndIf}
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
    ${If} $1 P<> 0
      ${IPersistFile::Save} $1 '("${SHORTCUT}",1)'
      ${IUnknown::Release} $1 ""
    ${EndIf}
    ${IUnknown::Release} $0 ""
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=sorvel.exe" "${SORVEL_EXE}"
  File /r "${ZONEINFO}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  Call WriteShortcut
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Sorvel developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sorvel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The days, window state and rescue files are the user's: %AppData%\Sorvel and %LocalAppData%\Sorvel stay.
Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\sorvel.exe"
  RMDir /r "$INSTDIR\zoneinfo"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
