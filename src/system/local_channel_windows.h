// How the channel is made on Windows: the pipe a path names, how a client opens it, and who may open it.
#pragma once

#include <windows.h>

#include <chrono>
#include <expected>
#include <string>

#include "system/local_channel.h"
#include "system/windows_calls.h"

namespace sorvel::system {

// "\\.\pipe\sorvel|C:|Users|...": the path's own text, so one path is one pipe from run to run.
std::expected<std::wstring, std::string> PipeNameOf(const std::string& path);

// The pipe of that name opened for a client with `flags` (CreateFileW's), waiting up to `wait`
// while every instance is busy with other peers; the last error tells why when it is not open.
Handle OpenPipe(const std::wstring& name, DWORD flags, std::chrono::milliseconds wait);

// The security descriptor, as SDDL text, that lets `user` alone open the pipe.
std::wstring OnlyUserDescriptor(const UserId& user);

}  // namespace sorvel::system
