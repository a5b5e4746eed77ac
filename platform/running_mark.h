// A mark, visible to other programs, that a program of ours is running: the installer and the
// uninstaller look for it before they replace or remove the executables.
#pragma once

// The mark's name, which packaging/windows/installer.nsi looks for too.
inline constexpr const wchar_t* kRunningMarkName = L"mosuan-running";

// Sets the mark for as long as the process lives. Windows: a named mutex, which Windows takes
// away with the process however it ends. Linux: nothing, a package manager replaces files in
// use safely.
void MarkRunning();
