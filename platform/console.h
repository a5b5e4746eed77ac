// Text for a terminal or console: how a command writes its UTF-8 output so that it reads right
// wherever it goes.
#pragma once

#include <cstdio>
#include <string_view>

// Writes `utf8` to `stream` (stdout or stderr) and flushes it. A Windows console is given wide
// characters, since its code page can't spell every character; a terminal, a pipe or a file is
// given the UTF-8 bytes as they are.
void WriteText(std::FILE* stream, std::string_view utf8);
