// Text in GB18030 (GBK's superset, the ANSI code page of Chinese Windows) turned into UTF-8,
// through what each system offers: iconv on Linux, the code page 54936 on Windows. Plain C++,
// no Qt, so that the history reader can use it.
#pragma once

#include <string>
#include <string_view>

// Appends the UTF-8 of `bytes`, whole GB18030 characters, to `out`; false when they are not
// GB18030 (what was turned before the fault may have been appended).
bool Gb18030ToUtf8(std::string_view bytes, std::string& out);

// Whether the four-byte characters of GB18030 are read as well: a system that has only GBK's
// tables (Wine, for one) reads its one- and two-byte characters and refuses the rest.
bool Gb18030FourByteCharacters();
