// How the channel is made on Windows: the pipe a path names, and who may open it.
#pragma once

#include <expected>
#include <string>

#include "system/local_channel.h"

namespace sorvel::system {

// "\\.\pipe\sorvel|C:|Users|...": the path's own text, so one path is one pipe from run to run.
std::expected<std::wstring, std::string> PipeNameOf(const std::string& path);

// The security descriptor, as SDDL text, that lets `user` alone open the pipe.
std::wstring OnlyUserDescriptor(const UserId& user);

}  // namespace sorvel::system
