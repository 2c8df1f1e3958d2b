; Last Cherry's Windows installer (NSIS 3). It installs for the current user
; only, without administrator rights, into %LOCALAPPDATA%\Programs\Last Cherry:
; the game writes its progress, images\test.txt, beside its pictures, so its
; folder must be the player's own.
;
; Built by packaging/windows/CMakeLists.txt, which passes VERSION (the
; project's), OUTFILE, ICON, SIDE and HEADER (the pictures the asset generator
; draws for its pages) and FILES: the generated list of the game folder's
; files, as the macros INSTALL_GAME_FILES and REMOVE_GAME_FILES.
;
; It never touches what it did not install: the folder always ends in
; "Last Cherry" (added to any other folder the player picks, types or gives
; with /D=), and the uninstaller removes only the files it wrote.

Unicode true
Target amd64-unicode  ; the 32-bit stub does not run where only 64-bit Windows code does
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "MUI2.nsh"
!include "${FILES}"

!define NAME "Last Cherry"
!define PUBLISHER "Last Cherry developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"

Name "${NAME}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
; Installing again goes where the player put the game last time.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${NAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 ${PUBLISHER}, MIT licence"

; The pages, in the game's look: its orchard beside the welcome and finish
; pages, the cherries in the header of the others.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDE}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "Welcome to ${NAME}"
!define MUI_WELCOMEPAGE_TEXT "A cherry tree, a pyramid of fruit, and the computer across the table. Take turns picking cherries: whoever takes the last one wins the level.$\r$\n$\r$\nThis installs ${NAME} ${VERSION} for you alone, in a folder of your own; it needs no administrator rights.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
; The folder shown already ends in "Last Cherry" (OwnFolder): the game goes
; there, not into another folder inside it.
!define MUI_DIRECTORYPAGE_TEXT_TOP "${NAME} installs into the folder below, and keeps your progress there. Any other folder you choose gets a ${NAME} folder inside it."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE OwnFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${NAME} is installed"
!define MUI_FINISHPAGE_TEXT "You find ${NAME} in the Start menu.$\r$\n$\r$\nClick Finish to close Setup."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "&Play ${NAME} now"
!define MUI_FINISHPAGE_RUN_FUNCTION PlayNow
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "&Desktop shortcut"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION DesktopShortcut
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_WELCOME
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

; The game's own folder: "Last Cherry" is added to any other folder, and
; trailing backslashes go.
Function OwnFolder
  strip:
  StrCpy $0 "$INSTDIR" 1 -1
  StrCmp $0 "\" 0 +3
    StrCpy $INSTDIR "$INSTDIR" -1
    Goto strip
  ${GetFileName} "$INSTDIR" $0
  StrCmp $0 "${NAME}" +2
    StrCpy $INSTDIR "$INSTDIR\${NAME}"
FunctionEnd

; /D= and the folder of the last install count as picked, too.
Function .onInit
  Call OwnFolder
FunctionEnd

; The game opens images\... relative to its working directory, which Exec
; takes from the output path.
Function PlayNow
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\lastcherry.exe"'
FunctionEnd

Function DesktopShortcut
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\lastcherry.exe" "" "$INSTDIR\lastcherry.exe" 0
  ; Only a shortcut it made is the uninstaller's to remove.
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DesktopShortcut" 1
FunctionEnd

Section "Install"
  SetShellVarContext current
  ; Only the game's own files are written: a player's images\test.txt from an
  ; earlier install stays as it is.
  !insertmacro INSTALL_GAME_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The game opens images\... relative to its working directory, which a
  ; shortcut takes from the output path when it is made.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\lastcherry.exe" "" "$INSTDIR\lastcherry.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lastcherry.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; File by file, never the whole folder: the player's progress
  ; (images\test.txt) stays, and with it the folders that hold it.
  !insertmacro REMOVE_GAME_FILES
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
  StrCmp $0 1 0 +2
    Delete "$DESKTOP\${NAME}.lnk"
  RMDir "$INSTDIR\images"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
