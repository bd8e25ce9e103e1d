// Reading the text/uri-list that a drag source hands over. Internal to
// platform/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The local file paths named by a text/uri-list, as raw bytes (a path need
// not be UTF-8), in the order listed. Lines end in CRLF (a bare LF is taken
// too); empty lines and lines starting with '#' are skipped. Only file://
// URIs whose host is empty or "localhost" and whose path is absolute count;
// %XX escapes decode to bytes. A line with any other scheme, another host, a
// malformed escape, an escaped NUL, a raw control character, or a path of kPathMax bytes or more
// (no room for the terminator) is left out. Never fails.
std::vector<std::string> filePathsFromUriList(std::string_view list);
