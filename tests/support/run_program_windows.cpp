#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_program.h"
#include "temp_folder.h"

namespace sorvel::test_support {
namespace {

std::wstring widen(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// One argument as the C runtime's parser of the child reads it back: quoted, with the backslashes
// before a quote (and before the closing one) doubled.
std::wstring quoted(const std::wstring& argument) {
  std::wstring text = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, L'\\');
  return text + L"\"";
}

// A file the child writes to, inheritable so it can be the child's standard output or error.
HANDLE inheritableFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{.nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
  return ::CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Read as text: the line ends the C runtime wrote as CR LF come back as they were printed.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
  const TempFolder folder("sorvel-run-");
  ProgramOutcome outcome;
  {
    std::wstring commandLine = quoted(widen(program));
    for (const std::string& a : args) commandLine += L" " + quoted(widen(a));
    const HANDLE out = inheritableFile(folder / "out"), err = inheritableFile(folder / "err");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION child{};
    if (::CreateProcessW(widen(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &child)) {
      ::WaitForSingleObject(child.hProcess, INFINITE);
      DWORD status = 0;
      ::GetExitCodeProcess(child.hProcess, &status);
      outcome.ExitCode = int(status);
      ::CloseHandle(child.hThread);
      ::CloseHandle(child.hProcess);
    }
    ::CloseHandle(out);
    ::CloseHandle(err);
  }
  outcome.Out = readAll(folder / "out");
  outcome.Err = readAll(folder / "err");
  return outcome;
}

}  // namespace sorvel::test_support
