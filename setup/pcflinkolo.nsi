; The setup of PC Flinkolo (64-bit Windows 7 or later), in German.
; It installs the files of setup/release-files.txt for all users, makes a start-menu entry and the entry under
; the machine's uninstall key, and writes the uninstaller. The uninstaller takes all of that away again, with
; the program's own start task and RunOnce value; it keeps the undo store and the settings unless the user
; wants them gone, so that changes can still be taken back after a later install.
; Built by CMake (target "setup"):
;   makensis -DVERSION=x.y.z -DRELEASE_DIR=... -DFILES_NSH=... -DICON=... -DOUTFILE=... pcflinkolo.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
; As the program: the highest rights the user has. Without an administrator's rights the setup says so.
RequestExecutionLevel highest

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${FILES_NSH}"

!define PRODUCT "PC Flinkolo"
!define PUBLISHER "Kestrow Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${PUBLISHER}\${PRODUCT}"
!define RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
; The name of the mutex the program holds while it runs, seen from every session.
!define RUNNING_MARK "Global\Kestrow Software PC Flinkolo"
!define UNINSTALLER "Deinstallieren.exe"
!define FILE_ATTRIBUTE_DIRECTORY 0x10
!define FILE_ATTRIBUTE_REPARSE_POINT 0x400
!define DIRECTORY_OR_REPARSE_POINT 0x410

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
; Installing over an earlier version goes into its folder.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"
ShowInstDetails nevershow
ShowUninstDetails nevershow
; A file that cannot be replaced ends the setup instead of being skipped: a program of mixed versions is no update.
AllowSkipFiles off

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "© ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\pcflinkolo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "${PRODUCT} jetzt starten"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Var KeepData

; Refuses to go on while the program runs: its files would be in use, and it might be writing its undo store.
; The user can end it and try again; cancelling (and every silent run) ends the setup with exit code 2. A mark
; that exists but may not be opened (the program of another account) counts as running.
!macro WaitUntilTheProgramHasEnded what
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p.r0 ?e'
    Pop $1
    ${If} $0 == 0
    ${AndIf} $1 <> 5
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} läuft gerade und kann nicht ${what} werden.$\r$\n$\r$\nBitte beenden Sie ${PRODUCT} und klicken Sie dann auf $\"Wiederholen$\"." \
      /SD IDCANCEL IDCANCEL +2
    ${Continue}
    SetErrorLevel 2
    Quit
  ${Loop}
!macroend

!macro NeedAdministrator what
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_OK|MB_ICONSTOP "Zum ${what} von ${PRODUCT} sind Administratorrechte nötig." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

Function .onInit
  SetRegView 64
  !insertmacro NeedAdministrator "Installieren"
  !insertmacro WaitUntilTheProgramHasEnded "aktualisiert"
FunctionEnd

Section "PC Flinkolo"
  ; Once more, right before the files: the program may have been started while the pages were shown.
  !insertmacro WaitUntilTheProgramHasEnded "aktualisiert"
  SetShellVarContext all
  !insertmacro InstallReleaseFiles
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\pcflinkolo.exe" "" "$INSTDIR\pcflinkolo.exe" 0 \
    SW_SHOWNORMAL "" "Macht den PC schneller"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pcflinkolo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The release's own files: a folder of the user's choice may hold more.
  !insertmacro ReleaseSizeInBytes $0
  ${GetSize} "$INSTDIR" "/M=${UNINSTALLER} /S=0B /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  IntOp $0 $0 + 1023
  IntOp $0 $0 / 1024
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  !insertmacro NeedAdministrator "Deinstallieren"
  !insertmacro WaitUntilTheProgramHasEnded "entfernt"
  StrCpy $KeepData 1
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON1 \
    "Sollen die Rückgängig-Daten und die Einstellungen von ${PRODUCT} erhalten bleiben?$\r$\n$\r$\nMit den Rückgängig-Daten können Sie die Änderungen von ${PRODUCT} auch nach einer späteren Installation noch rückgängig machen." \
    /SD IDYES IDYES +2
  StrCpy $KeepData 0
FunctionEnd

