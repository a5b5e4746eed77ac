// Where a user of the command reads more about it.
#pragma once

// True where the manual pages are installed with the program (Linux: `man mosuan-backtest`);
// false on Windows, where README.txt beside the executables says it.
bool ManualPagesInstalled();