; Opens the folder on the stack and returns its handle, or 0 when it is missing or not a folder itself (a
; junction or link). The undo store lies where every program of the user can write, and the uninstaller runs with
; an administrator's rights: while the handle is held, neither the folder nor a folder above it can be renamed or
; replaced by a link (it is opened without FILE_SHARE_DELETE), so what is deleted below it stays below it.
Function un.HoldPlainFolder
  Exch $0
  Push $1
  Push $2
  ; FILE_READ_ATTRIBUTES, FILE_SHARE_READ|FILE_SHARE_WRITE, OPEN_EXISTING,
  ; FILE_FLAG_BACKUP_SEMANTICS|FILE_FLAG_OPEN_REPARSE_POINT
  System::Call 'kernel32::CreateFileW(w r0, i 0x80, i 3, p 0, i 3, i 0x02200000, p 0) p.r1'
  StrCpy $0 0
  ${If} $1 <> -1
    System::Call '*(&i52) p.r2'
    System::Call 'kernel32::GetFileInformationByHandle(p r1, p r2) i.r0'
    ${If} $0 <> 0
      System::Call '*$2(i.r0)'
      IntOp $0 $0 & ${DIRECTORY_OR_REPARSE_POINT}
    ${EndIf}
    System::Free $2
    ${If} $0 = ${FILE_ATTRIBUTE_DIRECTORY}
      StrCpy $0 $1
    ${Else}
      System::Call 'kernel32::CloseHandle(p r1)'
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

!macro HoldPlainFolder folder handle
  Push "${folder}"
  Call un.HoldPlainFolder
  Pop ${handle}
!macroend
!macro LetGo handle
  ${If} ${handle} != 0
    System::Call 'kernel32::CloseHandle(p ${handle})'
  ${EndIf}
!macroend

; The files of a quarantine folder, then the folder when it is empty. A link in its place is removed itself
; (RMDir removes a junction, not what it points to).
!macro RemoveQuarantineFolder folder
  !insertmacro HoldPlainFolder "${folder}" $7
  ${If} $7 != 0
    Delete "${folder}\*.*"
  ${EndIf}
  !insertmacro LetGo $7
  RMDir "${folder}"
!macroend

Function un.RemoveUndoStoreAndSettings
  SetShellVarContext current
  StrCpy $3 "$APPDATA\${PUBLISHER}"
  StrCpy $4 "$3\${PRODUCT}"
  !insertmacro HoldPlainFolder "$3" $5
  ${If} $5 != 0
    !insertmacro HoldPlainFolder "$4" $6
    ${If} $6 != 0
      Delete "$4\log.txt"
      !insertmacro HoldPlainFolder "$4\Quarantine" $8
      ${If} $8 != 0
        !insertmacro RemoveQuarantineFolder "$4\Quarantine\Startup"
        !insertmacro RemoveQuarantineFolder "$4\Quarantine\CommonStartup"
      ${EndIf}
      !insertmacro LetGo $8
      RMDir "$4\Quarantine"
    ${EndIf}
    !insertmacro LetGo $6
    RMDir "$4"
  ${EndIf}
  !insertmacro LetGo $5
  RMDir "$3"
  ${If} ${FileExists} "$4\*.*"
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Die Rückgängig-Daten konnten nicht vollständig entfernt werden. Sie liegen weiter in:$\r$\n$4" /SD IDOK
  ${EndIf}
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\${PUBLISHER}"
FunctionEnd

Section "Uninstall"
  !insertmacro WaitUntilTheProgramHasEnded "entfernt"
  SetShellVarContext all
  ; A file in use stays: then nothing else is removed, and the entry and the uninstaller stay for another try.
  ClearErrors
  !insertmacro RemoveReleaseFiles
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP \
      "Einige Dateien von ${PRODUCT} werden gerade verwendet und konnten nicht entfernt werden.$\r$\n$\r$\nBitte schließen Sie die Programme, die sie verwenden, und starten Sie die Deinstallation erneut." \
      /SD IDOK
    SetErrorLevel 1
    Abort
  ${EndIf}
  !insertmacro RemoveReleaseFolders
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; The maker's folder goes when it is empty and is the one the setup made.
  ${GetParent} "$INSTDIR" $0
  ${GetFileName} $0 $1
  ${If} $1 == "${PUBLISHER}"
    RMDir "$0"
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; The program's start at the next logon: its task (Windows Vista and later) or its RunOnce value.
  nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "${PRODUCT}" /F'
  Pop $0
  DeleteRegValue HKCU "${RUNONCE_KEY}" "${PRODUCT}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${If} $KeepData == 0
    Call un.RemoveUndoStoreAndSettings
  ${EndIf}
SectionEnd
